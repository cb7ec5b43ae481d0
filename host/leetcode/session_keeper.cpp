/*
 * Keeps one session in the system keyring and a copy of it in memory. read(), store() and remove()
 * call the keyring first and update the copy through remember() once the outcome is known.
 * headers() serves requests from that copy and starts a keyring read of its own if nothing is
 * known yet and the caller is willing to wait.
 */
#include "leetcode/session_keeper.hpp"

#include "core/log.hpp"

namespace mirevo::leetcode {

SessionKeeper::SessionKeeper(platform::Keyring& keyring, const AppConfig& config)
    : keyring_(keyring), entry_{config.identifier, kSessionAccount}, label_(config.product_name + " LeetCode sign-in") {}

// Both fields change under one lock, so headers() cannot see known_ set beside an outdated
// session_.
void SessionKeeper::remember(std::optional<Session> session) {
  std::lock_guard lock(mutex_);
  known_ = true;
  session_ = std::move(session);
}

std::expected<std::optional<Session>, std::string> SessionKeeper::read() {
  auto secret = keyring_.read(entry_);
  // A failed keyring call leaves known_ as it was. If nothing was known before, the next headers()
  // call that may wait tries again.
  if (!secret) return std::unexpected("Could not read the LeetCode sign-in from the system keyring: " + secret.error());
  if (!*secret) {
    remember(std::nullopt);
    return std::optional<Session>();
  }
  auto session = parse_session_secret(**secret);
  if (!session) {
    // Nothing usable is stored: requests go without a session until the user signs in again.
    remember(std::nullopt);
    return std::unexpected(session.error());
  }
  // Remembers a copy, because the session itself is moved into the result on the next line.
  remember(*session);
  return std::optional<Session>(std::move(*session));
}

std::expected<void, std::string> SessionKeeper::store(const Session& session) {
  auto written = keyring_.write(entry_, label_, session_secret(session));
  if (!written) return std::unexpected("Could not save the LeetCode sign-in in the system keyring: " + written.error());
  // Comes after the write, so a failed save leaves memory with what it held before.
  remember(session);
  return {};
}

std::expected<void, std::string> SessionKeeper::remove() {
  auto removed = keyring_.remove(entry_);
  if (!removed) {
    return std::unexpected("Could not remove the LeetCode sign-in from the system keyring: " + removed.error());
  }
  remember(std::nullopt);
  return {};
}

void SessionKeeper::headers(bool wait, std::function<void(http::HeaderList)> then) {
  {
    std::unique_lock lock(mutex_);
    if (known_ || !wait) {
      const http::HeaderList found = known_ && session_ ? session_headers(*session_) : http::HeaderList();
      // The lock is dropped before the callback, which could otherwise block on mutex_ if it came
      // back to this object.
      lock.unlock();
      return then(found);
    }
  }
  // run() takes the task by value, so a refused task takes its captures with it. Sharing the
  // callback keeps it callable below, and it is called once on either path.
  auto shared_then = std::make_shared<std::function<void(http::HeaderList)>>(std::move(then));
  const bool started = run([this, shared_then] {
    auto session = read();
    if (!session) {
      // The cause names no secret. The request goes on without a session; a later one asks again.
      log_warn(session.error());
      return (*shared_then)({});
    }
    (*shared_then)(*session ? session_headers(**session) : http::HeaderList());
  });
  if (!started) (*shared_then)({});
}

}  // namespace mirevo::leetcode
