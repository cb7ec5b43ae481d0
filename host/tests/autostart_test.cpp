/*
 * Checks the desktop entry that starts the app at login: how its Exec line is quoted, what the
 * entry says, and how the file comes and goes with the setting. The file tests work in temporary
 * folders named after the process id.
 */
#include "app/autostart.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "core/file_io.hpp"

namespace mirevo {
namespace {

// Escaping happens in two layers: `a$b` becomes `a\$b` for the quoted argument, then `a\\$b`
// because a desktop file's string values escape backslashes too. A percent sign is doubled, as it
// would start a field code, but needs no quotes.
TEST(Autostart, QuotesExecArgumentsOnlyWhenTheyNeedIt) {
  const std::pair<const char*, const char*> cases[] = {
      {"/usr/bin/mirevo", "/usr/bin/mirevo"},
      {"/opt/my apps/mirevo", "\"/opt/my apps/mirevo\""},
      {"/opt/a$b/mirevo", "\"/opt/a\\\\$b/mirevo\""},
      {"/opt/100%/mirevo", "/opt/100%%/mirevo"},
      {"/opt/\"q\"/mirevo", "\"/opt/\\\\\"q\\\\\"/mirevo\""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(desktop_exec_argument(in), out) << in;
}

TEST(Autostart, EntryStartsTheBinaryInTheBackground) {
  const auto text = autostart_entry("Mirevo", "app.mirevo.tracker", "/opt/my apps/mirevo");
  // rfind with position 0 matches only at the start, where the group header has to stand.
  EXPECT_EQ(text.rfind("[Desktop Entry]\nType=Application\n", 0), 0u);
  EXPECT_NE(text.find("\nName=Mirevo\n"), std::string::npos);
  // The option stays outside the quotes; inside them it would be part of the path.
  EXPECT_NE(text.find("\nExec=\"/opt/my apps/mirevo\" --background\n"), std::string::npos);
  EXPECT_NE(text.find("\nIcon=app.mirevo.tracker\n"), std::string::npos);
}

TEST(Autostart, AppearsAndDisappearsWithItsSetting) {
  const auto dir = std::filesystem::temp_directory_path() / ("mirevo-autostart-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  const auto path = autostart_path(dir, "app.mirevo.tracker");
  EXPECT_EQ(path, dir / "autostart" / "app.mirevo.tracker.desktop");

  ASSERT_TRUE(set_autostart(dir, "Mirevo", "app.mirevo.tracker", "/usr/bin/mirevo", false));  // off when missing
  EXPECT_FALSE(std::filesystem::exists(path));
  ASSERT_TRUE(set_autostart(dir, "Mirevo", "app.mirevo.tracker", "/usr/bin/mirevo", true));
  EXPECT_EQ(read_whole_file(path).value(), autostart_entry("Mirevo", "app.mirevo.tracker", "/usr/bin/mirevo"));
  ASSERT_TRUE(set_autostart(dir, "Mirevo", "app.mirevo.tracker", "/usr/bin/mirevo", true));  // again: same file
  ASSERT_TRUE(set_autostart(dir, "Mirevo", "app.mirevo.tracker", "/usr/bin/mirevo", false));
  EXPECT_FALSE(std::filesystem::exists(path));
  std::filesystem::remove_all(dir);
}

TEST(Autostart, AFolderInTheWayIsAClearError) {
  const auto dir = std::filesystem::temp_directory_path() / ("mirevo-autostart-bad-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  // The inner folder keeps the directory at the entry's path from being empty, since an empty one
  // could simply be removed.
  std::filesystem::create_directories(autostart_path(dir, "x") / "inner");
  auto removed = set_autostart(dir, "Mirevo", "x", "/usr/bin/mirevo", false);
  ASSERT_FALSE(removed);
  EXPECT_NE(removed.error().find("cannot remove"), std::string::npos);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace mirevo
