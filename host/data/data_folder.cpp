/*
 * Keeps the current, previous and missing data folders in memory and the choice in a small JSON
 * state file. The constructor settles the starting state from that file, and later switch_to and
 * rejoin change it under the mutex, while the getters return copies so that no caller holds a
 * reference into guarded state.
 */
#include "data/data_folder.hpp"

#include <nlohmann/json.hpp>

#include "core/bounded_json.hpp"
#include "core/file_io.hpp"
#include "core/log.hpp"

namespace mirevo::data {

namespace fs = std::filesystem;

namespace {

// Gives nothing for an absent, non-string or relative value; "/data/../sync" comes back as
// "/sync".
std::optional<fs::path> folder_member(const nlohmann::json& state, const char* name) {
  auto it = state.find(name);
  if (it == state.end() || !it->is_string()) return std::nullopt;
  fs::path folder(it->get<std::string>());
  if (!folder.is_absolute()) return std::nullopt;
  return folder.lexically_normal();
}

}  // namespace

// current_ is copied from the member, as the parameter is already moved from; this relies on
// default_folder_ being declared first.
DataFolder::DataFolder(fs::path default_folder, fs::path state_file)
    : default_folder_(std::move(default_folder)), state_file_(std::move(state_file)), current_(default_folder_) {
  auto text = read_whole_file(state_file_);
  if (!text) return;  // no choice made yet
  const auto parsed = parse_bounded_json(*text);
  // A parse failure becomes a null value, so it shares the branch for valid JSON that is not an
  // object.
  const nlohmann::json state = parsed ? *parsed : nlohmann::json();
  if (!state.is_object()) {
    log_warn("the data folder record " + state_file_.string() + " is not readable; the default folder is used");
    return;
  }
  previous_ = folder_member(state, "previous");
  if (auto chosen = folder_member(state, "folder")) {
    std::error_code error;
    // The error_code form does not throw: a folder that cannot be examined counts as not there.
    if (fs::is_directory(*chosen, error)) {
      current_ = *chosen;
    } else {
      log_warn("the chosen data folder " + chosen->string() + " is not there; " + default_folder_.string() +
               " is used until it is back");
      missing_ = *chosen;
    }
  }
}

fs::path DataFolder::current() const {
  std::lock_guard lock(mutex_);
  return current_;
}

std::optional<fs::path> DataFolder::missing() const {
  std::lock_guard lock(mutex_);
  return missing_;
}

// Does not look at the disk, so the caller must know the folder is back. A second call fails, as
// missing_ is then empty.
std::expected<void, std::string> DataFolder::rejoin() {
  std::lock_guard lock(mutex_);
  if (!missing_) return std::unexpected(std::string("no chosen folder is missing"));
  current_ = *missing_;
  missing_.reset();
  return {};
}

std::optional<fs::path> DataFolder::previous() const {
  std::lock_guard lock(mutex_);
  return previous_;
}

// Pass an absolute path: folder_member ignores a relative one at the next start. With "/a"
// current, switching to "/b" records "/a" as previous.
std::expected<void, std::string> DataFolder::switch_to(const fs::path& folder) {
  std::lock_guard lock(mutex_);
  const nlohmann::json state = {{"folder", folder.string()}, {"previous", current_.string()}};
  if (auto written = write_file_atomically(state_file_, state.dump(2)); !written) {
    return std::unexpected("the choice could not be recorded: " + written.error());
  }
  previous_ = current_;
  current_ = folder;
  missing_.reset();  // a choice made now replaces the one that was missing
  return {};
}

}  // namespace mirevo::data
