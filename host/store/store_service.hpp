#pragma once

#include <memory>

#include "bridge/command.hpp"
#include "bridge/host_context.hpp"

namespace mirevo::store {

// The "plugin:store|..." commands. One store per resolved path (the registry); each open
// store is a resource in the calling web view's table. Commands run on the worker pool.
// Construction registers the exit save (every open store written) in ctx.exit_hooks.
// The registry's own lock guards the path map and makes an opening one step; it is taken
// before a store's lock, never after.
class StoreService {
 public:
  explicit StoreService(bridge::HostContext& ctx);

  // Answers exactly once, from a worker thread.
  void handle(bridge::Call call, bridge::Responder respond);

  class Registry;  // path -> open store; defined in the .cpp

 private:
  bridge::HostContext& ctx_;
  std::shared_ptr<Registry> registry_;
};

}  // namespace mirevo::store
