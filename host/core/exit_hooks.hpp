#pragma once

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace mirevo {

// Work that must finish before the process exits (store and cookie saves). Hooks run in
// the order they were added, on the main thread, after the event loop has ended.
class ExitHooks {
 public:
  void add(std::function<void()> hook) {
    std::lock_guard lock(mutex_);
    hooks_.push_back(std::move(hook));
  }

  void run() {
    std::vector<std::function<void()>> hooks;
    {
      std::lock_guard lock(mutex_);
      hooks.swap(hooks_);
    }
    for (auto& hook : hooks) hook();
  }

 private:
  std::mutex mutex_;
  std::vector<std::function<void()>> hooks_;
};

}  // namespace mirevo
