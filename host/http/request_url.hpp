#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "http/curl_handles.hpp"
#include "http/url_pattern.hpp"

namespace mirevo::http {

// One http(s) URL, parsed once by libcurl's URL API. The scope matches `components`, and the
// request is made from `handle` itself, so the two can never disagree about the host.
struct RequestUrl {
  CurlUrlPtr handle;
  std::string text;  // libcurl's serialisation
  UrlComponents components;
};

enum class UrlProblem {
  Invalid,     // not a URL libcurl can parse
  NotAllowed,  // parses, but its authority is not plain (user info, backslash, escaped host)
};

struct UrlFailure {
  UrlProblem problem;
  std::string reason;
};

// The lower-case scheme of an absolute URL text, if it starts with one.
[[nodiscard]] std::optional<std::string> url_scheme(std::string_view text);

// Parses an absolute URL. User info, a backslash before the path and a percent sign in the
// host are refused: other URL parsers read those differently, so what a reader of the URL
// expects to be asked could differ from the host libcurl asks.
[[nodiscard]] std::expected<RequestUrl, UrlFailure> parse_request_url(std::string_view text);

// Resolves a redirect's Location against the URL that answered it, with the same checks.
[[nodiscard]] std::expected<RequestUrl, UrlFailure> resolve_redirect(const RequestUrl& base, std::string_view location);

}  // namespace mirevo::http
