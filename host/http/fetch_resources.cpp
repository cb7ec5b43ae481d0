/*
 * Follows a fetch from preparation to its last body byte: a prepared request remembers the
 * transfers sent for it, so one cancel reaches them, and a body answers reads piece by piece. Work
 * on a live transfer is posted to the loop instead of being done here. A body in memory mimics the
 * network one, down to its end marker.
 */
#include "http/fetch_resources.hpp"

#include <algorithm>

#include "http/text.hpp"

namespace mirevo::http {
namespace {

constexpr std::size_t kMemoryPiece = 64 * 1024;

}  // namespace

bool PreparedRequest::canceled() const {
  std::lock_guard lock(mutex_);
  return canceled_;
}

bool PreparedRequest::cancel() {
  std::vector<std::weak_ptr<Transfer>> sends;
  {
    std::lock_guard lock(mutex_);
    if (canceled_) return false;
    canceled_ = true;
    // Taken out under the lock but posted after it is released, so no foreign code runs while
    // mutex_ is held.
    sends.swap(sends_);
  }
  if (auto loop = loop_.lock()) {
    for (auto& weak : sends) {
      if (auto transfer = weak.lock()) loop->post([transfer] { transfer->cancel_send(); });
    }
  }
  return true;
}

bool PreparedRequest::add_send(const std::shared_ptr<Transfer>& transfer) {
  std::lock_guard lock(mutex_);
  if (canceled_) return false;
  std::erase_if(sends_, [](const std::weak_ptr<Transfer>& weak) { return weak.expired(); });
  sends_.push_back(transfer);
  return true;
}

void NetworkBody::read(bridge::Responder respond, std::function<void()> on_end) {
  auto loop = loop_.lock();
  // `respond` is copied, not moved, because the answer after a refused post still needs it.
  if (loop && loop->post([transfer = transfer_, respond, on_end = std::move(on_end)]() mutable {
        transfer->read(std::move(respond), std::move(on_end));
      })) {
    return;
  }
  respond(std::unexpected(bridge::Json(kRequestCanceled)));
}

void NetworkBody::close() {
  if (auto loop = loop_.lock()) {
    loop->post([transfer = transfer_, text = bridge::invalid_resource(id_)] { transfer->drop_body(text); });
  }
}

void MemoryBody::read(bridge::Responder respond, std::function<void()> on_end) {
  std::unique_lock lock(mutex_);
  // A body of 150,000 bytes goes out as 65,536, 65,536 and 18,928 bytes, then the end marker.
  if (offset_ < data_.size()) {
    const std::size_t size = std::min(kMemoryPiece, data_.size() - offset_);
    std::string piece = data_.substr(offset_, size);
    offset_ += size;
    lock.unlock();
    piece += '\0';
    respond(bridge::Reply(bridge::Bytes{std::move(piece)}));
    return;
  }
  lock.unlock();
  if (on_end) on_end();
  respond(bridge::Reply(bridge::Bytes{std::string(1, '\1')}));
}

void MemoryBody::close() {
  std::lock_guard lock(mutex_);
  data_.clear();
  data_.shrink_to_fit();
  offset_ = 0;
}

}  // namespace mirevo::http
