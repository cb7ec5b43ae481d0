#pragma once

// The user's study lists as two machines' store files hold them, joined:
//   "lc-study-lists": {"<list id>": {"name": "Graphs", "nameAt": t, "createdAt": t,
//                      "items": {"<question slug>": {"position": 3, "at": t, "removed": true?}}}}
// Each question of a list is its own entry stamped with its last change (added, moved,
// removed), so additions made on both machines are all kept and the later change of one
// question wins; the name goes by when it was last given. Other members of a list go by the
// list's own change time ("lc-changed"). A list deleted on one machine and changed on the
// other afterwards keeps the change: the deletion markers do that for every keyed value.

#include "data/tracker_file.hpp"

namespace mirevo::data {

inline constexpr const char* kStudyListsKey = "lc-study-lists";

// `store_a` and `store_b` are the whole files `a` and `b` came from (for their change times).
// Symmetric and settling like the rest of the store's merge.
[[nodiscard]] Json merge_study_lists(const Json& a, const Json& b, const Json& store_a, const Json& store_b);

}  // namespace mirevo::data
