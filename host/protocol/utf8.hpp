#pragma once

#include <string>
#include <string_view>

namespace mirevo {

// Copies `bytes`, replacing each ill-formed UTF-8 sequence (maximal subpart) with U+FFFD.
[[nodiscard]] std::string to_valid_utf8(std::string_view bytes);

}  // namespace mirevo
