/*
 * Reads the store file under a size limit, stamps it so a change can be noticed, and renames an
 * unreadable one out of the way. Refusals that are not system errors become codes of a private
 * category, so callers handle one std::error_code and get a readable message from it. The rename
 * loop relies on rename_without_replacing to report a taken name as EEXIST.
 */
#include "data/store_file.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace mirevo::data {

namespace fs = std::filesystem;

FileStamp file_stamp(const fs::path& path) {
  struct stat info {};
  // Any stat failure, not just a missing file, gives the stamp of a missing file.
  if (::stat(path.c_str(), &info) != 0) return {};
  return {true, info.st_dev, info.st_ino, info.st_size,
          static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

namespace {

// Codes start at 1 because a std::error_code with value 0 counts as no error.
enum class StoreFileError { not_a_file = 1, too_large = 2 };

class StoreFileCategory final : public std::error_category {
 public:
  [[nodiscard]] const char* name() const noexcept override { return "store file"; }
  [[nodiscard]] std::string message(int code) const override {
    return code == static_cast<int>(StoreFileError::not_a_file)
               ? "it is not a regular file"
               : "it is larger than " + std::to_string(kStoreFileLimit / (1024 * 1024)) + " MiB";
  }
};

}  // namespace

const std::error_category& store_file_category() {
  // One shared instance, since error categories are compared by address.
  static const StoreFileCategory category;
  return category;
}

std::expected<std::string, std::error_code> read_store_file(const fs::path& path) {
  auto text = read_outside_file(path, kStoreFileLimit);
  if (text) return std::move(*text);
  switch (text.error().kind) {
    case ReadRefusal::Kind::not_a_file:
      return std::unexpected(std::error_code(static_cast<int>(StoreFileError::not_a_file), store_file_category()));
    case ReadRefusal::Kind::too_large:
      return std::unexpected(std::error_code(static_cast<int>(StoreFileError::too_large), store_file_category()));
    case ReadRefusal::Kind::system:
      break;
  }
  return std::unexpected(text.error().error);
}

// Rounds the size up, so 64 MiB plus one byte reads as 65 MiB and not as 64, which would seem to
// fit.
std::string too_large_to_save_text(std::size_t size) {
  return "The data would take " + std::to_string((size + 1024 * 1024 - 1) / (1024 * 1024)) +
         " MiB on disk, more than the " + std::to_string(kStoreFileLimit / (1024 * 1024)) +
         " MiB the tracker keeps; the change was not saved.";
}

std::expected<fs::path, std::string> move_store_file_aside(const fs::path& path, const FileCalls& calls) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  // The time is taken once; only the suffix changes, first none, then "-1", "-2" and so on, until
  // a name is free or another error ends the loop.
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

}  // namespace mirevo::data
