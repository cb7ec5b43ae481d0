#pragma once

#include <expected>
#include <span>
#include <string>

#include "assets/asset_table.hpp"
#include "core/app_config.hpp"

namespace mirevo {

// Builds the configuration from what is compiled in and the command line. The release
// build ignores the command line; the test build accepts "--automation" alone.
[[nodiscard]] std::expected<AppConfig, std::string> build_config(std::span<const std::string> args,
                                                              const AssetTable& assets);

}  // namespace mirevo
