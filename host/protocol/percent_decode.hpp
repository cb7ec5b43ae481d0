#pragma once

#include <string>
#include <string_view>

namespace mirevo {

// Decodes each "%XX" escape to its byte; a "%" not followed by two hex digits stays as it
// is. The result is raw bytes: callers that need text check or repair its UTF-8.
[[nodiscard]] std::string percent_decode_bytes(std::string_view text);

}  // namespace mirevo
