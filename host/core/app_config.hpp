#pragma once

#include <span>
#include <string>
#include <vector>

namespace mirevo {

class AssetTable;

// One square image of the application's icon, as PNG bytes.
struct IconImage {
  int size = 0;  // width and height in pixels
  std::span<const unsigned char> png;
};

struct WindowConfig {
  std::string label;
  std::string title;
  std::string start_route;  // resolved against the app origin
  int width = 0;
  int height = 0;
};

// The read-only application configuration, built once at start-up and then shared.
struct AppConfig {
  std::string identifier;
  std::string product_name;
  std::string version;
  std::string scheme;
  std::string origin;  // scheme + "://localhost"
  WindowConfig main_window;
  const AssetTable* assets = nullptr;
  std::span<const IconImage> icons;  // the window's icon at several sizes, smallest first
  bool automation = false;  // only the test build accepts --automation
  bool start_hidden = false;  // --background: started at login, the window waits to be asked for
  std::string call_secret;  // created at each start; only the bridge scripts carry it
  std::vector<std::string> document_start_scripts;

  [[nodiscard]] std::string start_url() const { return origin + "/" + main_window.start_route; }
  // How the host names itself to the services it asks over HTTP.
  [[nodiscard]] std::string user_agent() const { return product_name + "-http/" + version; }
};

}  // namespace mirevo
