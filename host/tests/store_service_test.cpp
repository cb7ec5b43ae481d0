// The "store" command group over real files: arguments, loading, saving, resources and
// the store file's limits. One file because every case shares the service-and-folder
// harness; each behaviour keeps to its own block of tests.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <thread>

#include "store/store.hpp"
#include "data/store_file.hpp"
#include "store/store_service.hpp"
#include "store_harness.hpp"

namespace mirevo::store {
namespace {

using namespace std::chrono_literals;
using testing::Answer;
using testing::Host;
using bridge::Json;
using Clock = std::chrono::steady_clock;

constexpr const char* kFile = "lc-data.json";

// Every change the folder sees to the store file, through the kernel: a finished atomic
// save is one rename onto the name; an in-place write would show as a modification.
class FolderWatch {
 public:
  // The descriptor does not block, so a read with nothing waiting returns at once. Only this
  // folder is watched: saves into a subfolder are not seen.
  explicit FolderWatch(const std::filesystem::path& folder) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    // inotify needs an existing folder to watch, and a store that has not been saved yet may not
    // have made it.
    std::filesystem::create_directories(folder);
    inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO | IN_MODIFY | IN_CREATE);
  }
  // Closing the descriptor also removes its watch.
  ~FolderWatch() { ::close(fd_); }

  // Collects events until `quiet` passes without one or `limit` is reached.
  void collect(std::chrono::milliseconds quiet, std::chrono::milliseconds limit = 5000ms) {
    // Events queue in the kernel from construction on, so collect() can be called after the saves
    // it counts. The limit is tested between waits, so the last wait may run past it by up to
    // `quiet`.
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
      pollfd p{fd_, POLLIN, 0};
      // Zero means that the quiet time passed and a negative result is an error; both end the
      // collection.
      if (::poll(&p, 1, static_cast<int>(quiet.count())) <= 0) return;
      // The records are read in place through a cast pointer, so the buffer needs the alignment of
      // the event type.
      alignas(inotify_event) char buffer[4096];
      ssize_t got = ::read(fd_, buffer, sizeof buffer);
      const auto now = Clock::now();
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        // The name is padded with NULs and the view ends at the first one. The filter also drops
        // the temporary files that an atomic save creates in the same folder.
        if (event->len > 0 && std::string_view(event->name) == kFile) {
          if (event->mask & IN_MOVED_TO) saves.push_back(now);
          // A creation under the store's own name counts as in-place too: a save that goes by
          // rename makes the file under another name first.
          if (event->mask & (IN_MODIFY | IN_CREATE)) in_place_writes++;
        }
        // Records vary in size: `len` covers the name with its padding, so header plus `len` is
        // the distance to the next one.
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
  }

  // Holds the moments at which the renames were read, not when they happened; the tests use just
  // the count.
  std::vector<Clock::time_point> saves;
  int in_place_writes = 0;

 private:
  int fd_;
};

class StoreServiceTest : public ::testing::Test {
 protected:
  // Adds the "plugin:store|" prefix and goes through the service's public entry, so argument
  // checks and answer forms are tested along with the store itself.
  Answer call(const std::string& command, Json args = Json::object()) {
    return host_.call([this](bridge::Call c, bridge::Responder r) { service_.handle(std::move(c), std::move(r)); },
                      "plugin:store|" + command, std::move(args));
  }
  std::uint32_t load(const std::string& path = kFile) {
    auto answer = call("load", {{"path", path}});
    EXPECT_TRUE(answer.ok) << answer.value;
    // A failed load is recorded above and then yields 0, which lets the test run on instead of
    // throwing on an answer that is no number.
    return answer.ok ? answer.value.get<std::uint32_t>() : 0;
  }
  // For steps that must succeed: a refusal is reported with its command, and the answer is
  // returned for further checks.
  Json ok(const std::string& command, Json args) {
    auto answer = call(command, std::move(args));
    EXPECT_TRUE(answer.ok) << command << ": " << answer.value;
    return answer.value;
  }
  std::filesystem::path file() const { return host_.data_dir() / kFile; }
  Json on_disk() const { return Json::parse(testing::read_text(file())); }

  // The order matters: the service is built on the host's context, so the host must be declared
  // first, which also means that it is destroyed last. Each test gets a new pair.
  Host host_;
  StoreService service_{host_.ctx()};
};

