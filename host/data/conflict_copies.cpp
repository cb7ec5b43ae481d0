/*
 * Finds the copies that sync programs leave beside the store file and moves them out of the way.
 * find_conflict_copies tests each regular file's name with is_conflict_copy;
 * set_conflict_copy_aside moves one copy into a subfolder, which that search does not enter.
 */
#include "data/conflict_copies.hpp"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "core/file_io.hpp"

namespace mirevo::data {

namespace fs = std::filesystem;

bool is_conflict_copy(std::string_view store_name, std::string_view candidate) {
  const fs::path store(store_name);
  const std::string stem = store.stem().string();
  const std::string ext = store.extension().string();
  if (candidate == store_name || !candidate.starts_with(stem) || !candidate.ends_with(ext)) return false;
  std::string_view middle = candidate.substr(stem.size(), candidate.size() - stem.size() - ext.size());
  if (middle.starts_with(".sync-conflict-")) return middle.size() > std::strlen(".sync-conflict-");
  if (!middle.starts_with(" (") || !middle.ends_with(")")) return false;
  // Drops " (" and ")", 3 characters in all; " ()" leaves nothing and is turned down.
  middle = middle.substr(2, middle.size() - 3);
  if (middle.empty()) return false;
  if (middle.find("conflicted copy") != std::string_view::npos) return true;
  // "lc-data (2).json" counts as a copy, "lc-data (old).json" does not.
  return std::ranges::all_of(middle, [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

std::vector<fs::path> find_conflict_copies(const fs::path& store_path) {
  std::vector<fs::path> found;
  const std::string name = store_path.filename().string();
  std::error_code error;
  // A folder that cannot be opened gives an empty list, not an error.
  for (const auto& entry : fs::directory_iterator(store_path.parent_path(), error)) {
    std::error_code kind_error;
    if (entry.is_regular_file(kind_error) && is_conflict_copy(name, entry.path().filename().string())) {
      found.push_back(entry.path());
    }
  }
  // Directory order is unspecified; sorting makes the result repeatable.
  std::ranges::sort(found);
  return found;
}

std::expected<fs::path, std::string> set_conflict_copy_aside(const fs::path& copy) {
  const fs::path folder = copy.parent_path() / kMergedCopiesFolder;
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) return std::unexpected("cannot make " + folder.string() + ": " + error.message());
  const std::string stem = copy.stem().string();
  const std::string ext = copy.extension().string();
  for (int n = 1; n < 1000; ++n) {
    // The second try for "lc-data (2).json" is "lc-data (2)-2.json".
    const fs::path target = folder / (n == 1 ? copy.filename().string() : stem + "-" + std::to_string(n) + ext);
    // The rename itself reports a taken name as EEXIST, so no separate existence check can go
    // stale; other errors end the search.
    const int failed = rename_without_replacing(copy, target);
    if (failed == 0) return target;
    if (failed != EEXIST) return std::unexpected(std::error_code(failed, std::generic_category()).message());
  }
  return std::unexpected("merged-copies/ holds too many copies of " + copy.filename().string());
}

}  // namespace mirevo::data
