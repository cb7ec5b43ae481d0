#pragma once

// The store file's daily copy: the first save of a day first copies the file as it is on
// disk into backups/ beside it, named by the date, then drops the copies the rotation no
// longer keeps.

#include <expected>
#include <filesystem>
#include <string>

#include "data/backup_rotation.hpp"

namespace mirevo::data {

// backups/ beside the store file.
[[nodiscard]] std::filesystem::path backup_folder(const std::filesystem::path& store_path);

// Keeps the store file as backups/<stem>-<today>.json unless that copy exists already or
// there is no store file yet: a hard link to the file as it is (the store is replaced by
// rename, so the link keeps this content), a copy written atomically where links are
// refused. Never touches the store file. Then the rotation drops the copies it no longer
// keeps, and prune_kept_copies runs. Answers whether a copy was made; the error is the
// system's text for the step that failed.
[[nodiscard]] std::expected<bool, std::string> keep_daily_backup(const std::filesystem::path& store_path, Date today);

// The copies kept before a restore (by the date in their names) and the conflict copies in
// merged-copies/ (by the date they were last written) go by the daily copies' rotation: a
// date it drops takes its files with it. Other files are left alone.
void prune_kept_copies(const std::filesystem::path& store_path);

}  // namespace mirevo::data
