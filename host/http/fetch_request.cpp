/*
 * Checks a fetch call's JSON configuration and turns it into a ready HTTP request, or answers a
 * data: URL on the spot. prepare_fetch() runs in a fixed order that decides which error a caller
 * sees: argument shapes, URL, method, headers, then scope and the danger settings. The small
 * readers above it return std::expected, and the first failure is passed up unchanged. Header
 * rules are applied before the defaults are added, so the defaults do not go through that filter.
 * Nothing is sent from here.
 */
#include "http/fetch_request.hpp"

#include "http/data_url.hpp"
#include "http/header_rules.hpp"

namespace mirevo::http {
namespace {

using bridge::Json;

std::string type_error(const Json& value, std::string_view expected) {
  return "invalid type: " + bridge::detail::json_kind(value) + ", expected " + std::string(expected);
}

// A member that may be absent or null.
template <typename T>
std::expected<std::optional<T>, std::string> optional_field(const Json& object, std::string_view command,
                                                            std::string_view name) {
  // Three outcomes: an error for a value of the wrong type, an empty optional for absent or null,
  // else the value.
  const auto it = object.find(name);
  if (it == object.end() || it->is_null()) return std::optional<T>();
  auto value = bridge::field<T>(object, command, name);
  if (!value) return std::unexpected(value.error());
  return std::optional<T>(std::move(*value));
}

// Pairs keep their order, and repeated names stay separate entries. Filtering and lower-casing are
// left to prepare_fetch().
std::expected<std::vector<std::pair<std::string, std::string>>, std::string> read_header_pairs(
    const Json& config, std::string_view command) {
  auto headers = bridge::field<Json>(config, command, "headers");
  if (!headers) return std::unexpected(headers.error());
  const auto fail = [&](const std::string& cause) { return std::unexpected(bridge::invalid_args(command, "headers", cause)); };
  if (!headers->is_array()) return fail(type_error(*headers, "a sequence"));
  std::vector<std::pair<std::string, std::string>> pairs;
  for (const Json& pair : *headers) {
    if (!pair.is_array()) return fail(type_error(pair, "a tuple of size 2"));
    if (pair.size() != 2) return fail("invalid length " + std::to_string(pair.size()) + ", expected a tuple of size 2");
    for (const Json& item : pair) {
      if (!item.is_string()) return fail(type_error(item, "a string"));
    }
    pairs.emplace_back(pair[0].get<std::string>(), pair[1].get<std::string>());
  }
  return pairs;
}

// No body and an empty body are different results: null gives an empty optional, [] gives an empty
// string, and prepare_fetch() adds "content-length: 0" only for the former.
std::expected<std::optional<std::string>, std::string> read_body(const Json& config, std::string_view command) {
  const auto it = config.find("data");
  if (it == config.end() || it->is_null()) return std::optional<std::string>();
  const auto fail = [&](const std::string& cause) { return std::unexpected(bridge::invalid_args(command, "data", cause)); };
  if (!it->is_array()) return fail(type_error(*it, "a sequence"));
  std::string body;
  body.reserve(it->size());
  for (const Json& byte : *it) {
    // The range is tested before the cast to char, which would wrap: 256 would become 0. [72, 105]
    // yields "Hi".
    if (!byte.is_number_integer() || byte.get<std::int64_t>() < 0 || byte.get<std::int64_t>() > 255) {
      return fail("invalid value: " + bridge::detail::json_kind(byte) + ", expected a byte (0 to 255)");
    }
    body += static_cast<char>(byte.get<std::int64_t>());
  }
  return std::optional<std::string>(std::move(body));
}

// A proxy is given as a plain URL string or as an object with "url" and optional "noProxy" and
// "basicAuth". Shape errors found here are reported under "proxy", not under the slot's name.
std::expected<std::optional<ProxyServer>, std::string> read_proxy_server(const Json& proxy, std::string_view command,
                                                                         std::string_view name) {
  const auto it = proxy.find(name);
  if (it == proxy.end() || it->is_null()) return std::optional<ProxyServer>();
  const auto fail = [&](const std::string& cause) { return std::unexpected(bridge::invalid_args(command, "proxy", cause)); };
  if (it->is_string()) return std::optional<ProxyServer>(ProxyServer{it->get<std::string>(), {}, {}});
  if (!it->is_object()) return fail(type_error(*it, "a proxy URL or a proxy object"));
  ProxyServer server;
  auto url = bridge::field<std::string>(*it, command, "url");
  if (!url) return std::unexpected(url.error());
  server.url = std::move(*url);
  auto no_proxy = optional_field<std::string>(*it, command, "noProxy");
  if (!no_proxy) return std::unexpected(no_proxy.error());
  server.no_proxy = std::move(*no_proxy);
  // Once "basicAuth" is present, a username or password that cannot be read fails the whole call.
  if (const auto auth = it->find("basicAuth"); auth != it->end() && !auth->is_null()) {
    if (!auth->is_object()) return fail(type_error(*auth, "an object"));
    auto user = bridge::field<std::string>(*auth, command, "username");
    if (!user) return std::unexpected(user.error());
    auto password = bridge::field<std::string>(*auth, command, "password");
    if (!password) return std::unexpected(password.error());
    server.basic_auth.emplace(std::move(*user), std::move(*password));
  }
  return std::optional<ProxyServer>(std::move(server));
}

std::expected<ProxyConfig, std::string> read_proxy(const Json& config, std::string_view command) {
  ProxyConfig proxy;
  const auto it = config.find("proxy");
  if (it == config.end() || it->is_null()) return proxy;
  if (!it->is_object()) return std::unexpected(bridge::invalid_args(command, "proxy", type_error(*it, "an object")));
  // The list holds pointers because its pairs are copies; the result is written through them into
  // proxy. An absent slot stays empty.
  for (auto [name, slot] : {std::pair{"all", &proxy.all}, std::pair{"http", &proxy.http}, std::pair{"https", &proxy.https}}) {
    auto server = read_proxy_server(*it, command, name);
    if (!server) return std::unexpected(server.error());
    *slot = std::move(*server);
  }
  return proxy;
}

}  // namespace

std::expected<PreparedFetch, std::string> prepare_fetch(const bridge::Json& config, std::string_view command,
                                                        const std::expected<UrlScope, std::string>& scope,
                                                        const FetchDefaults& defaults) {
  // The shapes of the arguments come first: a malformed configuration is an argument error.
  auto method = bridge::field<std::string>(config, command, "method");
  if (!method) return std::unexpected(method.error());
  auto url_text = bridge::field<std::string>(config, command, "url");
  if (!url_text) return std::unexpected(url_text.error());
  auto header_pairs = read_header_pairs(config, command);
  if (!header_pairs) return std::unexpected(header_pairs.error());
  auto body = read_body(config, command);
  if (!body) return std::unexpected(body.error());
  auto connect_timeout = optional_field<std::uint64_t>(config, command, "connectTimeout");
  if (!connect_timeout) return std::unexpected(connect_timeout.error());
  auto max_redirections = optional_field<std::uint32_t>(config, command, "maxRedirections");
  if (!max_redirections) return std::unexpected(max_redirections.error());
  auto proxy = read_proxy(config, command);
  if (!proxy) return std::unexpected(proxy.error());
  // Only presence counts: an empty object is dangerous too. The refusal waits until the scope
  // check has passed.
  const auto danger = config.find("danger");
  const bool dangerous = danger != config.end() && !danger->is_null();

  const auto scheme = url_scheme(*url_text);
  if (!scheme) return std::unexpected(bridge::invalid_args(command, "url", "relative URL without a base"));
  const bool is_http = *scheme == "http" || *scheme == "https";
  // Empty for other schemes, otherwise the parse result. An Invalid URL is an argument error now,
  // while other parse problems wait and are reported as not allowed at the scope check.
  std::optional<std::expected<RequestUrl, UrlFailure>> parsed;
  if (is_http) {
    parsed = parse_request_url(*url_text);
    if (!*parsed && (*parsed).error().problem == UrlProblem::Invalid) {
      return std::unexpected(bridge::invalid_args(command, "url", (*parsed).error().reason));
    }
  }

  if (!is_token(*method)) return std::unexpected("invalid HTTP method");

  HeaderList headers;
  for (auto& [name, value] : *header_pairs) {
    if (!is_token(name)) return std::unexpected("invalid HTTP header name");
    // A forbidden header is skipped without an error, and before its value is checked, so a bad
    // value there does not fail the call.
    if (is_forbidden_request_header(name)) continue;
    if (!is_valid_header_value(value)) return std::unexpected("failed to parse header value");
    headers.emplace_back(ascii_lower(name), std::move(value));
  }

  // Answered from the URL itself; the scope and danger checks below are for http and https.
  if (*scheme == "data") {
    auto data = decode_data_url(*url_text);
    if (!data) return std::unexpected(data.error());
    return DataResponse{*url_text, std::move(data->mime_type), std::move(data->body)};
  }
  if (!is_http) return std::unexpected("scheme " + *scheme + " not supported");

  if (!scope) return std::unexpected(scope.error());
  // The failed parse is tested first, since components exist only on success. The optional is
  // filled here because other schemes have already returned.
  if (!*parsed || !scope->allows((*parsed)->components)) return std::unexpected(not_allowed_text(*url_text));

  if (dangerous) return std::unexpected("dangerous settings used but are not enabled");

  // The method compare is case-sensitive. An empty but present body is left alone.
  if ((*method == "POST" || *method == "PUT") && !*body) headers.emplace_back("content-length", "0");
  // A range over compressed data would count compressed bytes, so the plain form is asked for.
  if (has_header(headers, "range")) headers.emplace_back("accept-encoding", "identity");
  if (!has_header(headers, "user-agent")) headers.emplace_back("user-agent", defaults.user_agent);
  headers.emplace_back("origin", defaults.origin);

  // The double dereference unwraps the optional and then the expected, both checked above. The
  // sources are moved from, so nothing may read them after this.
  HttpRequest request{std::move(*method), std::move(headers), std::move(*body), std::move(**parsed),
                      *connect_timeout,   *max_redirections,  std::move(*proxy), defaults.sites};
  return request;
}

}  // namespace mirevo::http
