#pragma once

// The store file on disk: read it whole, replace it atomically, move an unreadable one aside.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace mirevo::store {

// The file's bytes, or the system error (no_such_file_or_directory when it is missing).
[[nodiscard]] std::expected<std::string, std::error_code> read_store_file(const std::filesystem::path& path);

// Creates the folder chain (0777 before the umask), writes a temporary file beside `path`,
// flushes it to disk, renames it over `path` and flushes the folder, so a crash leaves the
// old file or the new one, never half of one. An existing file's access bits are kept.
// The error is the operating system's text for the step that failed.
[[nodiscard]] std::expected<void, std::string> write_store_file(const std::filesystem::path& path,
                                                                std::string_view text);

// Renames `path` to `path` + ".unreadable-" + a UTC timestamp (plus "-N" when taken) and
// returns the new name; an empty path when there was no file to move.
[[nodiscard]] std::expected<std::filesystem::path, std::string> move_store_file_aside(
    const std::filesystem::path& path);

}  // namespace mirevo::store
