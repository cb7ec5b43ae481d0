#pragma once

// What the host does when the store file changed on disk and it was not the host that
// wrote it (another machine's copy brought in by a file-sync program): nothing, take the
// file as it is, or join it with what the host has that the file may lack.

#include <optional>
#include <string>
#include <string_view>

namespace mirevo::data {

enum class OutsideChange {
  ignore,  // the text the host last read or wrote (its own save), a missing file or one that is not a tracker
  reload,  // the host has nothing since its last read: the file is the truth, removals included
  merge,   // both sides changed since the last read: joined by the import rules, written back
};

// `known`: the text the host last read from or wrote to the file. `on_disk`: the file's text
// now, nothing when it is missing. `readable`: it parses as a tracker store. `local_changes`:
// the host changed its copy since it last took the file as it was (saved or not).
[[nodiscard]] OutsideChange decide_outside_change(std::string_view known, const std::optional<std::string>& on_disk,
                                                  bool readable, bool local_changes);

[[nodiscard]] const char* outside_change_name(OutsideChange change);

}  // namespace mirevo::data
