#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "bridge/command.hpp"

namespace mirevo::bridge {

// Event listeners of every web view, and delivery into the pages. Guarded by one lock;
// delivery itself is handed to the main thread through `run_script`.
class Events {
 public:
  // Runs a script in the page of the web view with this label (on the main thread).
  using RunScript = std::function<void(const std::string& webview_label, std::string script)>;

  explicit Events(RunScript run_script) : run_script_(std::move(run_script)) {}

  // "plugin:event|listen", "unlisten", "emit" and "emit_to".
  void handle(Call call, Responder respond);

  // Delivers to the listeners of `event` that `target` selects.
  void emit(const std::string& event, const OrderedJson& payload, const Json& target);

  // Records `payload` as the state of `key` under `event` (replacing the last one) and
  // delivers it to every listener; each listener of `event` that registers later is sent
  // every recorded state of that event right after its registration is answered.
  void publish(const std::string& event, const std::string& key, const OrderedJson& payload);

  // A new document in this web view: its page-side records are gone, so are its listeners.
  void forget_webview(const std::string& webview_label);

  [[nodiscard]] static bool valid_event_name(std::string_view name);

 private:
  struct Listener {
    std::string event;
    std::uint32_t id;
    Json target;
    std::uint32_t handler;
    std::string window_label;
    std::string webview_label;
  };

  [[nodiscard]] static bool selects(const Json& emit_target, const Listener& listener);
  [[nodiscard]] static std::string delivery(const std::string& event, const OrderedJson& payload, std::uint32_t id);

  RunScript run_script_;
  std::mutex mutex_;
  std::vector<Listener> listeners_;
  std::uint32_t next_id_ = 1;
  std::map<std::string, std::map<std::string, OrderedJson>> states_;  // event -> key -> payload
};

}  // namespace mirevo::bridge
