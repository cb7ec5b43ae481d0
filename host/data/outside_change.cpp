#include "data/outside_change.hpp"

namespace mirevo::data {

OutsideChange decide_outside_change(std::string_view known, const std::optional<std::string>& on_disk, bool readable,
                                    bool local_changes) {
  // A save replaces the file by a rename, so the host's own writes arrive here too: the same
  // text means nothing new. A missing file is the middle of someone's rename, and a file that
  // is no tracker (half written, or not ours) is never taken over what the host holds; the
  // next event or the next save settles both.
  if (!on_disk || *on_disk == known || !readable) return OutsideChange::ignore;
  return local_changes ? OutsideChange::merge : OutsideChange::reload;
}

const char* outside_change_name(OutsideChange change) {
  switch (change) {
    case OutsideChange::ignore: return "ignore";
    case OutsideChange::reload: return "reload";
    case OutsideChange::merge: return "merge";
  }
  return "?";
}

}  // namespace mirevo::data
