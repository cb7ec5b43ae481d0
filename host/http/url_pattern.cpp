/*
 * Compiles the component texts of a URL pattern into matchers and tests a URL's components against
 * them. compile() first brings the texts closer to the form UrlComponents uses, then compiles each
 * with the canonicaliser and options for its kind; matches() succeeds only if every component
 * does. The result sits behind a shared pointer to const, so copies of a UrlPattern share one
 * compiled form.
 */
#include "http/url_pattern.hpp"

#include <utility>

#include "http/url_pattern_canonical.hpp"
#include "http/url_pattern_component.hpp"

namespace mirevo::http {

using namespace pattern;

struct UrlPattern::Compiled {
  Component protocol;
  Component username;
  Component password;
  Component hostname;
  Component port;
  Component pathname;
  Component search;
  Component hash;
};

std::expected<UrlPattern, std::string> UrlPattern::compile(const UrlPatternInit& init) {
  // An absent component becomes "*", while one given as empty text stays empty.
  auto text = [](const std::optional<std::string>& value) { return value.value_or("*"); };
  std::string protocol = text(init.protocol);
  if (protocol.ends_with(':')) protocol.pop_back();
  std::string port = text(init.port);
  // A canonical URL has an empty port when it uses its scheme's default, so a pattern with `https`
  // and `443` must ask for an empty port too.
  for (const auto& special : kSpecialSchemes) {
    if (protocol == special.scheme && port == special.port) port.clear();
  }
  std::string search = text(init.search);
  if (search.starts_with('?')) search.erase(0, 1);
  std::string hash = text(init.hash);
  if (hash.starts_with('#')) hash.erase(0, 1);
  const std::string hostname = text(init.hostname);

  std::string error;
  auto take = [&error](std::expected<Component, std::string> compiled) {
    if (!compiled) {
      // The first failure is the one reported; later ones do not replace it.
      if (error.empty()) error = compiled.error();
      return Component{};
    }
    return std::move(*compiled);
  };
  Compiled c;
  c.protocol = take(compile_component(protocol, canonical_protocol, kDefaultOptions));
  // Stops early because the choice of pathname rules below depends on the compiled protocol.
  if (!error.empty()) return std::unexpected(error);
  c.username = take(compile_component(text(init.username), canonical_userinfo, kDefaultOptions));
  c.password = take(compile_component(text(init.password), canonical_userinfo, kDefaultOptions));
  c.hostname = take(is_ipv6_pattern(hostname) ? compile_component(hostname, canonical_ipv6, kHostnameOptions)
                                              : compile_component(hostname, canonical_hostname, kHostnameOptions));
  c.port = take(compile_component(port, canonical_port, kDefaultOptions));
  c.pathname = take(matches_special_scheme(c.protocol)
                        ? compile_component(text(init.pathname), canonical_pathname, kPathnameOptions)
                        : compile_component(text(init.pathname), canonical_opaque_pathname, kDefaultOptions));
  c.search = take(compile_component(search, canonical_search, kDefaultOptions));
  c.hash = take(compile_component(hash, canonical_hash, kDefaultOptions));
  if (!error.empty()) return std::unexpected(error);
  return UrlPattern(std::make_shared<const Compiled>(std::move(c)));
}

bool UrlPattern::matches(const UrlComponents& url) const {
  const Compiled& c = *compiled_;
  return c.protocol.matches(url.protocol) && c.username.matches(url.username) && c.password.matches(url.password) &&
         c.hostname.matches(url.hostname) && c.port.matches(url.port) && c.pathname.matches(url.pathname) &&
         c.search.matches(url.search) && c.hash.matches(url.hash);
}

}  // namespace mirevo::http
