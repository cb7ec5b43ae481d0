/*
 * Turns the login start on or off by writing or deleting one desktop entry file. The executable
 * path is quoted first, then set into the entry's text, which is written atomically to a path made
 * from the config folder and the identifier. No state is kept here: the file itself is the
 * setting, so turning it on again rewrites the whole entry.
 */
#include "app/autostart.hpp"

#include <system_error>

#include "core/file_io.hpp"

namespace mirevo {

std::string desktop_exec_argument(std::string_view argument) {
  // Reserved characters make the argument a quoted one; inside quotes ", `, $ and \ are
  // escaped with a backslash. "%" is a field code anywhere and is doubled.
  constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
  // An empty argument is quoted too, since without the quotes it would vanish from the Exec line.
  const bool quote = argument.empty() || argument.find_first_of(kReserved) != std::string_view::npos;
  std::string out;
  if (quote) out += '"';
  for (char c : argument) {
    if (c == '%') {
      out += "%%";
      continue;
    }
    if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) out += '\\';
    out += c;
  }
  if (quote) out += '"';
  // The file format escapes backslashes once more in every string value.
  std::string escaped;
  // Runs after the quoting, so a backslash added there is doubled as well: a$b becomes "a\$b"
  // above and "a\\$b" here.
  for (char c : out) {
    if (c == '\\') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

std::string autostart_entry(std::string_view product_name, std::string_view identifier, std::string_view executable) {
  std::string text = "[Desktop Entry]\nType=Application\n";
  text += "Name=" + std::string(product_name) + "\n";
  text += "Comment=Reminds you when reviews are due\n";
  text += "Exec=" + desktop_exec_argument(executable) + " --background\n";
  text += "Icon=" + std::string(identifier) + "\n";
  text += "Terminal=false\nNoDisplay=true\nX-GNOME-Autostart-enabled=true\n";
  return text;
}

std::filesystem::path autostart_path(const std::filesystem::path& config_dir, std::string_view identifier) {
  return config_dir / "autostart" / (std::string(identifier) + ".desktop");
}

std::expected<void, std::string> set_autostart(const std::filesystem::path& config_dir, std::string_view product_name,
                                               std::string_view identifier, std::string_view executable,
                                               bool enabled) {
  const auto path = autostart_path(config_dir, identifier);
  if (enabled) return write_file_atomically(path, autostart_entry(product_name, identifier, executable));
  std::error_code error;
  // A missing file gives a false return and leaves the error code clear, so switching off twice
  // succeeds.
  std::filesystem::remove(path, error);
  if (error) return std::unexpected("cannot remove " + path.string() + ": " + error.message());
  return {};
}

}  // namespace mirevo
