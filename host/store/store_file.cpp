#include "store/store_file.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace mirevo::store {

namespace fs = std::filesystem;

std::expected<fs::path, std::string> move_store_file_aside(const fs::path& path, const FileCalls& calls) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  for (int attempt = 0;; ++attempt) {
    fs::path aside = path;
    aside += std::string(".unreadable-") + stamp + (attempt == 0 ? std::string() : "-" + std::to_string(attempt));
    // Never replaces an earlier file moved aside in the same second.
    const int error = rename_without_replacing(path, aside, calls);
    if (error == 0) return aside;
    if (error == ENOENT) return fs::path();
    if (error != EEXIST) return std::unexpected(std::string(std::strerror(error)));
  }
}

}  // namespace mirevo::store
