#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "bridge/command.hpp"
#include "bridge/resource_table.hpp"
#include "http/fetch_request.hpp"
#include "http/transfer.hpp"
#include "http/transfer_loop.hpp"

namespace mirevo::http {

// What fetch prepared, not sent yet, with its cancellation signal (fired once).
// Any thread; mutex_ guards canceled_ and sends_.
class PreparedRequest final : public bridge::Resource {
 public:
  PreparedRequest(PreparedFetch fetch, std::weak_ptr<TransferLoop> loop)
      : fetch_(std::move(fetch)), loop_(std::move(loop)) {}

  [[nodiscard]] const PreparedFetch& fetch() const { return fetch_; }
  [[nodiscard]] bool canceled() const;

  // Fires the signal: sends still waiting fail with "Request canceled". False when the
  // signal had fired before.
  bool cancel();

  // Counts a send in; false when the signal has already fired.
  [[nodiscard]] bool add_send(const std::shared_ptr<Transfer>& transfer);

  void close() override { cancel(); }

 private:
  const PreparedFetch fetch_;
  std::weak_ptr<TransferLoop> loop_;
  mutable std::mutex mutex_;
  bool canceled_ = false;
  std::vector<std::weak_ptr<Transfer>> sends_;
};

// A response body, read one piece at a time.
class ResponseBody : public bridge::Resource {
 public:
  // Answers with the next piece followed by a 0 byte, or at the end with the single byte 1
  // after calling `on_end` (which takes the body out of its table).
  virtual void read(bridge::Responder respond, std::function<void()> on_end) = 0;
};

// The body of a network response; the transfer behind it is paused between reads.
// Any thread: it only posts to the transfer loop.
class NetworkBody final : public ResponseBody {
 public:
  NetworkBody(std::shared_ptr<Transfer> transfer, std::weak_ptr<TransferLoop> loop)
      : transfer_(std::move(transfer)), loop_(std::move(loop)) {}

  void set_id(std::uint32_t id) { id_ = id; }
  void read(bridge::Responder respond, std::function<void()> on_end) override;
  // Drops the connection's unread rest.
  void close() override;

 private:
  std::shared_ptr<Transfer> transfer_;
  std::weak_ptr<TransferLoop> loop_;
  std::atomic<std::uint32_t> id_ = 0;
};

// A body already in memory (a data: URL), handed out in pieces like a network body.
// Any thread; mutex_ guards data_ and offset_.
class MemoryBody final : public ResponseBody {
 public:
  explicit MemoryBody(std::string data) : data_(std::move(data)) {}

  void read(bridge::Responder respond, std::function<void()> on_end) override;
  void close() override;

 private:
  std::mutex mutex_;
  std::string data_;
  std::size_t offset_ = 0;
};

}  // namespace mirevo::http
