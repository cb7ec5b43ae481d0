#pragma once

// Small helpers the host tests share: a throw-away folder, a whole file read back, the
// configuration the services take, and a bridge call as the main window's page sends it.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "app/build_info.hpp"
#include "bridge/command.hpp"
#include "core/app_config.hpp"

namespace mirevo::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mirevo-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The configuration the services take, with the test host's compiled-in names; a test that
// needs keyring entries of its own gives them an identifier of its own.
inline AppConfig test_config(std::string identifier = build_info::kIdentifier) {
  AppConfig config;
  config.identifier = std::move(identifier);
  config.product_name = build_info::kProductName;
  config.version = build_info::kVersion;
  config.scheme = build_info::kScheme;
  config.origin = config.scheme + "://localhost";
  return config;
}

inline bridge::Call call_of(std::string command, bridge::Json args, std::string origin = "mirevo://localhost") {
  bridge::Call call;
  call.command = std::move(command);
  call.args = std::move(args);
  call.caller = {"main", "main", std::move(origin)};
  return call;
}

}  // namespace mirevo::testing
