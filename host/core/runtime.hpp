#pragma once

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>
#include <algorithm>
#include <thread>
#include <utility>

namespace mirevo {

// The worker pool that answers requests and commands. Owned by run(); every task it runs
// is independent, and anything that touches the window goes back through the platform's
// main-thread hand-off.
class Runtime {
 public:
  Runtime() : pool_(std::max(2u, std::thread::hardware_concurrency())) {}
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;
  ~Runtime() { pool_.join(); }

  template <typename F>
  void post(F&& task) {
    asio::post(pool_, std::forward<F>(task));
  }

  [[nodiscard]] asio::thread_pool::executor_type executor() { return pool_.get_executor(); }

  // Finishes queued work and stops the workers; used once at exit.
  void join() { pool_.join(); }

 private:
  asio::thread_pool pool_;
};

}  // namespace mirevo
