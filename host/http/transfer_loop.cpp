#include "http/transfer_loop.hpp"

namespace mirevo::http {

TransferLoop::~TransferLoop() { stop(); }

bool TransferLoop::post(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  if (stopping_) return false;
  // The first task starts the loop; the thread sees the handle made before it.
  const bool first = !multi_;
  if (first) {
    multi_.reset(curl_multi_init());
    if (!multi_) return false;
  }
  queue_.push_back(std::move(task));
  if (first) {
    thread_ = std::thread([this] { run(); });
  } else {
    curl_multi_wakeup(multi_.get());
  }
  return true;
}

void TransferLoop::stop() {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    stopping_ = true;
    if (multi_) curl_multi_wakeup(multi_.get());
  }
  if (thread_.joinable()) thread_.join();
}

void TransferLoop::start(CURL* easy, std::shared_ptr<LoopTransfer> owner) {
  running_[easy] = std::move(owner);
  curl_multi_add_handle(multi_.get(), easy);
}

void TransferLoop::remove(CURL* easy) {
  if (running_.erase(easy) > 0) curl_multi_remove_handle(multi_.get(), easy);
}

void TransferLoop::run() {
  for (;;) {
    std::vector<std::function<void()>> tasks;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) break;
      tasks.swap(queue_);
    }
    // Run without the lock, so a task may call post() itself.
    for (auto& task : tasks) task();
    tasks.clear();

    int active = 0;
    curl_multi_perform(multi_.get(), &active);
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_.get(), &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      CURL* easy = message->easy_handle;
      const CURLcode result = message->data.result;
      auto it = running_.find(easy);
      if (it == running_.end()) continue;
      // The owner is taken out before on_done(), which may start another hop and so add to
      // running_ again.
      std::shared_ptr<LoopTransfer> owner = std::move(it->second);
      running_.erase(it);
      curl_multi_remove_handle(multi_.get(), easy);
      owner->on_done(result);
    }
    curl_multi_poll(multi_.get(), nullptr, 0, 1000, nullptr);
  }

  // Queued work is dropped; transfers still running are told, then let go.
  {
    std::lock_guard lock(mutex_);
    queue_.clear();
  }
  // Emptied before the calls, so that a callback reaching remove() cannot disturb this iteration.
  auto running = std::move(running_);
  running_.clear();
  for (auto& [easy, owner] : running) {
    curl_multi_remove_handle(multi_.get(), easy);
    owner->on_stop();
  }
}

}  // namespace mirevo::http
