/*
 * Maps a request URL to an entry of the asset table and wraps it as an answer. The URL is reduced
 * to a name, the name is tried under several keys, and the first hit supplies the body and its
 * content type.
 */
#include "protocol/app_protocol.hpp"

#include <array>

#include "core/log.hpp"
#include "protocol/content_type.hpp"
#include "protocol/request_name.hpp"
#include "protocol/utf8.hpp"

namespace mirevo {
namespace {

std::string as_key(std::string_view text) {
  std::string key;
  key.reserve(text.size() + 1);
  if (!text.starts_with('/')) key.push_back('/');
  key.append(text);
  return key;
}

}  // namespace

std::expected<ResolvedAsset, std::string> resolve_asset(const AssetTable& table, std::string_view name) {
  const std::string n(name);
  // Order matters, as the first hit wins: "docs" tries "/docs", "/docs.html", "/docs/index.html",
  // then "/index.html". A lookup therefore fails only when the table lacks "/index.html" too.
  const std::array<std::string, 4> candidates{as_key(n), as_key(n + ".html"), as_key(n + "/index.html"),
                                              "/index.html"};
  for (const auto& key : candidates) {
    auto bytes = table.lookup(key);
    if (!bytes) continue;
    // Tests the key that matched, not the requested name, so "docs" served from "/docs.html" is
    // also made valid UTF-8.
    std::string body = key.ends_with(".html") ? to_valid_utf8(*bytes) : std::move(*bytes);
    // Has to run before the body is moved into the result.
    std::string type = content_type(body, name);
    return ResolvedAsset{std::move(body), std::move(type), key};
  }
  return std::unexpected(n);
}

Answer answer_asset_request(const AssetTable& table, std::string_view url, std::string_view origin) {
  const std::string name = request_name(url, origin);
  auto resolved = resolve_asset(table, name);
  if (!resolved) {
    log_error("asset not found: " + resolved.error());
    return Answer{500,
                  {{"Content-Type", "text/plain"}, {"Access-Control-Allow-Origin", std::string(origin)}},
                  "asset not found: " + resolved.error()};
  }
  return Answer{200,
                {{"Access-Control-Allow-Origin", std::string(origin)},
                 {"Content-Type", std::move(resolved->content_type)}},
                std::move(resolved->body)};
}

}  // namespace mirevo
