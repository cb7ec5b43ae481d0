#pragma once

// A file-sync program that finds the store file changed on two machines at once keeps one
// version under the file's name and the other beside it under a name of its own. The host
// merges such copies into the store and then moves them into merged-copies/ beside it, so
// none is merged twice and none is lost. The names taken, for the store file <stem>.json:
//   "<stem> (<anything>conflicted copy<anything>).json"
//   "<stem>.sync-conflict-<anything>.json"
//   "<stem> (<digits>).json"

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace mirevo::data {

inline constexpr const char* kMergedCopiesFolder = "merged-copies";

[[nodiscard]] bool is_conflict_copy(std::string_view store_name, std::string_view candidate);

// The conflict copies beside the store file, in name order.
[[nodiscard]] std::vector<std::filesystem::path> find_conflict_copies(const std::filesystem::path& store_path);

// Moves `copy` into merged-copies/ beside it, never replacing a file there ("-2", "-3", ...
// before ".json" when the name is taken). Answers where it went.
[[nodiscard]] std::expected<std::filesystem::path, std::string> set_conflict_copy_aside(
    const std::filesystem::path& copy);

}  // namespace mirevo::data
