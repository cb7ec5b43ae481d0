#include "store/store_sync.hpp"

#include "core/bounded_json.hpp"
#include "core/file_io.hpp"
#include "core/log.hpp"
#include "data/conflict_copies.hpp"
#include "data/store_copy.hpp"
#include "data/tracker_file.hpp"
#include "data/store_file.hpp"
#include "data/store_format.hpp"

namespace mirevo::store {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

StoreSync::StoreSync(bridge::HostContext& ctx, StoreService& service, data::DataFolder& folder,
                     platform::WatchFolder watch, SyncTimes times)
    : ctx_(ctx), service_(service), folder_(folder), watch_folder_(std::move(watch)), times_(times) {
  service_.set_on_open([this](const fs::path& path) { this->watch(path); });
  if (auto missing = folder_.missing()) {
    missing_ = *missing;
    // What the stand-in folder held at start: if nothing changes it, the chosen folder's
    // file is taken as it is when it is back.
    fallback_at_start_ = Json::object();
    if (auto text = read_whole_file(folder_.store_path())) {
      if (auto parsed = data::deserialize_store(*text)) fallback_at_start_ = std::move(*parsed);
    }
    publish_status();
    poll_missing_folder_later();
  }
}

StoreSync::~StoreSync() {
  service_.set_on_open(nullptr);
  std::lock_guard lock(mutex_);
  *alive_ = false;
  for (auto* timer : {&timer_, &copy_timer_, &folder_timer_}) {
    if (*timer) (*timer)->cancel();
  }
  watch_.reset();
}

void StoreSync::watch(const fs::path& store_path) {
  // Only the store of the data folder is shared; other store files stay as they are.
  if (store_path != folder_.store_path()) return;
  {
    std::lock_guard lock(mutex_);
    if (store_path == watched_store_) return;
    watched_store_ = store_path;
    watch_.reset();
    if (watch_folder_) {
      watch_ = watch_folder_(store_path.parent_path().string(), [this, alive = alive_](std::string name) {
        if (*alive) on_event(name);
      });
    }
  }
  // Copies a sync program left while the host was not running. The file itself was just
  // read; a change to it from here on comes as an event.
  ctx_.runtime.post([this, alive = alive_, store_path] {
    if (*alive) merge_conflict_copies(store_path);
  });
}

void StoreSync::on_event(const std::string& name) {
  std::lock_guard lock(mutex_);
  const std::string store_name = watched_store_.filename().string();
  if (name != store_name && !data::is_conflict_copy(store_name, name)) return;
  if (timer_) timer_->cancel();
  timer_ = std::make_shared<asio::steady_timer>(ctx_.runtime.executor(), kSyncSettleDelay);
  timer_->async_wait([this, alive = alive_, timer = timer_](const std::error_code& error) {
    if (error || !*alive) return;
    check_now();
  });
}

void StoreSync::check_now() {
  fs::path store_path;
  {
    std::lock_guard lock(mutex_);
    store_path = watched_store_;
  }
  if (store_path.empty()) return;
  service_.take_outside_change(store_path);
  merge_conflict_copies(store_path);
}

Clock::duration StoreSync::unchanged_for(const fs::path& copy) {
  const data::FileStamp stamp = data::file_stamp(copy);
  const auto now = Clock::now();
  std::lock_guard lock(mutex_);
  auto [look, fresh] = looks_.try_emplace(copy, CopyLook{stamp, now});
  if (!fresh && look->second.stamp != stamp) look->second = CopyLook{stamp, now};
  return now - look->second.since;
}

void StoreSync::merge_conflict_copies(const fs::path& store_path) {
  std::lock_guard merging(merging_);
  bool waiting = false;
  for (const fs::path& copy : data::find_conflict_copies(store_path)) {
    // A copy still being written would read as half a file: it is read once it has stayed
    // the same for a moment.
    const auto quiet = unchanged_for(copy);
    if (quiet < times_.copy_settle) {
      waiting = true;
      continue;
    }
    auto text = data::read_store_file(copy);
    // Gone meanwhile, or not readable yet: the next event tries again. Too large or no
    // regular file: set aside at once, it will not change into a tracker.
    if (!text && text.error().category() != data::store_file_category()) continue;
    // The reason is what the dashboard shows beside the copy's name.
    std::string refused;
    const bool never_a_tracker = !text;
    auto contents = text ? parse_bounded_json(*text) : std::unexpected("it cannot be taken: " + text.error().message());
    if (!contents) {
      refused = never_a_tracker || contents.error().starts_with("it nests") ? contents.error()
                                                                            : "it is not JSON: " + contents.error();
    } else if (auto checked = data::check_tracker_values(*contents); !checked) {
      refused = checked.error();
    }
    if (refused.empty()) {
      auto merged = service_.merge_in(store_path, *contents);
      if (!merged) {
        // Kept where it is: it has not been merged.
        log_warn("could not merge the conflict copy " + copy.string() + ": " + merged.error());
        continue;
      }
    } else if (!never_a_tracker && quiet < times_.copy_give_up) {
      waiting = true;  // perhaps a pause in its writing: looked at again before it is given up
      continue;
    } else {
      log_warn("the conflict copy " + copy.string() + " is not a tracker file (" + refused + "); set aside unmerged");
    }
    auto aside = data::set_conflict_copy_aside(copy);
    if (aside) {
      log_info("set the conflict copy " + copy.filename().string() + " aside as " + aside->string());
    } else {
      log_warn("could not set the conflict copy " + copy.string() + " aside: " + aside.error());
    }
    {
      std::lock_guard lock(mutex_);
      looks_.erase(copy);
    }
    if (!refused.empty()) {
      {
        std::lock_guard lock(mutex_);
        set_aside_.push_back({copy.filename().string(), aside ? aside->string() : copy.string(), refused});
      }
      publish_status();
    }
  }
  if (waiting) recheck_copies_later();
}

void StoreSync::recheck_copies_later() {
  std::lock_guard lock(mutex_);
  if (copy_timer_) return;  // one is on its way
  copy_timer_ = std::make_shared<asio::steady_timer>(ctx_.runtime.executor(), times_.copy_settle / 2);
  copy_timer_->async_wait([this, alive = alive_, timer = copy_timer_](const std::error_code& error) {
    if (error || !*alive) return;
    fs::path store_path;
    {
      std::lock_guard lock(mutex_);
      if (copy_timer_ == timer) copy_timer_.reset();
      store_path = watched_store_;
    }
    if (!store_path.empty()) merge_conflict_copies(store_path);
  });
}

void StoreSync::poll_missing_folder_later() {
  std::lock_guard lock(mutex_);
  folder_timer_ = std::make_shared<asio::steady_timer>(ctx_.runtime.executor(), times_.folder_poll);
  folder_timer_->async_wait([this, alive = alive_, timer = folder_timer_](const std::error_code& error) {
    if (error || !*alive) return;
    look_for_missing_folder();
  });
}

void StoreSync::look_for_missing_folder() {
  std::optional<fs::path> chosen;
  {
    std::lock_guard lock(mutex_);
    chosen = missing_;
  }
  if (!chosen) return;
  std::error_code error;
  if (!fs::is_directory(*chosen, error)) return poll_missing_folder_later();

  const fs::path from = folder_.store_path();
  const fs::path to = *chosen / data::kStoreFileName;
  bool joined = true;
  auto copy = [&](const Json& contents, const fs::path& here, const fs::path& there) -> std::expected<Json, std::string> {
    if (contents == fallback_at_start_) {
      // Nothing was changed while the folder was away: its own file is the data.
      if (auto text = read_whole_file(there)) {
        if (auto parsed = data::deserialize_store(*text); parsed && data::check_tracker_values(*parsed)) {
          joined = false;
          return *parsed;
        }
      }
    }
    return data::copy_store_to(contents, here, there);
  };
  auto moved = service_.move(from, to, copy, [this] { return folder_.rejoin(); });
  if (!moved) {
    log_warn("the data folder " + chosen->string() + " is back but the data could not be joined into it: " +
             moved.error());
    return poll_missing_folder_later();
  }
  log_info("the data folder " + chosen->string() + " is back" +
           (joined ? "; the changes made meanwhile were merged into it" : ""));
  {
    std::lock_guard lock(mutex_);
    missing_.reset();
    back_ = *chosen;
  }
  publish_status();
}

void StoreSync::publish_status() {
  if (!ctx_.publish) return;
  bridge::OrderedJson set_aside = bridge::OrderedJson::array();
  bridge::OrderedJson missing = nullptr;
  bridge::OrderedJson back = nullptr;
  std::string merged_copies;
  {
    std::lock_guard lock(mutex_);
    for (const auto& copy : set_aside_) {
      set_aside.push_back({{"name", copy.name}, {"keptAs", copy.kept_as}, {"cause", copy.cause}});
    }
    if (missing_) missing = {{"folder", missing_->string()}, {"using", folder_.current().string()}};
    if (back_) back = {{"folder", back_->string()}};
    const fs::path store = watched_store_.empty() ? folder_.store_path() : watched_store_;
    merged_copies = (store.parent_path() / data::kMergedCopiesFolder).string();
  }
  ctx_.publish(kSyncEvent, "sync",
               bridge::OrderedJson{{"setAside", std::move(set_aside)},
                                   {"mergedCopies", merged_copies},
                                   {"missingFolder", std::move(missing)},
                                   {"folderBack", std::move(back)}});
}

std::expected<void, std::string> StoreSync::move_to(const fs::path& folder) {
  std::error_code error;
  if (!folder.is_absolute() || !fs::is_directory(folder, error)) {
    return std::unexpected("The folder " + folder.string() + " is not there.");
  }
  const fs::path from = folder_.store_path();
  const fs::path target = fs::weakly_canonical(folder, error);
  if (error) return std::unexpected("The folder " + folder.string() + " cannot be used: " + error.message());
  if (fs::equivalent(target, from.parent_path(), error)) return std::unexpected("The data is in that folder already.");
  const fs::path to = target / data::kStoreFileName;
  auto moved = service_.move(from, to, data::copy_store_to, [&] { return folder_.switch_to(target); });
  if (!moved) return std::unexpected("Nothing was moved: " + moved.error());
  {
    // A folder chosen now ends the wait for one that was missing.
    std::lock_guard lock(mutex_);
    if (missing_) {
      missing_.reset();
      if (folder_timer_) folder_timer_->cancel();
    }
  }
  publish_status();
  // A store that no page opened yet is watched once one does.
  log_info("the data moved from " + from.parent_path().string() + " to " + target.string());
  return {};
}

}  // namespace mirevo::store
