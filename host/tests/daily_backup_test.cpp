// The store file's daily copies: one per day at the first save, kept by the rotation, over
// a simulated year of days with the date handed in.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <set>

#include "data/backup_rotation.hpp"
#include "data/daily_backup.hpp"
#include "data/store_file.hpp"
#include "store_harness.hpp"
#include "test_support.hpp"

namespace mirevo::data {
namespace {

namespace chr = std::chrono;
namespace fs = std::filesystem;
using testing::read_text;
using testing::TempDir;
using testing::write_text;

Date day_of(chr::sys_days day) { return Date(day); }

std::set<std::string> files_in(const fs::path& folder) {
  std::set<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) names.insert(entry.path().filename().string());
  return names;
}

TEST(BackupName, RoundTripsAndRefusesOtherNames) {
  const Date date{chr::year(2026), chr::January, chr::day(5)};
  EXPECT_EQ(backup_name("lc-data", date), "lc-data-2026-01-05.json");
  EXPECT_EQ(backup_date("lc-data", "lc-data-2026-01-05.json"), date);
  for (const char* other : {"lc-data.json", "lc-data-2026-13-05.json", "lc-data-2026-02-30.json",
                            "lc-data-2026-01-05.json.tmp", "other-2026-01-05.json", "lc-data-2026_01_05.json",
                            "lc-data-20x6-01-05.json", ".lc-data-2026-01-05.json.1234.tmp"}) {
    EXPECT_FALSE(backup_date("lc-data", other)) << other;
  }
}

TEST(BackupRotation, KeepsFourteenDaysAndTheNewestCopyOfEightWeeks) {
  // Every day from Monday 2026-01-05 to Sunday 2026-04-05 (13 weeks) has a copy.
  const chr::sys_days first = chr::sys_days(Date{chr::year(2026), chr::January, chr::day(5)});
  std::vector<Date> all;
  for (int i = 0; i < 91; ++i) all.push_back(day_of(first + chr::days(i)));
  const auto removed = backups_to_remove(all);
  std::set<chr::sys_days> kept;
  for (const Date& date : all) {
    if (std::ranges::find(removed, date) == removed.end()) kept.insert(chr::sys_days(date));
  }
  std::set<chr::sys_days> expected;
  for (int i = 77; i < 91; ++i) expected.insert(first + chr::days(i));  // the last 14 days
  // The newest copy of each of the 8 newest weeks is its Sunday.
  for (int week = 5; week < 13; ++week) expected.insert(first + chr::days(week * 7 + 6));
  EXPECT_EQ(kept, expected);
  EXPECT_EQ(kept.size(), 14u + 6u);  // the two newest weeks' Sundays are daily copies too
}

TEST(BackupRotation, FewCopiesAreAllKeptAndDuplicatesCountOnce) {
  const Date a{chr::year(2026), chr::March, chr::day(1)};
  const Date b{chr::year(2025), chr::March, chr::day(1)};
  EXPECT_TRUE(backups_to_remove({a, b, a}).empty());
  EXPECT_TRUE(backups_to_remove({}).empty());
}

TEST(DailyBackup, OverASimulatedYearKeepsWhatTheRotationSaysWithTheFirstSaveOfEachDay) {
  TempDir temp;
  const fs::path store = temp.path() / "data" / "lc-data.json";
  const fs::path backups = temp.path() / "data" / "backups";
  const chr::sys_days first = chr::sys_days(Date{chr::year(2026), chr::January, chr::day(1)});

  // No store file yet: nothing to copy, and no folder is made.
  auto none = keep_daily_backup(store, day_of(first));
  ASSERT_TRUE(none) << none.error();
  EXPECT_FALSE(*none);
  EXPECT_FALSE(fs::exists(backups));

  std::map<chr::sys_days, std::string> copied;  // the day -> the file as it was before its first save
  write_text(store, "{\"day\": -1}");
  for (int i = 0; i < 365; ++i) {
    // The user skips every seventh day and every day in a two-week holiday.
    if (i % 7 == 3 || (i >= 200 && i < 214)) continue;
    const chr::sys_days day = first + chr::days(i);
    const std::string before = read_text(store);
    for (int save = 0; save < 3; ++save) {  // three saves a day, one copy
      auto made = keep_daily_backup(store, day_of(day));
      ASSERT_TRUE(made) << made.error();
      EXPECT_EQ(*made, save == 0);
      // As the store saves: a new file renamed over the old one.
      ASSERT_TRUE(write_file_atomically(store, "{\"day\": " + std::to_string(i) + ", \"save\": " + std::to_string(save) + "}"));
    }
    copied[day] = before;
    // The rotation holds at every step, not only at the end.
    std::vector<Date> dates;
    for (const auto& [d, text] : copied) dates.push_back(day_of(d));
    for (const Date& gone : backups_to_remove(dates)) copied.erase(chr::sys_days(gone));
    std::set<std::string> expected;
    for (const auto& [d, text] : copied) expected.insert(backup_name("lc-data", day_of(d)));
    ASSERT_EQ(files_in(backups), expected) << "after day " << i;
    ASSERT_LE(expected.size(), kDailyBackups + kWeeklyBackups);
  }
  for (const auto& [day, text] : copied) EXPECT_EQ(read_text(backups / backup_name("lc-data", day_of(day))), text);
  // The last save is still the store: a copy never replaces it.
  EXPECT_EQ(read_text(store), "{\"day\": 364, \"save\": 2}");
  // 14 daily copies and the weekly ones that are not among them.
  EXPECT_GT(copied.size(), kDailyBackups);
}

TEST(DailyBackup, TheCopyKeepsTheStoreFilesAccessBits) {
  TempDir temp;
  const fs::path store = temp.path() / "lc-data.json";
  write_text(store, "{}");
  fs::permissions(store, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(keep_daily_backup(store, Date{chr::year(2026), chr::May, chr::day(1)}));
  EXPECT_EQ(fs::status(temp.path() / "backups" / "lc-data-2026-05-01.json").permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST(DailyBackup, LeavesOtherFilesInTheFolderAlone) {
  TempDir temp;
  const fs::path store = temp.path() / "lc-data.json";
  write_text(store, "{}");
  write_text(temp.path() / "backups" / "notes.txt", "mine");
  write_text(temp.path() / "backups" / "lc-data-2020-01-01-before-restore.json", "{}");
  for (int i = 0; i < 40; ++i) {
    ASSERT_TRUE(keep_daily_backup(store, day_of(chr::sys_days(Date{chr::year(2026), chr::May, chr::day(1)}) +
                                                 chr::days(i))));
  }
  EXPECT_TRUE(fs::exists(temp.path() / "backups" / "notes.txt"));
  EXPECT_TRUE(fs::exists(temp.path() / "backups" / "lc-data-2020-01-01-before-restore.json"));
}

TEST(DailyBackup, AFolderThatCannotBeMadeIsAnErrorAndTheStoreIsUntouched) {
  TempDir temp;
  const fs::path store = temp.path() / "lc-data.json";
  write_text(store, "{\"kept\": true}");
  write_text(temp.path() / "backups", "a file where the folder belongs");
  auto made = keep_daily_backup(store, Date{chr::year(2026), chr::May, chr::day(1)});
  EXPECT_FALSE(made);
  EXPECT_EQ(read_text(store), "{\"kept\": true}");
}

struct stat stat_of(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info;
}

TEST(DailyBackup, TheCopyIsALinkThatKeepsTheOldContentWhenTheStoreIsReplaced) {
  TempDir temp;
  const fs::path store = temp.path() / "lc-data.json";
  ASSERT_TRUE(write_file_atomically(store, "{\"before\": true}"));
  ASSERT_TRUE(keep_daily_backup(store, Date{chr::year(2026), chr::May, chr::day(1)}));
  const fs::path copy = temp.path() / "backups" / "lc-data-2026-05-01.json";
  // No second copy of the bytes: the disk space the save needs is not taken by the copy.
  EXPECT_EQ(stat_of(copy).st_ino, stat_of(store).st_ino);
  EXPECT_EQ(stat_of(copy).st_nlink, 2u);
  ASSERT_TRUE(write_file_atomically(store, "{\"after\": true}"));
  EXPECT_EQ(read_text(copy), "{\"before\": true}");
  EXPECT_EQ(stat_of(copy).st_nlink, 1u);
  EXPECT_FALSE(fs::exists(temp.path() / "backups" / ".lc-data-2026-05-01.json.tmp"));
}

TEST(DailyBackup, BackupsOnAnotherFilesystemGetACopy) {
  TempDir temp;
  const fs::path elsewhere = fs::path("/dev/shm") / temp.path().filename();
  std::error_code made;
  fs::create_directories(elsewhere, made);
  if (made || stat_of(elsewhere).st_dev == stat_of(temp.path()).st_dev) {
    GTEST_SKIP() << "no second filesystem to put backups/ on";
  }
  const fs::path store = temp.path() / "lc-data.json";
  ASSERT_TRUE(write_file_atomically(store, "{\"before\": true}"));
  fs::create_directory_symlink(elsewhere, temp.path() / "backups");
  auto copied = keep_daily_backup(store, Date{chr::year(2026), chr::May, chr::day(1)});
  ASSERT_TRUE(copied) << copied.error();
  EXPECT_TRUE(*copied);
  ASSERT_TRUE(write_file_atomically(store, "{\"after\": true}"));
  EXPECT_EQ(read_text(elsewhere / "lc-data-2026-05-01.json"), "{\"before\": true}");
  fs::remove_all(elsewhere);
}

TEST(KeptCopies, BeforeRestoreAndSetAsideCopiesGoByTheRotation) {
  TempDir temp;
  const fs::path store = temp.path() / "lc-data.json";
  write_text(store, "{}");
  const fs::path backups = temp.path() / "backups";
  const fs::path merged = temp.path() / "merged-copies";
  const chr::sys_days first = chr::sys_days(Date{chr::year(2026), chr::January, chr::day(5)});
  std::vector<Date> days;
  for (int i = 0; i < 120; i += 2) {
    const Date day = day_of(first + chr::days(i));
    days.push_back(day);
    std::tm local{};
    local.tm_year = static_cast<int>(day.year()) - 1900;
    local.tm_mon = static_cast<int>(static_cast<unsigned>(day.month())) - 1;
    local.tm_mday = static_cast<int>(static_cast<unsigned>(day.day()));
    local.tm_hour = 9;
    // Two restores on one day: both copies stay or go together.
    write_text(backups / before_restore_name("lc-data", local), "{}");
    local.tm_hour = 17;
    write_text(backups / before_restore_name("lc-data", local), "{}");
    // A copy set aside that day, dated by its last write (noon local time).
    const fs::path aside = merged / ("lc-data (conflicted copy " + std::to_string(i) + ").json");
    write_text(aside, "{}");
    local.tm_hour = 12;
    local.tm_isdst = -1;
    const auto when = std::chrono::system_clock::from_time_t(std::mktime(&local));
    fs::last_write_time(aside, std::chrono::file_clock::from_sys(when));
  }
  write_text(backups / "notes.txt", "mine");

  prune_kept_copies(store);

  std::set<std::string> expected_backups{"notes.txt"};
  std::set<std::string> expected_merged;
  const auto dropped = backups_to_remove(days);
  for (std::size_t n = 0; n < days.size(); ++n) {
    if (std::ranges::find(dropped, days[n]) != dropped.end()) continue;
    const std::string date = backup_name("lc-data", days[n]).substr(8, 10);
    expected_backups.insert("lc-data-" + date + "-before-restore-090000.json");
    expected_backups.insert("lc-data-" + date + "-before-restore-170000.json");
    expected_merged.insert("lc-data (conflicted copy " + std::to_string(n * 2) + ").json");
  }
  EXPECT_EQ(files_in(backups), expected_backups);
  EXPECT_EQ(files_in(merged), expected_merged);
  EXPECT_LE(expected_backups.size(), 1 + 2 * (kDailyBackups + kWeeklyBackups));
}

}  // namespace
}  // namespace mirevo::data
