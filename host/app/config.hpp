#pragma once

#include <expected>
#include <span>
#include <string>

#include "assets/asset_table.hpp"
#include "core/app_config.hpp"

namespace mirevo {

// Builds the configuration from what is compiled in; `automation` comes from the test
// build's command line (see command_line.hpp).
[[nodiscard]] std::expected<AppConfig, std::string> build_config(bool automation, const AssetTable& assets,
                                                              std::span<const IconImage> icons);

}  // namespace mirevo
