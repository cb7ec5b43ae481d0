#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "bridge/command.hpp"
#include "http/request_url.hpp"
#include "http/site_headers.hpp"
#include "http/text.hpp"
#include "http/url_scope.hpp"

namespace mirevo::http {

struct ProxyServer {
  std::string url;
  std::optional<std::pair<std::string, std::string>> basic_auth;  // user name, password
  std::optional<std::string> no_proxy;                            // libcurl's no-proxy list
};

struct ProxyConfig {
  std::optional<ProxyServer> all;
  std::optional<ProxyServer> http;
  std::optional<ProxyServer> https;
};

// An http(s) request, ready to send: headers checked and completed, URL parsed and in scope.
struct HttpRequest {
  std::string method;
  HeaderList headers;  // names in lower case, in order
  std::optional<std::string> body;
  RequestUrl url;
  std::optional<std::uint64_t> connect_timeout_ms;
  std::optional<std::uint32_t> max_redirections;
  ProxyConfig proxy;
  std::vector<SiteHeaders> site_headers;  // added hop by hop, never to `headers`
};

// A data: URL, answered without the network.
struct DataResponse {
  std::string url;
  std::string mime_type;
  std::string body;
};

using PreparedFetch = std::variant<DataResponse, HttpRequest>;

// What the host adds to every request.
struct FetchDefaults {
  std::string origin;      // the calling web view's origin
  std::string user_agent;  // used when the page gives none
  std::vector<SiteHeaders> sites;  // per allow-list entry, for the hops it matches
};

// Checks `clientConfig` and builds the request, in the order the fetch command defines:
// argument shapes, method, headers, scheme, scope, dangerous settings, added headers.
// The error is the text the command fails with. `scope` is the compiled scope or the reason
// it failed to compile.
[[nodiscard]] std::expected<PreparedFetch, std::string> prepare_fetch(
    const bridge::Json& client_config, std::string_view command,
    const std::expected<UrlScope, std::string>& scope, const FetchDefaults& defaults);

}  // namespace mirevo::http
