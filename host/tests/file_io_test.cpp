#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

#include "core/file_io.hpp"
#include "data/store_file.hpp"
#include "test_support.hpp"

namespace mirevo {
namespace {

namespace fs = std::filesystem;

// Sorted because a directory iterator promises no order. Names with a leading dot are included, so
// a leftover temporary file shows up.
std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Writes without the code under test, so a fault there can't spoil the setup. The stream is a
// temporary and closes at the end of the statement, which puts the text on disk before the next
// line runs.
void write_plain(const fs::path& path, std::string_view text) { std::ofstream(path, std::ios::binary) << text; }

// Injected system calls: each lets one step of a save go wrong the way a device can.
ssize_t write_ten_at_most(int fd, const void* data, size_t size) { return ::write(fd, data, std::min<size_t>(size, 10)); }
// The first call writes half and the second fails with a full disk: a text of 60 bytes gets 30
// written, then ENOSPC. The flag is cleared on failure so that the next save starts over. It
// relies on the writer calling again after a short write.
ssize_t write_half_then_full_disk(int fd, const void* data, size_t size) {
  static thread_local bool wrote = false;
  if (wrote) {
    wrote = false;
    errno = ENOSPC;
    return -1;
  }
  wrote = true;
  return ::write(fd, data, size / 2);
}
// Reports no progress and sets no errno, so the caller has to supply an error itself; retrying for
// ever would hang the test.
ssize_t write_nothing(int, const void*, size_t) { return 0; }
// The comma sets errno first and then returns -1, the way a failing system call reports.
int fsync_fails(int) { return errno = EIO, -1; }
// The descriptor is really closed, so the test doesn't leak it. errno is set afterwards because
// the real call could overwrite it.
int close_fails(int fd) {
  ::close(fd);
  errno = EDQUOT;
  return -1;
}
int rename_fails(const char*, const char*) { return errno = EACCES, -1; }

// Starts from the real system calls and lets the given function replace some of them, so a case
// differs from normal operation just where it says.
FileCalls with(auto change) {
  FileCalls calls = system_file_calls();
  change(calls);
  return calls;
}

// With 10 bytes at most per call, the 1000 bytes take 100 writes. A writer that stopped after the
// first would leave 10 bytes in place of the old file.
TEST(FileWriter, ShortWritesAreContinuedUntilTheWholeTextIsWritten) {
  testing::TempDir dir;
  const fs::path path = dir.path() / "lc-data.json";
  write_plain(path, "old");
  const std::string text(1000, 'x');
  ASSERT_TRUE(write_file_atomically(path, text, with([](FileCalls& c) { c.write = write_ten_at_most; })));
  EXPECT_EQ(testing::read_text(path), text);
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"lc-data.json"});
}

// The new text must not reach the real name until each step before the rename has succeeded, close
// included, since a disk quota may only be reported there.
TEST(FileWriter, AFailedStepLeavesTheOldFileWholeAndNoTemporaryFile) {
  struct Case {
    const char* step;
    FileCalls calls;
    std::string error;
  };
  // The expected text is that of the errno set by the failing call. The write that moves nothing
  // sets none, and the writer is expected to report it as a full disk.
  const Case cases[] = {
      {"write fails after a short write", with([](FileCalls& c) { c.write = write_half_then_full_disk; }),
       std::strerror(ENOSPC)},
      {"write moves nothing", with([](FileCalls& c) { c.write = write_nothing; }), std::strerror(ENOSPC)},
      {"fsync", with([](FileCalls& c) { c.fsync = fsync_fails; }), std::strerror(EIO)},
      {"close", with([](FileCalls& c) { c.close = close_fails; }), std::strerror(EDQUOT)},
      {"rename", with([](FileCalls& c) { c.rename = rename_fails; }), std::strerror(EACCES)},
  };
  for (const auto& c : cases) {
    // A fresh folder for each case, so a file left by one failure can't be blamed on the next.
    testing::TempDir dir;
    const fs::path path = dir.path() / "lc-data.json";
    const std::string old_text = R"({"lc-progress": {"1": {"id": 1}}})";
    write_plain(path, old_text);
    auto written = write_file_atomically(path, std::string(60, 'n'), c.calls);
    ASSERT_FALSE(written) << c.step << " failed, yet the save reported success";
    EXPECT_EQ(written.error(), c.error) << c.step;
    EXPECT_EQ(testing::read_text(path), old_text) << c.step;
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"lc-data.json"}) << c.step << ": temporary file left";
  }
}

