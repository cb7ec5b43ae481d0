#pragma once

// Two whole store files joined: the tracker values by the import rules (tracker_merge), any
// other value from this side, the other side filling only gaps.

#include "data/tracker_file.hpp"

namespace mirevo::data {

// `theirs` has passed check_tracker_values or is a whole store that did.
[[nodiscard]] Json merge_store_contents(const Json& mine, const Json& theirs);

}  // namespace mirevo::data
