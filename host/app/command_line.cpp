/*
 * Turns the arguments into one CommandLine value and builds the texts that the version and help
 * actions print. Parsing reads every argument up to the first unknown one, which fails the whole
 * parse, even after --version or --help. Nothing is printed or started here; the caller acts on
 * the result.
 */
#include "app/command_line.hpp"

namespace mirevo {

std::expected<CommandLine, std::string> parse_command_line(std::span<const std::string> args, bool test_build) {
  CommandLine line;
  for (const auto& arg : args) {
    if (arg == "--version") {
      // The first of --version and --help wins, as in most programs.
      if (line.action == CommandLine::Action::run) line.action = CommandLine::Action::print_version;
    } else if (arg == "--help" || arg == "-h") {
      // Only the default action is replaced, so "--help --version" prints the help.
      if (line.action == CommandLine::Action::run) line.action = CommandLine::Action::print_help;
    } else if (arg == "--background") {
      line.background = true;
    } else if (test_build && arg == "--automation") {
      line.automation = true;
    } else {
      // In a build that is not a test build, --automation ends up here like any other unknown
      // option.
      return std::unexpected("unknown argument: " + arg);
    }
  }
  return line;
}

std::string version_text(const std::string& product_name, const std::string& version) {
  return product_name + " " + version + "\n";
}

std::string help_text(const std::string& product_name, bool test_build) {
  std::string text = "Usage: mirevo [OPTION]\n"
                     "Starts " + product_name +
                     ", or brings its window to the front when it already runs.\n"
                     "\n"
                     "Options:\n"
                     "  -h, --help      show this help and exit\n"
                     "      --version   show the name and version and exit\n"
                     "      --background  start without showing the window, to remind of due reviews\n";
  if (test_build) text += "  --automation    let WebKitWebDriver drive the window (test build)\n";
  return text;
}

}  // namespace mirevo
