#pragma once

// Joins two copies of the tracker without losing a review: records new here are added; for
// a record on both sides the review histories are joined by date without duplicates, the
// side with the later review decides the schedule, and differing notes keep both texts,
// marked. Settings here win and the other copy only fills gaps (never with an AI key).
// The pages' import follows the same rules (web/tracker/mergeTracker.ts); one table,
// host/tests/fixtures/merge_cases.json, pins both.

#include "data/tracker_file.hpp"

namespace mirevo::data {

inline constexpr const char* kNotesMark = "--- Merged from another copy ---";

struct MergeSummary {
  int added = 0;
  int updated = 0;
  int conflicts = 0;
  int unchanged = 0;
  int questions_added = 0;
};

struct MergeResult {
  Json values;  // the three tracker values
  MergeSummary summary;
};

// `mine` may hold anything a store held; `theirs` has passed check_tracker_values.
[[nodiscard]] MergeResult merge_tracker(const Json& mine, const Json& theirs);

}  // namespace mirevo::data
