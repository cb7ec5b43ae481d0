#pragma once

#include <expected>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "core/task_threads.hpp"
#include "http/text.hpp"
#include "core/app_config.hpp"
#include "leetcode/leetcode_session.hpp"
#include "platform/keyring.hpp"

namespace mirevo::leetcode {

// The LeetCode session's one keyring entry, and what the host knows of it in memory so the
// HTTP proxy need not ask the keyring for every request. Keyring calls may block for the
// keyring's whole time limit, so they run on threads of their own (run()), never on the
// pool's workers. The keyring must outlive this object.
// Threads: any; the memory copy sits behind a mutex.
class SessionKeeper {
 public:
  // More keyring calls at once than this fail at once.
  static constexpr std::size_t kMaxCallsAtOnce = 16;

  // The entry's service is the configuration's identifier; its label names the product.
  SessionKeeper(platform::Keyring& keyring, const AppConfig& config);

  // Runs `task` on a thread of its own; false, and nothing run, when too many run already or
  // the keeper is stopping.
  [[nodiscard]] bool run(std::function<void()> task) { return threads_.start(std::move(task)); }
  // Waits for the tasks still running; later ones are refused. Used once at exit.
  void stop() { threads_.join(); }

  // These block: call them from run().
  // The stored session, or none. A damaged entry is an error that says so.
  [[nodiscard]] std::expected<std::optional<Session>, std::string> read();
  [[nodiscard]] std::expected<void, std::string> store(const Session& session);
  // Removes the entry; no entry is no error.
  [[nodiscard]] std::expected<void, std::string> remove();

  // The headers the GraphQL service gets while a session is stored, none otherwise; for the
  // HTTP proxy. Answers at once once the keyring has been read; before that, after reading
  // it when `wait`, else at once with none.
  void headers(bool wait, std::function<void(http::HeaderList)> then);

 private:
  void remember(std::optional<Session> session);

  platform::Keyring& keyring_;
  platform::KeyringEntry entry_;
  std::string label_;
  std::mutex mutex_;
  bool known_ = false;  // whether `session_` reflects the keyring
  std::optional<Session> session_;
  TaskThreads threads_{kMaxCallsAtOnce};
};

}  // namespace mirevo::leetcode
