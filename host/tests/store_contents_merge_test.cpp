// Two machines' store files joined: the same bytes whichever side merges, one exchange to
// settle, and deletions that stay deleted until their markers expire.
#include <gtest/gtest.h>

#include "data/change_marks.hpp"
#include "data/store_contents_merge.hpp"
#include "data/tracker_merge.hpp"
#include "data/store_format.hpp"

namespace mirevo::data {
namespace {

// Comparisons use the serialized text, the form that reaches the disk, so two results count as
// equal when they would write the same file.
std::string bytes(const Json& contents) { return data::serialize_store(contents).value(); }

// at(2) gives "2026-03-02T09:00:00.000Z". Every field has a fixed width, so comparing two of these
// as text also compares them as times. Days must stay within March.
std::string at(int day, int hour = 9) {
  char text[32];
  std::snprintf(text, sizeof text, "2026-03-%02dT%02d:00:00.000Z", day, hour);
  return text;
}

// Builds a record whose fields agree with its reviews: record(1, {1, 2}) is solved at day 1 and
// due at day 5, the last review plus the interval of 3. Without days, both dates are null. Give
// the days in ascending order, since the first and last are taken by position.
Json record(int id, std::initializer_list<int> days, std::string notes = "") {
  Json history = Json::array();
  for (int day : days) history.push_back({{"date", at(day)}, {"rating", "Medium"}, {"nextInterval", 3}});
  const Json last = days.size() ? Json(at(*(days.end() - 1) + 3)) : Json(nullptr);
  return {{"id", id},         {"status", "reviewing"}, {"notes", std::move(notes)}, {"solvedAt", history.empty() ? Json(nullptr) : history[0]["date"]},
          {"nextReviewDate", last}, {"interval", 3},   {"reviewHistory", history}};
}

// The id is a number here, while the change and deletion marks name the same question by text, so
// question 900 goes with the mark "900".
Json question(int id, const std::string& title) {
  return {{"id", id}, {"title", title}, {"slug", "q-" + std::to_string(id)}, {"difficulty", "Easy"},
          {"topics", Json::array()}, {"category", "Custom"}};
}

// Both orders give the same bytes, and each side merging the result again changes nothing:
// the first merge is the last write.
Json merged_both_ways(const Json& a, const Json& b) {
  // Merging in each order stands for the two machines doing the work independently, with neither
  // knowing which one is "first".
  const Json ab = merge_store_contents(a, b);
  const Json ba = merge_store_contents(b, a);
  EXPECT_EQ(bytes(ab), bytes(ba)) << "the two machines disagree";
  // After the exchange a machine still holds its own old contents and receives the merged file. If
  // merging these gave new bytes, it would write again, the other machine would see a change, and
  // the two could go on without end.
  EXPECT_EQ(bytes(merge_store_contents(a, ab)), bytes(ab)) << "machine A would write again";
  EXPECT_EQ(bytes(merge_store_contents(b, ab)), bytes(ab)) << "machine B would write again";
  // Once both hold the merged file, a further merge must also leave it as it is.
  EXPECT_EQ(bytes(merge_store_contents(ab, ab)), bytes(ab));
  return ab;
}

TEST(StoreContentsMerge, EveryRowGivesTheSameBytesInBothOrdersAndSettles) {
  struct Case {
    const char* name;
    Json a, b;
    Json want;  // members of the result that must be as given (null: not checked)
  };
  // The two sides differ in panels and motion, so a row can give each member its own times and
  // show that the members are decided separately.
  const Json settings_a = {{"geminiApiKey", ""}, {"panels", "glass"}, {"motion", "full"}};
  const Json settings_b = {{"geminiApiKey", ""}, {"panels", "solid"}, {"motion", "reduced"}};
  // In the first row panels changed on day 2 in a and day 1 in b, so "glass" wins, while motion
  // changed on day 1 in a and day 3 in b, so "reduced" wins. In the second row the times tie and
  // "solid" sorts after "glass"; motion has no time on either side and is settled by the same text
  // order.
  const Case cases[] = {
      {"a setting changed on each machine: the later change of each member wins",
       {{"lc-settings", settings_a}, {"lc-changed", {{"lc-settings", {{"panels", at(2)}, {"motion", at(1)}}}}}},
       {{"lc-settings", settings_b}, {"lc-changed", {{"lc-settings", {{"panels", at(1)}, {"motion", at(3)}}}}}},
       {{"lc-settings", {{"geminiApiKey", ""}, {"motion", "reduced"}, {"panels", "glass"}}}}},
      {"the same setting changed in the same millisecond: the value that sorts later wins",
       {{"lc-settings", settings_a}, {"lc-changed", {{"lc-settings", {{"panels", at(2)}}}}}},
       {{"lc-settings", settings_b}, {"lc-changed", {{"lc-settings", {{"panels", at(2)}}}}}},
       {{"lc-settings", {{"geminiApiKey", ""}, {"motion", "reduced"}, {"panels", "solid"}}}}},
      {"files of an older build without times still settle",
       {{"lc-settings", settings_a}}, {{"lc-settings", settings_b}}, nullptr},
      {"an AI key left in one file is not spread to the other",
       {{"lc-settings", {{"geminiApiKey", "AIza-old"}}}}, {{"lc-settings", {{"geminiApiKey", ""}}}},
       {{"lc-settings", {{"geminiApiKey", ""}}}}},
      {"the same question reviewed on both: every review kept, the later review's schedule",
       {{"lc-progress", {{"1", record(1, {1, 2})}}}}, {{"lc-progress", {{"1", record(1, {1, 5})}}}},
       {{"lc-progress", {{"1", [] {
          // Reviews on days 1 and 2 joined with days 1 and 5 give 1, 2 and 5: the shared review is
          // kept once. The helper then sets the due date to day 8, which is also what b's record
          // holds, as b has the later review.
          Json r = record(1, {1, 2, 5});
          return r;
        }()}}}}},
      {"the same last review, a field changed later on one side: that side's field",
       {{"lc-progress", {{"1", [] { Json r = record(1, {1}); r["interval"] = 9; return r; }()}}},
        {"lc-changed", {{"lc-progress", {{"1", at(4)}}}}}},
       {{"lc-progress", {{"1", record(1, {1})}}}, {"lc-changed", {{"lc-progress", {{"1", at(2)}}}}}},
       {{"lc-progress", {{"1", [] { Json r = record(1, {1}); r["interval"] = 9; return r; }()}}}}},
      {"notes written on both: both texts kept, the older change first",
       {{"lc-progress", {{"1", record(1, {1}, "from a")}}}, {"lc-changed", {{"lc-progress", {{"1", at(6)}}}}}},
       {{"lc-progress", {{"1", record(1, {1}, "from b")}}}, {"lc-changed", {{"lc-progress", {{"1", at(5)}}}}}},
       {{"lc-progress", {{"1", record(1, {1}, std::string("from b\n\n") + kNotesMark + "\nfrom a")}}}}},
      {"a custom question added on each machine: both, the earlier addition first",
       {{"lc-custom-questions", {question(900, "Old"), question(902, "Added on a")}},
        {"lc-changed", {{"lc-custom-questions", {{"902", at(7)}}}}}},
       {{"lc-custom-questions", {question(900, "Old"), question(901, "Added on b")}},
        {"lc-changed", {{"lc-custom-questions", {{"901", at(6)}}}}}},
       {{"lc-custom-questions", {question(900, "Old"), question(901, "Added on b"), question(902, "Added on a")}}}},
      {"another value (the solve inbox): the later change of the key wins",
       {{"lc-solve-inbox", {{"items", {1}}}}, {"lc-changed", {{"lc-solve-inbox", at(3)}}}},
       {{"lc-solve-inbox", {{"items", {2}}}}, {"lc-changed", {{"lc-solve-inbox", at(4)}}}},
       {{"lc-solve-inbox", {{"items", {2}}}}}},
      {"a value of the wrong kind gives way",
       {{"lc-progress", "broken"}}, {{"lc-progress", {{"3", record(3, {3})}}}},
       {{"lc-progress", {{"3", record(3, {3})}}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Json merged = merged_both_ways(c.a, c.b);
    // A row without expected members has already had its order and settling checks in
    // merged_both_ways.
    if (c.want.is_null()) continue;
    // Only the listed members are compared, so a row need not spell out the change marks that the
    // merged file also carries.
    for (const auto& [key, value] : c.want.items()) EXPECT_EQ(merged[key], value) << merged[key].dump(2);
  }
}

// Question 5 deleted on one machine (record gone, marker left), changed on the other before
// or after the deletion; each machine merges first in turn.
TEST(StoreContentsMerge, DeletionMarkersTable) {
  struct Case {
    const char* name;
    std::string deleted_at, changed_at;
    bool stays_deleted;
  };
  // The rows cover later, earlier and equal times. On a tie the deletion wins, so both machines
  // reach the same answer without knowing who acted first.
  const Case cases[] = {
      {"deleted after the other machine's change: stays deleted", at(10), at(9), true},
      {"changed after the deletion: the change stands and the marker goes", at(9), at(10), false},
      {"deleted and changed in the same millisecond: the deletion wins", at(9), at(9), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // This side has removed question 5 and custom question 905 and keeps just their deletion
    // times. Record 1 and question 900 are equal on both sides and act as the control.
    const Json here = {{"lc-progress", {{"1", record(1, {1})}}},
                       {"lc-custom-questions", Json::array({question(900, "Kept")})},
                       {"lc-changed", {{"lc-progress", {{"1", at(1)}}}}},
                       {"lc-deleted", {{"lc-progress", {{"5", c.deleted_at}}}, {"lc-custom-questions", {{"905", c.deleted_at}}}}}};
    // The other side still holds both deleted items, each with the row's change time, so one
    // comparison of times must decide for the object of records and for the array of questions
    // alike.
    const Json there = {{"lc-progress", {{"1", record(1, {1})}, {"5", record(5, {2, 8})}}},
                        {"lc-custom-questions", Json::array({question(900, "Kept"), question(905, "Deleted here")})},
                        {"lc-changed", {{"lc-progress", {{"1", at(1)}, {"5", c.changed_at}}},
                                        {"lc-custom-questions", {{"905", c.changed_at}}}}}};
    // Swapping the arguments also swaps which contents play machine A in the settling checks.
    for (bool here_first : {true, false}) {
      const Json merged = here_first ? merged_both_ways(here, there) : merged_both_ways(there, here);
      EXPECT_EQ(merged["lc-progress"].contains("5"), !c.stays_deleted) << merged.dump(2);
      // Question 900 is on both sides and must appear once; 905 adds a second entry only when its
      // change is later than the deletion.
      EXPECT_EQ(merged["lc-custom-questions"].size(), c.stays_deleted ? 1u : 2u);
      // Marker and record exclude each other: while the deletion holds the marker must travel on,
      // and once the record is back a left-over marker could delete it again in a later merge.
      EXPECT_EQ(merged["lc-deleted"]["lc-progress"].contains("5"), c.stays_deleted) << "the marker";
      EXPECT_TRUE(merged["lc-progress"].contains("1")) << "what nobody deleted stays";
    }
  }
}

TEST(StoreContentsMerge, DeletionMarkersExpireAfterNinetyDays) {
  // The newest time either file holds is what "now" is; a marker 90 days older than it is gone.
  const std::string deleted_at = "2026-01-01T09:00:00.000Z";
  struct Case {
    const char* name;
    std::string newest;
    bool stays_deleted;
  };
  // From 1 January 2026, 31 March is 89 days on and 1 April is 90 (30 days to the end of January,
  // 28 in February, 31 in March, then one). The limit itself still counts as held; one millisecond
  // more does not.
  const Case cases[] = {
      {"89 days later the marker still holds", "2026-03-31T09:00:00.000Z", true},
      {"exactly 90 days later it still holds", "2026-04-01T09:00:00.000Z", true},
      {"90 days and a millisecond later it is gone", "2026-04-01T09:00:00.001Z", false},
      {"a year later it is gone", "2027-01-01T09:00:00.000Z", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The newest time is planted as the change time of record 1, an item the deletion has nothing
    // to do with. This makes the expiry depend on the files alone, so the test gives the same
    // result on any date.
    const Json deleted_here = {{"lc-progress", {{"1", record(1, {1})}}},
                               {"lc-changed", {{"lc-progress", {{"1", c.newest}}}}},
                               {"lc-deleted", {{"lc-progress", {{"5", deleted_at}}}}}};
    // A machine that was away all that time and still has the old record.
    const Json away = {{"lc-progress", {{"5", record(5, {1})}}}};
    const Json merged = merged_both_ways(deleted_here, away);
    // Once the marker has expired nothing tells the merge that record 5 was deleted, so the old
    // copy comes back as if it were new.
    EXPECT_EQ(merged["lc-progress"].contains("5"), !c.stays_deleted);
    EXPECT_EQ(merged["lc-deleted"]["lc-progress"].contains("5"), c.stays_deleted);
  }
}

// Neither input has times or markers, and the merge must not invent them: a made-up time could win
// over a real change later on.
TEST(StoreContentsMerge, OlderBuildsFilesGainNoMarks) {
  const Json a = {{"lc-progress", {{"1", record(1, {1})}}}};
  const Json b = {{"lc-progress", {{"2", record(2, {2})}}}};
  const Json merged = merged_both_ways(a, b);
  EXPECT_FALSE(merged.contains(kChangedKey));
  EXPECT_FALSE(merged.contains(kDeletedKey));
  // Without a marker, a record missing on one side counts as added by the other, so both records
  // are kept.
  EXPECT_EQ(merged["lc-progress"].size(), 2u);
}

TEST(ChangeMarks, EachChangedMemberIsStampedAndOnlyThose) {
  // One object collects the stamps through the whole test, as it would over a series of changes,
  // so later checks also see that earlier stamps were left alone.
  Json changed = Json::object();
  const Json settings = {{"panels", "glass"}, {"motion", "full"}};
  // A null old value means the key did not exist before, so every member of the new value is
  // stamped.
  note_change(changed, "lc-settings", Json(), settings, at(1));
  // Panels changes from glass to solid and moves to day 2; motion is equal in both values and
  // keeps day 1.
  note_change(changed, "lc-settings", settings, {{"panels", "solid"}, {"motion", "full"}}, at(2));
  EXPECT_EQ(changed["lc-settings"], (Json{{"panels", at(2)}, {"motion", at(1)}}));

  note_change(changed, "lc-progress", Json(), {{"1", record(1, {1})}, {"2", record(2, {2})}}, at(3));
  // Two things happen in one change: record 1 gains a review and gets day 4, and record 2
  // disappears along with its day 3 stamp.
  note_change(changed, "lc-progress", {{"1", record(1, {1})}, {"2", record(2, {2})}}, {{"1", record(1, {1, 4})}}, at(4));
  EXPECT_EQ(changed["lc-progress"], (Json{{"1", at(4)}})) << "a removed record keeps no time";

  note_change(changed, "lc-custom-questions", Json(), Json::array({question(900, "A")}), at(5));
  // An array of questions is stamped by question id rather than by position, so the entry is "900"
  // and not "0".
  EXPECT_EQ(changed["lc-custom-questions"], (Json{{"900", at(5)}}));
  note_change(changed, "lc-solve-inbox", Json(), {{"items", Json::array()}}, at(6));
  // The inbox gets a single time for the whole key instead of an object of times, which is why the
  // merge picks one side's inbox as a whole.
  EXPECT_EQ(changed["lc-solve-inbox"], at(6));
  note_change(changed, "lc-deleted", Json(), {{"lc-progress", {{"2", at(4)}}}}, at(7));
  note_change(changed, "not-the-tracker", Json(), 1, at(7));
  EXPECT_FALSE(changed.contains("lc-deleted")) << "the marks are never stamped";
  EXPECT_FALSE(changed.contains("not-the-tracker")) << "only the tracker's keys are timed";
}

TEST(ChangeMarks, TimestampsAndTheirArithmetic) {
  // Five milliseconds must print as ".005": without the padding, text order would no longer be
  // time order.
  EXPECT_EQ(change_timestamp(std::chrono::sys_days{std::chrono::year(2026) / 3 / 1} + std::chrono::milliseconds(5)),
            "2026-03-01T00:00:00.005Z");
  // Going back 90 days from 1 March passes 28 days of February, 31 of January and 31 of December,
  // which lands on 1 December of the year before. The time of day stays, down to the millisecond.
  EXPECT_EQ(timestamp_before("2026-03-01T10:20:30.400Z", std::chrono::days(90)), "2025-12-01T10:20:30.400Z");
  EXPECT_EQ(timestamp_before("not a time", std::chrono::days(1)), std::nullopt);
}

}  // namespace
}  // namespace mirevo::data
