#pragma once

#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bridge/command.hpp"
#include "bridge/host_context.hpp"
#include "core/app_config.hpp"
#include "http/text.hpp"

namespace mirevo::http {

// The "http" command group: fetch, fetch_send, fetch_read_body, fetch_cancel and
// fetch_cancel_body. Requests run on a transfer loop thread of their own (libcurl's multi
// interface), so the runtime's workers never wait on the network; cookies live in one jar
// saved to the cache folder.
// Threads: handle() may be called from any thread; it hands each call to the runtime.
// Everything the commands share sits in State behind a shared_ptr, so a task still queued
// when the proxy goes away finds it alive.
// Headers that come and go while the host runs (a signed-in session): asked for once per
// request, they answer through `then`, at once or later from another thread. With `wait`
// false they answer at once with what is known: a request that starts elsewhere never waits
// on them.
using LiveHeaders = std::function<void(bool wait, std::function<void(HeaderList)> then)>;

// One entry of the scope's allow list: a URL pattern text such as "https://service.example/*".
// `referer`, when not empty, and what `live` answers go with every hop the entry matches and
// with no other: pages may not set these headers, and some services answer only requests
// that come from their own site.
struct AllowEntry {
  std::string pattern;
  std::string referer;
  LiveHeaders live;
};

// The longest a proxied request may take, redirects and body included: a service that never
// answers (or never ends its body) must not hold the page's request for ever.
inline constexpr std::chrono::milliseconds kRequestTimeLimit{30'000};

class HttpProxy {
 public:
  // `allow` is the scope's allow list; requests go out with the configuration's origin and
  // user agent. Opens the cookie jar in ctx.cache_dir (creating the folder)
  // and registers its exit save with ctx.exit_hooks. The error is a one-line text naming the
  // service "http" and the system's reason. A pattern that does not compile is no start-up
  // error: each fetch then fails with the pattern's error text.
  // `time_limit` bounds each request as a whole (tests shorten it).
  [[nodiscard]] static std::expected<std::unique_ptr<HttpProxy>, std::string> create(
      bridge::HostContext& ctx, const AppConfig& config, std::vector<AllowEntry> allow,
      std::chrono::milliseconds time_limit = kRequestTimeLimit);

  HttpProxy(const HttpProxy&) = delete;
  HttpProxy& operator=(const HttpProxy&) = delete;
  // Stops the transfer loop; requests still running fail with "Request canceled", answered
  // before this returns. Later sends fail the same way. Idempotent.
  void stop();
  ~HttpProxy();

  // Answers exactly once.
  void handle(bridge::Call call, bridge::Responder respond);

 private:
  struct State;
  explicit HttpProxy(std::shared_ptr<State> state) : state_(std::move(state)) {}
  std::shared_ptr<State> state_;
};

}  // namespace mirevo::http
