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
// every running one and refuses new ones (used once at exit). `then` runs on the task's thread
// once its slot is free, so whoever it answers can start the next task at once.
class TaskThreads {
 public:
  explicit TaskThreads(std::size_t limit) : limit_(limit) {}
  TaskThreads(const TaskThreads&) = delete;
  TaskThreads& operator=(const TaskThreads&) = delete;
  ~TaskThreads() { join(); }

  // False, and `task` dropped, when `limit` tasks already run or join() has begun.
  [[nodiscard]] bool start(std::function<void()> task, std::function<void()> then = {}) {
    std::lock_guard lock(mutex_);
    if (joining_ || busy_ >= limit_) return false;
    ++busy_;
    ++running_;
    std::thread([this, task = std::move(task), then = std::move(then)]() mutable {
      task();
      task = nullptr;  // what it holds goes before join() can return
      {
        std::lock_guard freed(mutex_);
        --busy_;
      }
      if (then) then();
      then = nullptr;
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
  std::size_t busy_ = 0;     // tasks still in their slot
  std::size_t running_ = 0;  // threads not yet ended, which join() waits for
  bool joining_ = false;
};

}  // namespace mirevo
