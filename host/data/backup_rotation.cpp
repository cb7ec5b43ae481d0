/*
 * Builds and parses the dated names of store copies and picks which dates the rotation drops.
 * Parsing is strict, so a file whose name does not fit the pattern yields nothing. The
 * before-restore parser cuts its name down to the daily form and leaves the date check to
 * backup_date. Nothing here touches the disk; the clock is read just in local_today.
 */
#include "data/backup_rotation.hpp"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <set>

namespace mirevo::data {

namespace chr = std::chrono;

std::string backup_name(std::string_view stem, Date date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
  return std::string(stem) + "-" + text + ".json";
}

std::optional<Date> backup_date(std::string_view stem, std::string_view file_name) {
  // stem + "-YYYY-MM-DD.json"
  constexpr std::size_t kTail = 16;
  // The exact length rules out longer names such as before-restore copies and keeps the offsets
  // below in range: "lc-data-2026-12-15.json" is 7 + 16 characters.
  if (file_name.size() != stem.size() + kTail || !file_name.starts_with(stem) || !file_name.ends_with(".json")) {
    return std::nullopt;
  }
  const std::string_view tail = file_name.substr(stem.size(), 11);
  if (tail[0] != '-' || tail[5] != '-' || tail[8] != '-') return std::nullopt;
  // -1 marks a non-digit; offsets count from the dash after the stem, so the year starts at 1.
  auto number = [&](std::size_t from, std::size_t length) -> int {
    int value = 0;
    for (std::size_t i = from; i < from + length; ++i) {
      if (tail[i] < '0' || tail[i] > '9') return -1;
      value = value * 10 + (tail[i] - '0');
    }
    return value;
  };
  const int year = number(1, 4), month = number(6, 2), day = number(9, 2);
  if (year < 0 || month < 0 || day < 0) return std::nullopt;
  const Date date{chr::year(year), chr::month(static_cast<unsigned>(month)), chr::day(static_cast<unsigned>(day))};
  // Digits can still spell no real day, such as 2026-02-30.
  if (!date.ok()) return std::nullopt;
  return date;
}

namespace {
constexpr std::string_view kBeforeRestore = "-before-restore-";
}  // namespace

std::string before_restore_name(std::string_view stem, const std::tm& local) {
  char stamp[64];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d-before-restore-%H%M%S", &local);
  return std::string(stem) + "-" + stamp + ".json";
}

std::optional<BeforeRestoreStamp> before_restore_stamp(std::string_view stem, std::string_view name) {
  const std::size_t dated = stem.size() + 11;  // "<stem>-YYYY-MM-DD"
  // 6 for the time digits and 5 for ".json": with "lc-data" that is 7 + 11 + 16 + 6 + 5 = 45.
  if (name.size() != dated + kBeforeRestore.size() + 6 + 5 || !name.ends_with(".json")) return std::nullopt;
  auto date = backup_date(stem, std::string(name.substr(0, dated)) + ".json");
  if (!date || name.substr(dated, kBeforeRestore.size()) != kBeforeRestore) return std::nullopt;
  const std::string_view time = name.substr(dated + kBeforeRestore.size(), 6);
  for (char c : time) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  return BeforeRestoreStamp{*date, std::string(time.substr(0, 2)) + ":" + std::string(time.substr(2, 2))};
}

std::vector<Date> backups_to_remove(std::vector<Date> existing) {
  std::ranges::sort(existing, std::greater<>());
  // Repeated dates would otherwise use up daily places.
  existing.erase(std::ranges::unique(existing).begin(), existing.end());
  std::set<chr::sys_days> keep;
  for (std::size_t i = 0; i < existing.size() && i < kDailyBackups; ++i) keep.insert(chr::sys_days(existing[i]));
  // Newest first, so the first date seen in a week is that week's copy.
  std::set<chr::sys_days> weeks;
  for (const Date& date : existing) {
    const chr::sys_days day(date);
    // Weekday subtraction gives 0 to 6 days: Sunday 2026-12-20 goes back 6, to Monday 2026-12-14.
    const chr::sys_days monday = day - (chr::weekday(day) - chr::Monday);
    if (weeks.contains(monday)) continue;
    // Dates run backwards, so the first one of a ninth week means the rest are older still.
    if (weeks.size() == kWeeklyBackups) break;
    weeks.insert(monday);
    keep.insert(day);
  }
  std::vector<Date> remove;
  for (const Date& date : existing) {
    if (!keep.contains(chr::sys_days(date))) remove.push_back(date);
  }
  return remove;
}

Date local_today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  return Date{chr::year(local.tm_year + 1900), chr::month(static_cast<unsigned>(local.tm_mon + 1)),
              chr::day(static_cast<unsigned>(local.tm_mday))};
}

}  // namespace mirevo::data
