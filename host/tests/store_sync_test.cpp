// The store file in a folder shared by a sync program: what a change on disk leads to,
// the sync program's conflict copies, and moving the data folder. One file because the
// three share the watched-folder fixture.
#include <gtest/gtest.h>

#include <thread>

#include "data/conflict_copies.hpp"
#include "data/data_folder.hpp"
#include "data/outside_change.hpp"
#include "data/store_format.hpp"
#include "store/store_service.hpp"
#include "store/store_sync.hpp"
#include "core/file_io.hpp"
#include "store_harness.hpp"

namespace mirevo {
namespace {

namespace fs = std::filesystem;
using data::OutsideChange;
using testing::Answer;
using testing::Host;
using testing::Json;
using testing::write_text;

TEST(OutsideChange, DecisionTable) {
  struct Case {
    const char* name;
    std::optional<std::string> on_disk;
    bool readable, local_changes;
    OutsideChange want;
  };
  const std::string known = "{\"a\": 1}";
  const Case cases[] = {
      {"the host's own save (same text)", known, true, false, OutsideChange::ignore},
      {"the host's own save, with changes since", known, true, true, OutsideChange::ignore},
      {"the file is gone (mid-rename)", std::nullopt, false, true, OutsideChange::ignore},
      {"new text that is no tracker", "{\"a\":", false, false, OutsideChange::ignore},
      {"new text that is no tracker, changes here", "{\"a\":", false, true, OutsideChange::ignore},
      {"another machine's file, nothing here since", "{\"b\": 1}", true, false, OutsideChange::reload},
      {"another machine's file and changes here", "{\"b\": 1}", true, true, OutsideChange::merge},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(data::decide_outside_change(known, c.on_disk, c.readable, c.local_changes), c.want) << c.name;
  }
}

TEST(ConflictCopies, NamesTable) {
  struct Case {
    const char* candidate;
    bool copy;
  };
  const Case cases[] = {
      {"lc-data (conflicted copy 2026-03-02).json", true},
      {"lc-data (Ann's conflicted copy 2026-03-02).json", true},
      {"lc-data.sync-conflict-20260302-101010-ABCDEFG.json", true},
      {"lc-data (1).json", true},
      {"lc-data (12).json", true},
      {"lc-data.json", false},
      {"lc-data (copy).json", false},
      {"lc-data ().json", false},
      {"lc-data.sync-conflict-.json", false},
      {"lc-data (1).json.tmp", false},
      {".lc-data.json.0123456789abcdef.tmp", false},
      {"other (1).json", false},
      {"lc-data-2026-03-02.json", false},
  };
  for (const auto& c : cases) EXPECT_EQ(data::is_conflict_copy("lc-data.json", c.candidate), c.copy) << c.candidate;
}

TEST(ConflictCopies, SetAsideNeverReplacesAnEarlierOne) {
  testing::TempDir temp;
  const fs::path copy = temp.path() / "lc-data (1).json";
  write_text(copy, "first");
  ASSERT_TRUE(data::set_conflict_copy_aside(copy));
  write_text(copy, "second");
  auto aside = data::set_conflict_copy_aside(copy);
  ASSERT_TRUE(aside) << aside.error();
  EXPECT_EQ(aside->filename(), "lc-data (1)-2.json");
  EXPECT_EQ(testing::read_text(temp.path() / "merged-copies" / "lc-data (1).json"), "first");
  EXPECT_EQ(testing::read_text(*aside), "second");
  EXPECT_FALSE(fs::exists(copy));
}

// A progress record with reviews on the given days of March.
Json record(int id, std::initializer_list<int> days) {
  Json history = Json::array();
  std::string last;
  for (int day : days) {
    last = "2026-03-" + std::string(day < 10 ? "0" : "") + std::to_string(day) + "T09:00:00.000Z";
    history.push_back({{"date", last}, {"rating", "Medium"}, {"nextInterval", 3}});
  }
  return {{"id", id}, {"status", "reviewing"}, {"notes", ""}, {"solvedAt", history.front()["date"]},
          {"nextReviewDate", last}, {"interval", 3}, {"reviewHistory", history}};
}

constexpr store::SyncTimes kShortTimes{std::chrono::milliseconds(100), std::chrono::milliseconds(1500),
                                       std::chrono::hours(1)};

Json tracker(Json progress) { return {{"lc-progress", std::move(progress)}, {"lc-settings", {{"geminiApiKey", ""}}}}; }

// The days of March reviewed per question, as the contents hold them.
std::map<std::string, std::vector<std::string>> reviews(const Json& contents) {
  std::map<std::string, std::vector<std::string>> days;
  for (const auto& [id, rec] : contents["lc-progress"].items()) {
    for (const auto& entry : rec["reviewHistory"]) days[id].push_back(entry["date"].get<std::string>().substr(8, 2));
  }
  return days;
}

class StoreSyncTest : public ::testing::Test {
 protected:
  Answer call(const std::string& command, Json args) {
    return host_.call([this](bridge::Call c, bridge::Responder r) { service_.handle(std::move(c), std::move(r)); },
                      "plugin:store|" + command, std::move(args));
  }
  std::uint32_t open_with(const Json& contents) {
    write_text(file(), contents.dump());
    auto answer = call("load", {{"path", "lc-data.json"}});
    EXPECT_TRUE(answer.ok) << answer.value;
    return answer.value.get<std::uint32_t>();
  }
  void set_here(std::uint32_t rid, const Json& progress) {
    EXPECT_TRUE(call("set", {{"rid", rid}, {"key", "lc-progress"}, {"value", progress}}).ok);
    EXPECT_TRUE(call("save", {{"rid", rid}}).ok);
  }
  Json in_memory(std::uint32_t rid) {
    auto answer = call("entries", {{"rid", rid}});
    Json contents = Json::object();
    for (const auto& entry : answer.value) contents[entry[0].get<std::string>()] = entry[1];
    return contents;
  }
  // What a sync program does: the other machine's file replaces this one by a rename.
  void sync_in(const Json& contents) {
    write_text(host_.temp() / "incoming.json", contents.dump());
    fs::rename(host_.temp() / "incoming.json", file());
  }
  fs::path file() const { return host_.data_dir() / "lc-data.json"; }
  // Looks as watch events would until no conflict copy is left beside the store file.
  void settle_copies() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    do {
      sync_.check_now();
      if (data::find_conflict_copies(file()).empty()) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < until);
    ADD_FAILURE() << "conflict copies are still there";
  }
  std::size_t replaced_events() { return host_.payloads(store::kReplacedEvent).size(); }

