/*
 * Answers the four sign-in commands and reports how a sign-in window ended. Blocking work is
 * handed to the keeper's threads through run(), and the command's responder travels with the task.
 * A window sign-in answers at once and finishes later through on_cookies() or on_closed_by_user(),
 * which can overlap; window_open_ and handing_over_, both under mutex_, decide which of them emits
 * the final event. A session given by hand is checked with the service before it is stored.
 */
#include "leetcode/session_commands.hpp"

#include "http/text.hpp"
#include "leetcode/user_status.hpp"

namespace mirevo::leetcode {
namespace {

std::unexpected<bridge::Json> fail(std::string text) { return std::unexpected(bridge::Json(std::move(text))); }

const bridge::Json kAnyTarget{{"kind", "Any"}};

}  // namespace

SessionCommands::SessionCommands(bridge::HostContext& ctx, SessionKeeper& keeper, LeetcodeSite site,
                                 SignInWindows windows)
    : ctx_(ctx), keeper_(keeper), site_(std::move(site)), windows_(std::move(windows)) {}

// The task answers through its own copy of the responder. If the keeper refuses the task, it will
// not run, so the refusal is answered here; otherwise the caller would wait without end.
void SessionCommands::start(std::function<void()> task, const bridge::Responder& respond) {
  if (!keeper_.run(std::move(task))) {
    respond(fail("The system keyring is busy with " + std::to_string(SessionKeeper::kMaxCallsAtOnce) +
                 " calls already; try again when they have finished"));
  }
}

void SessionCommands::emit(const char* event, bridge::OrderedJson payload) {
  // A context without an emit function drops the event silently.
  if (ctx_.emit) ctx_.emit(event, payload, kAnyTarget);
}

void SessionCommands::handle_sign_in(bridge::Call, bridge::Responder respond) {
  {
    std::lock_guard lock(mutex_);
    // The flags are reset for a new window only. Clearing handing_over_ on a repeated call while a
    // session is being stored would let a second store begin, or a close event come before the
    // store's own.
    if (!window_open_) {
      window_open_ = true;
      handing_over_ = false;
    }
  }
  platform::SignInCallbacks callbacks{
      [this](std::vector<std::pair<std::string, std::string>> cookies) { on_cookies(cookies); },
      [this] { on_closed_by_user(); }};
  // An open window is raised and keeps its own callbacks.
  windows_.open("Sign in to LeetCode", site_.site + "/accounts/login/", site_.site + "/", std::move(callbacks));
  respond(bridge::Reply(bridge::Json(nullptr)));
}

void SessionCommands::on_cookies(const std::vector<std::pair<std::string, std::string>>& cookies) {
  auto session = session_from_cookies(cookies);
  // One of the two cookies is not enough: the window stays open until a later call brings both.
  if (!session) return;
  {
    std::lock_guard lock(mutex_);
    // The first complete set of cookies claims the hand-over; calls after it are ignored, so one
    // window stores one session.
    if (handing_over_) return;
    handing_over_ = true;
  }
  // Ends the window on success and on failure alike. mutex_ is released before close() and emit(),
  // because on_closed_by_user() takes it too and a std::mutex cannot be locked twice by one
  // thread. handing_over_ stays true, so a close callback that comes now emits nothing.
  const auto finish = [this](bridge::OrderedJson payload, const char* event) {
    {
      std::lock_guard lock(mutex_);
      window_open_ = false;
    }
    windows_.close();
    emit(event, std::move(payload));
  };
  // The task may outlive this call, so it owns the session and a copy of finish, which itself
  // captures nothing but this.
  const bool started = keeper_.run([this, session = std::move(*session), finish] {
    if (auto stored = keeper_.store(session); !stored) {
      return finish(bridge::OrderedJson{{"error", stored.error()}}, kSignInClosedEvent);
    }
    finish(bridge::OrderedJson::object(), kSignedInEvent);
  });
  if (!started) {
    finish(bridge::OrderedJson{{"error", "The system keyring is busy; sign in again in a moment."}}, kSignInClosedEvent);
  }
}

void SessionCommands::on_closed_by_user() {
  {
    std::lock_guard lock(mutex_);
    window_open_ = false;
    // A window closed while its session is being stored ends with that store's event.
    if (handing_over_) return;
  }
  // An empty payload means the user gave up; a failed store sends the same event with an "error"
  // text.
  emit(kSignInClosedEvent, bridge::OrderedJson::object());
}

void SessionCommands::handle_status(bridge::Call, bridge::Responder respond) {
  start([this, respond] {
    // Reads the keyring afresh rather than the keeper's memory. The answer tells that a session is
    // stored, not that the service still accepts it.
    auto session = keeper_.read();
    if (!session) return respond(fail(session.error()));
    respond(bridge::Reply(bridge::Json{{"signedIn", session->has_value()}}));
  }, respond);
}

void SessionCommands::handle_set_session(bridge::Call call, bridge::Responder respond) {
  Session session;
  // Both values are checked on the calling thread, so a bad one is answered without taking up a
  // keeper thread.
  for (auto [name, slot] : {std::pair{kSessionCookie, &session.session}, std::pair{kCsrfCookie, &session.csrftoken}}) {
    auto value = bridge::arg<std::string>(call, name);
    if (!value) return respond(fail(value.error()));
    // Copied from a browser's cookie list, a value often comes with spaces or a line break.
    *slot = std::string(http::trim(*value, http::kHttpWhitespace));
    if (!is_cookie_value(*slot)) {
      return respond(fail(std::string("The ") + name +
                          " value is empty or holds characters a cookie cannot carry (spaces, quotes, commas, "
                          "semicolons or backslashes)."));
    }
  }
  start([this, session = std::move(session), respond] {
    // Asking comes before storing: a session that is refused, or cannot be checked, leaves the
    // stored one as it was.
    auto status = ask_user_status(site_.graphql, site_.site, site_.user_agent, session, kCheckLimit);
    if (!status) return respond(fail(status.error()));
    if (!status->signed_in) return respond(fail(kNotSignedIn));
    if (auto stored = keeper_.store(session); !stored) return respond(fail(stored.error()));
    respond(bridge::Reply(bridge::Json{{"username", status->username}}));
  }, respond);
}

void SessionCommands::handle_sign_out(bridge::Call, bridge::Responder respond) {
  start([this, respond] {
    // On success the keeper's memory is emptied as well, so headers() gives no session headers
    // from then on.
    if (auto removed = keeper_.remove(); !removed) return respond(fail(removed.error()));
    respond(bridge::Reply(bridge::Json(nullptr)));
  }, respond);
}

}  // namespace mirevo::leetcode
