#include "data/daily_backup.hpp"

#include <system_error>
#include <vector>

#include "core/file_io.hpp"

namespace mirevo::data {

namespace fs = std::filesystem;

fs::path backup_folder(const fs::path& store_path) { return store_path.parent_path() / "backups"; }

std::expected<bool, std::string> keep_daily_backup(const fs::path& store_path, Date today) {
  const fs::path folder = backup_folder(store_path);
  const std::string stem = store_path.stem().string();
  const fs::path target = folder / backup_name(stem, today);
  std::error_code error;
  if (fs::exists(target, error)) return false;
  auto text = read_whole_file(store_path);
  if (!text) {
    if (text.error() == std::errc::no_such_file_or_directory) return false;  // nothing saved yet
    return std::unexpected(text.error().message());
  }
  if (auto written = write_file_atomically(target, *text); !written) return std::unexpected(written.error());
  // The copy is as private as the store it copies.
  if (const auto mode = fs::status(store_path, error).permissions(); !error) fs::permissions(target, mode, error);

  std::vector<Date> dates;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (auto date = backup_date(stem, entry.path().filename().string())) dates.push_back(*date);
  }
  if (error) return std::unexpected(error.message());
  for (const Date& date : backups_to_remove(std::move(dates))) {
    if (!fs::remove(folder / backup_name(stem, date), error) && error) return std::unexpected(error.message());
  }
  return true;
}

}  // namespace mirevo::data
