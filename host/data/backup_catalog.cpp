#include "data/backup_catalog.hpp"

#include <algorithm>
#include <ctime>

#include "core/file_io.hpp"
#include "data/backup_rotation.hpp"
#include "data/daily_backup.hpp"
#include "store/store_format.hpp"

namespace mirevo::data {
namespace {

namespace fs = std::filesystem;
// The copies kept right before a change replaces the file, and how the list names them.
struct KeptBefore {
  std::string_view infix;
  std::string_view label;
};
constexpr KeptBefore kKeptBefore[] = {{"-before-restore-", ", before a restore"}, {"-before-import-", ", before an import"}};

// "<stem>-YYYY-MM-DD.json" or "<stem>-YYYY-MM-DD-before-<change>-HHMMSS.json".
std::optional<std::string> listed_date(std::string_view stem, const std::string& name) {
  if (backup_date(stem, name)) return name.substr(stem.size() + 1, 10);
  const std::size_t dated = stem.size() + 11;  // "<stem>-YYYY-MM-DD"
  for (const auto& kept : kKeptBefore) {
    if (name.size() != dated + kept.infix.size() + 6 + 5) continue;
    if (!backup_date(stem, name.substr(0, dated) + ".json")) return std::nullopt;
    if (std::string_view(name).substr(dated, kept.infix.size()) != kept.infix || !name.ends_with(".json")) continue;
    const std::string time = name.substr(dated + kept.infix.size(), 6);
    if (!std::ranges::all_of(time, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    return name.substr(stem.size() + 1, 10) + " " + time.substr(0, 2) + ":" + time.substr(2, 2) + std::string(kept.label);
  }
  return std::nullopt;
}

// Copies the store file as backups/<stem>-<date>-before-<change>-<time>.json; answers the copy's
// name, or nothing when there is no store file yet.
std::expected<std::optional<std::string>, std::string> keep_copy_before(const fs::path& store_path,
                                                                        std::string_view change) {
  auto current = read_whole_file(store_path);
  if (!current) {
    if (current.error() == std::errc::no_such_file_or_directory) return std::nullopt;
    return std::unexpected(current.error().message());
  }
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char stamp[64];
  const std::string format = "%Y-%m-%d-before-" + std::string(change) + "-%H%M%S";
  if (std::strftime(stamp, sizeof stamp, format.c_str(), &local) == 0) return std::unexpected(std::string("no time"));
  const std::string name = store_path.stem().string() + "-" + stamp + ".json";
  if (auto written = write_file_atomically(backup_folder(store_path) / name, *current); !written) {
    return std::unexpected(written.error());
  }
  return name;
}

std::size_t tracked_in(const fs::path& file) {
  auto text = read_whole_file(file);
  if (!text) return 0;
  auto contents = store::deserialize_store(*text);
  if (!contents) return 0;
  auto progress = contents->find("lc-progress");
  return progress != contents->end() && progress->is_object() ? progress->size() : 0;
}

}  // namespace

std::vector<BackupEntry> list_backups(const fs::path& store_path) {
  const std::string stem = store_path.stem().string();
  std::vector<BackupEntry> entries;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(backup_folder(store_path), error)) {
    const std::string name = entry.path().filename().string();
    auto date = listed_date(stem, name);
    if (!date || !entry.is_regular_file(error)) continue;
    entries.push_back({name, *date, entry.file_size(error), tracked_in(entry.path())});
  }
  std::ranges::sort(entries, [](const BackupEntry& a, const BackupEntry& b) { return a.date > b.date; });
  return entries;
}

std::expected<nlohmann::json, std::string> read_backup_for_restore(const fs::path& store_path,
                                                                   const std::string& name) {
  const std::string stem = store_path.stem().string();
  if (!listed_date(stem, name)) return std::unexpected("There is no backup named " + name + ".");
  const fs::path folder = backup_folder(store_path);
  auto text = read_whole_file(folder / name);
  if (!text) return std::unexpected("The backup " + name + " cannot be read: " + text.error().message());
  auto contents = store::deserialize_store(*text);
  if (!contents) return std::unexpected("The backup " + name + " cannot be read: " + contents.error());

  // The file being replaced is kept first; without that copy nothing is restored.
  if (auto kept = keep_copy_before(store_path, "restore"); !kept) {
    return std::unexpected("The current data could not be backed up, so nothing was restored: " + kept.error());
  }
  return *contents;
}

std::expected<std::optional<std::string>, std::string> keep_backup_before_import(const fs::path& store_path) {
  return keep_copy_before(store_path, "import");
}

}  // namespace mirevo::data
