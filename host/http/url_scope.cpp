/*
 * Turns allow and deny lists of URL pattern texts into compiled patterns and decides whether a
 * parsed URL may be reached. compile() passes the entries through compile_entry(), allow list
 * first, and allows() then tests a URL against the stored patterns. A match in the deny list
 * outweighs one in the allow list.
 */
#include "http/url_scope.hpp"

#include <algorithm>

namespace mirevo::http {
namespace {

std::expected<UrlPattern, std::string> compile_entry(const std::string& entry) {
  const auto fail = [&](const std::string& reason) {
    return std::unexpected("invalid URL pattern \"" + entry + "\": " + reason);
  };
  auto init = parse_constructor_string(entry);
  if (!init) return fail(init.error());
  // Has to happen before UrlPattern::compile(). An entry parsed to the path "/" ends up covering
  // every path, while one parsed to "/api" keeps its path.
  if (!init->search || init->search->empty()) init->search = "*";
  if (!init->hash || init->hash->empty()) init->hash = "*";
  if (!init->pathname || init->pathname->empty() || *init->pathname == "/") init->pathname = "*";
  auto pattern = UrlPattern::compile(*init);
  if (!pattern) return fail(pattern.error());
  return pattern;
}

}  // namespace

std::expected<UrlScope, std::string> UrlScope::compile(const std::vector<std::string>& allow,
                                                       const std::vector<std::string>& deny) {
  UrlScope scope;
  for (const auto& [entries, into] : {std::pair{&allow, &scope.allow_}, std::pair{&deny, &scope.deny_}}) {
    for (const std::string& entry : *entries) {
      auto pattern = compile_entry(entry);
      // The first entry that fails ends the call, so a scope built from part of its entries is
      // never returned.
      if (!pattern) return std::unexpected(pattern.error());
      into->push_back(std::move(*pattern));
    }
  }
  return scope;
}

bool UrlScope::allows(const UrlComponents& url) const {
  const auto matches = [&](const UrlPattern& pattern) { return pattern.matches(url); };
  // An empty allow list refuses every URL, since any_of() over nothing is false.
  return std::none_of(deny_.begin(), deny_.end(), matches) && std::any_of(allow_.begin(), allow_.end(), matches);
}

std::string not_allowed_text(std::string_view url) {
  return "url not allowed on the configured scope: " + std::string(url);
}

}  // namespace mirevo::http
