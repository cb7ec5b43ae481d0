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

// Copies the store file to backups/<stem>-<today>.json unless that copy exists already or
// there is no store file yet. The copy is written atomically, like the store itself, and
// never touches the store file. Answers whether a copy was made; the error is the system's
// text for the step that failed.
[[nodiscard]] std::expected<bool, std::string> keep_daily_backup(const std::filesystem::path& store_path, Date today);

}  // namespace mirevo::data
