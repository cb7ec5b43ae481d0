#pragma once

// Whole-file reads and crash-safe replacement, shared by the store and the cookie jar.

#include <sys/types.h>

#include <cstdint>

#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

namespace mirevo {

// The system calls the file writer makes. Tests swap single ones to make a step fail the
// way a full disk, a failing device or an odd filesystem does; everything else uses the
// defaults, which are the plain system calls.
struct FileCalls {
  ssize_t (*write)(int fd, const void* data, size_t size);
  int (*fsync)(int fd);
  int (*close)(int fd);
  int (*rename)(const char* from, const char* to);
  // renameat2(RENAME_NOREPLACE) on plain paths.
  int (*rename_noreplace)(const char* from, const char* to);
  int (*link)(const char* from, const char* to);
};

[[nodiscard]] const FileCalls& system_file_calls();

// What `fd` holds from its current offset to the end, or the system error of a failed read.
[[nodiscard]] std::expected<std::string, std::error_code> read_to_end(int fd);

// The file's bytes, or the system error (no_such_file_or_directory when it is missing).
[[nodiscard]] std::expected<std::string, std::error_code> read_whole_file(const std::filesystem::path& path);

// Why a file from outside was not read.
struct ReadRefusal {
  enum class Kind { system, not_a_file, too_large };
  Kind kind = Kind::system;
  std::error_code error;  // for Kind::system
  std::uintmax_t limit = 0;  // for Kind::too_large

  // "No such file or directory", "it is not a regular file", "it is larger than 64 MiB".
  [[nodiscard]] std::string text() const;
};

// The bytes of a file that comes from outside (an import, a copy a sync program left, a
// backup, the store file itself), read so that it cannot hold the reader: only a regular file
// is read (a FIFO, a device such as /dev/zero behind a link or a socket never ends, and
// opening one waits on no writer), and no further than `limit` bytes.
[[nodiscard]] std::expected<std::string, ReadRefusal> read_outside_file(const std::filesystem::path& path,
                                                                        std::uintmax_t limit);

// Creates the folder chain (0777 before the umask), writes a temporary file beside `path`,
// flushes it to disk, renames it over `path` and flushes the folder, so a crash leaves the
// old file or the new one, never half of one. An existing file's access bits are kept.
// On any failure the temporary file is removed and `path` is left as it was. The error is
// the operating system's text for the step that failed.
[[nodiscard]] std::expected<void, std::string> write_file_atomically(const std::filesystem::path& path,
                                                                     std::string_view text,
                                                                     const FileCalls& calls = system_file_calls());

// write_file_atomically with a last look: once the new text is safely on disk beside `path`,
// `still_wanted` runs just before the rename; when it answers false the temporary file goes
// and `path` stays as it is (answers false), so a caller can take in a file that arrived
// while it wrote and write again.
[[nodiscard]] std::expected<bool, std::string> write_file_atomically_if(const std::filesystem::path& path,
                                                                       std::string_view text,
                                                                       const std::function<bool()>& still_wanted,
                                                                       const FileCalls& calls = system_file_calls());

// The temporary files write_file_atomically leaves beside `path` when the process dies in
// the middle of a save: "." + file name + "." + 16 hex digits + ".tmp".
[[nodiscard]] bool is_temp_file_of(const std::filesystem::path& path, std::string_view candidate_name);

// Removes such leftovers beside `path`, and nothing else; answers how many went. Only
// safe while no save of `path` runs (the store calls it when it opens the file).
std::size_t remove_stale_temp_files(const std::filesystem::path& path);

// The same for every file the host writes atomically in `folder` (any name): the temporary
// files of its own pattern (".<name>.<16 hex digits>.tmp", regular files only), and nothing
// else. For folders whose files are written only by this process, at start.
std::size_t remove_stale_temp_files_in(const std::filesystem::path& folder);

// Renames `from` to `to` unless `to` exists (then fails with EEXIST). Filesystems that
// refuse RENAME_NOREPLACE (EINVAL on some network and FUSE filesystems) get a hard link
// and an unlink, and where links are refused too, a check followed by a plain rename.
// Answers 0 or the errno of the failure.
[[nodiscard]] int rename_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to,
                                           const FileCalls& calls = system_file_calls());

}  // namespace mirevo