// One store, driven through every command in turn; "$rid" stands for its resource id.
TEST_F(StoreServiceTest, CommandsAnswerAsSpecified) {
  struct Step {
    std::string command;
    Json args;
    bool ok;
    Json answer;
  };
  const std::string refused = "` is refused: it must name a file inside the app data folder, as a relative path without `..`";
  // The steps share one store, so each row relies on the rows before it. After the save,
  // lc-progress is deleted and "a" is set in memory alone, so the reload gives both keys: one from
  // the file, one kept. The refused calls come after "a" is set once more, and the final length of
  // 1 shows that none of them changed the store.
  const Step steps[] = {
      {"load", {{"path", "lc-data.json"}}, true, "$rid"},
      {"load", {{"path", "./lc-data.json"}, {"options", Json::object()}}, true, "$rid"},
      {"get_store", {{"path", "lc-data.json"}}, true, "$rid"},
      {"get_store", {{"path", "other.json"}}, true, nullptr},
      {"get", {{"rid", "$rid"}, {"key", "lc-progress"}}, true, Json::array({nullptr, false})},
      {"set", {{"rid", "$rid"}, {"key", "lc-progress"}, {"value", {{"1", {{"id", 1}}}}}}, true, nullptr},
      {"set", {{"rid", "$rid"}, {"key", "nothing"}, {"value", nullptr}}, true, nullptr},
      {"get", {{"rid", "$rid"}, {"key", "lc-progress"}}, true, Json::array({{{"1", {{"id", 1}}}}, true})},
      {"get", {{"rid", "$rid"}, {"key", "nothing"}}, true, Json::array({nullptr, true})},
      {"has", {{"rid", "$rid"}, {"key", "nothing"}}, true, true},
      {"has", {{"rid", "$rid"}, {"key", "never"}}, true, false},
      {"keys", {{"rid", "$rid"}}, true, Json::array({"lc-progress", "nothing"})},
      {"values", {{"rid", "$rid"}}, true, Json::array({{{"1", {{"id", 1}}}}, nullptr})},
      {"entries", {{"rid", "$rid"}}, true, Json::array({Json::array({"lc-progress", {{"1", {{"id", 1}}}}}), Json::array({"nothing", nullptr})})},
      {"length", {{"rid", "$rid"}}, true, 2},
      {"delete", {{"rid", "$rid"}, {"key", "nothing"}}, true, true},
      {"delete", {{"rid", "$rid"}, {"key", "nothing"}}, true, false},
      {"save", {{"rid", "$rid"}}, true, nullptr},
      {"delete", {{"rid", "$rid"}, {"key", "lc-progress"}}, true, true},
      {"set", {{"rid", "$rid"}, {"key", "a"}, {"value", 1}}, true, nullptr},
      {"reload", {{"rid", "$rid"}}, true, nullptr},
      {"keys", {{"rid", "$rid"}}, true, Json::array({"a", "lc-progress"})},
      {"clear", {{"rid", "$rid"}}, true, nullptr},
      {"length", {{"rid", "$rid"}}, true, 0},
      {"set", {{"rid", "$rid"}, {"key", "a"}, {"value", 1}}, true, nullptr},
      {"reset", {{"rid", "$rid"}}, true, nullptr},
      {"keys", {{"rid", "$rid"}}, true, Json::array()},
      {"set", {{"rid", "$rid"}, {"key", "a"}, {"value", 1}}, true, nullptr},
      // Bad input: each has its text and changes nothing.
      {"get", {{"rid", 12345}, {"key", "a"}}, false, "The resource id 12345 is invalid."},
      {"set", {{"rid", "$rid"}, {"value", 1}}, false, "invalid args `key` for command `plugin:store|set`: missing required key key"},
      {"set", {{"rid", "$rid"}, {"key", 5}, {"value", 1}}, false,
       "invalid args `key` for command `plugin:store|set`: invalid type: integer `5`, expected a string"},
      {"set", {{"rid", "$rid"}, {"key", "a"}}, false, "invalid args `value` for command `plugin:store|set`: missing required key value"},
      {"get", {{"rid", "x"}, {"key", "a"}}, false,
       "invalid args `rid` for command `plugin:store|get`: invalid type: string \"x\", expected an unsigned integer"},
      {"length", Json::object(), false, "invalid args `rid` for command `plugin:store|length`: missing required key rid"},
      {"reload", {{"rid", "$rid"}, {"ignoreDefaults", "yes"}}, false,
       "invalid args `ignoreDefaults` for command `plugin:store|reload`: invalid type: string \"yes\", expected a boolean"},
      {"load", Json::object(), false, "invalid args `path` for command `plugin:store|load`: missing required key path"},
      {"load", {{"path", "lc-data.json"}, {"options", 3}}, false,
       "invalid args `options` for command `plugin:store|load`: invalid type: integer `3`, expected an object"},
      {"load", {{"path", "../lc-data.json"}}, false, "store path `../lc-data.json" + refused},
      {"load", {{"path", "/etc/passwd"}}, false, "store path `/etc/passwd" + refused},
      {"get_store", {{"path", "/tmp/x.json"}}, false, "store path `/tmp/x.json" + refused},
      {"frobnicate", {{"rid", "$rid"}}, false, "Command plugin:store|frobnicate not found"},
      {"length", {{"rid", "$rid"}}, true, 1},
  };
  // The id is not known until the first load has answered, so rows name it by a placeholder that
  // is filled in at the time of the call.
  std::optional<std::uint32_t> rid;
  auto fill = [&rid](Json value) {
    // A lambda cannot name itself, so the walk is held in a std::function, which lets it descend
    // into nested arrays and objects.
    std::function<void(Json&)> walk = [&](Json& v) {
      if (v == "$rid") v = rid ? Json(*rid) : Json(nullptr);
      if (v.is_structured()) {
        for (auto& child : v) walk(child);
      }
    };
    walk(value);
    return value;
  };
  for (const auto& step : steps) {
    auto answer = call(step.command, fill(step.args));
    // The id is taken before the expected answer is filled in, so the first load is compared with
    // its own id. The second load and get_store then have to give that same id.
    if (!rid && step.command == "load" && answer.ok) rid = answer.value.get<std::uint32_t>();
    EXPECT_EQ(answer.ok, step.ok) << step.command << " " << step.args << " -> " << answer.value;
    EXPECT_EQ(answer.value, fill(step.answer)) << step.command << " " << step.args;
  }
}

