#pragma once

#include <expected>
#include <span>
#include <string>

namespace mirevo {

// What the command line asks of this start.
struct CommandLine {
  enum class Action { run, print_version, print_help };
  Action action = Action::run;
  bool automation = false;  // test build only: let WebKitWebDriver drive the window
  bool background = false;  // started at login: the window waits until it is asked for
};

// Reads the options. "--version", "--help" and "--background" work in every build; the test build also
// takes "--automation". Anything else is an error naming the argument.
[[nodiscard]] std::expected<CommandLine, std::string> parse_command_line(std::span<const std::string> args,
                                                                         bool test_build);

// "Mirevo 0.1.0" and a line break.
[[nodiscard]] std::string version_text(const std::string& product_name, const std::string& version);

// The usage line and the options this build takes.
[[nodiscard]] std::string help_text(const std::string& product_name, bool test_build);

}  // namespace mirevo
