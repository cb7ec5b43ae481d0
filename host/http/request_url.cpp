/*
 * Turns URL text into a libcurl handle plus the components the scope is matched against, for a
 * first URL and for a redirect's target alike. Both ways run the same sequence: reject a NUL, look
 * at the raw authority, let libcurl parse, then check what libcurl made of it. The raw check has
 * to come first, since parsing can settle an ambiguity in libcurl's favour. Failures say whether
 * the text was malformed or merely not allowed.
 */
#include "http/request_url.hpp"

#include "http/text.hpp"

namespace mirevo::http {
namespace {

std::string get_part(CURLU* url, CURLUPart part) {
  char* raw = nullptr;
  // A part the URL lacks makes libcurl return an error, so absent and empty look alike to callers.
  if (curl_url_get(url, part, &raw, 0) != CURLUE_OK || raw == nullptr) return {};
  CurlStringPtr owned(raw);
  return std::string(raw);
}

// Looks at the text the way a browser would: after "scheme:" come slashes, then the
// authority up to the next "/", "?" or "#". A backslash there, or among the slashes, is read
// as a path separator by browsers but as part of the authority by libcurl.
bool authority_is_plain(std::string_view text) {
  const auto scheme = url_scheme(text);
  if (scheme) text.remove_prefix(scheme->size() + 1);
  std::size_t slashes = 0;
  while (slashes < text.size() && (text[slashes] == '/' || text[slashes] == '\\')) {
    if (text[slashes] == '\\') return false;
    ++slashes;
  }
  // A relative reference without an authority ("/path", "path", "?q") has nothing to check.
  if (!scheme && slashes < 2) return true;
  // For the authority "a.example\@b.example" a browser stops at the backslash and asks a.example,
  // while libcurl may take b.example as the host, so it is refused. Without a closing delimiter
  // the count is huge and substr stops at the end of the text.
  const std::string_view authority = text.substr(slashes, text.find_first_of("/?#", slashes) - slashes);
  return authority.find_first_of("\\@%") == std::string_view::npos;
}

// libcurl reads a C string, so text after a NUL would silently drop out of the URL asked.
std::optional<UrlFailure> nul_inside(std::string_view text) {
  if (text.find('\0') == std::string_view::npos) return std::nullopt;
  return UrlFailure{UrlProblem::Invalid, "the URL contains a NUL character"};
}

std::string default_port(std::string_view scheme) {
  if (scheme == "http") return "80";
  if (scheme == "https") return "443";
  return {};
}

std::expected<RequestUrl, UrlFailure> describe(CurlUrlPtr handle) {
  RequestUrl url;
  url.text = get_part(handle.get(), CURLUPART_URL);
  UrlComponents& c = url.components;
  c.protocol = ascii_lower(get_part(handle.get(), CURLUPART_SCHEME));
  c.username = get_part(handle.get(), CURLUPART_USER);
  c.password = get_part(handle.get(), CURLUPART_PASSWORD);
  c.hostname = ascii_lower(get_part(handle.get(), CURLUPART_HOST));
  c.port = get_part(handle.get(), CURLUPART_PORT);
  // For https, "a.example:443" and "a.example" thus yield the same components.
  if (c.port == default_port(c.protocol)) c.port.clear();
  c.pathname = get_part(handle.get(), CURLUPART_PATH);
  c.search = get_part(handle.get(), CURLUPART_QUERY);
  c.hash = get_part(handle.get(), CURLUPART_FRAGMENT);
  url.handle = std::move(handle);
  const bool has_options = !get_part(url.handle.get(), CURLUPART_OPTIONS).empty();
  const bool has_zone = !get_part(url.handle.get(), CURLUPART_ZONEID).empty();
  // The authority is checked again on the finished text, since a relative redirect has a full one
  // only after it is joined to its base.
  if (!c.username.empty() || !c.password.empty() || has_options || has_zone || !authority_is_plain(url.text) ||
      c.hostname.find('%') != std::string::npos) {
    return std::unexpected(UrlFailure{UrlProblem::NotAllowed, "the URL's authority is not a plain host and port"});
  }
  if (c.protocol != "http" && c.protocol != "https") {
    return std::unexpected(UrlFailure{UrlProblem::NotAllowed, "scheme " + c.protocol + " not supported"});
  }
  return url;
}

}  // namespace

std::optional<std::string> url_scheme(std::string_view text) {
  const std::size_t colon = text.find(':');
  // Excluding an empty scheme makes scheme[0] below valid. In "page?t=a:b" the text before the
  // colon holds a "?", so no scheme is found.
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  const std::string_view scheme = text.substr(0, colon);
  const auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (!alpha(scheme[0])) return std::nullopt;
  for (char c : scheme) {
    if (!alpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return std::nullopt;
  }
  return ascii_lower(std::string(scheme));
}

std::expected<RequestUrl, UrlFailure> parse_request_url(std::string_view text) {
  if (auto nul = nul_inside(text)) return std::unexpected(std::move(*nul));
  if (!authority_is_plain(text)) {
    return std::unexpected(UrlFailure{UrlProblem::NotAllowed, "the URL's authority is not a plain host and port"});
  }
  CurlUrlPtr handle(curl_url());
  if (!handle) return std::unexpected(UrlFailure{UrlProblem::Invalid, "out of memory"});
  // A string_view need not end in a NUL, which libcurl's C string has to.
  const std::string owned(text);
  if (const CURLUcode rc = curl_url_set(handle.get(), CURLUPART_URL, owned.c_str(), 0); rc != CURLUE_OK) {
    return std::unexpected(UrlFailure{UrlProblem::Invalid, curl_url_strerror(rc)});
  }
  return describe(std::move(handle));
}

std::expected<RequestUrl, UrlFailure> resolve_redirect(const RequestUrl& base, std::string_view location) {
  if (auto nul = nul_inside(location)) return std::unexpected(std::move(*nul));
  if (!authority_is_plain(location)) {
    return std::unexpected(UrlFailure{UrlProblem::NotAllowed, "the URL's authority is not a plain host and port"});
  }
  // Setting a relative URL on a handle that already holds one makes libcurl resolve it: "z"
  // against the path /x/y gives /x/z. The copy leaves the base handle as it was.
  CurlUrlPtr handle(curl_url_dup(base.handle.get()));
  if (!handle) return std::unexpected(UrlFailure{UrlProblem::Invalid, "out of memory"});
  const std::string owned(location);
  if (const CURLUcode rc = curl_url_set(handle.get(), CURLUPART_URL, owned.c_str(), 0); rc != CURLUE_OK) {
    return std::unexpected(UrlFailure{UrlProblem::Invalid, curl_url_strerror(rc)});
  }
  return describe(std::move(handle));
}

}  // namespace mirevo::http
