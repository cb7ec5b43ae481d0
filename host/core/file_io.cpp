/*
 * Reads whole files and replaces them by way of a temporary file in the same folder. A save
 * writes, flushes and closes the temporary file, asks the caller's last check if there is one,
 * then renames it and flushes the folder; that order keeps a half-written file from ever bearing
 * the real name. The temporary name has a fixed shape, which the cleanup functions use to
 * recognise leftovers. Calls that go through FileCalls can be replaced one by one, while the
 * others go straight to the system.
 */
#include "core/file_io.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

namespace mirevo {
namespace {

namespace fs = std::filesystem;

std::string os_error(int error) { return std::strerror(error); }

// Owns one descriptor and closes it on scope exit through the given call. Copying is deleted,
// since two owners would close the same number twice. A negative number means nothing to close, so
// a failed open can be held too.
class Fd {
 public:
  explicit Fd(int fd, int (*close_call)(int) = ::close) : fd_(fd), close_(close_call) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) close_(fd_);
  }
  [[nodiscard]] int get() const { return fd_; }
  // Closes now so the caller sees the error a deferred write may report here. The
  // descriptor is gone either way, as close(2) promises on Linux.
  [[nodiscard]] int close() {
    int fd = fd_;
    // Cleared before the call so the destructor cannot close the number again, by which time
    // another thread may have been given it.
    fd_ = -1;
    return close_(fd) == 0 ? 0 : errno;
  }

 private:
  int fd_;
  int (*close_)(int);
};

