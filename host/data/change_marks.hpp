#pragma once

// What a merge of two store files needs beyond the values themselves, kept in the file under
// two keys of its own that older builds carry along untouched and otherwise ignore:
//   "lc-changed": when each member last changed here, as a UTC timestamp:
//       {"lc-progress": {"217": t}, "lc-custom-questions": {"9001": t}, "lc-settings": {"panels": t},
//        "lc-study-lists": {"<list id>": t},
//        "<any other key>": t}
//   "lc-deleted": what was deleted and when: {"lc-progress": {"217": t}, "lc-custom-questions": {"9001": t}}
// With them the merge can be the same on both machines (the later change wins) and a
// deletion is not undone by the other machine's older copy.

#include <chrono>
#include <optional>
#include <string>

#include "data/tracker_file.hpp"

namespace mirevo::data {

inline constexpr const char* kChangedKey = "lc-changed";
inline constexpr const char* kDeletedKey = "lc-deleted";
// A deletion marker older than this (counted back from the newest time either store holds)
// is dropped: a copy that old may bring the record back.
inline constexpr std::chrono::days kDeletionMarkerLifetime{90};

// The timestamp form the tracker uses everywhere: "2026-12-16T06:40:00.123Z".
[[nodiscard]] std::string change_timestamp(std::chrono::system_clock::time_point at = std::chrono::system_clock::now());

// `timestamp` moved back by `days`; nothing when it is not in the tracker's timestamp form.
[[nodiscard]] std::optional<std::string> timestamp_before(const std::string& timestamp, std::chrono::days days);

// The name a custom question goes by in both marks: its id as JSON text ("9001"), or the
// whole entry's text for an entry without an id.
[[nodiscard]] std::string question_mark_name(const Json& question);

// Whether the two keys above: never stamped themselves.
[[nodiscard]] bool is_mark_key(const std::string& key);

// Whether `key` is one whose changes are timed: the tracker's own values, whose keys all
// begin with "lc-" (other stores and other keys are never merged between machines).
[[nodiscard]] bool is_timed_key(const std::string& key);

// Records in `changed` (the "lc-changed" object) that `key` went from `before` to `after` at
// `now` (null stands for absent): for the tracker's keyed values each member that differs,
// for any other timed key the key itself. A member that is gone loses its time.
void note_change(Json& changed, const std::string& key, const Json& before, const Json& after, const std::string& now);

}  // namespace mirevo::data
