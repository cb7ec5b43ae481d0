#include "data/daily_backup.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <map>
#include <system_error>
#include <vector>

#include "core/file_io.hpp"
#include "data/conflict_copies.hpp"
#include "data/store_file.hpp"

namespace mirevo::data {

namespace fs = std::filesystem;
namespace chr = std::chrono;

namespace {

Date local_date_of(std::time_t time) {
  std::tm local{};
  ::localtime_r(&time, &local);
  return Date{chr::year(local.tm_year + 1900), chr::month(static_cast<unsigned>(local.tm_mon + 1)),
              chr::day(static_cast<unsigned>(local.tm_mday))};
}

// The copy itself: a second name for the store file as it is. A save replaces the store file
// by rename, so the name keeps the old content and costs no space the save needs. Where the
// folder takes no links (another filesystem, some network and FUSE mounts), a copy.
std::expected<bool, std::string> link_or_copy(const fs::path& store_path, const fs::path& target) {
  struct stat store {};
  if (::stat(store_path.c_str(), &store) != 0) {
    if (errno == ENOENT) return false;  // nothing saved yet
    return std::unexpected(std::string(std::strerror(errno)));
  }
  std::error_code error;
  fs::create_directories(target.parent_path(), error);
  if (error) return std::unexpected(error.message());
  if (::link(store_path.c_str(), target.c_str()) == 0) return true;
  const int failed = errno;
  if (failed == ENOENT) return false;  // gone meanwhile
  if (failed == EEXIST) return false;  // made meanwhile
  auto text = read_store_file(store_path);
  if (!text) {
    if (text.error() == std::errc::no_such_file_or_directory) return false;
    return std::unexpected(text.error().message());
  }
  if (auto written = write_file_atomically(target, *text); !written) return std::unexpected(written.error());
  // The copy is as private as the store it copies.
  if (const auto mode = fs::status(store_path, error).permissions(); !error) fs::permissions(target, mode, error);
  return true;
}

// Files grouped by the date the rotation judges them by; the dates it drops go, with every
// file of theirs.
void prune_by_date(const std::map<chr::sys_days, std::vector<fs::path>>& files) {
  std::vector<Date> dates;
  for (const auto& [day, paths] : files) dates.push_back(Date(day));
  for (const Date& date : backups_to_remove(std::move(dates))) {
    for (const fs::path& path : files.at(chr::sys_days(date))) {
      std::error_code error;
      fs::remove(path, error);
    }
  }
}

}  // namespace

fs::path backup_folder(const fs::path& store_path) { return store_path.parent_path() / "backups"; }

std::expected<bool, std::string> keep_daily_backup(const fs::path& store_path, Date today) {
  const fs::path folder = backup_folder(store_path);
  const std::string stem = store_path.stem().string();
  const fs::path target = folder / backup_name(stem, today);
  std::error_code error;
  if (fs::exists(target, error)) return false;
  auto made = link_or_copy(store_path, target);
  if (!made || !*made) return made;

  std::vector<Date> dates;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (auto date = backup_date(stem, entry.path().filename().string())) dates.push_back(*date);
  }
  if (error) return std::unexpected(error.message());
  for (const Date& date : backups_to_remove(std::move(dates))) {
    if (!fs::remove(folder / backup_name(stem, date), error) && error) return std::unexpected(error.message());
  }
  prune_kept_copies(store_path);
  return true;
}

void prune_kept_copies(const fs::path& store_path) {
  const std::string stem = store_path.stem().string();
  std::map<chr::sys_days, std::vector<fs::path>> before_restore;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(backup_folder(store_path), error)) {
    const std::string name = entry.path().filename().string();
    if (backup_date(stem, name)) continue;  // the daily copies have their own rotation
    if (auto stamp = before_restore_stamp(stem, name)) before_restore[chr::sys_days(stamp->date)].push_back(entry.path());
  }
  prune_by_date(before_restore);

  // Copies set aside carry no date in their names: the day they were last written counts.
  std::map<chr::sys_days, std::vector<fs::path>> set_aside;
  error.clear();
  for (const auto& entry : fs::directory_iterator(store_path.parent_path() / kMergedCopiesFolder, error)) {
    std::error_code kind;
    struct stat info {};
    if (!entry.is_regular_file(kind) || entry.is_symlink(kind) || ::lstat(entry.path().c_str(), &info) != 0) continue;
    set_aside[chr::sys_days(local_date_of(info.st_mtime))].push_back(entry.path());
  }
  prune_by_date(set_aside);
}

}  // namespace mirevo::data
