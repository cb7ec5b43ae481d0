#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "http/url_pattern.hpp"

namespace mirevo::http {

// The URLs the HTTP commands may reach: the allow and deny lists of their permission
// entry, each entry a URL pattern text. Immutable; safe to share between threads.
class UrlScope {
 public:
  // Each entry gets three completions before compiling: an empty or missing search or hash
  // becomes "*", and an empty or missing path, or "/", becomes "*". The error quotes the
  // entry and gives the parser's reason.
  [[nodiscard]] static std::expected<UrlScope, std::string> compile(const std::vector<std::string>& allow,
                                                                    const std::vector<std::string>& deny);

  // Allowed when no deny entry matches and some allow entry does.
  [[nodiscard]] bool allows(const UrlComponents& url) const;

 private:
  std::vector<UrlPattern> allow_;
  std::vector<UrlPattern> deny_;
};

// "url not allowed on the configured scope: " + url
[[nodiscard]] std::string not_allowed_text(std::string_view url);

}  // namespace mirevo::http
