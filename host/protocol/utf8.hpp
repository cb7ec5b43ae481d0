#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mirevo {

// Copies `bytes`, replacing each ill-formed UTF-8 sequence (maximal subpart) with U+FFFD.
[[nodiscard]] std::string to_valid_utf8(std::string_view bytes);

// Nothing for valid UTF-8; otherwise where and how it fails, for example
// "invalid utf-8 sequence of 1 bytes from index 3" or
// "incomplete utf-8 byte sequence from index 5".
[[nodiscard]] std::optional<std::string> utf8_error(std::string_view text);

}  // namespace mirevo
