#pragma once

// A URL pattern's canonical forms: its fixed text encoded as the URL it matches would be.
// Shared by the url_pattern_* files behind http/url_pattern.hpp.

#include <array>
#include <expected>
#include <string>
#include <string_view>

#include "http/url_pattern_component.hpp"

namespace mirevo::http::pattern {

// Each component's fixed text in canonical form, or why it cannot be.
[[nodiscard]] std::expected<std::string, std::string> canonical_protocol(std::string_view value);
[[nodiscard]] std::expected<std::string, std::string> canonical_userinfo(std::string_view value);
[[nodiscard]] std::expected<std::string, std::string> canonical_hostname(std::string_view value);
[[nodiscard]] std::expected<std::string, std::string> canonical_ipv6(std::string_view value);
[[nodiscard]] std::expected<std::string, std::string> canonical_port(std::string_view value);
[[nodiscard]] std::expected<std::string, std::string> canonical_pathname(std::string_view value);
[[nodiscard]] std::expected<std::string, std::string> canonical_opaque_pathname(std::string_view value);
[[nodiscard]] std::expected<std::string, std::string> canonical_search(std::string_view value);
[[nodiscard]] std::expected<std::string, std::string> canonical_hash(std::string_view value);

struct SpecialScheme {
  std::string_view scheme;
  std::string_view port;
};
constexpr std::array<SpecialScheme, 6> kSpecialSchemes{{
    {"ftp", "21"}, {"file", ""}, {"http", "80"}, {"https", "443"}, {"ws", "80"}, {"wss", "443"}}};

// Whether the compiled protocol component matches one of the special schemes.
[[nodiscard]] bool matches_special_scheme(const Component& protocol);

[[nodiscard]] bool is_ipv6_pattern(std::string_view hostname);

}  // namespace mirevo::http::pattern