TEST(StoreServiceNoDataFolder, AnswersUnknownPath) {
  // The empty path is passed as a present value; leaving the argument out would select the default
  // data folder instead.
  Host host{std::filesystem::path()};
  StoreService service{host.ctx()};
  auto handler = [&](bridge::Call c, bridge::Responder r) { service.handle(std::move(c), std::move(r)); };
  for (const char* command : {"plugin:store|load", "plugin:store|get_store"}) {
    auto answer = host.call(handler, command, {{"path", kFile}});
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.value, "unknown path") << command;
  }
}

TEST_F(StoreServiceTest, ChangesSendEventsInTheOrderTheyHappen) {
  const auto rid = load();
  ok("set", {{"rid", rid}, {"key", "a"}, {"value", {1, 2}}});
  ok("set", {{"rid", rid}, {"key", "b"}, {"value", "x"}});
  ok("delete", {{"rid", rid}, {"key", "a"}});
  ok("delete", {{"rid", rid}, {"key", "a"}});  // removed nothing: no event
  ok("set", {{"rid", rid}, {"key", "c"}, {"value", true}});
  // Clear sends one event for each key it removes, in key order: b, then c, both with a null value
  // and exists false.
  ok("clear", {{"rid", rid}});
  ok("save", {{"rid", rid}});
  ok("reload", {{"rid", rid}, {"ignoreDefaults", true}});  // neither sends an event
  const std::string path = file().string();
  auto change = [&](const char* key, Json value, bool exists) {
    return Json{{"path", path}, {"resourceId", rid}, {"key", key}, {"value", std::move(value)}, {"exists", exists}};
  };
  const Json expected[] = {
      change("a", {1, 2}, true), change("b", "x", true),   change("a", nullptr, false),
      change("c", true, true),   change("b", nullptr, false), change("c", nullptr, false),
  };
  const auto events = host_.events();
  // Must stop the test on a mismatch, since the loop below indexes both lists up to the same
  // count.
  ASSERT_EQ(events.size(), std::size(expected));
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].name, "store://change");
    EXPECT_EQ(events[i].payload, expected[i]) << i;
    EXPECT_EQ(events[i].target, Json({{"kind", "Any"}}));
  }
}

