#pragma once

// Another copy of the tracker (a sync program's conflict copy, the file another machine
// wrote, an export): checked whole before it is merged; the first fault is the reason.
// The pages' import applies the same checks (web/tracker/trackerFile.ts); one table,
// host/tests/fixtures/merge_cases.json, pins both.

#include <nlohmann/json.hpp>

#include <expected>
#include <string>
#include <string_view>

namespace mirevo::data {

using Json = nlohmann::json;

inline constexpr const char* kProgressKey = "lc-progress";
inline constexpr const char* kCustomQuestionsKey = "lc-custom-questions";
inline constexpr const char* kSettingsKey = "lc-settings";
inline constexpr const char* kTrackerFileFormat = "mirevo-tracker";
inline constexpr int kTrackerFileVersion = 1;

// An export file or a store file: the three tracker values it carries (only those), or why
// it cannot be merged.
[[nodiscard]] std::expected<Json, std::string> check_tracker_values(const Json& parsed);

// The same over the file's text.
[[nodiscard]] std::expected<Json, std::string> parse_tracker_file(std::string_view text);

}  // namespace mirevo::data
