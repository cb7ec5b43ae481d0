// Study lists from two machines' store files: additions on both kept, the later change of one
// question winning, renames by when they were given, deleted lists that changed again kept;
// the same bytes whichever machine merges, and settled after one exchange.
#include <gtest/gtest.h>

#include "data/change_marks.hpp"
#include "data/store_contents_merge.hpp"
#include "data/store_format.hpp"
#include "data/study_lists_merge.hpp"

namespace mirevo::data {
namespace {

std::string bytes(const Json& contents) { return serialize_store(contents).value(); }

std::string at(int day, int hour = 9) {
  char text[32];
  std::snprintf(text, sizeof text, "2026-03-%02dT%02d:00:00.000Z", day, hour);
  return text;
}

Json item(double position, int day, bool removed = false) {
  Json entry = {{"position", position}, {"at", at(day)}};
  if (removed) entry["removed"] = true;
  return entry;
}

Json list(const std::string& name, int named_day, Json items) {
  return {{"name", name}, {"nameAt", at(named_day)}, {"createdAt", at(1)}, {"items", std::move(items)}};
}

Json store(Json lists, Json times = Json::object()) {
  return {{kStudyListsKey, std::move(lists)}, {kChangedKey, {{kStudyListsKey, std::move(times)}}}};
}

Json merged_both_ways(const Json& a, const Json& b) {
  const Json ab = merge_store_contents(a, b);
  EXPECT_EQ(bytes(ab), bytes(merge_store_contents(b, a))) << "the two machines disagree";
  EXPECT_EQ(bytes(merge_store_contents(a, ab)), bytes(ab)) << "machine A would write again";
  EXPECT_EQ(bytes(merge_store_contents(b, ab)), bytes(ab)) << "machine B would write again";
  return ab;
}

TEST(StudyListsMerge, QuestionByQuestionTable) {
  struct Case {
    const char* name;
    Json a, b;
    Json want;  // the merged list "l1"
  };
  const Case cases[] = {
      {"each machine added a question: both kept",
       store({{"l1", list("Graphs", 1, {{"two-sum", item(0, 1)}, {"3sum", item(1, 2)}})}}, {{"l1", at(2)}}),
       store({{"l1", list("Graphs", 1, {{"two-sum", item(0, 1)}, {"word-ladder", item(1, 3)}})}}, {{"l1", at(3)}}),
       list("Graphs", 1, {{"two-sum", item(0, 1)}, {"3sum", item(1, 2)}, {"word-ladder", item(1, 3)}})},
      {"removed on one machine after the other moved it: stays removed",
       store({{"l1", list("Graphs", 1, {{"two-sum", item(0, 5, true)}})}}, {{"l1", at(5)}}),
       store({{"l1", list("Graphs", 1, {{"two-sum", item(4, 4)}})}}, {{"l1", at(4)}}),
       list("Graphs", 1, {{"two-sum", item(0, 5, true)}})},
      {"moved on one machine after the other removed it: the move stands",
       store({{"l1", list("Graphs", 1, {{"two-sum", item(0, 3, true)}})}}, {{"l1", at(3)}}),
       store({{"l1", list("Graphs", 1, {{"two-sum", item(4, 4)}})}}, {{"l1", at(4)}}),
       list("Graphs", 1, {{"two-sum", item(4, 4)}})},
      {"renamed on one machine, filled later on the other: the rename and the addition",
       store({{"l1", list("Trees", 6, {{"two-sum", item(0, 1)}})}}, {{"l1", at(6)}}),
       store({{"l1", list("Graphs", 1, {{"two-sum", item(0, 1)}, {"3sum", item(1, 8)}})}}, {{"l1", at(8)}}),
       list("Trees", 6, {{"two-sum", item(0, 1)}, {"3sum", item(1, 8)}})},
      {"the same question changed in the same millisecond: the entry that sorts later",
       store({{"l1", list("Graphs", 1, {{"two-sum", item(2, 4)}})}}),
       store({{"l1", list("Graphs", 1, {{"two-sum", item(7, 4)}})}}),
       list("Graphs", 1, {{"two-sum", item(7, 4)}})},
      {"a list only one machine has is taken as it is",
       store(Json::object()), store({{"l1", list("New", 2, {{"3sum", item(0, 2)}})}}, {{"l1", at(2)}}),
       list("New", 2, {{"3sum", item(0, 2)}})},
      {"a list no page can read gives way to a readable one",
       store({{"l1", "broken"}}), store({{"l1", list("Graphs", 1, Json::object())}}),
       list("Graphs", 1, Json::object())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Json merged = merged_both_ways(c.a, c.b);
    EXPECT_EQ(merged[kStudyListsKey]["l1"], c.want) << merged[kStudyListsKey].dump(2);
  }
}

// List "l2" deleted on one machine (gone, marker left), changed on the other before or after.
TEST(StudyListsMerge, DeletedListsTable) {
  struct Case {
    const char* name;
    int deleted_day, changed_day;
    bool stays_deleted;
  };
  const Case cases[] = {
      {"deleted after the other machine's change: stays deleted", 10, 9, true},
      {"changed after the deletion: the list and its change stay", 9, 10, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Json here = store({{"l1", list("Kept", 1, Json::object())}}, {{"l1", at(1)}});
    here[kDeletedKey] = {{kStudyListsKey, {{"l2", at(c.deleted_day)}}}};
    const Json there = store({{"l1", list("Kept", 1, Json::object())},
                              {"l2", list("Gone?", 1, {{"3sum", item(0, c.changed_day)}})}},
                             {{"l1", at(1)}, {"l2", at(c.changed_day)}});
    const Json merged = merged_both_ways(here, there);
    EXPECT_EQ(merged[kStudyListsKey].contains("l2"), !c.stays_deleted) << merged.dump(2);
    EXPECT_TRUE(merged[kStudyListsKey].contains("l1")) << "what nobody deleted stays";
    if (!c.stays_deleted) {
      EXPECT_TRUE(merged[kStudyListsKey]["l2"]["items"].contains("3sum"));
    }
  }
}

TEST(StudyListsMerge, EachChangedListIsStamped) {
  Json changed = Json::object();
  const Json before = {{"l1", list("A", 1, Json::object())}, {"l2", list("B", 1, Json::object())}};
  Json after = before;
  after["l2"]["items"]["3sum"] = item(0, 4);
  note_change(changed, kStudyListsKey, before, after, at(4));
  EXPECT_EQ(changed, Json({{kStudyListsKey, {{"l2", at(4)}}}}));
}

}  // namespace
}  // namespace mirevo::data