// Holds on a machine of any speed: the file is written no earlier than the delay after the
// last change began (its modification time says when), and it is written once whenever each
// change arrived well inside the delay of the one before, which the test measures rather
// than assumes.
TEST_F(StoreServiceTest, ABurstOfChangesIsWrittenOnceAfterTheLast) {
  const auto rid = load();
  FolderWatch watch(host_.data_dir());
  // Two clocks are kept on purpose: system time can be compared with the file's modification time,
  // while steady time measures the gaps and cannot jump.
  std::vector<std::chrono::system_clock::time_point> began;
  std::vector<Clock::time_point> began_steady, answered_steady;
  for (const auto& [key, value] : {std::pair{"a", 1}, {"b", 2}, {"c", 3}}) {
    if (!began.empty()) std::this_thread::sleep_for(30ms);
    began.push_back(std::chrono::system_clock::now());
    began_steady.push_back(Clock::now());
    ok("set", {{"rid", rid}, {"key", key}, {"value", value}});
    answered_steady.push_back(Clock::now());
  }
  const Json all{{"a", 1}, {"b", 2}, {"c", 3}};
  // Polls instead of sleeping for a fixed time; the ten seconds only bound a failing run.
  const auto give_up = Clock::now() + 10s;
  while (!(std::filesystem::exists(file()) && on_disk() == all) && Clock::now() < give_up) std::this_thread::sleep_for(10ms);
  ASSERT_EQ(on_disk(), all);

  // The modification time comes from the kernel's coarse clock, at most one tick behind.
  struct stat info {};
  ASSERT_EQ(::stat(file().c_str(), &info), 0);
  const auto written = std::chrono::system_clock::time_point(std::chrono::seconds(info.st_mtim.tv_sec) +
                                                             std::chrono::nanoseconds(info.st_mtim.tv_nsec));
  // The 10 ms of slack covers the coarse file clock, which may put the write slightly before the
  // moment it really happened.
  EXPECT_GE(written - began.back(), kAutoSaveDelay - 10ms) << "written before the delay after the last change ran out";

  bool kept_up = true;
  // The span from the start of one change to the answer to the next is the longest gap there can
  // have been between them. If it is below the delay, the timer had no chance to run out in
  // between.
  for (std::size_t i = 1; i < began_steady.size(); ++i) kept_up &= answered_steady[i] - began_steady[i - 1] < kAutoSaveDelay;
  // Waits past the first save, so that a second one from a timer that was not restarted would
  // still be counted.
  watch.collect(300ms);
  if (kept_up) {
    EXPECT_EQ(watch.saves.size(), 1u);
  } else {
    std::cout << "the machine was too slow to keep the changes inside the delay; save count not checked\n";
  }
  EXPECT_GE(watch.saves.size(), 1u);
  EXPECT_EQ(watch.in_place_writes, 0);
}

TEST_F(StoreServiceTest, SaveWritesAtOnceAndCancelsThePendingAutoSave) {
  const auto rid = load();
  FolderWatch watch(host_.data_dir());
  ok("set", {{"rid", rid}, {"key", "a"}, {"value", 1}});
  ok("save", {{"rid", rid}});
  // Read with no wait in between: the save command must not answer before the file is in place.
  EXPECT_EQ(on_disk(), Json({{"a", 1}}));
  // Keeps listening after the explicit save; an auto-save left pending by the set would show up as
  // a second rename.
  watch.collect(400ms);
  EXPECT_EQ(watch.saves.size(), 1u);
}

TEST_F(StoreServiceTest, ExitSavesEveryOpenStore) {
  const auto first = load();
  // This store lives in a subfolder that the watch does not see, so the save count below belongs
  // to the first store alone.
  const auto second = load("sub/second.json");
  FolderWatch watch(host_.data_dir());
  ok("set", {{"rid", first}, {"key", "a"}, {"value", 1}});
  ok("set", {{"rid", second}, {"key", "b"}, {"value", 2}});
  // Runs the hooks while both auto-saves are still pending, and the files are read straight after,
  // so the hook must write before it returns.
  host_.exit_hooks().run();
  EXPECT_EQ(on_disk(), Json({{"a", 1}}));
  EXPECT_EQ(Json::parse(testing::read_text(host_.data_dir() / "sub/second.json")), Json({{"b", 2}}));
  watch.collect(400ms);
  EXPECT_EQ(watch.saves.size(), 1u) << "the pending auto-save was cancelled";
}

TEST_F(StoreServiceTest, ClosingFlushesThePendingAutoSaveAndUnregisters) {
  const auto rid = load();
  ok("set", {{"rid", rid}, {"key", "a"}, {"value", 1}});
  // No save was asked for, so the change exists in memory and as a pending auto-save; closing must
  // write it before the store goes away.
  ASSERT_TRUE(host_.resources().close(rid, "main", "main"));
  EXPECT_EQ(on_disk(), Json({{"a", 1}}));
  // The path must be forgotten together with the id; otherwise a later load would hand out an id
  // that no longer works.
  EXPECT_EQ(ok("get_store", {{"path", kFile}}), Json(nullptr));
  EXPECT_EQ(call("get", {{"rid", rid}, {"key", "a"}}).value, "The resource id " + std::to_string(rid) + " is invalid.");
  // The store is read from the file again, which proves that the flushed value is complete.
  const auto reopened = load();
  EXPECT_EQ(ok("get", {{"rid", reopened}, {"key", "a"}}), Json::array({1, true}));
}

