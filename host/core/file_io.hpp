#pragma once

// Whole-file reads and crash-safe replacement, shared by the store and the cookie jar.

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace mirevo {

// What `fd` holds from its current offset to the end, or the system error of a failed read.
[[nodiscard]] std::expected<std::string, std::error_code> read_to_end(int fd);

// The file's bytes, or the system error (no_such_file_or_directory when it is missing).
[[nodiscard]] std::expected<std::string, std::error_code> read_whole_file(const std::filesystem::path& path);

// Creates the folder chain (0777 before the umask), writes a temporary file beside `path`,
// flushes it to disk, renames it over `path` and flushes the folder, so a crash leaves the
// old file or the new one, never half of one. An existing file's access bits are kept.
// The error is the operating system's text for the step that failed.
[[nodiscard]] std::expected<void, std::string> write_file_atomically(const std::filesystem::path& path,
                                                                     std::string_view text);

}  // namespace mirevo
