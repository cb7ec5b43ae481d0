#pragma once

// The store file on disk: read it whole, replace it atomically, move an unreadable one aside.

#include <sys/stat.h>

#include <cstdint>
#include <expected>
#include <functional>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "core/file_io.hpp"

namespace mirevo::data {

// The store file's name in the data folder; its backups and copies take their names from it.
inline constexpr const char* kStoreFileName = "lc-data.json";

// The largest store file read or written, and so the largest tracker file (an import, a
// conflict copy, a backup) taken in: a store the host reads, it can also save.
inline constexpr std::uintmax_t kStoreFileLimit = 64 * 1024 * 1024;

// The file's bytes, or why not: the system error (no_such_file_or_directory when it is
// missing), or an error of store_file_category() for a file that is no regular file or is
// larger than kStoreFileLimit. Such a file is never waited on (see read_outside_file).
[[nodiscard]] std::expected<std::string, std::error_code> read_store_file(const std::filesystem::path& path);

[[nodiscard]] const std::error_category& store_file_category();

// The text a save that would exceed kStoreFileLimit fails with.
[[nodiscard]] std::string too_large_to_save_text(std::size_t size);

// Replaces the file as write_file_atomically does (the old file or the new one survives a
// crash, never half of one) unless `still_wanted`, asked just before the rename, says no
// (answers false then and leaves the file as it was). The error is the operating system's
// text for the step that failed.
[[nodiscard]] inline std::expected<bool, std::string> write_store_file_if(const std::filesystem::path& path,
                                                                          std::string_view text,
                                                                          const std::function<bool()>& still_wanted,
                                                                          const FileCalls& calls) {
  return write_file_atomically_if(path, text, still_wanted, calls);
}

// Which file is at the path now: another one renamed over it, or the same one written in
// place, reads as a different stamp. Missing is a stamp of its own.
struct FileStamp {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t modified_ns = 0;
  bool operator==(const FileStamp&) const = default;
};
[[nodiscard]] FileStamp file_stamp(const std::filesystem::path& path);

// Renames `path` to `path` + ".unreadable-" + a UTC timestamp (plus "-N" when taken) and
// returns the new name; an empty path when there was no file to move.
// Filesystems without RENAME_NOREPLACE get the fallbacks of rename_without_replacing.
[[nodiscard]] std::expected<std::filesystem::path, std::string> move_store_file_aside(
    const std::filesystem::path& path, const FileCalls& calls = system_file_calls());

}  // namespace mirevo::data