TEST_F(StoreServiceTest, ConcurrentLoadsOpenOneStore) {
  testing::write_text(file(), R"({"a": 1})");
  std::vector<std::thread> threads;
  // Sized before the threads start, so the references they hold stay valid, and each thread writes
  // to its own element.
  std::vector<std::uint32_t> ids(8);
  for (auto& id : ids) threads.emplace_back([this, &id] { id = load(); });
  for (auto& thread : threads) thread.join();
  for (auto id : ids) EXPECT_EQ(id, ids[0]);
  // A later load does not read the file again.
  testing::write_text(file(), R"({"a": 2})");
  // The file now says 2, but the open store still answers 1: memory is what counts until a reload
  // is asked for.
  EXPECT_EQ(ok("get", {{"rid", load()}, {"key", "a"}}), Json::array({1, true}));
}

TEST_F(StoreServiceTest, ReloadMergesOrReplaces) {
  const auto rid = load();
  ok("set", {{"rid", rid}, {"key", "a"}, {"value", 0}});
  ok("set", {{"rid", rid}, {"key", "b"}, {"value", 0}});
  // Nothing has been saved yet, so there is no file to read; the system's own error text is passed
  // on.
  auto missing = call("reload", {{"rid", rid}});
  EXPECT_EQ(missing.value, "No such file or directory");
  testing::write_text(file(), R"({"a": 1, "c": 3})");
  // The file wins where both have a key (a goes from 0 to 1), adds what is new (c) and leaves what
  // only memory has (b).
  ok("reload", {{"rid", rid}});
  EXPECT_EQ(ok("entries", {{"rid", rid}}), Json::parse(R"([["a",1],["b",0],["c",3]])"));
  // With ignoreDefaults the contents are replaced by the file's, so b is gone.
  ok("reload", {{"rid", rid}, {"ignoreDefaults", true}});
  EXPECT_EQ(ok("entries", {{"rid", rid}}), Json::parse(R"([["a",1],["c",3]])"));
  testing::write_text(file(), "[1]");
  // The replacing form is the risky one here: if it cleared the store before parsing, a bad file
  // would empty it. The length of 2 shows that a and c are still there.
  auto unreadable = call("reload", {{"rid", rid}, {"ignoreDefaults", true}});
  EXPECT_FALSE(unreadable.ok);
  EXPECT_EQ(unreadable.value, "Failed to deserialize store. expected an object at the top level, found array");
  EXPECT_EQ(ok("length", {{"rid", rid}}), 2) << "a failed reload changes nothing";
}

TEST(StoreServiceFiles, UnreadableFileIsKeptAsideAndThePagesAreTold) {
  // Three ways to be unreadable: cut off in the middle, valid JSON of the wrong kind, and empty.
  // Each gets a host of its own so that files and events do not mix.
  for (const std::string text : {"{\"lc-progress\": {\"1\": ", "[\"an array\"]", ""}) {
    Host host;
    StoreService service(host.ctx());
    auto handler = [&](bridge::Call c, bridge::Responder r) { service.handle(std::move(c), std::move(r)); };
    const auto path = host.data_dir() / kFile;
    testing::write_text(path, text);
    auto loaded = host.call(handler, "plugin:store|load", {{"path", kFile}});
    // The load itself succeeds with an empty store; the trouble is told through the status event
    // instead.
    ASSERT_TRUE(loaded.ok);
    const auto rid = loaded.value.get<std::uint32_t>();
    EXPECT_EQ(host.call(handler, "plugin:store|length", {{"rid", rid}}).value, 0) << text;
    EXPECT_FALSE(std::filesystem::exists(path)) << "opening moves the file aside, so the pages can name it";
    const auto status = host.payloads(kStatusEvent);
    ASSERT_EQ(status.size(), 1u) << text;
    EXPECT_EQ(status[0]["path"], path.string());
    EXPECT_EQ(status[0]["saveError"], nullptr);
    EXPECT_FALSE(status[0]["unreadable"]["cause"].get<std::string>().empty());
    const std::string kept = status[0]["unreadable"]["keptAside"];
    EXPECT_TRUE(kept.starts_with(path.string() + ".unreadable-")) << kept;
    // The moved file must hold the original bytes, since it is the one copy of what the user had.
    EXPECT_EQ(testing::read_text(kept), text);
    host.call(handler, "plugin:store|set", {{"rid", rid}, {"key", "k"}, {"value", 1}});
    EXPECT_TRUE(host.call(handler, "plugin:store|save", {{"rid", rid}}).ok);
    host.call(handler, "plugin:store|save", {{"rid", rid}});  // a second save moves nothing more

    std::vector<std::string> aside;
    for (const auto& entry : std::filesystem::directory_iterator(host.data_dir())) {
      const auto name = entry.path().filename().string();
      if (name != kFile && name != "backups") aside.push_back(name);  // backups: the daily copy
    }
    // Still one file after two saves: the move belongs to the unreadable file, not to each save,
    // and the new store file is not moved in turn.
    ASSERT_EQ(aside.size(), 1u) << text;
    EXPECT_TRUE(aside[0].starts_with("lc-data.json.unreadable-")) << aside[0];
    EXPECT_EQ(testing::read_text(host.data_dir() / aside[0]), text);
    EXPECT_EQ(testing::read_text(path), "{\n  \"k\": 1\n}");
  }
}

