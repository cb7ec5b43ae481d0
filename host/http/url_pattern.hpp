#pragma once

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace mirevo::http {

// The eight components of a URL, already in canonical form (lower-case scheme and host,
// "" for a default port, the query and fragment without their "?" and "#").
struct UrlComponents {
  std::string protocol;
  std::string username;
  std::string password;
  std::string hostname;
  std::string port;
  std::string pathname;
  std::string search;
  std::string hash;
};

// Component texts of a URL pattern before compiling; an absent one means "not given".
struct UrlPatternInit {
  std::optional<std::string> protocol;
  std::optional<std::string> username;
  std::optional<std::string> password;
  std::optional<std::string> hostname;
  std::optional<std::string> port;
  std::optional<std::string> pathname;
  std::optional<std::string> search;
  std::optional<std::string> hash;
};

// Splits a pattern in its constructor-string form ("https://host/*") into component texts,
// following the WHATWG URL Pattern standard. The error is the parser's reason.
[[nodiscard]] std::expected<UrlPatternInit, std::string> parse_constructor_string(std::string_view input);

// A compiled URL pattern (WHATWG URL Pattern standard). Components without regular
// expression groups are matched by a small automaton in time linear in the input, so a
// long URL cannot exhaust the stack the way a backtracking regex engine would.
// Immutable once compiled; safe to share between threads.
class UrlPattern {
 public:
  // Missing components become "*"; the error is the parser's reason.
  [[nodiscard]] static std::expected<UrlPattern, std::string> compile(const UrlPatternInit& init);

  [[nodiscard]] bool matches(const UrlComponents& url) const;

 private:
  struct Compiled;
  explicit UrlPattern(std::shared_ptr<const Compiled> compiled) : compiled_(std::move(compiled)) {}
  std::shared_ptr<const Compiled> compiled_;
};

}  // namespace mirevo::http
