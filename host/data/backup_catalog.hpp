#pragma once

// The copies in backups/ as Settings lists them, and reading one back for "Restore".

#include <nlohmann/json.hpp>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace mirevo::data {

struct BackupEntry {
  std::string name;  // the file's name in backups/
  std::string date;  // "2026-12-15", with the time for a copy kept before a restore
  std::uintmax_t size = 0;
  std::size_t tracked = 0;  // progress records in it; 0 when it cannot be read
};

// Newest first: the daily copies and the copies kept before a restore.
[[nodiscard]] std::vector<BackupEntry> list_backups(const std::filesystem::path& store_path);

// For "Restore": `name` must be one of list_backups' names (a page never names another
// file). Keeps the current store file as backups/<stem>-<date>-before-restore-<time>.json,
// then answers the backup's contents. Nothing is replaced here: the pages write the
// answered values through the store, which then saves them.
[[nodiscard]] std::expected<nlohmann::json, std::string> read_backup_for_restore(
    const std::filesystem::path& store_path, const std::string& name);

// Keeps the store file as it is now as backups/<stem>-<date>-before-import-<time>.json, listed
// and restorable like the others. Answers the copy's name, or nothing when there is no store
// file yet; the error is the system's text.
[[nodiscard]] std::expected<std::optional<std::string>, std::string> keep_backup_before_import(
    const std::filesystem::path& store_path);

}  // namespace mirevo::data
