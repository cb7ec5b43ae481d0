#include "data/change_marks.hpp"

#include <cstdio>
#include <map>

#include "data/study_lists_merge.hpp"

namespace mirevo::data {
namespace {

namespace chr = std::chrono;

bool is_member_keyed(const std::string& key) {
  return key == kProgressKey || key == kSettingsKey || key == kCustomQuestionsKey || key == kStudyListsKey;
}

// The members of one of the tracker's values by the name the marks use.
std::map<std::string, const Json*> members_of(const std::string& key, const Json& value) {
  // Points into `value`, which must outlive the map; a value of the wrong type, null included,
  // gives no members.
  std::map<std::string, const Json*> members;
  if (key == kCustomQuestionsKey) {
    if (value.is_array()) {
      for (const Json& question : value) members.emplace(question_mark_name(question), &question);
    }
  } else if (value.is_object()) {
    for (const auto& [name, member] : value.items()) members.emplace(name, &member);
  }
  return members;
}

}  // namespace

std::string change_timestamp(chr::system_clock::time_point at) {
  const auto ms = chr::time_point_cast<chr::milliseconds>(at);
  // Rounds down rather than toward zero, so a time before 1970 still falls on its own day with a
  // non-negative remainder.
  const auto day = chr::floor<chr::days>(ms);
  const chr::year_month_day date{day};
  const chr::hh_mm_ss time{ms - day};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()));
  return text;
}

std::optional<std::string> timestamp_before(const std::string& timestamp, chr::days days) {
  int year = 0;
  unsigned month = 0, day = 0;
  int consumed = 0;
  // sscanf also returns 3 when the "T" is missing; %n is reached just after it, so 11 proves it is
  // there.
  if (timestamp.size() != 24 || std::sscanf(timestamp.c_str(), "%4d-%2u-%2uT%n", &year, &month, &day, &consumed) != 3 ||
      consumed != 11) {
    return std::nullopt;
  }
  const chr::year_month_day date{chr::year(year), chr::month(month), chr::day(day)};
  if (!date.ok()) return std::nullopt;
  const chr::year_month_day earlier{chr::sys_days(date) - days};
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(earlier.year()),
                static_cast<unsigned>(earlier.month()), static_cast<unsigned>(earlier.day()));
  // Keeps the time of day from the "T" on: 90 days before 2026-12-16T06:40:00.123Z is
  // 2026-09-17T06:40:00.123Z.
  return std::string(text) + timestamp.substr(10);
}

std::string question_mark_name(const Json& question) {
  if (question.is_object()) {
    if (auto id = question.find("id"); id != question.end() && id->is_number()) return id->dump();
  }
  // Invalid UTF-8 is replaced, since dump would throw by default.
  return question.dump(-1, ' ', false, Json::error_handler_t::replace);
}

bool is_mark_key(const std::string& key) { return key == kChangedKey || key == kDeletedKey; }

bool is_timed_key(const std::string& key) { return key.starts_with("lc-") && !is_mark_key(key); }

void note_change(Json& changed, const std::string& key, const Json& before, const Json& after, const std::string& now) {
  if (!is_timed_key(key)) return;
  if (!changed.is_object()) changed = Json::object();
  if (!is_member_keyed(key)) {
    if (before != after) changed[key] = now;
    return;
  }
  Json& times = changed[key];
  if (!times.is_object()) times = Json::object();
  const auto was = members_of(key, before);
  const auto now_members = members_of(key, after);
  for (const auto& [name, value] : now_members) {
    // Unchanged members keep their earlier time; with {"217": 1} becoming {"217": 1, "300": 2},
    // just "300" is stamped.
    auto old = was.find(name);
    if (old == was.end() || *old->second != *value) times[name] = now;
  }
  for (const auto& [name, value] : was) {
    if (!now_members.contains(name)) times.erase(name);
  }
}

}  // namespace mirevo::data