TEST(FileWriter, AReadOnlyFolderFailsWithItsErrorAndKeepsTheFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  testing::TempDir dir;
  const fs::path path = dir.path() / "lc-data.json";
  write_plain(path, "{}");
  ::chmod(dir.path().c_str(), 0555);
  // The result is kept and the permissions are put back before anything is asserted. A failing
  // ASSERT returns at once and would otherwise leave a folder whose files can't be removed.
  auto written = write_file_atomically(path, "{\"a\": 1}");
  ::chmod(dir.path().c_str(), 0755);
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error(), std::strerror(EACCES));
  EXPECT_EQ(testing::read_text(path), "{}");
}

// A temporary name is a dot, the file's name, a dot, 16 lower-case hex digits and ".tmp". The
// names to keep each break one part of that form, so a looser match would delete a file here.
TEST(FileWriter, StaleTemporaryFilesOfItsOwnAreRemovedAndNothingElse) {
  testing::TempDir dir;
  const fs::path path = dir.path() / "lc-data.json";
  const std::vector<std::string> ours = {".lc-data.json.0123456789abcdef.tmp", ".lc-data.json.ffffffffffffffff.tmp"};
  const std::vector<std::string> kept = {
      "lc-data.json",
      ".lc-data.json.0123456789ABCDEF.tmp",   // not our digits
      ".lc-data.json.0123456789abcde.tmp",    // one digit short
      ".other.json.0123456789abcdef.tmp",     // another file's
      "lc-data.json.0123456789abcdef.tmp",    // no leading dot
      ".lc-data.json.0123456789abcdef.tmp~",  // an editor's copy
  };
  for (const auto& name : ours) write_plain(dir.path() / name, "half");
  for (const auto& name : kept) write_plain(dir.path() / name, "keep");
  fs::create_directory(dir.path() / ".lc-data.json.aaaaaaaaaaaaaaaa.tmp");  // a folder is never ours
  EXPECT_EQ(remove_stale_temp_files(path), 2u);
  auto expected = kept;
  expected.push_back(".lc-data.json.aaaaaaaaaaaaaaaa.tmp");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names_in(dir.path()), expected);
}

// Here any file name may stand in the middle, not just one given name. That suits only a folder
// where nobody else writes, because another program's file of the same form would go too.
TEST(FileWriter, EveryFileOfAFolderOnlyTheHostWritesHasItsLeftoversSwept) {
  testing::TempDir dir;
  // The last name has two dots because the file it belongs to, ".cookies", starts with one itself.
  const std::vector<std::string> ours = {".data-folder.json.0123456789abcdef.tmp",
                                         ".lc-data-2026-05-01.json.ffffffffffffffff.tmp",
                                         "..cookies.0123456789abcdef.tmp"};
  const std::vector<std::string> kept = {
      "data-folder.json",
      ".data-folder.json.0123456789ABCDEF.tmp",  // not our digits
      "..0123456789abcdef.tmp",                  // no file name in between
      ".0123456789abcdef.tmp",
      ".x.0123456789abcdef.tmp.part",
  };
  for (const auto& name : ours) write_plain(dir.path() / name, "half");
  for (const auto& name : kept) write_plain(dir.path() / name, "keep");
  fs::create_directory(dir.path() / ".x.aaaaaaaaaaaaaaaa.tmp");  // a folder is never ours
  // A link with a matching name stays, even though it points to a regular file: the entry itself
  // is what counts, not its target.
  fs::create_symlink(dir.path() / "data-folder.json", dir.path() / ".y.bbbbbbbbbbbbbbbb.tmp");
  EXPECT_EQ(remove_stale_temp_files_in(dir.path()), ours.size());
  auto expected = kept;
  expected.push_back(".x.aaaaaaaaaaaaaaaa.tmp");
  expected.push_back(".y.bbbbbbbbbbbbbbbb.tmp");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names_in(dir.path()), expected);
  // A folder that doesn't exist has nothing to sweep, so the answer is 0 and not an error.
  EXPECT_EQ(remove_stale_temp_files_in(dir.path() / "missing"), 0u);
}

