/*
 * Drives the commands that store, read and remove an AI key, first against a running Secret
 * Service and then against a missing or silent one. A harness object joins a host, a keyring
 * client and the command handlers; tests pass JSON arguments in and compare the answers. The
 * round-trip test also asks the keyring directly through gdbus, so label and attributes are seen
 * as another bus client sees them. The failure tests run in child processes that prepare their
 * environment before the first keyring call and report back by exit code and a word on standard
 * error.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include "platform/keyring.hpp"
#include "store/ai_key_commands.hpp"
#include "silent_bus.hpp"
#include "store_harness.hpp"

// These run against the Secret Service of the session they are started in: run them inside
// scripts/with-session (a private D-Bus session with an unlocked gnome-keyring).

namespace mirevo::store {
namespace {

using namespace std::chrono_literals;
using testing::Answer;
using testing::Host;
using bridge::Json;

class AiKeyTest {
 public:
  // `limit` bounds how long a keyring call may wait; the tests with a silent bus pass a short one,
  // so that running out of time takes seconds at most.
  explicit AiKeyTest(std::string service, std::chrono::milliseconds limit = platform::kKeyringTimeLimit)
      : keyring_(platform::make_secret_service_keyring(limit)), commands_(host_.ctx(), *keyring_, testing::test_config(std::move(service))) {}

  Answer get() {
    return host_.call([this](bridge::Call c, bridge::Responder r) { commands_.handle_get(std::move(c), std::move(r)); },
                      "get_ai_key", Json::object());
  }
  // Skips the harness's call-and-wait, so many reads can be outstanding at once. The responder may
  // run after this returns, so whatever it captures must live until then.
  void get_async(bridge::Responder respond) { commands_.handle_get(testing::call_of("get_ai_key", Json::object()), std::move(respond)); }
  Runtime& runtime() { return host_.ctx().runtime; }
  Answer set(Json args) {
    return host_.call([this](bridge::Call c, bridge::Responder r) { commands_.handle_set(std::move(c), std::move(r)); },
                      "set_ai_key", std::move(args));
  }

 private:
  Host host_;
  std::unique_ptr<platform::Keyring> keyring_;
  // Declared last because it is built from `host_` and `*keyring_`; members are destroyed in
  // reverse order, so the handlers go before what they were given.
  AiKeyCommands commands_;
};

// Each test uses an entry of its own, so they can run side by side in one keyring.
std::string service_for(const char* test) { return "app.mirevo.tracker.test." + std::string(test) + "." + std::to_string(::getpid()); }

// What a shell command prints on standard output; nothing if it cannot start.
std::string output_of(const std::string& command) {
  std::string text;
  if (FILE* out = ::popen(command.c_str(), "r")) {
    // fread returns 0 at the end of the output or on an error, which ends the loop. The count is
    // passed to append because the buffer has no terminating zero.
    char buffer[4096];
    while (std::size_t got = std::fread(buffer, 1, sizeof buffer, out)) text.append(buffer, got);
    ::pclose(out);
  }
  return text;
}

// The keyring's own view of the entries for `service`: labels and attributes over D-Bus.
std::string item_properties(const std::string& service) {
  // The service name lands inside nested shell and GVariant quotes without escaping, so it must
  // hold no quote characters; the names from service_for are letters, dots and digits.
  const std::string search = "gdbus call --session --dest org.freedesktop.secrets --object-path /org/freedesktop/secrets "
                             "--method org.freedesktop.Secret.Service.SearchItems \"{'service': '" + service + "'}\"";
  const std::string found = output_of(search);
  std::string properties;
  // Object paths come back in single quotes. The pattern includes the opening quote, and searching
  // on from `at + 1` moves past the current match.
  for (std::size_t at = found.find("'/org/freedesktop/secrets/collection/"); at != std::string::npos;
       at = found.find("'/org/freedesktop/secrets/collection/", at + 1)) {
    // Takes what lies between the quotes: with the opening one at 2 and the closing one at 45,
    // that is 42 characters starting at 3.
    const std::string item = found.substr(at + 1, found.find('\'', at + 1) - at - 1);
    const std::string get = "gdbus call --session --dest org.freedesktop.secrets --object-path " + item +
                            " --method org.freedesktop.DBus.Properties.GetAll org.freedesktop.Secret.Item";
    properties += output_of(get);
  }
  return properties;
}

TEST(AiKeyCommands, KeyRoundTripsThroughTheKeyring) {
  AiKeyTest test(service_for("round"));
  EXPECT_EQ(test.get().value, "") << "no entry yet";
  // Numbered pieces with multi-byte characters (the first is 12 bytes) repeat until the key
  // reaches 10 KiB, so a cut, a reordering or a changed encoding would show in the comparison.
  const std::string long_key = [] {
    std::string key;
    for (int i = 0; key.size() < 10 * 1024; ++i) key += "AIza-" + std::to_string(i) + "-é✓";
    return key;
  }();
  for (const std::string& key : {std::string("AIzaSyD-first"), std::string("AIzaSyD-second"), long_key}) {
    auto stored = test.set({{"key", key}});
    ASSERT_TRUE(stored.ok) << stored.value;
    EXPECT_EQ(stored.value, nullptr);
    auto read = test.get();
    ASSERT_TRUE(read.ok) << read.value;
    EXPECT_EQ(read.value, key) << "the last key replaces the earlier one";
  }
  // Read while the long key is still stored; after the removals below there would be no entry to
  // look at.
  const std::string properties = item_properties(service_for("round"));
  // Also proves that the gdbus query works. Without it, the check that no key text appears would
  // pass on empty output.
  ASSERT_NE(properties.find("geminiApiKey"), std::string::npos) << "one entry, account geminiApiKey: " << properties;
  EXPECT_NE(properties.find("AI key"), std::string::npos) << properties;
  EXPECT_EQ(properties.find("AIza"), std::string::npos) << "the key is only the secret: " << properties;

  for (int twice = 0; twice < 2; ++twice) {
    auto removed = test.set({{"key", ""}});
    ASSERT_TRUE(removed.ok) << removed.value;
    EXPECT_EQ(removed.value, nullptr);
    EXPECT_EQ(test.get().value, "") << "the empty key removes the entry, also when there is none";
  }
  // No entry matches any more, so the loop over object paths finds nothing and the result stays
  // empty.
  EXPECT_EQ(item_properties(service_for("round")), "");
}

TEST(AiKeyCommands, BadArgumentsChangeNothing) {
  AiKeyTest test(service_for("args"));
  ASSERT_TRUE(test.set({{"key", "AIza-kept"}}).ok);
  // A null key is reported like an absent one, while a value of another type is named in the
  // error.
  const std::pair<Json, std::string> cases[] = {
      {Json::object(), "invalid args `key` for command `set_ai_key`: missing required key key"},
      {{{"key", nullptr}}, "invalid args `key` for command `set_ai_key`: missing required key key"},
      {{{"key", 5}}, "invalid args `key` for command `set_ai_key`: invalid type: integer `5`, expected a string"},
  };
  for (const auto& [args, error] : cases) {
    auto answer = test.set(args);
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.value, error);
  }
  // A refused call must neither overwrite nor remove the stored key.
  EXPECT_EQ(test.get().value, "AIza-kept");
  // Removes the entry, so that the run leaves nothing behind in the keyring.
  ASSERT_TRUE(test.set({{"key", ""}}).ok);
}

// A fresh process for each: the session bus connection and the Secret Service proxy are
// set up once per process and then kept.
class AiKeyWithoutKeyring : public ::testing::Test {
 protected:
  // The "threadsafe" style starts the test binary again for the child instead of only forking, so
  // no bus connection made by an earlier test is inherited.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Ends the child with 0 only for a failed answer whose text begins with the prefix. _Exit skips
// destructors, so a keyring call still waiting cannot delay the end.
[[noreturn]] void exit_with(const Answer& answer, const std::string& expected_prefix) {
  // A string is taken as it is, because dump() would put quotes around it and the prefix would not
  // match.
  const std::string text = answer.value.is_string() ? answer.value.get<std::string>() : answer.value.dump();
  const bool matched = !answer.ok && text.starts_with(expected_prefix);
  std::fprintf(stderr, "%s: %s\n", matched ? "matched" : "unexpected", text.c_str());
  std::fflush(stderr);
  std::_Exit(matched ? 0 : 1);
}

TEST_F(AiKeyWithoutKeyring, NoSessionBusFailsWithItsCause) {
  // GLib falls back to a `bus` socket in XDG_RUNTIME_DIR and then to autolaunch, which needs a
  // DISPLAY. An empty runtime folder and both variables unset close each way, before the harness
  // is built.
  EXPECT_EXIT(
      {
        testing::TempDir runtime;
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
        ::unsetenv("DISPLAY");
        ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
        AiKeyTest test(service_for("nobus"), 2s);
        exit_with(test.get(), "Could not read the AI key from the system keyring: Cannot autolaunch D-Bus");
      },
      ::testing::ExitedWithCode(0), "matched");
}

TEST_F(AiKeyWithoutKeyring, SilentKeyringRunsOutOfTime) {
  // Exit code 2 tells a bus that could not listen from a wrong answer. The write is checked first;
  // if its text differs, the prefix "!" makes exit_with report it as unexpected.
  EXPECT_EXIT(
      {
        testing::TempDir folder;
        testing::SilentBus bus(folder.path() / "bus", 8);
        if (!bus.listening()) std::_Exit(2);
        AiKeyTest test(service_for("silent"), 500ms);
        const std::string out_of_time =
            "the keyring did not answer within 0.5 seconds; make sure it is running and unlocked";
        auto written = test.set({{"key", "AIza-never-stored"}});
        if (written.value != "Could not save the AI key in the system keyring: " + out_of_time) exit_with(written, "!");
        exit_with(test.get(), "Could not read the AI key from the system keyring: " + out_of_time);
      },
      ::testing::ExitedWithCode(0), "matched");
}

TEST_F(AiKeyWithoutKeyring, AHungKeyringHoldsNoWorkerOfThePool) {
  // With 8 hardware threads 9 reads wait; if the count is unknown (0), 3 do. The posted task must
  // run within 1 second, well inside the 3 second limit, and `answered` must still be 0, which
  // shows that it ran while the reads were waiting and not after they gave up.
  EXPECT_EXIT(
      {
        testing::TempDir folder;
        testing::SilentBus bus(folder.path() / "bus", 64);
        if (!bus.listening()) std::_Exit(2);
        AiKeyTest test(service_for("hung"), 3s);
        // More key reads waiting on the keyring than the pool has workers.
        const unsigned waiting = std::max(2u, std::thread::hardware_concurrency()) + 1;
        std::atomic<unsigned> answered{0};
        for (unsigned i = 0; i < waiting; ++i) test.get_async([&](bridge::CommandResult) { ++answered; });
        std::promise<void> ran;
        const auto posted = std::chrono::steady_clock::now();
        test.runtime().post([&] { ran.set_value(); });
        const bool prompt = ran.get_future().wait_for(1s) == std::future_status::ready;
        const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - posted);
        std::fprintf(stderr, "%s: other work waited %lld ms\n", prompt && answered == 0 ? "matched" : "unexpected",
                     static_cast<long long>(waited.count()));
        std::fflush(stderr);
        std::_Exit(prompt && answered == 0 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "matched");
}

}  // namespace
}  // namespace mirevo::store
