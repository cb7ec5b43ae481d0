#include "store/store_sync.hpp"

#include "core/file_io.hpp"
#include "core/log.hpp"
#include "data/conflict_copies.hpp"
#include "data/store_copy.hpp"
#include "data/tracker_file.hpp"
#include "store/store_file.hpp"

namespace mirevo::store {

namespace fs = std::filesystem;

StoreSync::StoreSync(bridge::HostContext& ctx, StoreService& service, data::DataFolder& folder,
                     platform::WatchFolder watch)
    : ctx_(ctx), service_(service), folder_(folder), watch_folder_(std::move(watch)) {
  service_.set_on_open([this](const fs::path& path) { this->watch(path); });
}

StoreSync::~StoreSync() {
  service_.set_on_open(nullptr);
  std::lock_guard lock(mutex_);
  *alive_ = false;
  if (timer_) timer_->cancel();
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

void StoreSync::merge_conflict_copies(const fs::path& store_path) {
  for (const fs::path& copy : data::find_conflict_copies(store_path)) {
    auto text = read_store_file(copy);
    // Gone meanwhile, or not readable yet: the next event tries again. Too large or no
    // regular file: set aside below, it will not change into a tracker.
    if (!text && text.error().category() != store_file_category()) continue;
    auto values = text ? data::parse_tracker_file(*text)
                       : std::expected<data::Json, std::string>(std::unexpected("it cannot be taken: " + text.error().message()));
    if (values) {
      auto merged = service_.merge_in(store_path, *values);
      if (!merged) {
        // Kept where it is: it has not been merged.
        log_warn("could not merge the conflict copy " + copy.string() + ": " + merged.error());
        continue;
      }
    } else {
      log_warn("the conflict copy " + copy.string() + " is not a tracker file (" + values.error() +
               "); set aside unmerged");
    }
    if (auto aside = data::set_conflict_copy_aside(copy)) {
      log_info("set the conflict copy " + copy.filename().string() + " aside as " + aside->string());
    } else {
      log_warn("could not set the conflict copy " + copy.string() + " aside: " + aside.error());
    }
  }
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
  // A store that no page opened yet is watched once one does.
  log_info("the data moved from " + from.parent_path().string() + " to " + target.string());
  return {};
}

}  // namespace mirevo::store
