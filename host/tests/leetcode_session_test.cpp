/*
 * Checks the LeetCode sign-in from its JSON secret and cookies up to the commands that check, keep
 * and drop it. The first tests feed tables to plain functions; the fixture then joins a real
 * keyring, a SessionKeeper, SessionCommands and a loopback server that plays the GraphQL service.
 * A command goes through host_.call into its handler, while stored() looks into the keyring
 * directly to confirm what was kept. The fixture's tests share one entry per process, so TearDown
 * removes it before the next test begins.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <future>
#include <thread>
#include <optional>

#include "leetcode/leetcode_session.hpp"
#include "leetcode/session_commands.hpp"
#include "leetcode/session_keeper.hpp"
#include "leetcode/user_status.hpp"
#include "loopback_http_server.hpp"
#include "platform/keyring.hpp"
#include "store_harness.hpp"

// The keyring tests run against the Secret Service of the session they are started in: run
// them inside scripts/with-session (a private D-Bus session with an unlocked gnome-keyring).

namespace mirevo::leetcode {
namespace {

using bridge::Json;
using testing::Answer;
using testing::Host;
using testing::http_response;
using testing::LoopbackHttpServer;

const Session kSession{"eyJ0eXAi.session-part_1-2", "tok3nAbc"};

TEST(LeetcodeSession, SecretIsTheJsonObjectAndReadsBack) {
  const std::string secret = session_secret(kSession);
  // The whole string is compared, so the order of the members and the absence of spaces are pinned
  // too.
  EXPECT_EQ(secret, R"({"LEETCODE_SESSION":"eyJ0eXAi.session-part_1-2","csrftoken":"tok3nAbc"})");
  auto read = parse_session_secret(secret);
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(*read, kSession);
  // Members in another order, and members besides, are still the same session.
  EXPECT_EQ(parse_session_secret(R"({"csrftoken":"tok3nAbc","x":1,"LEETCODE_SESSION":"eyJ0eXAi.session-part_1-2"})"),
            kSession);
}

TEST(LeetcodeSession, DamagedSecretIsAClearErrorThatQuotesNothing) {
  const std::string head = "The stored LeetCode sign-in cannot be read: ";
  const std::string tail = ". Sign in again.";
  // In these raw strings \r\n is still four characters; only the JSON parser turns it into a real
  // line break, so that row shows the check runs on the decoded value. The rows go from text that
  // does not parse, through the wrong JSON type and missing members, to values of the right type
  // with wrong characters.
  const std::pair<std::string, std::string> cases[] = {
      {"", "it is not JSON"},
      {"LEETCODE_SESSION=abc; csrftoken=def", "it is not JSON"},
      {R"({"LEETCODE_SESSION":"abc")", "it is not JSON"},
      {R"(["abc","def"])", "it is not a JSON object"},
      {R"("abc")", "it is not a JSON object"},
      {R"({"csrftoken":"def"})", "LEETCODE_SESSION is missing or not text"},
      {R"({"LEETCODE_SESSION":7,"csrftoken":"def"})", "LEETCODE_SESSION is missing or not text"},
      {R"({"LEETCODE_SESSION":"abc"})", "csrftoken is missing or not text"},
      {R"({"LEETCODE_SESSION":"abc","csrftoken":null})", "csrftoken is missing or not text"},
      {R"({"LEETCODE_SESSION":"","csrftoken":"def"})", "LEETCODE_SESSION holds characters a cookie cannot carry"},
      {R"({"LEETCODE_SESSION":"abc","csrftoken":"d\r\nX-Injected: 1"})", "csrftoken holds characters a cookie cannot carry"},
      {R"({"LEETCODE_SESSION":"a;b=c","csrftoken":"def"})", "LEETCODE_SESSION holds characters a cookie cannot carry"},
  };
  for (const auto& [secret, why] : cases) {
    auto read = parse_session_secret(secret);
    ASSERT_FALSE(read) << secret;
    // Equality with the full message, not a search in it, is what proves that no piece of the
    // secret gets into the error.
    EXPECT_EQ(read.error(), head + why + tail) << secret;
  }
}

TEST(LeetcodeSession, BothCookiesMakeASession) {
  using Cookies = std::vector<std::pair<std::string, std::string>>;
  // Order and unrelated cookies do not matter, but both names must match exactly and both values
  // must be usable; otherwise the result is empty rather than an error.
  const std::pair<Cookies, std::optional<Session>> cases[] = {
      {{}, std::nullopt},
      {{{"csrftoken", "t"}}, std::nullopt},
      {{{"LEETCODE_SESSION", "s"}}, std::nullopt},
      {{{"csrftoken", "t"}, {"other", "x"}, {"LEETCODE_SESSION", "s"}}, Session{"s", "t"}},
      {{{"LEETCODE_SESSION", ""}, {"csrftoken", "t"}}, std::nullopt},  // being cleared
      {{{"leetcode_session", "s"}, {"csrftoken", "t"}}, std::nullopt},  // names have case
      {{{"LEETCODE_SESSION", "s t"}, {"csrftoken", "t"}}, std::nullopt},
  };
  for (const auto& [cookies, session] : cases) EXPECT_EQ(session_from_cookies(cookies), session) << cookies.size();
  // The token goes out twice, inside the cookie and as a header of its own, and the two have to
  // agree: here both carry "t".
  EXPECT_EQ(session_headers(Session{"s", "t"}),
            (http::HeaderList{{"cookie", "LEETCODE_SESSION=s; csrftoken=t"}, {"x-csrftoken", "t"}}));
}

TEST(LeetcodeSession, UserStatusAnswersAreReadStrictly) {
  struct Case {
    long status;
    std::string body;
    std::optional<std::string> username;  // nothing: not signed in
    std::string error;                    // not empty: this error
  };
  const std::string unexpected = kUnexpectedAnswer;
  // The status counts before the body: 401 and 403 mean signed out even with an empty or HTML
  // body, while 429 is an error although its body names a signed-in user. With 200 the body must
  // be consistent, so isSignedIn true with an empty username is refused.
  const Case cases[] = {
      {200, R"({"data":{"userStatus":{"username":"ada","isSignedIn":true}}})", "ada", ""},
      {200, R"({"data":{"userStatus":{"username":"","isSignedIn":false}}})", std::nullopt, ""},
      {200, R"({"data":{"userStatus":{"username":null,"isSignedIn":false}}})", std::nullopt, ""},
      {401, "", std::nullopt, ""},
      {403, "<html>Forbidden</html>", std::nullopt, ""},
      {200, "<!DOCTYPE html><html>Just a moment...</html>", std::nullopt, unexpected},
      {200, R"({"data":{"userStatus":{"username":"ada","isSignedIn":"yes"}}})", std::nullopt, unexpected},
      {200, R"({"data":{"userStatus":{"username":"","isSignedIn":true}}})", std::nullopt, unexpected},
      {200, R"({"data":{"userStatus":null}})", std::nullopt, unexpected},
      {200, R"({"errors":[{"message":"x"}]})", std::nullopt, unexpected},
      {200, "[]", std::nullopt, unexpected},
      {429, R"({"data":{"userStatus":{"username":"ada","isSignedIn":true}}})", std::nullopt, unexpected},
      {500, "", std::nullopt, unexpected},
  };
  for (const auto& c : cases) {
    auto read = read_user_status(c.status, c.body);
    if (!c.error.empty()) {
      // The error is read only when there is one; an unexpected success shows up as "(no error)"
      // in the failure text.
      EXPECT_EQ(read ? std::string("(no error)") : read.error(), c.error) << c.status << " " << c.body;
      continue;
    }
    ASSERT_TRUE(read) << c.body << ": " << read.error();
    EXPECT_EQ(read->signed_in, c.username.has_value()) << c.body;
    // For a signed-out answer only the flag is checked; what username then holds is left open.
    if (c.username) {
      EXPECT_EQ(read->username, *c.username);
    }
  }
}

// Each test uses an entry of its own, so they can run side by side in one keyring.
std::string service_for(const char* test) {
  // The process id keeps test processes apart: in process 4711 the name "commands" gives
  // "app.mirevo.tracker.test.leetcode.commands.4711". Within one process the same name gives the
  // same entry each time.
  return "app.mirevo.tracker.test.leetcode." + std::string(test) + "." + std::to_string(::getpid());
}

// The GraphQL stand-in: signed in for the session "good", as "ada".
void graphql(const testing::HttpRequest& request, const LoopbackHttpServer::Write& write, LoopbackHttpServer&) {
  const std::string cookie = request.header("cookie");
  // The semicolon in the search ends the value, so a session such as "html2" does not get this
  // page.
  if (cookie.find("LEETCODE_SESSION=html;") != std::string::npos) {
    return write(http_response("200 OK", {"Content-Type: text/html"}, "<html>Checking your browser</html>"));
  }
  // The whole cookie is compared and the token header must match it, so a test that gets "ada"
  // back has also proved that both headers were sent in the expected form.
  const bool good = cookie == "LEETCODE_SESSION=good; csrftoken=tok" && request.header("x-csrftoken") == "tok";
  write(http_response("200 OK", {"Content-Type: application/json"},
                      good ? R"({"data":{"userStatus":{"username":"ada","isSignedIn":true}}})"
                           : R"({"data":{"userStatus":{"username":null,"isSignedIn":false}}})"));
}

// The commands over the real keyring and a loopback GraphQL service; the sign-in window is
// the one piece of the platform left out here (the host end-to-end tests drive the real one).
class SessionCommandsTest : public ::testing::Test {
 protected:
  // stored() and TearDown() look under "commands", so the keeper has to be built with the default
  // name for them to see its entry.
  explicit SessionCommandsTest(const char* name = "commands")
      : keyring_(platform::make_secret_service_keyring()),
        keeper_(*keyring_, testing::test_config(service_for(name))),
        commands_(host_.ctx(), keeper_, {"http://site.test", server_.url("/graphql"), testing::test_config().user_agent()},
                  {[this](std::string title, std::string login, std::string site, platform::SignInCallbacks callbacks) {
                     // No window opens: the request is noted as one string and the callbacks are
                     // kept, so a test can play the window's part by calling them.
                     opened_.push_back(title + " " + login + " " + site);
                     callbacks_ = std::move(callbacks);
                   },
                   [this] { ++closed_; }}) {}

  void TearDown() override {
    // Some tests store nothing, so removing an absent entry has to succeed as well. The keeper is
    // stopped here, while the host that receives its thread's events is still alive.
    ASSERT_TRUE(keyring_->remove({service_for("commands"), kSessionAccount}));
    keeper_.stop();
  }

  template <typename Handler>
  Answer call(Handler handler, const std::string& name, Json args = Json::object()) {
    // The name is more than a label: errors about bad arguments quote it, as the table of the
    // pasted-session test shows.
    return host_.call([&](bridge::Call c, bridge::Responder r) { (commands_.*handler)(std::move(c), std::move(r)); },
                      name, std::move(args));
  }
  Answer status() { return call(&SessionCommands::handle_status, "leetcode_session_status"); }
  Answer set(Json args) { return call(&SessionCommands::handle_set_session, "leetcode_set_session", std::move(args)); }
  Answer sign_out() { return call(&SessionCommands::handle_sign_out, "leetcode_sign_out"); }
  std::optional<std::string> stored() {
    // Reads past the keeper, so nothing it remembers can hide what is really in the keyring. A
    // failed read also gives nothing, but is reported as a test failure first.
    auto secret = keyring_->read({service_for("commands"), kSessionAccount});
    EXPECT_TRUE(secret) << secret.error();
    return secret ? *secret : std::nullopt;
  }
  // Waits for the events the keeper's thread sends.
  std::vector<testing::Event> events_after(std::size_t count) {
    // Waits at most 500 times 10 ms, about five seconds, then returns whatever has come; callers
    // must check the size before they index.
    for (int i = 0; i < 500 && host_.events().size() < count; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return host_.events();
  }

  // The order matters, as members are built from top to bottom and destroyed in reverse: keeper_
  // needs keyring_, and commands_ needs the host, the server's port and the keeper.
  Host host_;
  LoopbackHttpServer server_{graphql};
  std::unique_ptr<platform::Keyring> keyring_;
  SessionKeeper keeper_;
  std::vector<std::string> opened_;
  platform::SignInCallbacks callbacks_;
  // Atomic, so a close reported from another thread can be counted without a data race.
  std::atomic<int> closed_ = 0;
  SessionCommands commands_;
};

TEST_F(SessionCommandsTest, SessionRoundTripsThroughTheKeyring) {
  // Gives a known empty start, and shows that signing out with nothing stored succeeds.
  ASSERT_TRUE(sign_out().ok);
  EXPECT_EQ(status().value, (Json{{"signedIn", false}}));
  ASSERT_TRUE(keeper_.store(kSession));
  EXPECT_EQ(stored(), session_secret(kSession)) << "one entry, the JSON object";
  EXPECT_EQ(status().value, (Json{{"signedIn", true}}));
  auto read = keeper_.read();
  // Two layers: the outer one says the read worked, the inner one that a session was there. Both
  // must hold before **read below.
  ASSERT_TRUE(read && *read);
  EXPECT_EQ(**read, kSession);

  // The first round removes the entry; the second finds none and must give the same answers.
  for (int twice = 0; twice < 2; ++twice) {
    const Answer out = sign_out();
    ASSERT_TRUE(out.ok) << out.value;
    EXPECT_EQ(out.value, nullptr);
    EXPECT_EQ(stored(), std::nullopt) << "gone, and a second sign-out is no error";
    EXPECT_EQ(status().value, (Json{{"signedIn", false}}));
  }
}

// The proxy asks for every request: only a request to the service itself waits for the
// keyring's first answer; after it, every request gets what is known at once.
TEST_F(SessionCommandsTest, TheProxyWaitsForTheKeyringOnlyWhenAskedTo) {
  // Written straight to the keyring, so the new keeper below cannot know of it until it reads for
  // itself.
  ASSERT_TRUE(keyring_->write({service_for("commands"), kSessionAccount}, "test", session_secret(kSession)));
  SessionKeeper fresh(*keyring_, testing::test_config(service_for("commands")));
  // Turns the callback into a return value. The promise is local, so get() has to wait until the
  // callback has run; a callback that ran twice would make set_value throw.
  const auto headers_of = [&](bool wait) {
    std::promise<http::HeaderList> answered;
    fresh.headers(wait, [&](http::HeaderList found) { answered.set_value(std::move(found)); });
    return answered.get_future().get();
  };
  // Must come before the waiting call, which loads the session and would make this list non-empty.
  EXPECT_TRUE(headers_of(false).empty()) << "not read yet, and not waited for";
  EXPECT_EQ(headers_of(true), session_headers(kSession));
  EXPECT_EQ(headers_of(false), session_headers(kSession));
  ASSERT_TRUE(fresh.remove());
  // With nothing stored, a waiting caller is still answered, with an empty list, instead of being
  // left to hang.
  EXPECT_TRUE(headers_of(true).empty());
  fresh.stop();
}

TEST_F(SessionCommandsTest, AMalformedStoredSecretIsAClearError) {
  ASSERT_TRUE(keyring_->write({service_for("commands"), kSessionAccount}, "test", "LEETCODE_SESSION=abc"));
  const Answer answer = status();
  // A damaged entry must not look like being signed out: status fails here, whereas an empty
  // keyring gives signedIn false.
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.value, "The stored LeetCode sign-in cannot be read: it is not JSON. Sign in again.");
  // Nothing usable is sent meanwhile, and signing out clears it.
  std::promise<http::HeaderList> headers;
  keeper_.headers(true, [&](http::HeaderList found) { headers.set_value(std::move(found)); });
  EXPECT_TRUE(headers.get_future().get().empty());
  // Signing out must work on an entry that cannot be parsed, or the user could not get out of this
  // state.
  ASSERT_TRUE(sign_out().ok);
  EXPECT_EQ(status().value, (Json{{"signedIn", false}}));
}

TEST_F(SessionCommandsTest, APastedSessionIsCheckedBeforeItIsKept) {
  const Answer good = set({{"LEETCODE_SESSION", " good\n"}, {"csrftoken", "tok"}});
  ASSERT_TRUE(good.ok) << good.value;
  EXPECT_EQ(good.value, (Json{{"username", "ada"}}));
  EXPECT_EQ(stored(), R"({"LEETCODE_SESSION":"good","csrftoken":"tok"})");
  const auto asked = server_.requests().back();
  EXPECT_EQ(asked.header("referer"), "http://site.test");
  EXPECT_EQ(Json::parse(asked.body), (Json{{"query", "query { userStatus { username isSignedIn } }"}}));
  EXPECT_EQ(asked.header("content-type"), "application/json");

  struct Case {
    Json args;
    std::string error;
  };
  const std::string bad_value = " value is empty or holds characters a cookie cannot carry (spaces, quotes, commas, "
                                "semicolons or backslashes).";
  const Case cases[] = {
      {{{"LEETCODE_SESSION", "expired"}, {"csrftoken", "tok"}}, "That session is not signed in to LeetCode."},
      {{{"LEETCODE_SESSION", "html"}, {"csrftoken", "tok"}}, "LeetCode did not answer as expected. Try again later."},
      {{{"LEETCODE_SESSION", "a;b"}, {"csrftoken", "tok"}}, "The LEETCODE_SESSION" + bad_value},
      {{{"LEETCODE_SESSION", "good"}, {"csrftoken", "  "}}, "The csrftoken" + bad_value},
      {{{"LEETCODE_SESSION", "good"}, {"csrftoken", "t\r\nX: 1"}}, "The csrftoken" + bad_value},
      {{{"csrftoken", "tok"}},
       "invalid args `LEETCODE_SESSION` for command `leetcode_set_session`: missing required key LEETCODE_SESSION"},
      {{{"LEETCODE_SESSION", "good"}, {"csrftoken", 5}},
       "invalid args `csrftoken` for command `leetcode_set_session`: invalid type: integer `5`, expected a string"},
  };
  // Of the seven rows only "expired" and "html" get as far as the service, hence the plus two
  // below. The others fail on their arguments or characters first; the token of two spaces is
  // trimmed to an empty value.
  const std::size_t asked_before = server_.requests().size();
  for (const auto& c : cases) {
    const Answer answer = set(c.args);
    EXPECT_FALSE(answer.ok) << c.args;
    EXPECT_EQ(answer.value, c.error) << c.args;
    // The session kept at the start of the test must survive each failure, so a bad paste does not
    // sign the user out.
    EXPECT_EQ(stored(), R"({"LEETCODE_SESSION":"good","csrftoken":"tok"})") << "nothing stored on failure";
  }
  EXPECT_EQ(server_.requests().size(), asked_before + 2) << "values that cannot be cookies are never sent";
}

TEST_F(SessionCommandsTest, AServiceThatCannotBeReachedHasItsOwnText) {
  // Nothing is expected to listen on port 1, so connecting fails at once. The window functions can
  // stay empty because this test never opens the window.
  SessionCommands unreachable(host_.ctx(), keeper_, {"http://site.test", "http://127.0.0.1:1/graphql", testing::test_config().user_agent()}, {});
  const Answer answer = host_.call([&](bridge::Call c, bridge::Responder r) { unreachable.handle_set_session(std::move(c), std::move(r)); },
                                   "leetcode_set_session", {{"LEETCODE_SESSION", "good"}, {"csrftoken", "tok"}});
  EXPECT_FALSE(answer.ok);
  // Only the beginning is fixed; the rest comes from the failed connection and may differ between
  // systems.
  EXPECT_TRUE(answer.value.get<std::string>().starts_with("Could not reach LeetCode: ")) << answer.value;
  EXPECT_EQ(stored(), std::nullopt);
}

TEST_F(SessionCommandsTest, TheSignInWindowHandsTheSessionToTheKeyringOnly) {
  const Answer opened = call(&SessionCommands::handle_sign_in, "leetcode_sign_in");
  ASSERT_TRUE(opened.ok);
  EXPECT_EQ(opened.value, nullptr);
  ASSERT_EQ(opened_, std::vector<std::string>{"Sign in to LeetCode http://site.test/accounts/login/ http://site.test/"});
  callbacks_.cookies_changed({{"csrftoken", "tok"}});  // half a sign-in: nothing yet
  callbacks_.cookies_changed({{"csrftoken", "tok"}, {"LEETCODE_SESSION", "from-window"}});
  callbacks_.cookies_changed({{"csrftoken", "tok"}, {"LEETCODE_SESSION", "from-window"}});  // told twice, stored once
  const auto events = events_after(1);
  // Three reports make one event: the first lacks the session cookie and the third repeats the
  // second.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].name, "leetcode://signed-in");
  EXPECT_EQ(events[0].payload, Json::object());
  EXPECT_EQ(closed_, 1);
  EXPECT_EQ(stored(), R"({"LEETCODE_SESSION":"from-window","csrftoken":"tok"})");

  // Opened again and closed by the user: told so, with nothing stored anew.
  ASSERT_TRUE(call(&SessionCommands::handle_sign_in, "leetcode_sign_in").ok);
  callbacks_.closed_by_user();
  // The host's list keeps growing, so the earlier event is still at index 0 and the new one is at
  // index 1.
  const auto later = events_after(2);
  ASSERT_EQ(later.size(), 2u);
  EXPECT_EQ(later[1].name, "leetcode://sign-in-closed");
  EXPECT_EQ(later[1].payload, Json::object());
  EXPECT_EQ(later[1].target, (Json{{"kind", "Any"}}));
}

}  // namespace
}  // namespace mirevo::leetcode
