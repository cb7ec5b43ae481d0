#include "data/backup_catalog.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <mutex>
#include <tuple>

#include "data/backup_rotation.hpp"
#include "data/daily_backup.hpp"
#include "data/tracker_file.hpp"
#include "data/store_file.hpp"
#include "data/store_format.hpp"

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
  auto current = read_store_file(store_path);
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

// Counts the members of the top-level "lc-progress" object as the parser goes by, without
// building the values: a backup of many megabytes is read, never held.
class ProgressCounter : public nlohmann::json_sax<nlohmann::json> {
 public:
  std::size_t count = 0;

  bool null() override { return value(); }
  bool boolean(bool) override { return value(); }
  bool number_integer(number_integer_t) override { return value(); }
  bool number_unsigned(number_unsigned_t) override { return value(); }
  bool number_float(number_float_t, const string_t&) override { return value(); }
  bool string(string_t&) override { return value(); }
  bool binary(binary_t&) override { return value(); }
  bool start_object(std::size_t) override {
    if (depth_ == 0 && !top_level_seen_) top_level_seen_ = true;
    else if (depth_ == 1 && key_is_progress_) in_progress_ = true;
    ++depth_;
    return true;
  }
  bool key(string_t& name) override {
    if (depth_ == 1) key_is_progress_ = name == kProgressKey;
    if (depth_ == 2 && in_progress_) ++count;
    return true;
  }
  bool end_object() override {
    --depth_;
    if (depth_ == 1) in_progress_ = false;
    return true;
  }
  bool start_array(std::size_t) override {
    ++depth_;
    return top_level_seen_;  // a store's top level is an object
  }
  bool end_array() override {
    --depth_;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  bool value() { return top_level_seen_; }
  std::size_t depth_ = 0;
  bool top_level_seen_ = false;
  bool key_is_progress_ = false;
  bool in_progress_ = false;
};

std::size_t count_tracked(const fs::path& file) {
  auto text = read_store_file(file);
  if (!text) return 0;
  ProgressCounter counter;
  if (!nlohmann::json::sax_parse(*text, &counter)) return 0;
  return counter.count;
}

// A copy in backups/ is never written again once made (the store is replaced by rename), so
// its count is kept for as long as the file is the same one: same inode, size and time.
std::size_t tracked_in(const fs::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return 0;
  using Key = std::tuple<dev_t, ino_t, off_t, std::int64_t, std::int64_t>;
  const Key key{info.st_dev, info.st_ino, info.st_size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
  static std::mutex mutex;
  static std::map<Key, std::size_t> counted;
  {
    std::lock_guard lock(mutex);
    if (auto it = counted.find(key); it != counted.end()) return it->second;
  }
  const std::size_t count = count_tracked(file);
  std::lock_guard lock(mutex);
  // Bounded: the folder holds a few dozen copies; stale entries from dropped ones go at once.
  if (counted.size() > 256) counted.clear();
  counted[key] = count;
  return count;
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
  auto text = read_store_file(folder / name);
  if (!text) return std::unexpected("The backup " + name + " cannot be read: " + text.error().message());
  auto contents = deserialize_store(*text);
  if (!contents) return std::unexpected("The backup " + name + " cannot be read: " + contents.error());
  // Checked like an import: a file that holds no tracker would empty the tracker.
  auto values = check_tracker_values(*contents);
  if (!values) return std::unexpected("Nothing was restored: " + name + " is not a tracker backup. " + values.error());

  // The file being replaced is kept first; without that copy nothing is restored.
  if (auto kept = keep_copy_before(store_path, "restore"); !kept) {
    return std::unexpected("The current data could not be backed up, so nothing was restored: " + kept.error());
  }
  return std::move(*values);
}

std::expected<std::optional<std::string>, std::string> keep_backup_before_import(const fs::path& store_path) {
  return keep_copy_before(store_path, "import");
}

}  // namespace mirevo::data
