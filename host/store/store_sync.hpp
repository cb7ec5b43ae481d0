#pragma once

// The store file in a folder a file-sync program shares between machines: the folder is
// watched, another machine's change is taken in or merged (Store::take_outside_change), the
// sync program's conflict copies are merged and set aside, and the whole data folder can be
// moved (copy, check, switch) to a folder the user picked in the host's own dialog. A chosen
// folder that is missing at start is waited for, and the data is joined into it once it is back.
// What the pages should hear of (a copy set aside unmerged, the folder missing or back) is
// published as the state of "data://sync".

#include <asio/steady_timer.hpp>

#include <atomic>
#include <chrono>
#include <expected>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "bridge/host_context.hpp"
#include "data/data_folder.hpp"
#include "platform/folder_watch.hpp"
#include "data/store_file.hpp"
#include "store/store_service.hpp"

namespace mirevo::store {

// Events of one save or one sync come in bursts; they are looked at once the burst is over.
inline constexpr std::chrono::milliseconds kSyncSettleDelay{300};
inline constexpr const char* kSyncEvent = "data://sync";

struct SyncTimes {
  // A conflict copy is read only once its size and time stayed the same this long (a sync
  // program may write it in place, piece by piece).
  std::chrono::milliseconds copy_settle{1000};
  // A copy that stayed the same this long and still is no tracker is set aside unmerged.
  std::chrono::milliseconds copy_give_up{5000};
  // How often a missing chosen folder is looked for.
  std::chrono::milliseconds folder_poll{2000};
};

class StoreSync {
 public:
  // Hooks itself into `service`: each store file opened (or moved) there is watched.
  StoreSync(bridge::HostContext& ctx, StoreService& service, data::DataFolder& folder, platform::WatchFolder watch,
            SyncTimes times = {});
  ~StoreSync();
  StoreSync(const StoreSync&) = delete;
  StoreSync& operator=(const StoreSync&) = delete;

  // Looks at the store file and the conflict copies beside it now (what a watch event does
  // after the settle delay). On a worker thread.
  void check_now();

  // Looks for the missing chosen folder now (what the poll does); joins the data into it when
  // it is back. On a worker thread.
  void look_for_missing_folder();

  // Moves the data to `folder`: the store file (and its backups) copied there and read back,
  // the choice recorded, then the store switched. `folder` comes from the host's dialog or
  // is the recorded previous folder, never from a page.
  [[nodiscard]] std::expected<void, std::string> move_to(const std::filesystem::path& folder);

 private:
  struct CopyLook {
    data::FileStamp stamp;
    std::chrono::steady_clock::time_point since;
  };
  struct SetAside {
    std::string name;
    std::string kept_as;
    std::string cause;
  };

  void watch(const std::filesystem::path& store_path);
  void on_event(const std::string& name);
  void merge_conflict_copies(const std::filesystem::path& store_path);
  // How long `copy` has looked the same; zero when it just changed.
  std::chrono::steady_clock::duration unchanged_for(const std::filesystem::path& copy);
  void recheck_copies_later();
  void poll_missing_folder_later();
  void publish_status();

  bridge::HostContext& ctx_;
  StoreService& service_;
  data::DataFolder& folder_;
  platform::WatchFolder watch_folder_;
  const SyncTimes times_;

  std::mutex mutex_;  // guards the members below
  std::filesystem::path watched_store_;
  std::unique_ptr<platform::FolderWatch> watch_;
  std::shared_ptr<asio::steady_timer> timer_;
  std::shared_ptr<asio::steady_timer> copy_timer_;
  std::shared_ptr<asio::steady_timer> folder_timer_;
  std::map<std::filesystem::path, CopyLook> looks_;
  std::vector<SetAside> set_aside_;
  std::optional<std::filesystem::path> missing_;  // the chosen folder, while it is not there
  std::optional<std::filesystem::path> back_;     // the chosen folder, once it came back
  Json fallback_at_start_;                         // the stand-in store as it was at start
  std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);

  // One merge of the copies at a time: a watch event and a recheck may both ask.
  std::mutex merging_;
};

}  // namespace mirevo::store
