#pragma once

// The store file in a folder a file-sync program shares between machines: the folder is
// watched, another machine's change is taken in or merged (Store::take_outside_change), the
// sync program's conflict copies are merged and set aside, and the whole data folder can be
// moved (copy, check, switch) to a folder the user picked in the host's own dialog.

#include <asio/steady_timer.hpp>

#include <atomic>

#include <chrono>
#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "bridge/host_context.hpp"
#include "data/data_folder.hpp"
#include "platform/folder_watch.hpp"
#include "store/store_service.hpp"

namespace mirevo::store {

// Events of one save or one sync come in bursts; they are looked at once the burst is over.
inline constexpr std::chrono::milliseconds kSyncSettleDelay{300};

class StoreSync {
 public:
  // Hooks itself into `service`: each store file opened (or moved) there is watched.
  StoreSync(bridge::HostContext& ctx, StoreService& service, data::DataFolder& folder, platform::WatchFolder watch);
  ~StoreSync();
  StoreSync(const StoreSync&) = delete;
  StoreSync& operator=(const StoreSync&) = delete;

  // Looks at the store file and the conflict copies beside it now (what a watch event does
  // after the settle delay). On a worker thread.
  void check_now();

  // Moves the data to `folder`: the store file (and its backups) copied there and read back,
  // the choice recorded, then the store switched. `folder` comes from the host's dialog or
  // is the recorded previous folder, never from a page.
  [[nodiscard]] std::expected<void, std::string> move_to(const std::filesystem::path& folder);

 private:
  void watch(const std::filesystem::path& store_path);
  void on_event(const std::string& name);
  void merge_conflict_copies(const std::filesystem::path& store_path);

  bridge::HostContext& ctx_;
  StoreService& service_;
  data::DataFolder& folder_;
  platform::WatchFolder watch_folder_;

  std::mutex mutex_;  // guards the members below
  std::filesystem::path watched_store_;
  std::unique_ptr<platform::FolderWatch> watch_;
  std::shared_ptr<asio::steady_timer> timer_;
  std::shared_ptr<std::atomic<bool>> alive_ = std::make_shared<std::atomic<bool>>(true);
};

}  // namespace mirevo::store
