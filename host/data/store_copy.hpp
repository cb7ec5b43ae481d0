#pragma once

// The copy step of a data folder move: the store's contents written into the new folder and
// read back before anything switches; the daily copies follow.

#include <expected>
#include <filesystem>
#include <string>

#include "data/tracker_file.hpp"

namespace mirevo::data {

// Writes `contents` as the store file `to` (atomically, like every save) and reads it back;
// a difference fails the copy. A tracker already at `to` (the folder a sync program keeps
// is joining this machine) is joined with `contents` by the import rules, so neither side
// loses a review; a file there that is not a tracker stops the move. The files of backups/
// beside `from` that backups/ beside `to` lacks are copied too (a failure there is logged,
// not fatal: the store is what matters). Answers the contents now at `to`.
[[nodiscard]] std::expected<Json, std::string> copy_store_to(const Json& contents, const std::filesystem::path& from,
                                                             const std::filesystem::path& to);

}  // namespace mirevo::data
