#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace mirevo {

// Runs each task on a thread of its own, for work that may block for seconds (the keyring
// waiting on a prompt), so it never holds a worker of the pool that answers page loads and
// store commands. At most `limit` run at once. Any thread may start tasks; join() waits for
// every running one and refuses new ones (used once at exit).
class TaskThreads {
 public:
  explicit TaskThreads(std::size_t limit) : limit_(limit) {}
  TaskThreads(const TaskThreads&) = delete;
  TaskThreads& operator=(const TaskThreads&) = delete;
  ~TaskThreads() { join(); }

  // False, and `task` dropped, when `limit` tasks already run or join() has begun.
  [[nodiscard]] bool start(std::function<void()> task) {
    std::lock_guard lock(mutex_);
    if (joining_ || running_ >= limit_) return false;
    ++running_;
    std::thread([this, task = std::move(task)]() mutable {
      task();
      task = nullptr;  // what it holds goes before join() can return
      std::lock_guard done(mutex_);
      // Notified under the lock: join() may destroy this object as soon as it sees zero.
      if (--running_ == 0) idle_.notify_all();
    }).detach();
    return true;
  }

  void join() {
    std::unique_lock lock(mutex_);
    joining_ = true;
    idle_.wait(lock, [this] { return running_ == 0; });
  }

 private:
  const std::size_t limit_;
  std::mutex mutex_;
  std::condition_variable idle_;
  std::size_t running_ = 0;
  bool joining_ = false;
};

}  // namespace mirevo
