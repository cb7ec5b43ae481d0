#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace mirevo::store {

// The store's file for a page-given path: the path appended to the per-app data folder.
// An empty data folder gives "unknown path". Absolute paths, ".." components and paths that
// name no file are refused, so a page cannot read or replace files outside that folder.
// A path that names a file too long for its filesystem (any part longer than the folder
// allows, with room for the temporary file a save writes beside it, or the whole longer than
// PATH_MAX) is refused too: it would load and take changes, and every save would fail.
[[nodiscard]] std::expected<std::filesystem::path, std::string> resolve_store_path(std::string_view data_dir,
                                                                                  std::string_view path);

}  // namespace mirevo::store
