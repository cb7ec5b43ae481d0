#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>

#include "bridge/command.hpp"
#include "bridge/host_context.hpp"
#include "store/store.hpp"

namespace mirevo::store {

// The "plugin:store|..." commands. One store per resolved path (the registry); each open
// store is a resource in the calling web view's table. Commands run on the worker pool.
// Construction registers the exit save (every open store written) in ctx.exit_hooks.
// The registry's own lock guards the path map and makes an opening one step; it is taken
// before a store's lock, never after.
class StoreService {
 public:
  // `calls`: the system calls of every save (tests swap one).
  explicit StoreService(bridge::HostContext& ctx, const FileCalls& calls = system_file_calls());

  // Answers exactly once, on the calling thread: call it from a worker (the router's calls
  // arrive on one), as opening a store reads its file.
  void handle(bridge::Call call, bridge::Responder respond);

  // Runs, under the registry lock, when a store opens or moves to a new path: the file's
  // watch follows it. Must not call back into the service.
  void set_on_open(std::function<void(const std::filesystem::path&)> on_open);
  // The store open at `path` takes in the file's change on disk (nothing when none is open).
  data::OutsideChange take_outside_change(const std::filesystem::path& path);
  // Joins another store's contents into the store open at `path` and saves it.
  [[nodiscard]] std::expected<bool, std::string> merge_in(const std::filesystem::path& path, const Json& theirs);
  // Moves the store file from `from` to `to` (see Store::move_to); works too when no page opened it.
  [[nodiscard]] std::expected<void, std::string> move(const std::filesystem::path& from, const std::filesystem::path& to,
                                                      const Store::CopyStep& copy,
                                                      const std::function<std::expected<void, std::string>()>& commit);

  class Registry;  // path -> open store; defined in the .cpp

 private:
  bridge::HostContext& ctx_;
  std::shared_ptr<Registry> registry_;
};

}  // namespace mirevo::store
