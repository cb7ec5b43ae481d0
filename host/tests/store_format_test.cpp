/*
 * Pins down the exact text of the store file and the errors for contents that cannot be written or
 * read. Shuffled JSON is parsed and written again, and the output must equal a fixture byte for
 * byte: members sorted, two spaces of indent, no newline at the end. Because the text depends on
 * the contents alone, equal contents give equal files.
 */
#include <gtest/gtest.h>

#include "data/store_format.hpp"
#include "store_harness.hpp"

namespace mirevo::data {
namespace {

// The same contents as fixtures/store/lc-data.json, members shuffled, text escaped every
// way JSON allows.
constexpr std::string_view kShuffled = R"({"lc-settings":{"nested":{"\u00e9":0.5,"a":-12,"Z":{}},"geminiApiKey":""},
  "lc-progress":{"11":{"status":"reviewing","solvedAt":"2025-02-01T10:00:00.000Z","reviewHistory":[
    {"rating":"Hard","nextInterval":1,"date":"2025-02-01T10:00:00.000Z"},
    {"rating":"Easy","date":"2025-03-01T00:00:00.000Z","nextInterval":7}],
    "notes":"\u65e5\u672c\u8a9e","nextReviewDate":"2025-03-08T00:00:00.000Z","interval":7,"id":11},
  "100":{"status":"not_started","solvedAt":null,"reviewHistory":[],"notes":"","nextReviewDate":null,"interval":0,"id":100},
  "1":{"status":"reviewing","solvedAt":"2025-03-01T09:15:00.000Z","reviewHistory":[{"rating":"Medium","nextInterval":3,
    "date":"2025-03-01T09:15:00.000Z"}],"notes":"Two passes: \"seen\" map, then\\or not.\nLine two\ttab \u0001 \u2192 caf\u00e9 \u2713",
    "nextReviewDate":"2025-03-04T09:15:00.000Z","interval":3,"id":1}},
  "lc-custom-questions":[]})";

TEST(StoreFormat, WritesTheFixtureExactly) {
  const std::string expected = testing::read_text(MIREVO_TEST_FIXTURES "/store/lc-data.json");
  // Stops here if the fixture could not be read, so that a missing file is not reported as a
  // formatting error.
  ASSERT_FALSE(expected.empty());
  auto contents = deserialize_store(kShuffled);
  ASSERT_TRUE(contents) << contents.error();
  auto text = serialize_store(*contents);
  ASSERT_TRUE(text) << text.error();
  EXPECT_EQ(*text, expected);
  // The last byte is the closing brace; an added newline would make every existing file differ
  // from its rewritten form.
  EXPECT_NE(text->back(), '\n');
  // Reading the file back and writing it again changes nothing.
  auto again = deserialize_store(expected);
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(serialize_store(*again).value(), expected);
}

TEST(StoreFormat, SortsNestedMembersByBytes) {
  // Keys are sorted as bytes, not as numbers or by alphabet: "100" comes before "11" because 0 is
  // less than 1 in the second place, and "Z" (5A) comes before "z" (7A) and "é" (C3 A9). Empty
  // arrays and objects stay on one line.
  const std::pair<Json, std::string> cases[] = {
      {Json::object(), "{}"},
      {Json{{"p", Json::object({{"11", 1}, {"100", 2}, {"1", 3}})}}, "{\n  \"p\": {\n    \"1\": 3,\n    \"100\": 2,\n    \"11\": 1\n  }\n}"},
      {Json{{"k", Json::object({{"\xc3\xa9", 1}, {"z", 2}, {"Z", 3}})}},
       "{\n  \"k\": {\n    \"Z\": 3,\n    \"z\": 2,\n    \"\xc3\xa9\": 1\n  }\n}"},
      {Json{{"k", Json::array({Json::array(), Json::object(), 2.5, -0, 3})}},
       "{\n  \"k\": [\n    [],\n    {},\n    2.5,\n    0,\n    3\n  ]\n}"},
  };
  for (const auto& [contents, text] : cases) EXPECT_EQ(serialize_store(contents).value(), text) << contents.dump();
}

TEST(StoreFormat, NamesWhatCannotBeWrittenOrRead) {
  // The byte FF cannot occur in UTF-8, so the text has no JSON form; the failure must come back as
  // an error value instead of an exception.
  auto bad_text = serialize_store(Json{{"k", "\xff"}});
  ASSERT_FALSE(bad_text);
  EXPECT_TRUE(bad_text.error().starts_with("Failed to serialize store. invalid UTF-8 byte")) << bad_text.error();

  // White space around the object is accepted, but text after it is not. Valid JSON of another
  // kind, such as an array or null, is refused too, and so is an empty file.
  const std::pair<std::string_view, bool> cases[] = {
      {" \n {\"a\": 1} \t\n", true}, {"{}", true},     {"", false},        {"   ", false},
      {"[1, 2]", false},              {"null", false}, {"{\"a\":", false}, {"{\"a\": 1} x", false},
  };
  for (const auto& [text, readable] : cases) {
    auto parsed = deserialize_store(text);
    EXPECT_EQ(parsed.has_value(), readable) << text;
    if (!parsed) {
      EXPECT_TRUE(parsed.error().starts_with("Failed to deserialize store. ")) << parsed.error();
    }
  }
  // The message names the kind that was found, and the same text reaches the pages when a reload
  // fails.
  EXPECT_EQ(deserialize_store("[1]").error(),
            "Failed to deserialize store. expected an object at the top level, found array");
}

}  // namespace
}  // namespace mirevo::data
