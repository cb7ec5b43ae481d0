/*
 * Feeds argument lists to parse_command_line and checks its result, which holds either the options
 * read or an error text. The flag passed along selects the test build, where --automation is
 * accepted; the release build refuses it as unknown. The help text is held to the same split, so
 * it must not offer a release user an option the parser rejects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.hpp"

namespace mirevo {
namespace {

using Action = CommandLine::Action;

struct Case {
  std::vector<std::string> args;
  bool test_build;
  // The first of --help, -h and --version decides; run is what remains when none is given.
  Action action;
  bool automation;
};

TEST(CommandLine, ReadsTheOptionsEachBuildTakes) {
  const std::vector<Case> cases = {
      {{}, false, Action::run, false},
      {{"--version"}, false, Action::print_version, false},
      {{"--help"}, false, Action::print_help, false},
      {{"-h"}, false, Action::print_help, false},
      {{"--help", "--version"}, false, Action::print_help, false},  // the first one wins
      {{"--version", "--help"}, true, Action::print_version, false},
      {{"--automation"}, true, Action::run, true},
      {{"--automation", "--version"}, true, Action::print_version, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const auto line = parse_command_line(c.args, c.test_build);
    // Stops the test on an error, because the checks below dereference the result.
    ASSERT_TRUE(line.has_value()) << line.error();
    EXPECT_EQ(line->action, c.action);
    EXPECT_EQ(line->automation, c.automation);
  }
}

TEST(CommandLine, StartsInTheBackgroundInEveryBuild) {
  for (const bool test_build : {false, true}) {
    const auto line = parse_command_line(std::vector<std::string>{"--background"}, test_build);
    ASSERT_TRUE(line.has_value()) << line.error();
    EXPECT_TRUE(line->background);
    EXPECT_EQ(line->action, Action::run);
  }
  EXPECT_FALSE(parse_command_line(std::vector<std::string>{}, false)->background);
  EXPECT_NE(help_text("Mirevo", false).find("--background"), std::string::npos);
}

TEST(CommandLine, RefusesWhatItDoesNotKnowNamingTheArgument) {
  const std::vector<std::pair<std::vector<std::string>, bool>> cases = {
      {{"--bogus"}, false},
      {{"--automation"}, false},  // the release build never allows automation
      {{"--version", "extra"}, false},
      {{"--Version"}, true},
      {{""}, true},
      {{"-V"}, true},
  };
  for (const auto& [args, test_build] : cases) {
    const auto line = parse_command_line(args, test_build);
    ASSERT_FALSE(line.has_value()) << ::testing::PrintToString(args);
    // The expected text uses the last argument, so a refused list must end with the unknown one:
    // {"--version", "extra"} gives "unknown argument: extra", which also shows that parsing goes
    // on after --version.
    EXPECT_EQ(line.error(), "unknown argument: " + args.back());
  }
}

TEST(CommandLine, VersionAndHelpTexts) {
  EXPECT_EQ(version_text("Mirevo", "0.1.0"), "Mirevo 0.1.0\n");
  const std::string release = help_text("Mirevo", false);
  // The usage line has the name in lower case although "Mirevo" is passed in.
  EXPECT_TRUE(release.starts_with("Usage: mirevo [OPTION]\n"));
  EXPECT_NE(release.find("--help"), std::string::npos);
  EXPECT_NE(release.find("--version"), std::string::npos);
  EXPECT_EQ(release.find("--automation"), std::string::npos);
  EXPECT_NE(help_text("Mirevo", true).find("--automation"), std::string::npos);
}

}  // namespace
}  // namespace mirevo
