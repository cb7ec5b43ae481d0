#pragma once

// The XDG autostart entry that starts the app at login, in the background.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace mirevo {

// One argument of an Exec line, quoted as desktop entries require when it needs it.
[[nodiscard]] std::string desktop_exec_argument(std::string_view argument);

// The entry's text: starts `executable` with --background when the user logs in.
[[nodiscard]] std::string autostart_entry(std::string_view product_name, std::string_view identifier,
                                          std::string_view executable);

// The entry's path: <config dir>/autostart/<identifier>.desktop.
[[nodiscard]] std::filesystem::path autostart_path(const std::filesystem::path& config_dir,
                                                   std::string_view identifier);

// Writes the entry when `enabled`, removes it otherwise; a missing entry is already off.
[[nodiscard]] std::expected<void, std::string> set_autostart(const std::filesystem::path& config_dir,
                                                             std::string_view product_name,
                                                             std::string_view identifier,
                                                             std::string_view executable, bool enabled);

}  // namespace mirevo
