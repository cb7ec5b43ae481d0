#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mirevo::http {

// Nothing for valid UTF-8; otherwise where and how it fails, for example
// "invalid utf-8 sequence of 1 bytes from index 3" or
// "incomplete utf-8 byte sequence from index 5".
[[nodiscard]] std::optional<std::string> utf8_error(std::string_view text);

}  // namespace mirevo::http
