// The store file in a folder shared by a sync program: what a change on disk leads to,
// the sync program's conflict copies, and moving the data folder.
#include <gtest/gtest.h>

#include "data/conflict_copies.hpp"
#include "data/data_folder.hpp"
#include "data/outside_change.hpp"
#include "store/store_format.hpp"
#include "store/store_service.hpp"
#include "store/store_sync.hpp"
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
  std::size_t replaced_events() { return host_.payloads(store::kReplacedEvent).size(); }

  Host host_;
  store::StoreService service_{host_.ctx()};
  data::DataFolder folder_{host_.data_dir(), host_.temp() / "config" / "data-folder.json"};
  // No watch: the tests call check_now() where an event would.
  store::StoreSync sync_{host_.ctx(), service_, folder_, nullptr};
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
  };
  const Json start = tracker({{"1", record(1, {1})}});
  const Case cases[] = {
      {"nothing here since: the file is taken whole, a removal included", start, nullptr,
       tracker({{"2", record(2, {3})}}), OutsideChange::reload, {{"2", {"03"}}}, false},
      {"both reviewed the same question: both reviews kept, written back", start,
       Json{{"1", record(1, {1, 2})}}, tracker({{"1", record(1, {1, 3})}, {"5", record(5, {4})}}),
       OutsideChange::merge, {{"1", {"01", "02", "03"}}, {"5", {"04"}}}, true},
      {"the incoming file holds everything here already: taken as it is", start, Json{{"1", record(1, {1, 2})}},
       tracker({{"1", record(1, {1, 2})}, {"7", record(7, {5})}}), OutsideChange::merge,
       {{"1", {"01", "02"}}, {"7", {"05"}}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(host_.data_dir());
    const auto rid = open_with(c.start);
    if (!c.here.is_null()) set_here(rid, c.here);
    sync_in(c.incoming);
    const std::string incoming_text = testing::read_text(file());
    const auto before = replaced_events();
    EXPECT_EQ(service_.take_outside_change(file()), c.want);
    const Json now = in_memory(rid);
    EXPECT_EQ(reviews(now), c.reviews);
    EXPECT_EQ(replaced_events(), before + 1) << "the pages are told to read again";
    if (c.written_back) {
      EXPECT_EQ(Json::parse(testing::read_text(file())), now);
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
  sync_in(tracker({{"1", record(1, {1, 2})}, {"3", record(3, {3})}}));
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
  sync_.check_now();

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
  sync_.check_now();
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
