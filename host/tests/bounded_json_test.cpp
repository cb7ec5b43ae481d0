// Every reader of a file from outside (the store file, a sync program's copy, a backup, the
// data folder record) refuses a text nested past the limit instead of ending the process,
// and still reads one nested up to it.
#include <gtest/gtest.h>

#include <functional>

#include "core/bounded_json.hpp"
#include "data/backup_catalog.hpp"
#include "data/data_folder.hpp"
#include "data/tracker_file.hpp"
#include "data/store_format.hpp"
#include "store_harness.hpp"

namespace mirevo {
namespace {

namespace fs = std::filesystem;
using testing::write_text;

// A store whose settings hold a value nested so that the whole text is `depth` levels deep.
std::string nested_store(int depth, char open = '[') {
  const char close = open == '[' ? ']' : '}';
  std::string inner;
  const int levels = depth - 2;  // the top object and "lc-settings"
  inner.reserve(static_cast<std::size_t>(levels) * 8);
  for (int i = 0; i < levels; ++i) inner += open == '[' ? std::string("[") : std::string("{\"a\":");
  inner += "1";
  for (int i = 0; i < levels; ++i) inner += close;
  return R"({"lc-progress": {}, "lc-settings": {"panels": )" + inner + "}}";
}

struct Reader {
  const char* name;
  // Reads the text as that reader does; answers whether it was taken, and why not.
  std::function<std::pair<bool, std::string>(const std::string& text, const fs::path& scratch)> read;
};

TEST(BoundedJson, EveryReaderOfOutsideFilesTable) {
  const Reader readers[] = {
      {"the store file", [](const std::string& text, const fs::path&) {
         auto read = data::deserialize_store(text);
         return std::pair{read.has_value(), read ? std::string() : read.error()};
       }},
      {"a conflict copy or another machine's file", [](const std::string& text, const fs::path&) {
         auto read = data::parse_tracker_file(text);
         return std::pair{read.has_value(), read ? std::string() : read.error()};
       }},
      {"a backup being restored", [](const std::string& text, const fs::path& scratch) {
         const fs::path store = scratch / "lc-data.json";
         write_text(scratch / "backups" / "lc-data-2026-03-01.json", text);
         // Listing reads it too, for its number of records.
         (void)data::list_backups(store);
         auto read = data::read_backup_for_restore(store, "lc-data-2026-03-01.json");
         return std::pair{read.has_value(), read ? std::string() : read.error()};
       }},
      {"the data folder record", [](const std::string& text, const fs::path& scratch) {
         // The text as the record, with the folder member put where the nesting starts.
         fs::create_directories(scratch / "chosen");
         std::string record = text;
         record.replace(1, 0, "\"folder\": \"" + (scratch / "chosen").string() + "\", ");
         write_text(scratch / "data-folder.json", record);
         data::DataFolder folder(scratch / "default", scratch / "data-folder.json");
         const bool taken = folder.current() == scratch / "chosen";
         return std::pair{taken, std::string(taken ? "" : "fell back to the default folder")};
       }},
  };
  struct Case {
    const char* name;
    std::string text;
    bool taken;
  };
  const Case cases[] = {
      {"arrays up to the limit", nested_store(kMaxJsonDepth), true},
      {"objects up to the limit", nested_store(kMaxJsonDepth, '{'), true},
      {"arrays one past the limit", nested_store(kMaxJsonDepth + 1), false},
      {"objects one past the limit", nested_store(kMaxJsonDepth + 1, '{'), false},
      {"arrays 200,000 deep", nested_store(200'000), false},
      {"objects 200,000 deep", nested_store(200'000, '{'), false},
      {"brackets inside a text do not nest",
       R"({"lc-progress": {}, "lc-settings": {"panels": ")" + std::string(300'000, '[') + R"("}})", true},
      {"200,000 opened and never closed", std::string(200'000, '['), false},
  };
  for (const auto& reader : readers) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(reader.name) + ": " + c.name);
      testing::TempDir scratch;
      const auto [taken, why] = reader.read(c.text, scratch.path());
      EXPECT_EQ(taken, c.taken) << why;
    }
  }
}

TEST(BoundedJson, SaysWhyInWords) {
  EXPECT_TRUE(nests_deeper_than(nested_store(300)));
  EXPECT_FALSE(nests_deeper_than(nested_store(256)));
  EXPECT_FALSE(nests_deeper_than("{\"unclosed\": [1, 2"));
  EXPECT_EQ(data::deserialize_store(nested_store(300)).error(),
            "Failed to deserialize store. it nests deeper than 256 levels");
  EXPECT_EQ(data::parse_tracker_file(nested_store(300)).error(), "The file nests values deeper than 256 levels.");
  const auto malformed = parse_bounded_json("{\"a\": [1,");
  ASSERT_FALSE(malformed);
  EXPECT_TRUE(malformed.error().starts_with("parse error at line 1")) << malformed.error();
}

}  // namespace
}  // namespace mirevo
