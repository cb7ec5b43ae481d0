#pragma once

// Which folder holds the store file: the per-app data folder, or one the user chose in
// Settings (say a folder a file-sync program keeps the same on every machine). The choice
// and the folder before it (for "Move back") are kept in the host's own state file, so the
// next start uses them. Any thread may ask; a switch is one step under the lock.

#include <expected>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "data/store_file.hpp"

namespace mirevo::data {

class DataFolder {
 public:
  // Reads the recorded choice from `state_file`. A choice whose folder is gone (a sync
  // folder not mounted) falls back to `default_folder` for this run and is logged; the
  // record stays, so the next start tries it again.
  DataFolder(std::filesystem::path default_folder, std::filesystem::path state_file);

  [[nodiscard]] std::filesystem::path current() const;
  // The chosen folder while it is not there and the default one stands in for it.
  [[nodiscard]] std::optional<std::filesystem::path> missing() const;
  [[nodiscard]] std::optional<std::filesystem::path> previous() const;
  [[nodiscard]] std::filesystem::path store_path() const { return current() / kStoreFileName; }

  // Records `folder` as the one in use and the current one as the previous; written to the
  // state file first, so a failed write changes nothing.
  [[nodiscard]] std::expected<void, std::string> switch_to(const std::filesystem::path& folder);
  // The missing chosen folder is back: it is the one in use again (the record already names it).
  [[nodiscard]] std::expected<void, std::string> rejoin();

 private:
  const std::filesystem::path default_folder_;
  const std::filesystem::path state_file_;
  mutable std::mutex mutex_;
  std::filesystem::path current_;
  std::optional<std::filesystem::path> previous_;
  std::optional<std::filesystem::path> missing_;
};

}  // namespace mirevo::data
