#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "http/curl_handles.hpp"

namespace mirevo::http {

// Something that owns an easy handle while the loop runs it.
class LoopTransfer {
 public:
  virtual ~LoopTransfer() = default;
  // The handle finished and is out of the loop; `result` is libcurl's outcome.
  virtual void on_done(CURLcode result) = 0;
  // The loop is stopping; the handle is already out of it.
  virtual void on_stop() = 0;
};

// Runs every HTTP transfer of the process with libcurl's multi interface on one thread of
// its own, so no worker of the runtime waits on the network and no lock is held while
// waiting. That thread owns the multi handle and every easy handle in it: other threads
// only post() work to it. The first post() makes the multi handle and the thread, so a
// session without requests never loads libcurl. mutex_ guards queue_, stopping_, and multi_
// and thread_ until the thread runs.
class TransferLoop {
 public:
  TransferLoop() = default;
  TransferLoop(const TransferLoop&) = delete;
  TransferLoop& operator=(const TransferLoop&) = delete;
  ~TransferLoop();

  // Runs `task` on the loop thread. False when the loop has stopped; the task is dropped.
  bool post(std::function<void()> task);

  // Stops the thread; every transfer still in the loop gets on_stop(). Idempotent.
  void stop();

  // Loop thread only: run `easy` until it finishes, then tell `owner`.
  void start(CURL* easy, std::shared_ptr<LoopTransfer> owner);
  // Loop thread only: take `easy` out of the loop without telling its owner.
  void remove(CURL* easy);

 private:
  void run();

  CurlMultiPtr multi_;
  std::map<CURL*, std::shared_ptr<LoopTransfer>> running_;  // loop thread only
  std::mutex mutex_;
  std::vector<std::function<void()>> queue_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace mirevo::http