// A write that moves nothing would loop for ever; it is a full device in all but name.
int write_all(const FileCalls& calls, int fd, std::string_view text) {
  // One write may take only part of the text: if 4 of 10 bytes go out, the next round offers the
  // remaining 6. An interrupted call is repeated with the same bytes.
  while (!text.empty()) {
    ssize_t written = calls.write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (written == 0) return ENOSPC;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

std::string random_suffix() {
  thread_local std::mt19937_64 rng{std::random_device{}()};
  // Sixteen digits and the terminating zero. The format pads with zeros, so the length is the same
  // for every number drawn.
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(rng()));
  return hex;
}

int plain_rename_noreplace(const char* from, const char* to) {
  return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

constexpr std::string_view kTempSuffix = ".tmp";
// Must equal the digit count random_suffix prints, or leftovers would no longer be recognised.
constexpr std::size_t kRandomDigits = 16;

}  // namespace

const FileCalls& system_file_calls() {
  static const FileCalls calls{::write, ::fsync, ::close, ::rename, plain_rename_noreplace, ::link};
  return calls;
}

std::expected<std::string, std::error_code> read_to_end(int fd) {
  std::string text;
  char buffer[64 * 1024];
  for (;;) {
    ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(std::error_code(errno, std::system_category()));
    }
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

std::expected<std::string, std::error_code> read_whole_file(const fs::path& path) {
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return std::unexpected(std::error_code(errno, std::system_category()));
  return read_to_end(fd.get());
}

std::string ReadRefusal::text() const {
  switch (kind) {
    case Kind::not_a_file:
      return "it is not a regular file";
    case Kind::too_large:
      // A limit of 67108864 reads "64 MiB"; 1000 is no whole number of MiB and reads "1000 bytes",
      // and 0 reads "0 bytes".
      return "it is larger than " + (limit % (1024 * 1024) == 0 && limit > 0
                                         ? std::to_string(limit / (1024 * 1024)) + " MiB"
                                         : std::to_string(limit) + " bytes");
    case Kind::system:
      break;
  }
  return error.message();
}

std::expected<std::string, ReadRefusal> read_outside_file(const fs::path& path, std::uintmax_t limit) {
  auto system_error = [](int error) {
    return std::unexpected(ReadRefusal{ReadRefusal::Kind::system, std::error_code(error, std::system_category())});
  };
  // Non-blocking, so a FIFO without a writer opens at once instead of waiting for ever.
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.get() < 0) return system_error(errno);
  struct stat info {};
  // Asks the open descriptor, not the path, so the file checked is the file read even if the name
  // is replaced meanwhile.
  if (::fstat(fd.get(), &info) != 0) return system_error(errno);
  if (!S_ISREG(info.st_mode)) return std::unexpected(ReadRefusal{ReadRefusal::Kind::not_a_file, {}, 0});
  const ReadRefusal too_large{ReadRefusal::Kind::too_large, {}, limit};
  // Refuses by the reported size before reading anything, which also keeps the reserve below
  // within the limit.
  if (static_cast<std::uintmax_t>(info.st_size) > limit) return std::unexpected(too_large);
  std::string text;
  text.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[64 * 1024];
  // A file that grows while it is read is still cut off at the limit.
  for (;;) {
    ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return system_error(errno);
    }
    if (got == 0) break;
    // Tested before appending, so the text never grows past the limit; a file of exactly `limit`
    // bytes is accepted.
    if (text.size() + static_cast<std::size_t>(got) > limit) return std::unexpected(too_large);
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

std::expected<void, std::string> write_file_atomically(const fs::path& path, std::string_view text,
                                                       const FileCalls& calls) {
  // A null check means the rename always goes ahead, so a successful answer can only be true and
  // is dropped.
  auto written = write_file_atomically_if(path, text, nullptr, calls);
  if (!written) return std::unexpected(written.error());
  return {};
}

std::expected<bool, std::string> write_file_atomically_if(const fs::path& path, std::string_view text,
                                                          const std::function<bool()>& still_wanted,
                                                          const FileCalls& calls) {
  const fs::path folder = path.parent_path();
  // A bare file name has an empty parent, which means the current folder, and nothing needs
  // creating.
  if (!folder.empty()) {
    std::error_code made;
    fs::create_directories(folder, made);  // mkdir(..., 0777) for each missing folder
    if (made) return std::unexpected(made.message());
  }

  fs::path temp;
  int opened = -1;
  do {
    // The name is built afresh from `path` each round. O_EXCL makes an existing name fail with
    // EEXIST, so another save's file is never opened, and a new suffix is drawn.
    temp = path;
    temp.replace_filename("." + path.filename().string() + "." + random_suffix() + std::string(kTempSuffix));
    opened = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  } while (opened < 0 && errno == EEXIST);
  if (opened < 0) return std::unexpected(os_error(errno));
  Fd fd(opened, calls.close);

  // The error arrives by value, so the unlink cannot overwrite the errno being reported.
  auto fail = [&temp](int error) -> std::expected<bool, std::string> {
    ::unlink(temp.c_str());
    return std::unexpected(os_error(error));
  };
  struct stat existing {};
  // The mask drops the file type bits: a mode of 0100600 gives 0600. When `path` does not exist,
  // stat fails and the temporary file keeps 0666 less the umask.
  if (::stat(path.c_str(), &existing) == 0 && ::fchmod(fd.get(), existing.st_mode & 07777) != 0) return fail(errno);
  if (int error = write_all(calls, fd.get(), text)) return fail(error);
  // Must come before the rename; otherwise a crash could leave the new name on data that never
  // reached the disk.
  if (calls.fsync(fd.get()) != 0) return fail(errno);
  if (int error = fd.close()) return fail(error);
  if (still_wanted && !still_wanted()) {
    ::unlink(temp.c_str());
    return false;
  }
  if (calls.rename(temp.c_str(), path.c_str()) != 0) return fail(errno);

  // Without this the rename itself may be lost in a crash.
  Fd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return std::unexpected(os_error(errno));
  // EINVAL means the filesystem cannot flush a folder, which does not count as a failure.
  if (::fsync(dir.get()) != 0 && errno != EINVAL) return std::unexpected(os_error(errno));
  return true;
}

bool is_temp_file_of(const fs::path& path, std::string_view name) {
  const std::string prefix = "." + path.filename().string() + ".";
  // For "a.json" the prefix ".a.json." has 8 characters, so a match has 8 + 16 + 4 = 28. The exact
  // length makes the substr below cover just the digits.
  if (name.size() != prefix.size() + kRandomDigits + kTempSuffix.size()) return false;
  if (!name.starts_with(prefix) || !name.ends_with(kTempSuffix)) return false;
  const std::string_view digits = name.substr(prefix.size(), kRandomDigits);
  return digits.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

std::size_t remove_stale_temp_files(const fs::path& path) {
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::size_t removed = 0;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    // Only regular files of our own name pattern: never a link, a folder or a user's file.
    if (!is_temp_file_of(path, name) || !it->is_regular_file(error) || it->is_symlink(error)) continue;
    if (::unlink(it->path().c_str()) == 0) ++removed;
  }
  return removed;
}

std::size_t remove_stale_temp_files_in(const fs::path& folder) {
  std::size_t removed = 0;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    // ".<name>.<digits>.tmp": the name of the file it was going to replace is in between.
    if (name.size() <= 1 + kRandomDigits + 1 + kTempSuffix.size() || name[0] != '.') continue;
    // ".a.json.0123456789abcdef.tmp" has 28 characters, and 28 - 1 - 1 - 16 - 4 leaves 6,
    // "a.json".
    const std::string target = name.substr(1, name.size() - 1 - 1 - kRandomDigits - kTempSuffix.size());
    if (target.empty() || !is_temp_file_of(folder / target, name)) continue;
    std::error_code kind;
    if (!it->is_regular_file(kind) || it->is_symlink(kind)) continue;
    if (::unlink(it->path().c_str()) == 0) ++removed;
  }
  return removed;
}

int rename_without_replacing(const fs::path& from, const fs::path& to, const FileCalls& calls) {
  if (calls.rename_noreplace(from.c_str(), to.c_str()) == 0) return 0;
  // Only these two codes mean the call is unsupported here; others, such as EEXIST, are the final
  // answer.
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A hard link never replaces an existing name either.
  if (calls.link(from.c_str(), to.c_str()) == 0) {
    if (::unlink(from.c_str()) == 0) return 0;
    // Saved before the next unlink can change it. Removing the new name undoes the link, so the
    // file is not left under both names.
    const int error = errno;
    ::unlink(to.c_str());
    return error;
  }
  // These describe the names themselves, so trying another method would not help; other link
  // errors fall through.
  if (errno == EEXIST || errno == ENOENT) return errno;
  // No links either (some FUSE and SMB mounts): check, then rename. Only this process
  // writes the folder, so nothing takes the name between the two steps.
  struct stat taken {};
  // lstat does not follow links, so even a dangling symbolic link counts as a taken name.
  if (::lstat(to.c_str(), &taken) == 0) return EEXIST;
  if (calls.rename(from.c_str(), to.c_str()) == 0) return 0;
  return errno;
}

}  // namespace mirevo
