// URL scope matching: the allow list the HTTP commands are held to, from the URL text a page
// passes (or a redirect's Location) through libcurl's parse to the pattern match.
#include <string>

#include "fuzz_support.hpp"
#include "http/request_url.hpp"
#include "http/text.hpp"
#include "http/url_scope.hpp"

namespace {

using mirevo::http::UrlScope;

constexpr std::string_view kServiceHost = "alfa-leetcode-api.onrender.com";

// The authority a browser would read from an absolute URL text, lower-cased.
std::string authority_of(std::string_view text) {
  const auto colon = text.find(':');
  if (colon == std::string_view::npos) return {};
  text.remove_prefix(colon + 1);
  while (text.starts_with('/')) text.remove_prefix(1);
  return mirevo::http::ascii_lower(text.substr(0, text.find_first_of("/?#")));
}

// The service host, with no port, an empty one, or 443 written any way a browser reads it.
bool is_service_authority(std::string_view authority) {
  if (!authority.starts_with(kServiceHost)) return false;
  std::string_view port = authority.substr(kServiceHost.size());
  if (port.empty()) return true;
  if (!port.starts_with(':')) return false;
  port.remove_prefix(1);
  while (port.starts_with('0')) port.remove_prefix(1);
  return port.empty() ? authority.size() == kServiceHost.size() + 1 : port == "443";
}

// Whatever the scope lets through must be the one host, by https, on the default port.
void check_service_url(const UrlScope& scope, const mirevo::http::RequestUrl& url) {
  if (!scope.allows(url.components)) return;
  FUZZ_CHECK(url.components.hostname == kServiceHost);
  FUZZ_CHECK(url.components.protocol == "https");
  FUZZ_CHECK(url.components.port.empty());
  // The text libcurl writes out reads back to the same host.
  const auto again = mirevo::http::parse_request_url(url.text);
  FUZZ_CHECK(again && scope.allows(again->components));
  FUZZ_CHECK(is_service_authority(authority_of(url.text)));
}

void service_scope(std::string_view input) {
  static const UrlScope scope = UrlScope::compile({"https://alfa-leetcode-api.onrender.com"}, {}).value();
  static const auto base = mirevo::http::parse_request_url("https://alfa-leetcode-api.onrender.com/problems?x=1");
  if (const auto url = mirevo::http::parse_request_url(input)) {
    check_service_url(scope, *url);
    // What a reader of the text takes for its host is the host asked.
    if (scope.allows(url->components)) FUZZ_CHECK(is_service_authority(authority_of(input)));
  }
  if (const auto url = mirevo::http::resolve_redirect(*base, input)) check_service_url(scope, *url);
}

// An entry naming a plain host lets through that host only, whatever the rest of the URL.
void literal_host(std::string_view input) {
  const auto parts = mirevo::fuzz::fields(input, 2);
  std::string host;
  for (char c : parts[0]) {
    if ((c >= 'a' && c <= 'z') || c == '-' || c == '.') host += c;
  }
  if (host.empty()) return;
  const auto scope = UrlScope::compile({"https://" + host}, {});
  if (!scope) return;
  if (const auto url = mirevo::http::parse_request_url(parts[1]); url && scope->allows(url->components)) {
    FUZZ_CHECK(url->components.hostname == host);
    FUZZ_CHECK(url->components.protocol == "https");
  }
}

// Any pattern against any components: compiling and matching never fail hard, deny wins.
void any_pattern(std::string_view input) {
  const auto parts = mirevo::fuzz::fields(input, 10);
  const auto scope = UrlScope::compile({std::string(parts[0])}, {std::string(parts[1])});
  if (!scope) return;
  const mirevo::http::UrlComponents url{std::string(parts[2]), std::string(parts[3]), std::string(parts[4]),
                                        std::string(parts[5]), std::string(parts[6]), std::string(parts[7]),
                                        std::string(parts[8]), std::string(parts[9])};
  const bool allowed = scope->allows(url);
  const auto deny_only = UrlScope::compile({std::string(parts[1])}, {});
  if (deny_only && deny_only->allows(url)) FUZZ_CHECK(!allowed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view input = mirevo::fuzz::as_text(data + 1, size - 1);
  switch (data[0] % 3) {
    case 0: service_scope(input); break;
    case 1: literal_host(input); break;
    default: any_pattern(input); break;
  }
  return 0;
}
