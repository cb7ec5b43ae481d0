#pragma once

// Two whole store files joined, the same way whichever machine does it: merge(a, b) and
// merge(b, a) give the same contents, and merging a file into its own merge changes nothing,
// so two machines that each changed something settle after one exchange.
//   - a progress record on both sides: the review histories are joined by date; each other
//     field comes from the side whose last review is later, then whose record changed later
//     ("lc-changed"), then whose value sorts later as JSON text; differing notes keep both
//     texts, the older change first, marked; the earliest solve date stays.
//   - custom questions: joined by id, the later-changed entry winning; ordered by when each
//     was added, then by id.
//   - settings: member by member, the later change winning; an AI key is never carried over.
//   - study lists: question by question, see data/study_lists_merge.hpp.
//   - any other value: the later change of the key wins.
//   - deletion markers ("lc-deleted") remove a record, custom question or study list that did
//     not change after the deletion; a later change removes the marker instead. Markers 90
//     days older than the newest time in either file are dropped first.
// Ties on time are broken by the JSON text, so clocks that agree to the millisecond still
// give one answer.

#include "data/tracker_file.hpp"

namespace mirevo::data {

// Either side may hold anything a store held; a value of the wrong kind gives way to one of
// the right kind.
[[nodiscard]] Json merge_store_contents(const Json& mine, const Json& theirs);

}  // namespace mirevo::data
