/*
 * Walks a text as UTF-8 and words the first fault it meets, telling a sequence cut off by the end
 * of the text from one with a wrong byte. The lead byte sets the width and the range of the second
 * byte; later bytes take the plain 0x80 to 0xBF.
 */
#include "http/utf8_check.hpp"

namespace mirevo::http {

std::optional<std::string> utf8_error(std::string_view text) {
  const std::size_t size = text.size();
  std::size_t i = 0;
  while (i < size) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    std::size_t width = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // 0xC0 and 0xC1 could begin only overlong forms, so they fall through to the one-byte error.
    if (lead >= 0xC2 && lead <= 0xDF) {
      width = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      width = 3;
      // A narrowed second byte keeps out overlong forms (after E0 and F0), surrogates (after ED)
      // and code points above U+10FFFF (after F4).
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      width = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return "invalid utf-8 sequence of 1 bytes from index " + std::to_string(i);
    }
    // The longest valid beginning of a sequence: that many bytes are reported as invalid.
    std::size_t valid = 1;
    for (; valid < width; ++valid) {
      // E2 82 at the end of the text is incomplete, but E2 82 41 breaks off with valid == 2 and is
      // reported as 2 invalid bytes.
      if (i + valid >= size) return "incomplete utf-8 byte sequence from index " + std::to_string(i);
      const auto c = static_cast<unsigned char>(text[i + valid]);
      const unsigned char min = valid == 1 ? low : 0x80;
      const unsigned char max = valid == 1 ? high : 0xBF;
      if (c < min || c > max) break;
    }
    if (valid < width) {
      return "invalid utf-8 sequence of " + std::to_string(valid) + " bytes from index " + std::to_string(i);
    }
    i += width;
  }
  return std::nullopt;
}

}  // namespace mirevo::http
