/*
 * Repairs or checks UTF-8 in one forward walk. sequence_at judges the bytes at one index and
 * reports how many belong together; both public functions then step by that length, which is at
 * least 1, so the walks end. One writes a replacement for each bad run, the other stops at the
 * first.
 */
#include "protocol/utf8.hpp"

namespace mirevo {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

struct Sequence {
  // The well-formed sequence's length, or that of its maximal ill-formed subpart (at least 1).
  std::size_t length;
  bool valid;
  // Ill-formed only because the text ends inside it.
  bool cut_short;
};

// The sequence starting at `i`, following the Unicode substitution practice.
Sequence sequence_at(std::string_view s, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = b(i);
  if (c < 0x80) return {1, true, false};
  std::size_t need = 0;
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    need = 1;
  } else if (c >= 0xE0 && c <= 0xEF) {
    need = 2;
    // The second byte's range is narrowed to shut out overlong forms (E0, F0), surrogates (ED) and
    // values above U+10FFFF (F4).
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    need = 3;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return {1, false, false};
  }
  for (std::size_t k = 1; k <= need; ++k) {
    if (i + k >= s.size()) return {k, false, true};
    const unsigned char t = b(i + k);
    const unsigned char tlo = k == 1 ? lo : 0x80, thi = k == 1 ? hi : 0xBF;
    // The offending byte is left out of the length and read again as a start: E2 41 gives one
    // replacement, then "A".
    if (t < tlo || t > thi) return {k, false, false};
  }
  return {need + 1, true, false};
}

}  // namespace

std::string to_valid_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    const Sequence seq = sequence_at(bytes, i);
    if (seq.valid) {
      out.append(bytes.substr(i, seq.length));
    } else {
      out.append(kReplacement);
    }
    i += seq.length;
  }
  return out;
}

std::optional<std::string> utf8_error(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const Sequence seq = sequence_at(text, i);
    // Tested first, because a sequence cut short is also marked as not valid.
    if (seq.cut_short) return "incomplete utf-8 byte sequence from index " + std::to_string(i);
    if (!seq.valid) {
      return "invalid utf-8 sequence of " + std::to_string(seq.length) + " bytes from index " + std::to_string(i);
    }
    i += seq.length;
  }
  return std::nullopt;
}

}  // namespace mirevo
