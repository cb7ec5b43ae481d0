#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>

#include "bridge/command.hpp"
#include "bridge/host_context.hpp"
#include "leetcode/session_keeper.hpp"
#include "platform/sign_in_window.hpp"

namespace mirevo::leetcode {

// Where the LeetCode site and its GraphQL service are, and how the host names itself there.
struct LeetcodeSite {
  std::string site;        // e.g. "https://leetcode.com", also the Referer the service wants
  std::string graphql;     // the service's URL
  std::string user_agent;  // AppConfig::user_agent()
};

// The platform's sign-in window, handed in so this file stays free of the toolkit.
struct SignInWindows {
  std::function<void(std::string title, std::string login_url, std::string site_url, platform::SignInCallbacks)> open;
  std::function<void()> close;
};

// The events the sign-in window ends with; their payloads never hold the session.
inline constexpr const char* kSignedInEvent = "leetcode://signed-in";
inline constexpr const char* kSignInClosedEvent = "leetcode://sign-in-closed";

// `leetcode_sign_in`, `leetcode_session_status`, `leetcode_set_session` and
// `leetcode_sign_out`. The session lives only in the keyring (through `keeper`) and in the
// host's memory: no answer, event or log line carries it.
// Threads: the handlers may be called from any thread; keyring and network work runs on the
// keeper's threads, the window's callbacks on the main thread.
class SessionCommands {
 public:
  // How long the userStatus check may take, from connecting to the last byte.
  static constexpr std::chrono::milliseconds kCheckLimit{15000};

  SessionCommands(bridge::HostContext& ctx, SessionKeeper& keeper, LeetcodeSite site, SignInWindows windows);

  // No arguments. Answers null at once; the window later ends with one event.
  void handle_sign_in(bridge::Call call, bridge::Responder respond);
  // No arguments. Answers {"signedIn": bool}; a damaged entry is an error.
  void handle_status(bridge::Call call, bridge::Responder respond);
  // `LEETCODE_SESSION` and `csrftoken` (texts). Checked with the service before it is kept;
  // answers {"username": name}.
  void handle_set_session(bridge::Call call, bridge::Responder respond);
  // No arguments. Removes the entry; answers null.
  void handle_sign_out(bridge::Call call, bridge::Responder respond);

 private:
  void start(std::function<void()> task, const bridge::Responder& respond);
  void on_cookies(const std::vector<std::pair<std::string, std::string>>& cookies);
  void on_closed_by_user();
  void emit(const char* event, bridge::OrderedJson payload);

  bridge::HostContext& ctx_;
  SessionKeeper& keeper_;
  LeetcodeSite site_;
  SignInWindows windows_;
  std::mutex mutex_;
  bool window_open_ = false;
  bool handing_over_ = false;  // the window's session is being stored; its end is told by that
};

}  // namespace mirevo::leetcode