TEST(OutsideFile, OnlyARegularFileWithinTheLimitIsReadAndNothingWaits) {
  testing::TempDir dir;
  write_plain(dir.path() / "small.json", "{\"a\": 1}");
  // The limit is inclusive: with 100 allowed, 100 bytes are read and 101 are refused.
  write_plain(dir.path() / "exact.json", std::string(100, 'x'));
  write_plain(dir.path() / "over.json", std::string(101, 'x'));
  fs::create_symlink(dir.path() / "small.json", dir.path() / "link.json");
  fs::create_symlink("/dev/zero", dir.path() / "zero.json");
  fs::create_symlink("/dev/null", dir.path() / "null.json");
  ASSERT_EQ(::mkfifo((dir.path() / "fifo.json").c_str(), 0600), 0);
  fs::create_directory(dir.path() / "folder.json");
  using Kind = ReadRefusal::Kind;
  // When text is set, the read must succeed and the refusal and why columns are not looked at. A
  // link is followed, so it is judged by its target: link.json is read, while the links to devices
  // are refused. /dev/null would end at once but is refused all the same.
  const struct {
    const char* name;
    std::optional<std::string> text;
    Kind refusal;
    std::string why;
  } cases[] = {
      {"small.json", "{\"a\": 1}", Kind::system, ""},
      {"exact.json", std::string(100, 'x'), Kind::system, ""},
      {"link.json", "{\"a\": 1}", Kind::system, ""},
      {"over.json", std::nullopt, Kind::too_large, "it is larger than 100 bytes"},
      // Never ends: neither read nor waited on (a FIFO with no writer would block the open).
      {"zero.json", std::nullopt, Kind::not_a_file, "it is not a regular file"},
      {"null.json", std::nullopt, Kind::not_a_file, "it is not a regular file"},
      {"fifo.json", std::nullopt, Kind::not_a_file, "it is not a regular file"},
      {"folder.json", std::nullopt, Kind::not_a_file, "it is not a regular file"},
      {"missing.json", std::nullopt, Kind::system, std::strerror(ENOENT)},
  };
  for (const auto& c : cases) {
    auto read = read_outside_file(dir.path() / c.name, 100);
    if (c.text) {
      ASSERT_TRUE(read) << c.name << ": " << read.error().text();
      EXPECT_EQ(*read, *c.text) << c.name;
      continue;
    }
    ASSERT_FALSE(read) << c.name;
    EXPECT_EQ(read.error().kind, c.refusal) << c.name;
    EXPECT_EQ(read.error().text(), c.why) << c.name;
  }
}

// The store reader answers with an error code instead of a ReadRefusal. A refusal of its own
// carries a separate category, so the message survives, while a plain system failure can still be
// compared with std::errc.
TEST(OutsideFile, TheStoreFileReaderNamesWhyItRefused) {
  testing::TempDir dir;
  ASSERT_EQ(::mkfifo((dir.path() / "lc-data.json").c_str(), 0600), 0);
  auto read = data::read_store_file(dir.path() / "lc-data.json");
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().category(), data::store_file_category());
  EXPECT_EQ(read.error().message(), "it is not a regular file");
  auto missing = data::read_store_file(dir.path() / "none.json");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), std::errc::no_such_file_or_directory);
}

int noreplace_einval(const char*, const char*) { return errno = EINVAL, -1; }
int link_eperm(const char*, const char*) { return errno = EPERM, -1; }

TEST(MoveAside, FilesystemsWithoutNoReplaceRenamesStillMoveTheFileAside) {
  // Each case takes away one more way of moving a file without overwriting another. The last has
  // neither the rename flag nor links, so the move must manage without both.
  const std::pair<const char*, FileCalls> cases[] = {
      {"renameat2 works", system_file_calls()},
      {"no RENAME_NOREPLACE", with([](FileCalls& c) { c.rename_noreplace = noreplace_einval; })},
      {"no RENAME_NOREPLACE and no links", with([](FileCalls& c) {
         c.rename_noreplace = noreplace_einval;
         c.link = link_eperm;
       })},
  };
  for (const auto& [what, calls] : cases) {
    testing::TempDir dir;
    const fs::path path = dir.path() / "lc-data.json";
    write_plain(path, "first");
    auto first = data::move_store_file_aside(path, calls);
    ASSERT_TRUE(first) << what << ": " << first.error();
    // The same path is filled and moved again straight away, so the second move has to find a name
    // the first hasn't taken.
    write_plain(path, "second");
    auto second = data::move_store_file_aside(path, calls);
    ASSERT_TRUE(second) << what << ": " << second.error();
    EXPECT_NE(*first, *second) << what << ": an earlier file kept aside is never replaced";
    EXPECT_EQ(testing::read_text(*first), "first") << what;
    EXPECT_EQ(testing::read_text(*second), "second") << what;
    EXPECT_FALSE(fs::exists(path)) << what;
    // The path is gone after the second move, and moving it once more succeeds with an empty path:
    // a missing store file is not an error.
    EXPECT_EQ(data::move_store_file_aside(path, calls).value(), fs::path()) << what << ": nothing to move";
  }
}

}  // namespace
}  // namespace mirevo
