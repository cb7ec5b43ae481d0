/*
 * Brings the fixed text of a pattern into the form the matching URL component has. User info,
 * path, query and fragment text cannot fail: bytes in the component's set are percent-encoded and
 * the rest is copied. Protocol, host and port text is checked first and may come back as an error
 * message. The functions keep no state and see one run of fixed text at a time, not the whole
 * component. No set holds "%", so text that is already encoded is not encoded twice.
 */
#include "http/url_pattern_canonical.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "http/text.hpp"
#include "protocol/percent_decode.hpp"

namespace mirevo::http::pattern {
namespace {

// Above 0x7E lie DEL and all bytes of multi-byte UTF-8 characters, so C3 A9 becomes "%C3%A9".
// Space, 0x20, is left to the wider sets.
bool in_c0_control_set(unsigned char c) { return c < 0x20 || c > 0x7E; }
bool in_fragment_set(unsigned char c) {
  return in_c0_control_set(c) || std::string_view(" \"<>`").find(static_cast<char>(c)) != std::string_view::npos;
}
bool in_query_set(unsigned char c) {
  return in_c0_control_set(c) || std::string_view(" \"#<>").find(static_cast<char>(c)) != std::string_view::npos;
}
bool in_path_set(unsigned char c) {
  return in_query_set(c) || std::string_view("?^`{}").find(static_cast<char>(c)) != std::string_view::npos;
}
bool in_userinfo_set(unsigned char c) {
  return in_path_set(c) || std::string_view("/:;=@[\\]|").find(static_cast<char>(c)) != std::string_view::npos;
}

template <typename InSet>
std::string percent_encode(std::string_view text, InSet in_set) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char raw : text) {
    const auto c = static_cast<unsigned char>(raw);
    if (in_set(c)) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      out += raw;
    }
  }
  return out;
}

}  // namespace

// The letter-first rule applies to each run of text: "http{s}?" is checked as "http" and then as
// "s".
std::expected<std::string, std::string> canonical_protocol(std::string_view value) {
  if (value.empty()) return std::string();
  const bool valid = std::isalpha(static_cast<unsigned char>(value[0])) &&
                     std::all_of(value.begin(), value.end(), [](char c) {
                       return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
                     });
  if (!valid) return std::unexpected("invalid protocol \"" + std::string(value) + "\"");
  return ascii_lower(value);
}

std::expected<std::string, std::string> canonical_userinfo(std::string_view value) {
  return percent_encode(value, in_userinfo_set);
}

// Host names are compared as ASCII; a pattern with an international name must give it in
// its ASCII (punycode) form.
std::expected<std::string, std::string> canonical_hostname(std::string_view value) {
  if (value.empty()) return std::string();
  // Decoding comes before the checks, so "a%2Fb" is rejected for its "/" just as "a/b" is.
  const std::string decoded = percent_decode_bytes(value);
  for (char raw : decoded) {
    const auto c = static_cast<unsigned char>(raw);
    if (c >= 0x80) return std::unexpected("host name \"" + std::string(value) + "\" is not ASCII");
    if (c <= 0x20 || c == 0x7F || std::string_view("#%/:<>?@[\\]^|").find(raw) != std::string_view::npos) {
      return std::unexpected("invalid host name \"" + std::string(value) + "\"");
    }
  }
  return ascii_lower(decoded);
}

// Looks at characters only, not at the shape of the address, because the text may be just a piece
// of one.
std::expected<std::string, std::string> canonical_ipv6(std::string_view value) {
  for (char c : value) {
    if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.' && c != '[' && c != ']') {
      return std::unexpected("invalid IPv6 host name \"" + std::string(value) + "\"");
    }
  }
  return ascii_lower(value);
}

std::expected<std::string, std::string> canonical_port(std::string_view value) {
  if (value.empty()) return std::string();
  if (!std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::unexpected("invalid port \"" + std::string(value) + "\"");
  }
  // Leading zeros go, so "0080" becomes "80"; text of zeros alone has no other digit and becomes
  // "0".
  const std::size_t first = value.find_first_not_of('0');
  const std::string digits = first == std::string_view::npos ? "0" : std::string(value.substr(first));
  // The length test runs first and keeps std::stoul within range; five digits reach 99999, so the
  // value is tested too.
  if (digits.size() > 5 || std::stoul(digits) > 65535) return std::unexpected("invalid port \"" + std::string(value) + "\"");
  return digits;
}

std::expected<std::string, std::string> canonical_pathname(std::string_view value) {
  return percent_encode(value, in_path_set);
}
// Encodes control and non-ASCII bytes only; a space or "?" stays as written, unlike in
// canonical_pathname.
std::expected<std::string, std::string> canonical_opaque_pathname(std::string_view value) {
  return percent_encode(value, in_c0_control_set);
}
std::expected<std::string, std::string> canonical_search(std::string_view value) {
  return percent_encode(value, in_query_set);
}
std::expected<std::string, std::string> canonical_hash(std::string_view value) {
  return percent_encode(value, in_fragment_set);
}

// One fitting scheme is enough, so "http{s}?" counts as special through "http".
bool matches_special_scheme(const Component& protocol) {
  return std::any_of(kSpecialSchemes.begin(), kSpecialSchemes.end(),
                     [&](const SpecialScheme& s) { return protocol.matches(s.scheme); });
}

// Tests the raw pattern text, where the opening bracket may stand bare, inside a brace group or
// after a backslash.
bool is_ipv6_pattern(std::string_view hostname) {
  return hostname.starts_with("[") || hostname.starts_with("{[") || hostname.starts_with("\\[");
}

}  // namespace mirevo::http::pattern
