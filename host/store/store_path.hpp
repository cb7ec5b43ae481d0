#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace mirevo::store {

// The store's file for a page-given path: the path appended to the per-app data folder.
// An empty data folder gives "unknown path". Absolute paths, ".." components and paths that
// name no file are refused, so a page cannot read or replace files outside that folder.
[[nodiscard]] std::expected<std::filesystem::path, std::string> resolve_store_path(std::string_view data_dir,
                                                                                  std::string_view path);

}  // namespace mirevo::store