TEST_F(StoreServiceTest, SavesReplaceTheFileWholeAndKeepItsAccessBits) {
  testing::write_text(file(), R"({"old": true})");
  ::chmod(file().c_str(), 0600);
  // Loaded after the access bits were set, so the store starts from a file with the contents and
  // mode under test.
  const auto rid = load();
  FolderWatch watch(host_.data_dir());
  for (int i = 0; i < 3; ++i) {
    ok("set", {{"rid", rid}, {"key", "n"}, {"value", i}});
    ok("save", {{"rid", rid}});
  }
  watch.collect(300ms);
  // Three saves give three renames, each putting a whole new file in place.
  EXPECT_EQ(watch.saves.size(), 3u);
  EXPECT_EQ(watch.in_place_writes, 0) << "the store file itself is never written in place";
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(host_.data_dir())) {
    if (entry.path().filename() != "backups") names.push_back(entry.path().filename().string());  // the daily copy
  }
  EXPECT_EQ(names, std::vector<std::string>{kFile}) << "no temporary file is left";
  struct stat info {};
  ASSERT_EQ(::stat(file().c_str(), &info), 0);
  // A rename brings in a new file with its own mode, so the save has to carry 0600 over; otherwise
  // others might be able to read it after the first save.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(on_disk(), Json({{"n", 2}, {"old", true}}));
}

TEST_F(StoreServiceTest, FirstSaveCreatesTheFolderChainAndFailuresAreReported) {
  const auto rid = load("deep/er/s.json");
  ok("set", {{"rid", rid}, {"key", "a"}, {"value", "é"}});
  ok("save", {{"rid", rid}});
  EXPECT_EQ(testing::read_text(host_.data_dir() / "deep/er/s.json"), "{\n  \"a\": \"é\"\n}");

  testing::write_text(host_.data_dir() / "blocker", "a file where a folder should be");
  // Loading works although the parent is a plain file, because a store that does not exist yet
  // simply starts empty; the obstacle shows when the save has to make the folder.
  const auto blocked = load("blocker/s.json");
  ok("set", {{"rid", blocked}, {"key", "a"}, {"value", 1}});
  auto failed = call("save", {{"rid", blocked}});
  EXPECT_FALSE(failed.ok);
  EXPECT_EQ(failed.value, "Not a directory");
  EXPECT_EQ(ok("get", {{"rid", blocked}, {"key", "a"}}), Json::array({1, true})) << "nothing lost in memory";
}

TEST(StoreServiceFiles, AnUnreadableFileThatCannotBeMovedYetIsMovedBeforeTheFirstSave) {
  // The test depends on a folder without write permission stopping a rename, which does not hold
  // for root.
  if (::geteuid() == 0) GTEST_SKIP() << "root renames in read-only folders";
  Host host;
  StoreService service(host.ctx());
  auto handler = [&](bridge::Call c, bridge::Responder r) { service.handle(std::move(c), std::move(r)); };
  const auto path = host.data_dir() / kFile;
  testing::write_text(path, "{broken");
  ::chmod(host.data_dir().c_str(), 0555);
  const auto rid = host.call(handler, "plugin:store|load", {{"path", kFile}}).value.get<std::uint32_t>();
  // The pages learn about the bad file at once, with a null keptAside because the read-only folder
  // did not allow the move.
  EXPECT_EQ(host.payloads(kStatusEvent).at(0)["unreadable"]["keptAside"], nullptr);
  host.call(handler, "plugin:store|set", {{"rid", rid}, {"key", "k"}, {"value", 1}});
  // The save has to fail here: going on would need the old file out of the way first.
  EXPECT_FALSE(host.call(handler, "plugin:store|save", {{"rid", rid}}).ok);
  EXPECT_EQ(testing::read_text(path), "{broken") << "never replaced before it is kept aside";
  ::chmod(host.data_dir().c_str(), 0755);
  // With the folder writable again, this save first moves the broken file and then writes. The
  // latest status names the place it went to.
  EXPECT_TRUE(host.call(handler, "plugin:store|save", {{"rid", rid}}).ok);
  const auto last = host.payloads(kStatusEvent).back();
  EXPECT_EQ(last["saveError"], nullptr);
  EXPECT_EQ(testing::read_text(last["unreadable"]["keptAside"].get<std::string>()), "{broken");
}

