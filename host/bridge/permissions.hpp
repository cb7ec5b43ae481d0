#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace mirevo::bridge {

// One grant of the main window's permission set, fixed at build time.
struct Permission {
  std::string_view command;
  std::string_view window_glob;  // always "main" here
  bool local_only;               // calls from the app origin only
  bool scoped;                   // carries the HTTP allow-list scope
};

// The fixed set: the service commands and the application commands.
[[nodiscard]] std::span<const Permission> permission_set();

// Whether a command may run for this caller. Web view labels are granted nothing of their
// own, so the window label decides; `local` says the call came from the app origin.
[[nodiscard]] bool is_allowed(std::string_view command, std::string_view window_label, bool local);

[[nodiscard]] bool glob_match(std::string_view pattern, std::string_view text);

[[nodiscard]] std::string not_allowed(std::string_view command);
[[nodiscard]] std::string not_found(std::string_view command);

}  // namespace mirevo::bridge
