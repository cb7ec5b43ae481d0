#include "core/file_io.hpp"

#include <fcntl.h>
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

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  [[nodiscard]] int get() const { return fd_; }
  // Closes now so the caller sees the error a deferred write may report here.
  [[nodiscard]] int close() {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

int write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

std::string random_suffix() {
  thread_local std::mt19937_64 rng{std::random_device{}()};
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(rng()));
  return hex;
}

}  // namespace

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

std::expected<void, std::string> write_file_atomically(const fs::path& path, std::string_view text) {
  const fs::path folder = path.parent_path();
  if (!folder.empty()) {
    std::error_code made;
    fs::create_directories(folder, made);  // mkdir(..., 0777) for each missing folder
    if (made) return std::unexpected(made.message());
  }

  fs::path temp;
  int opened = -1;
  do {
    temp = path;
    temp.replace_filename("." + path.filename().string() + "." + random_suffix() + ".tmp");
    opened = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  } while (opened < 0 && errno == EEXIST);
  if (opened < 0) return std::unexpected(os_error(errno));
  Fd fd(opened);

  auto fail = [&temp](int error) -> std::expected<void, std::string> {
    ::unlink(temp.c_str());
    return std::unexpected(os_error(error));
  };
  struct stat existing {};
  if (::stat(path.c_str(), &existing) == 0 && ::fchmod(fd.get(), existing.st_mode & 07777) != 0) return fail(errno);
  if (int error = write_all(fd.get(), text)) return fail(error);
  if (::fsync(fd.get()) != 0) return fail(errno);
  if (int error = fd.close()) return fail(error);
  if (::rename(temp.c_str(), path.c_str()) != 0) return fail(errno);

  // Without this the rename itself may be lost in a crash.
  Fd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.get() < 0) return std::unexpected(os_error(errno));
  if (::fsync(dir.get()) != 0 && errno != EINVAL) return std::unexpected(os_error(errno));
  return {};
}

}  // namespace mirevo
