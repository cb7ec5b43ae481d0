/*
 * Builds a stamp for a file from its stat data and moves an unreadable store file to a free,
 * time-stamped name beside it; neither function reads the file's contents.
 */
#include "store/store_file.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace mirevo::store {

namespace fs = std::filesystem;

FileStamp file_stamp(const fs::path& path) {
  struct stat info {};
  // When stat fails, as for a missing file, the caller gets a default stamp instead of an error.
  if (::stat(path.c_str(), &info) != 0) return {};
  return {true, info.st_dev, info.st_ino, info.st_size,
          static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

std::expected<fs::path, std::string> move_store_file_aside(const fs::path& path, const FileCalls& calls) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  for (int attempt = 0;; ++attempt) {
    fs::path aside = path;
    // Attempt 0 adds no number; each time the name is taken (EEXIST) the loop goes on to `-1`,
    // then `-2`.
    aside += std::string(".unreadable-") + stamp + (attempt == 0 ? std::string() : "-" + std::to_string(attempt));
    // Never replaces an earlier file moved aside in the same second.
    const int error = rename_without_replacing(path, aside, calls);
    if (error == 0) return aside;
    if (error == ENOENT) return fs::path();
    if (error != EEXIST) return std::unexpected(std::string(std::strerror(error)));
  }
}

}  // namespace mirevo::store