TEST_F(StoreServiceTest, StaleTemporaryFilesOfAnInterruptedSaveGoWhenTheStoreOpens) {
  testing::write_text(file(), R"({"a": 1})");
  // The names follow one pattern: a dot, the store's name, sixteen hex digits and ".tmp". Anything
  // else in the folder, such as notes.txt, must be left alone.
  testing::write_text(host_.data_dir() / ".lc-data.json.00112233445566ff.tmp", "{\"a\"");
  testing::write_text(host_.data_dir() / ".lc-data.json.0011223344556677.tmp", "");
  testing::write_text(host_.data_dir() / "notes.txt", "mine");
  const auto rid = load();
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(host_.data_dir())) {
    names.push_back(entry.path().filename().string());
  }
  // A folder is listed in no fixed order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{kFile, "notes.txt"}));
  EXPECT_EQ(ok("get", {{"rid", rid}, {"key", "a"}}), Json::array({1, true}));
}

TEST_F(StoreServiceTest, ASetThatRacesACloseStillReachesTheFile) {
  const auto rid = load();
  // A set that found the store before the close and changes it after.
  auto store = host_.resources().webview("main").get_as<Store>(rid);
  ASSERT_TRUE(store);
  // Closing removes the id, but the handle taken above keeps the store object alive, just as a
  // command still running would.
  ASSERT_TRUE(host_.resources().close(rid, "main", "main"));
  store->set("late", 1);
  // Dropping the last handle must write the late change before it returns, for the file is read on
  // the next line without a wait.
  store.reset();  // the command has answered; nothing else holds the store
  EXPECT_EQ(on_disk(), Json({{"late", 1}})) << "the change acknowledged after the close is written";
}

TEST_F(StoreServiceTest, AFailedAutoSaveIsLoggedToldToThePagesAndTriedAgain) {
  testing::write_text(host_.data_dir() / "blocker", "a file where a folder should be");
  const auto rid = load("blocker/s.json");
  ::testing::internal::CaptureStderr();
  ok("set", {{"rid", rid}, {"key", "a"}, {"value", 1}});
  // The delay has to pass before the auto-save starts; the extra 400 ms give it time to fail and
  // report.
  std::this_thread::sleep_for(kAutoSaveDelay + 400ms);
  const std::string logged = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(logged.find("failed to save store " + (host_.data_dir() / "blocker/s.json").string()), std::string::npos)
      << logged;
  auto status = host_.payloads(kStatusEvent);
  ASSERT_EQ(status.size(), 1u);
  EXPECT_EQ(status[0]["saveError"], "Not a directory");
  EXPECT_EQ(status[0]["unreadable"], nullptr);

  // A second failure with the same error says nothing new.
  ok("set", {{"rid", rid}, {"key", "a"}, {"value", 2}});
  // An explicit save meets the same obstacle and answers with a failure, but the status event is
  // sent when the state changes and not for each attempt, so the count stays at 1.
  EXPECT_FALSE(call("save", {{"rid", rid}}).ok);
  EXPECT_EQ(host_.payloads(kStatusEvent).size(), 1u);

  // With the plain file gone, the folder of that name can be made and saving works again.
  std::filesystem::remove(host_.data_dir() / "blocker");
  ok("set", {{"rid", rid}, {"key", "b"}, {"value", 3}});
  std::this_thread::sleep_for(kAutoSaveDelay + 400ms);
  status = host_.payloads(kStatusEvent);
  ASSERT_EQ(status.size(), 2u);
  EXPECT_EQ(status[1]["saveError"], nullptr) << "the next change's auto-save succeeded";
  // The 2 was set while saving was impossible; it was kept in memory and goes out with the next
  // change.
  EXPECT_EQ(Json::parse(testing::read_text(host_.data_dir() / "blocker/s.json")), Json({{"a", 2}, {"b", 3}}));
}