  Host host_;
  store::StoreService service_{host_.ctx()};
  data::DataFolder folder_{host_.data_dir(), host_.temp() / "config" / "data-folder.json"};
  // No watch: the tests call check_now() where an event would. Short waits for the copies.
  store::StoreSync sync_{host_.ctx(), service_, folder_, nullptr, kShortTimes};
};

// Each row: the file the store opens with, what is reviewed here after that (saved), what
// the other machine's file brings; then the reviews the store must hold, and whether the
// file on disk must then be the merged contents (written back) or the incoming file untouched.
TEST_F(StoreSyncTest, ChangesOnDiskTable) {
  struct Case {
    const char* name;
    Json start, here, incoming;
    OutsideChange want;
    std::map<std::string, std::vector<std::string>> reviews;
    bool written_back;
    bool incoming_adds_to_here = false;  // `incoming` holds records added to what is here
  };
  const Json start = tracker({{"1", record(1, {1})}});
  const Case cases[] = {
      {"nothing here since: the file is taken whole, a removal included", start, nullptr,
       tracker({{"2", record(2, {3})}}), OutsideChange::reload, {{"2", {"03"}}}, false},
      {"both reviewed the same question: both reviews kept, written back", start,
       Json{{"1", record(1, {1, 2})}}, tracker({{"1", record(1, {1, 3})}, {"5", record(5, {4})}}),
       OutsideChange::merge, {{"1", {"01", "02", "03"}}, {"5", {"04"}}}, true},
      // Built from the file saved here (its change times included): the other machine took
      // it in and added to it.
      {"the incoming file holds everything here already: taken as it is", start, Json{{"1", record(1, {1, 2})}},
       Json{{"7", record(7, {5})}}, OutsideChange::merge, {{"1", {"01", "02"}}, {"7", {"05"}}}, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(host_.data_dir());
    const auto rid = open_with(c.start);
    if (!c.here.is_null()) set_here(rid, c.here);
    Json incoming = c.incoming;
    if (c.incoming_adds_to_here) {
      incoming = Json::parse(testing::read_text(file()));
      for (const auto& [id, rec] : c.incoming.items()) incoming["lc-progress"][id] = rec;
    }
    sync_in(incoming);
    const std::string incoming_text = testing::read_text(file());
    const auto before = replaced_events();
    EXPECT_EQ(service_.take_outside_change(file()), c.want);
    const Json now = in_memory(rid);
    EXPECT_EQ(reviews(now), c.reviews);
    EXPECT_EQ(replaced_events(), before + 1) << "the pages are told to read again";
    if (c.written_back) {
      Json written = Json::parse(testing::read_text(file()));
      EXPECT_TRUE(written.contains("lc-changed")) << "with the times of the changes here";
      written.erase("lc-changed");
      EXPECT_EQ(written, now);
    } else {
      EXPECT_EQ(testing::read_text(file()), incoming_text);
    }
    // The text now on disk is known: looking again changes nothing.
    EXPECT_EQ(service_.take_outside_change(file()), OutsideChange::ignore);
    host_.resources().close_all();
  }
}

TEST_F(StoreSyncTest, OwnSavesAndFilesThatAreNoTrackerAreIgnored) {
  const auto rid = open_with(tracker({{"1", record(1, {1})}}));
  set_here(rid, Json{{"1", record(1, {1, 2})}});
  EXPECT_EQ(service_.take_outside_change(file()), OutsideChange::ignore) << "the host's own save";

  write_text(file(), "{\"lc-progress\": ");  // half written
  EXPECT_EQ(service_.take_outside_change(file()), OutsideChange::ignore);
  EXPECT_EQ(reviews(in_memory(rid)), (std::map<std::string, std::vector<std::string>>{{"1", {"01", "02"}}}));
}

TEST_F(StoreSyncTest, AfterTakingTheFileAsItIsARemovalThereIsTakenToo) {
  const auto rid = open_with(tracker({{"1", record(1, {1})}}));
  set_here(rid, Json{{"1", record(1, {1, 2})}});
  // The other machine took this file in (its change times too) and added question 3.
  Json theirs = Json::parse(testing::read_text(file()));
  theirs["lc-progress"]["3"] = record(3, {3});
  sync_in(theirs);
  EXPECT_EQ(service_.take_outside_change(file()), OutsideChange::merge);
  // Nothing here is missing from the file any more, so the next file is the truth.
  sync_in(tracker({{"3", record(3, {3})}}));
  EXPECT_EQ(service_.take_outside_change(file()), OutsideChange::reload);
  EXPECT_EQ(reviews(in_memory(rid)), (std::map<std::string, std::vector<std::string>>{{"3", {"03"}}}));
}

TEST_F(StoreSyncTest, ASaveBeforeTheEventIsTakenInJoinsTheFileInsteadOfOverwritingIt) {
  const auto rid = open_with(tracker({{"1", record(1, {1})}}));
  sync_in(tracker({{"1", record(1, {1, 3})}}));
  set_here(rid, Json{{"1", record(1, {1, 2})}});  // saved before any event was looked at
  const auto want = std::map<std::string, std::vector<std::string>>{{"1", {"01", "02", "03"}}};
  EXPECT_EQ(reviews(Json::parse(testing::read_text(file()))), want);
  EXPECT_EQ(reviews(in_memory(rid)), want);
  EXPECT_EQ(service_.take_outside_change(file()), OutsideChange::ignore) << "the event of that save";
}

TEST_F(StoreSyncTest, ConflictCopiesAreMergedOnceAndSetAside) {
  const auto rid = open_with(tracker({{"1", record(1, {1})}}));
  const fs::path dir = host_.data_dir();
  // Delivered whole, as sync programs do: the look that opening the store posts may run
  // meanwhile, and a half-written copy would read as no tracker file.
  const auto deliver = [&](const std::string& name, const std::string& text) {
    write_text(host_.temp() / "incoming.json", text);
    fs::rename(host_.temp() / "incoming.json", dir / name);
  };
  deliver("lc-data (conflicted copy 2026-03-02).json", tracker({{"1", record(1, {2})}}).dump());
  deliver("lc-data (1).json", tracker({{"4", record(4, {4})}}).dump());
  deliver("lc-data.sync-conflict-20260303-1.json", "{\"lc-progress\": [");  // not a tracker
  deliver("notes (1).json", "{}");                                         // not a copy of ours
  settle_copies();

  const Json now = in_memory(rid);
  EXPECT_EQ(reviews(now), (std::map<std::string, std::vector<std::string>>{{"1", {"01", "02"}}, {"4", {"04"}}}));
  EXPECT_EQ(Json::parse(testing::read_text(file())), now) << "merged contents saved";
  for (const char* name : {"lc-data (conflicted copy 2026-03-02).json", "lc-data (1).json",
                           "lc-data.sync-conflict-20260303-1.json"}) {
    EXPECT_FALSE(fs::exists(dir / name)) << name;
    EXPECT_TRUE(fs::exists(dir / "merged-copies" / name)) << name;
  }
  EXPECT_TRUE(fs::exists(dir / "notes (1).json"));

  // Set aside, so a second look merges nothing again.
  const std::string text = testing::read_text(file());
  settle_copies();
  EXPECT_EQ(testing::read_text(file()), text);
}

TEST_F(StoreSyncTest, MoveCopiesChecksSwitchesAndMovesBack) {
  const auto rid = open_with(tracker({{"1", record(1, {1})}}));
  write_text(host_.data_dir() / "backups" / "lc-data-2026-03-01.json", tracker(Json::object()).dump());
  const fs::path synced = host_.temp() / "Synced";
  fs::create_directories(synced);

  auto moved = sync_.move_to(synced);
  ASSERT_TRUE(moved) << moved.error();
  EXPECT_EQ(folder_.current(), synced);
  EXPECT_EQ(folder_.previous(), host_.data_dir());
  EXPECT_EQ(Json::parse(testing::read_text(synced / "lc-data.json")), in_memory(rid));
  EXPECT_TRUE(fs::exists(synced / "backups" / "lc-data-2026-03-01.json"));
  // The open store writes to the new place; the old copy stays as it was.
  const std::string old_text = testing::read_text(file());
  set_here(rid, Json{{"1", record(1, {1, 2})}});
  EXPECT_EQ(reviews(Json::parse(testing::read_text(synced / "lc-data.json")))["1"].size(), 2u);
  EXPECT_EQ(testing::read_text(file()), old_text);
  // The next start reads the choice.
  EXPECT_EQ(data::DataFolder(host_.data_dir(), host_.temp() / "config" / "data-folder.json").current(), synced);

  EXPECT_FALSE(sync_.move_to(synced)) << "already there";
  moved = sync_.move_to(*folder_.previous());
  ASSERT_TRUE(moved) << moved.error();
  EXPECT_EQ(folder_.current(), host_.data_dir());
  EXPECT_EQ(reviews(Json::parse(testing::read_text(file())))["1"].size(), 2u);
}

TEST_F(StoreSyncTest, MoveIntoAFolderWithATrackerJoinsBothAndIntoOneWithAnotherFileChangesNothing) {
  const auto rid = open_with(tracker({{"1", record(1, {1})}}));
  const fs::path shared = host_.temp() / "Shared";
  write_text(shared / "lc-data.json", tracker({{"1", record(1, {2})}, {"9", record(9, {9})}}).dump());
  const fs::path odd = host_.temp() / "Odd";
  write_text(odd / "lc-data.json", "[1, 2]");

  auto refused = sync_.move_to(odd);
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.error().find("not a tracker file"), std::string::npos) << refused.error();
  EXPECT_EQ(testing::read_text(odd / "lc-data.json"), "[1, 2]");
  EXPECT_EQ(folder_.current(), host_.data_dir());
  EXPECT_FALSE(sync_.move_to(host_.temp() / "Missing"));

  ASSERT_TRUE(sync_.move_to(shared));
  EXPECT_EQ(reviews(in_memory(rid)),
            (std::map<std::string, std::vector<std::string>>{{"1", {"01", "02"}}, {"9", {"09"}}}));
  EXPECT_EQ(Json::parse(testing::read_text(shared / "lc-data.json")), in_memory(rid));
}

TEST_F(StoreSyncTest, ACopyWrittenSlowlyInPlaceIsMergedWhole) {
  const auto rid = open_with(tracker({{"1", record(1, {1})}}));
  Json progress = Json::object();
  for (int id = 10; id < 40; ++id) progress[std::to_string(id)] = record(id, {2, 3});
  const std::string text = tracker(progress).dump(2);
  const fs::path copy = host_.data_dir() / "lc-data (conflicted copy 2026-03-04).json";
  // A sync program writing the copy where it lies, in pieces with pauses longer than the
  // settle time (but shorter than the time a copy is given up after).
  std::thread writer([&] {
    std::ofstream out(copy, std::ios::binary);
    const std::size_t piece = text.size() / 6 + 1;
    for (std::size_t at = 0; at < text.size(); at += piece) {
      out << text.substr(at, piece) << std::flush;
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  settle_copies();
  writer.join();
  EXPECT_EQ(in_memory(rid)["lc-progress"].size(), 31u) << "every record of the copy, and the one here";
  EXPECT_TRUE(fs::exists(host_.data_dir() / "merged-copies" / copy.filename()));
  for (const Json& status : host_.payloads(store::kSyncEvent)) EXPECT_TRUE(status["setAside"].empty()) << status;
}

TEST_F(StoreSyncTest, ACopyThatIsNoTrackerIsSetAsideAndNamed) {
  const auto rid = open_with(tracker({{"1", record(1, {1})}}));
  const Json before = in_memory(rid);
  // Nested 200,000 deep: it used to end the host while it was read, at every start.
  const std::string deep = "{\"lc-settings\": {\"x\": " + std::string(200'000, '[') + std::string(200'000, ']') + "}}";
  write_text(host_.temp() / "incoming.json", deep);
  const std::string name = "lc-data.sync-conflict-20260305-1.json";
  fs::rename(host_.temp() / "incoming.json", host_.data_dir() / name);
  settle_copies();
  EXPECT_EQ(in_memory(rid), before);
  EXPECT_TRUE(fs::exists(host_.data_dir() / "merged-copies" / name));
  const auto statuses = host_.payloads(store::kSyncEvent);
  ASSERT_FALSE(statuses.empty());
  const Json& status = statuses.back();
  ASSERT_EQ(status["setAside"].size(), 1u) << status;
  EXPECT_EQ(status["setAside"][0]["name"], name);
  EXPECT_EQ(status["setAside"][0]["keptAs"], (host_.data_dir() / "merged-copies" / name).string());
  EXPECT_NE(status["setAside"][0]["cause"].get<std::string>().find("nests deeper than 256 levels"), std::string::npos);
  EXPECT_EQ(status["mergedCopies"], (host_.data_dir() / "merged-copies").string());
}

TEST(StoreFile, AStoreFileNestedTooDeepOpensEmptyAndIsKeptAside) {
  testing::Host host;
  store::StoreService service(host.ctx());
  write_text(host.data_dir() / "lc-data.json",
             "{\"lc-progress\": " + std::string(200'000, '[') + std::string(200'000, ']') + "}");
  auto loaded = host.call([&](bridge::Call c, bridge::Responder r) { service.handle(std::move(c), std::move(r)); },
                          "plugin:store|load", {{"path", "lc-data.json"}});
  ASSERT_TRUE(loaded.ok) << loaded.value;
  EXPECT_FALSE(fs::exists(host.data_dir() / "lc-data.json")) << "moved aside";
  const auto statuses = host.payloads(store::kStatusEvent);
  ASSERT_FALSE(statuses.empty());
  EXPECT_NE(statuses.back()["unreadable"]["cause"].get<std::string>().find("nests deeper"), std::string::npos);
}

// The other machine's file lands while a save is being written (after the text is synced,
// before the rename): it is joined and the save runs again, so neither side's record is lost.
std::function<void()> g_land_during_save;

TEST(StoreSave, AFileThatLandsDuringTheSaveIsJoinedNotReplaced) {
  FileCalls calls = system_file_calls();
  calls.fsync = [](int fd) {
    if (auto land = std::exchange(g_land_during_save, nullptr)) land();
    return ::fsync(fd);
  };
  testing::Host host;
  store::StoreService service(host.ctx(), calls);
  const fs::path file = host.data_dir() / "lc-data.json";
  write_text(file, tracker({{"1", record(1, {1})}}).dump());
  auto call = [&](const std::string& command, Json args) {
    return host.call([&](bridge::Call c, bridge::Responder r) { service.handle(std::move(c), std::move(r)); },
                     "plugin:store|" + command, std::move(args));
  };
  const auto rid = call("load", {{"path", "lc-data.json"}}).value.get<std::uint32_t>();
  g_land_during_save = [&] {
    write_text(host.temp() / "incoming.json", tracker({{"1", record(1, {1})}, {"4", record(4, {4})}}).dump());
    fs::rename(host.temp() / "incoming.json", file);
  };
  ASSERT_TRUE(call("set", {{"rid", rid}, {"key", "lc-progress"}, {"value", {{"1", record(1, {1, 2})}}}}).ok);
  ASSERT_TRUE(call("save", {{"rid", rid}}).ok);
  EXPECT_FALSE(g_land_during_save) << "the file landed mid-save";
  EXPECT_EQ(reviews(Json::parse(testing::read_text(file))),
            (std::map<std::string, std::vector<std::string>>{{"1", {"01", "02"}}, {"4", {"04"}}}));
}

// The chosen folder is not there at start: the pages are told, the default folder stands in,
// and what was done meanwhile is joined into the folder once it is back.
TEST(MissingDataFolder, IsNamedAndJoinedWhenBack) {
  for (const bool changed_meanwhile : {true, false}) {
    SCOPED_TRACE(changed_meanwhile ? "changed while it was away" : "nothing changed meanwhile");
    testing::Host host;
    const fs::path chosen = host.temp() / "Sync";
    const fs::path state = host.temp() / "config" / "data-folder.json";
    write_text(state, Json{{"folder", chosen.string()}}.dump());
    write_text(host.data_dir() / "lc-data.json", tracker({{"1", record(1, {1})}}).dump());
    store::StoreService service(host.ctx());
    data::DataFolder folder(host.data_dir(), state);
    store::StoreSync sync(host.ctx(), service, folder, nullptr, kShortTimes);
    ASSERT_FALSE(host.payloads(store::kSyncEvent).empty());
    EXPECT_EQ(host.payloads(store::kSyncEvent).back()["missingFolder"],
              (Json{{"folder", chosen.string()}, {"using", host.data_dir().string()}}));

    auto call = [&](const std::string& command, Json args) {
      return host.call([&](bridge::Call c, bridge::Responder r) { service.handle(std::move(c), std::move(r)); },
                       "plugin:store|" + command, std::move(args));
    };
    const auto rid = call("load", {{"path", "lc-data.json"}}).value.get<std::uint32_t>();
    if (changed_meanwhile) {
      ASSERT_TRUE(call("set", {{"rid", rid}, {"key", "lc-progress"}, {"value", {{"1", record(1, {1, 2})}}}}).ok);
      ASSERT_TRUE(call("save", {{"rid", rid}}).ok);
    }
    // The folder comes back holding what another machine wrote meanwhile.
    const std::string theirs = tracker({{"1", record(1, {1, 3})}, {"9", record(9, {9})}}).dump();
    write_text(chosen / "lc-data.json", theirs);
    sync.look_for_missing_folder();

    EXPECT_EQ(folder.current(), chosen);
    EXPECT_EQ(host.payloads(store::kSyncEvent).back()["missingFolder"], nullptr);
    EXPECT_EQ(host.payloads(store::kSyncEvent).back()["folderBack"], (Json{{"folder", chosen.string()}}));
    const Json now = Json::parse(testing::read_text(chosen / "lc-data.json"));
    if (changed_meanwhile) {
      EXPECT_EQ(reviews(now), (std::map<std::string, std::vector<std::string>>{{"1", {"01", "02", "03"}}, {"9", {"09"}}}));
    } else {
      EXPECT_EQ(testing::read_text(chosen / "lc-data.json"), theirs) << "taken as it is";
    }
    auto entries = call("entries", {{"rid", rid}}).value;
    Json contents = Json::object();
    for (const auto& entry : entries) contents[entry[0].get<std::string>()] = entry[1];
    EXPECT_EQ(reviews(contents), reviews(now)) << "the open store reads the folder's data";
    host.resources().close_all();
  }
}

TEST(DataFolder, AChosenFolderThatIsGoneFallsBackForThisRun) {
  testing::TempDir temp;
  const fs::path state = temp.path() / "data-folder.json";
  write_text(state, Json{{"folder", (temp.path() / "gone").string()}, {"previous", "/x"}}.dump());
  data::DataFolder folder(temp.path() / "default", state);
  EXPECT_EQ(folder.current(), temp.path() / "default");
  write_text(state, "not json");
  EXPECT_EQ(data::DataFolder(temp.path() / "default", state).current(), temp.path() / "default");
}

}  // namespace
}  // namespace mirevo
