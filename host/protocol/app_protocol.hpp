#pragma once

#include <expected>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assets/asset_table.hpp"

namespace mirevo {

using Headers = std::vector<std::pair<std::string, std::string>>;

// One answer to a request on the app scheme; headers keep their order.
struct Answer {
  int status = 200;
  Headers headers;
  std::string body;
};

struct ResolvedAsset {
  std::string body;
  std::string content_type;
  std::string key;
};

// Name to entry: the name, name + ".html", name + "/index.html", then "/index.html".
// On failure the error is the name that nothing matched.
[[nodiscard]] std::expected<ResolvedAsset, std::string> resolve_asset(const AssetTable& table,
                                                                      std::string_view name);

// The whole answer for a request URL on the app origin. Only the URL is looked at.
[[nodiscard]] Answer answer_asset_request(const AssetTable& table, std::string_view url,
                                          std::string_view origin);

}  // namespace mirevo