TEST_F(StoreServiceTest, AStoreNeverGrowsPastWhatItCanReadBackAndLaterSavesStillWork) {
  const auto rid = load();
  ok("set", {{"rid", rid}, {"key", "lc-progress"}, {"value", Json::object()}});
  ok("save", {{"rid", rid}});
  // The good file is remembered here, to be compared after the refused save.
  const std::string before = testing::read_text(file());

  // A value that would take the file past the limit: refused with its reason, the file kept.
  ok("set", {{"rid", rid}, {"key", "huge"}, {"value", std::string(data::kStoreFileLimit, 'x')}});
  auto refused = call("save", {{"rid", rid}});
  ASSERT_FALSE(refused.ok);
  // The value alone fills the 64 MiB limit, so its quotes, its key and the other member push the
  // file just over, and the size is rounded up to 65.
  EXPECT_TRUE(refused.value.get<std::string>().starts_with("The data would take 65 MiB on disk, more than the 64 MiB"))
      << refused.value;
  EXPECT_EQ(testing::read_text(file()), before);
  EXPECT_EQ(host_.payloads(kStatusEvent).back()["saveError"], refused.value) << "the pages are told";
  // The page takes its change back (as the value routing does): the next save goes through.
  ASSERT_TRUE(call("delete", {{"rid", rid}, {"key", "huge"}}).ok);
  // An ordinary change after the large one is taken back: the refusal must leave no state behind
  // that would stop later saves.
  ok("set", {{"rid", rid}, {"key", "lc-settings"}, {"value", {{"geminiApiKey", ""}}}});
  ok("save", {{"rid", rid}});
  EXPECT_EQ(on_disk()["lc-settings"], Json({{"geminiApiKey", ""}}));

  // A copy that would take the store past the limit is not merged, so it cannot block saves.
  const Json theirs = {{"lc-settings", {{"huge", std::string(data::kStoreFileLimit, 'y')}}}};
  // The size has to be checked before the merge changes memory. If it were left to the save, every
  // later save would fail over data the user never entered here.
  auto merged = service_.merge_in(file(), theirs);
  ASSERT_FALSE(merged);
  EXPECT_TRUE(merged.error().starts_with("The data would take")) << merged.error();
  ok("set", {{"rid", rid}, {"key", "lc-progress"}, {"value", {{"1", {{"id", 1}}}}}});
  ok("save", {{"rid", rid}});
  EXPECT_EQ(on_disk()["lc-progress"], Json({{"1", {{"id", 1}}}}));
  // The refused copy must leave no trace, neither in memory nor in the file written just now.
  EXPECT_FALSE(on_disk()["lc-settings"].contains("huge"));
}

TEST_F(StoreServiceTest, AStoreFileThatNeverEndsIsNotWaitedOn) {
  // Unlike the write_text helper, mkfifo does not make the folder, and no store has been opened
  // yet to do so.
  std::filesystem::create_directories(file().parent_path());
  // A FIFO with no writer: a plain open for reading would wait for one.
  ASSERT_EQ(::mkfifo(file().c_str(), 0600), 0);
  const auto rid = load();  // would block for ever on the open if it waited for a writer
  // Kept aside like any unreadable file, and the pages are told why.
  auto status = host_.payloads(kStatusEvent);
  ASSERT_FALSE(status.empty());
  EXPECT_EQ(status.back()["unreadable"]["cause"], "it is not a regular file");
  ok("set", {{"rid", rid}, {"key", "a"}, {"value", 1}});
  ok("save", {{"rid", rid}});
  // The FIFO was moved aside, so the save puts a regular file under the name instead of writing
  // into the pipe.
  EXPECT_TRUE(std::filesystem::is_regular_file(file()));
  EXPECT_EQ(on_disk(), Json({{"a", 1}}));
}

TEST_F(StoreServiceTest, APathTooLongForTheFilesystemIsRefusedAtLoad) {
  // With ".json" this makes 255 bytes, the usual limit for one name on Linux, yet it is refused: a
  // temporary name of the form used above adds 22 more. The name accepted at the end has 205, or
  // 227 with the addition.
  const std::string long_name(250, 'n');
  // Here the file name is short and the folder is too long, so each part of the path has to be
  // checked, not just the last.
  const std::string long_folder = std::string(300, 'f') + "/s.json";
  for (const auto& path : {long_name + ".json", long_folder}) {
    auto refused = call("load", {{"path", path}});
    ASSERT_FALSE(refused.ok) << path.size();
    const std::string text = refused.value;
    EXPECT_TRUE(text.starts_with("store path `")) << text;
    EXPECT_NE(text.find("is too long for the file system"), std::string::npos) << text;
    EXPECT_LT(text.size(), 400u) << "the path is not echoed whole";
  }
  EXPECT_TRUE(call("load", {{"path", std::string(200, 'o') + ".json"}}).ok) << "a long name that fits is fine";
}

}  // namespace
}  // namespace mirevo::store
