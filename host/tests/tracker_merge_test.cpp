// The merge rules and the file check, over the table the pages' merge reads too.

#include <gtest/gtest.h>

#include "data/tracker_file.hpp"
#include "data/tracker_merge.hpp"
#include "test_support.hpp"

namespace mirevo::data {
namespace {

Json cases() { return Json::parse(testing::read_text(std::string(MIREVO_TEST_FIXTURES) + "/merge_cases.json")); }

Json summary_json(const MergeSummary& s) {
  return {{"added", s.added},
          {"updated", s.updated},
          {"conflicts", s.conflicts},
          {"unchanged", s.unchanged},
          {"questionsAdded", s.questions_added}};
}

TEST(TrackerMerge, FollowsTheSharedTable) {
  const Json table = cases();
  ASSERT_GT(table.size(), 30u);
  for (const Json& c : table) {
    SCOPED_TRACE(c["name"].get<std::string>());
    auto checked = c.contains("theirsText") ? parse_tracker_file(c["theirsText"].get<std::string>())
                                            : check_tracker_values(c["theirs"]);
    if (c.contains("error")) {
      ASSERT_FALSE(checked);
      EXPECT_EQ(checked.error(), c["error"].get<std::string>());
      continue;
    }
    if (c.contains("errorStartsWith")) {
      ASSERT_FALSE(checked);
      EXPECT_TRUE(checked.error().starts_with(c["errorStartsWith"].get<std::string>())) << checked.error();
      continue;
    }
    ASSERT_TRUE(checked) << checked.error();
    const MergeResult result = merge_tracker(c["mine"], *checked);
    EXPECT_EQ(result.values, c["merged"]) << result.values.dump(2);
    EXPECT_EQ(summary_json(result.summary), c["summary"]);
    // Merging the same copy again changes nothing more.
    const MergeResult again = merge_tracker(result.values, *checked);
    EXPECT_EQ(again.values, result.values);
    EXPECT_EQ(again.summary.added + again.summary.updated + again.summary.conflicts + again.summary.questions_added, 0);
  }
}

TEST(TrackerMerge, ChecksTheWholeFileBeforeAnythingIsMerged) {
  // A good record first and a broken one later: the file is refused as a whole.
  auto checked = parse_tracker_file(R"({"lc-progress": {"1": {"id": 1, "status": "reviewing", "notes": "",
      "solvedAt": null, "nextReviewDate": null, "interval": 0, "reviewHistory": []}, "2": {"id": 2}}})");
  ASSERT_FALSE(checked);
  EXPECT_EQ(checked.error(), "Record \"2\": \"status\" is not \"not_started\", \"reviewing\" or \"solved\".");
}

}  // namespace
}  // namespace mirevo::data
