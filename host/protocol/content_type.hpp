#pragma once

#include <string>
#include <string_view>

namespace mirevo {

// The content type of an answer: the body's file signature first, then the extension of
// `name` (the requested name, not the key that was found).
[[nodiscard]] std::string content_type(std::string_view body, std::string_view name);

}  // namespace mirevo
