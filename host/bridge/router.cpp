/*
 * Gates and routes calls. The permission check comes first, so a refused command gets the same
 * answer whether or not a handler exists. Past it, a call is either answered as not found or
 * moved, with its responder, into one handler.
 */
#include "bridge/router.hpp"

namespace mirevo::bridge {

void Router::dispatch(Call call, Responder respond) const {
  const bool local = call.caller.origin == app_origin_;
  if (!is_allowed(call.command, call.caller.window_label, local)) {
    respond(std::unexpected(Json(not_allowed(call.command))));
    return;
  }
  const CommandHandler* handler = nullptr;
  constexpr std::string_view kPlugin = "plugin:";
  if (std::string_view name = call.command; name.starts_with(kPlugin)) {
    name.remove_prefix(kPlugin.size());
    // "plugin:store|get" looks up group "store"; without a bar no handler is found.
    const auto bar = name.find('|');
    if (bar != std::string_view::npos) {
      if (auto it = groups_.find(name.substr(0, bar)); it != groups_.end()) handler = &it->second;
    }
  } else if (auto it = app_commands_.find(call.command); it != app_commands_.end()) {
    handler = &it->second;
  }
  if (handler == nullptr) {
    respond(std::unexpected(Json(not_found(call.command))));
    return;
  }
  (*handler)(std::move(call), std::move(respond));
}

}  // namespace mirevo::bridge
