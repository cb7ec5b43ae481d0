#pragma once

// Which dated copies of the store file to keep: the newest 14 days that have one, plus the
// newest copy of each of the newest 8 weeks that have one. Pure, so a year of days is a
// loop in a test.

#include <chrono>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirevo::data {

using Date = std::chrono::year_month_day;

inline constexpr std::size_t kDailyBackups = 14;
inline constexpr std::size_t kWeeklyBackups = 8;

// "lc-data" + 2026-12-15 -> "lc-data-2026-12-15.json".
[[nodiscard]] std::string backup_name(std::string_view stem, Date date);

// The date of a backup file named by backup_name for this stem, or nothing for any other name.
[[nodiscard]] std::optional<Date> backup_date(std::string_view stem, std::string_view file_name);

// The copy kept before a restore at this local time:
// "lc-data" -> "lc-data-2026-12-15-before-restore-142501.json".
[[nodiscard]] std::string before_restore_name(std::string_view stem, const std::tm& local);

// The date of a file named by before_restore_name for this stem, with the time as "HH:MM",
// or nothing for any other name.
struct BeforeRestoreStamp {
  Date date;
  std::string time;
};
[[nodiscard]] std::optional<BeforeRestoreStamp> before_restore_stamp(std::string_view stem, std::string_view file_name);

// The dates among `existing` that the rotation drops. Weeks start on Monday.
[[nodiscard]] std::vector<Date> backups_to_remove(std::vector<Date> existing);

// Today's date in the local calendar.
[[nodiscard]] Date local_today();

}  // namespace mirevo::data
