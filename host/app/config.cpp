/*
 * Fills one AppConfig from the compiled-in values and the caller's assets and icons, and refuses
 * to return it when the start page is missing.
 */
#include "app/config.hpp"

#include "bridge/ipc_transport.hpp"
#include "app/build_info.hpp"

namespace mirevo {

std::expected<AppConfig, std::string> build_config(bool automation, const AssetTable& assets,
                                              std::span<const IconImage> icons) {
  AppConfig config;
  config.identifier = build_info::kIdentifier;
  config.product_name = build_info::kProductName;
  config.version = build_info::kVersion;
  config.scheme = build_info::kScheme;
  config.origin = config.scheme + "://localhost";
  config.main_window = WindowConfig{"main", config.product_name, "leetcode/tracker/", 900, 700};
  // Only the address is kept, so the table must outlive the configuration.
  config.assets = &assets;
  config.icons = icons;
  config.automation = build_info::kTestBuild && automation;  // the release build never allows it
  config.call_secret = bridge::make_call_secret();
  // The script gets the same secret that the configuration carries to the transport, so the secret
  // must be made first.
  config.document_start_scripts = {
      bridge::bridge_script(config.call_secret, bridge::IpcTransport::endpoint_for(config.scheme))};
  if (!config.assets->contains("/leetcode/tracker/index.html")) {
    return std::unexpected(std::string("the asset table has no start page"));
  }
  return config;
}

}  // namespace mirevo
