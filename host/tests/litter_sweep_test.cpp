// The sweep at start: temporary files of killed saves go from every place the host writes
// atomically, and nothing else goes, least of all in folders the host shares.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "app/litter_sweep.hpp"
#include "test_support.hpp"

namespace mirevo {
namespace {

namespace fs = std::filesystem;

std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

TEST(LitterSweep, OwnFoldersLoseEveryLeftoverSharedFoldersOnlyThoseOfTheHostsFiles) {
  testing::TempDir root;
  const fs::path backups = root.path() / "data" / "backups";
  const fs::path state = root.path() / "config" / "app.mirevo.tracker";
  const fs::path cache = root.path() / "cache" / "app.mirevo.tracker";  // the web view's too
  const fs::path autostart = root.path() / "config" / "autostart";      // every program's
  const struct {
    fs::path file;
    bool swept;
  } files[] = {
      {backups / ".lc-data-2026-05-01.json.0123456789abcdef.tmp", true},  // a killed daily copy
      {backups / ".lc-data-2026-05-01-before-restore-101500.json.00000000000000aa.tmp", true},
      {backups / "lc-data-2026-05-01.json", false},
      {state / ".data-folder.json.fedcba9876543210.tmp", true},
      {state / "data-folder.json", false},
      {cache / "..cookies.0123456789abcdef.tmp", true},
      {cache / ".cookies", false},
      {cache / ".WebKitCache.0123456789abcdef.tmp", false},  // the web view's business
      {autostart / ".app.mirevo.tracker.desktop.0123456789abcdef.tmp", true},
      {autostart / ".other-app.desktop.0123456789abcdef.tmp", false},
      {autostart / "other-app.desktop", false},
  };
  for (const auto& f : files) {
    fs::create_directories(f.file.parent_path());
    std::ofstream(f.file) << "x";
  }
  const LitterPlaces places{{backups, state, root.path() / "missing"},
                            {cache / ".cookies", autostart / "app.mirevo.tracker.desktop"}};
  std::size_t expected = 0;
  for (const auto& f : files) expected += f.swept ? 1 : 0;
  EXPECT_EQ(sweep_litter(places), expected);
  for (const auto& f : files) {
    EXPECT_EQ(fs::exists(f.file), !f.swept) << f.file;
  }
  EXPECT_EQ(sweep_litter(places), 0u) << "a second start finds nothing";
  EXPECT_EQ(names_in(backups), std::set<std::string>{"lc-data-2026-05-01.json"});
}

}  // namespace
}  // namespace mirevo
