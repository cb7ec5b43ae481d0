/*
 * Sorts a navigation target into app, external or refused, trying the app origin first and the
 * scheme only when that prefix is absent.
 */
#include "core/link_policy.hpp"

#include <algorithm>
#include <cctype>
#include <string>

namespace mirevo {

LinkTarget classify_link(std::string_view uri, std::string_view origin) {
  if (uri.starts_with(origin)) {
    const std::string_view rest = uri.substr(origin.size());
    // The prefix alone is not enough: with ".example" or ":8080" right after the origin's text the
    // host or port differs, so it is refused.
    if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#') return LinkTarget::app;
    return LinkTarget::refused;
  }
  const auto colon = uri.find(':');
  if (colon == std::string_view::npos) return LinkTarget::refused;
  std::string scheme(uri.substr(0, colon));
  std::ranges::transform(scheme, scheme.begin(), [](unsigned char c) { return std::tolower(c); });
  if (scheme == "http" || scheme == "https") {
    return uri.substr(colon).starts_with("://") ? LinkTarget::external : LinkTarget::refused;
  }
  if (scheme == "mailto") return LinkTarget::external;
  return LinkTarget::refused;
}

}  // namespace mirevo
