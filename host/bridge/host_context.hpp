#pragma once

#include <string>

#include "core/exit_hooks.hpp"
#include "core/runtime.hpp"
#include "bridge/command.hpp"
#include "bridge/resource_table.hpp"

namespace mirevo::bridge {

// What the host hands to every service: the worker pool, the resource tables, event
// emission, the exit hooks, and the folders the platform chose. Outlives every call.
struct HostContext {
  Runtime& runtime;
  ResourceTables& resources;
  ExitHooks& exit_hooks;
  std::string data_dir;   // per-app data folder (GLib's user data dir + identifier)
  std::string cache_dir;  // per-app cache folder
  // Delivers an event to the listeners that `target` selects ({"kind":"Any"} for all).
  std::function<void(const std::string& event, const OrderedJson& payload, const Json& target)> emit;
  // Publishes a state under `key` (for example a store's path): sent to every listener of
  // `event` now, and to each listener that registers later, so a page that opens after a
  // failure still hears of it.
  std::function<void(const std::string& event, const std::string& key, const OrderedJson& payload)> publish;
  // The folder the store file lives in now, when the user may move it (Settings, "Your
  // data"); unset, it is `data_dir`.
  std::function<std::string()> current_data_dir;

  [[nodiscard]] std::string store_folder() const { return current_data_dir ? current_data_dir() : data_dir; }
};

}  // namespace mirevo::bridge
