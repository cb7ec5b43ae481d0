/*
 * Checks how an app URL is turned into an asset name, how that name is resolved in a packed asset
 * table, and which status, headers and body the answer carries. Most tests send URLs through
 * answer_asset_request with the fixture's table; the last packs a folder of its own, because it
 * needs a table that holds nothing but a root index page.
 */
#include <gtest/gtest.h>

#include "fixture_table.hpp"
#include <filesystem>
#include <fstream>

#include "protocol/app_protocol.hpp"
#include "protocol/request_name.hpp"

namespace mirevo {
namespace {

// Serves both as the origin that URLs are measured against and as the value expected in the
// Access-Control-Allow-Origin header.
constexpr std::string_view kOrigin = "mirevo://localhost";

struct FoundCase {
  std::string url;
  std::string key;
  std::string type;
};

// A name without an exact entry is tried with `.html` added and as a folder with `index.html`:
// `tictactoe` gives `/tictactoe.html`, `leetcode/tracker` gives `/leetcode/tracker/index.html`.
// Queries are dropped and percent escapes decoded first.
TEST(AppProtocol, ResolvesRoutesAndFilesWithTheirTypes) {
  testing::FixtureTable fixture;
  const AssetTable table = fixture.table();
  const FoundCase cases[] = {
      {"mirevo://localhost/leetcode/tracker/", "/leetcode/tracker/index.html", "text/html"},
      {"mirevo://localhost/leetcode/tracker", "/leetcode/tracker/index.html", "text/html"},
      {"mirevo://localhost/leetcode/tracker/settings", "/leetcode/tracker/settings/index.html", "text/html"},
      {"mirevo://localhost/leetcode/tracker/settings/", "/leetcode/tracker/settings/index.html", "text/html"},
      {"mirevo://localhost/tictactoe.html", "/tictactoe.html", "text/html"},
      {"mirevo://localhost/tictactoe", "/tictactoe.html", "text/html"},
      {"mirevo://localhost/tictactoe%2Ehtml", "/tictactoe.html", "text/html"},
      {"mirevo://localhost/leetcode/tracker/index.txt?x=1", "/leetcode/tracker/index.txt", "text/plain"},
      {"mirevo://localhost/favicon.ico?v=2", "/favicon.ico", "image/vnd.microsoft.icon"},
      {"mirevo://localhost/static/geist.woff2", "/static/geist.woff2", "application/font-woff"},
      {"mirevo://localhost/static/app.js", "/static/app.js", "text/javascript"},
      {"mirevo://localhost/static/app.css", "/static/app.css", "text/css"},
      {"mirevo://localhost/manifest.json", "/manifest.json", "application/json"},
      {"mirevo://localhost/file.svg", "/file.svg", "image/svg+xml"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    const Answer answer = answer_asset_request(table, c.url, kOrigin);
    EXPECT_EQ(answer.status, 200);
    // Headers are compared as an ordered list; here the origin comes first, in the error answers
    // the content type does.
    const Headers expected{{"Access-Control-Allow-Origin", "mirevo://localhost"}, {"Content-Type", c.type}};
    EXPECT_EQ(answer.headers, expected);
    // The answer does not tell which entry was served, so the key is checked by resolving the name
    // again.
    EXPECT_EQ(resolve_asset(table, request_name(c.url, kOrigin)).value().key, c.key);
  }
}

TEST(AppProtocol, HtmlWithInvalidUtf8IsServedWithReplacements) {
  testing::FixtureTable fixture;
  const Answer answer = answer_asset_request(fixture.table(), "mirevo://localhost/leetcode/tracker/settings/", kOrigin);
  // EF BF BD is U+FFFD in UTF-8, the replacement character; the text around the invalid bytes,
  // including the leading spaces, stays as it was.
  EXPECT_EQ(answer.body, "  <html><body>settings \xEF\xBF\xBD\xEF\xBF\xBD end</body></html>");
}

TEST(AppProtocol, MissingAssetsAnswer500WithTheName) {
  testing::FixtureTable fixture;
  const AssetTable table = fixture.table();
  // An empty path, another host and another scheme all ask for `index.html`, which the fixture
  // lacks at its root. Dot segments stay in the name. The name ending in a zero byte needs its
  // length given: 26 characters plus the zero make 27.
  const std::pair<std::string, std::string> cases[] = {
      {"mirevo://localhost", "index.html"},
      {"mirevo://localhost/", "index.html"},
      {"mirevo://localhost/nothing-here", "nothing-here"},
      {"mirevo://localhost/%2e%2e/%2e%2e/etc/passwd", "../../etc/passwd"},
      {"mirevo://localhost/../host/CMakeLists.txt", "../host/CMakeLists.txt"},
      {"mirevo://localhost/leetcode%2Ftracker%2Findex.txt%00", std::string("leetcode/tracker/index.txt\0", 27)},
      {"mirevo://other/leetcode/tracker/", "index.html"},
      {"file:///etc/passwd", "index.html"},
      {"mirevo://localhost/" + std::string(64 * 1024, 'a'), std::string(64 * 1024, 'a')},
  };
  for (const auto& [url, name] : cases) {
    SCOPED_TRACE(url.substr(0, 80));
    const Answer answer = answer_asset_request(table, url, kOrigin);
    EXPECT_EQ(answer.status, 500);
    const Headers expected{{"Content-Type", "text/plain"}, {"Access-Control-Allow-Origin", "mirevo://localhost"}};
    EXPECT_EQ(answer.headers, expected);
    EXPECT_EQ(answer.body, "asset not found: " + name);
  }
}

TEST(AppProtocol, BareIndexIsTheLastFallback) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "mirevo-index-only";
  fs::create_directories(dir);
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // folder is packed.
  std::ofstream(dir / "index.html") << "<html>root</html>";
  auto packed = pack::pack_folder(dir);
  // Removed before the assertion, so that a failed packing leaves no folder behind either.
  fs::remove_all(dir);
  ASSERT_TRUE(packed);
  // The block points into the bytes held by `packed`, which must therefore outlive the table.
  const AssetBlock blocks[] = {{reinterpret_cast<const unsigned char*>(packed->blocks[0].compressed.data()),
                                packed->blocks[0].compressed.size(), packed->blocks[0].raw_size}};
  const AssetEntry entries[] = {{"/index.html", 0}};
  const AssetTable table(entries, blocks);
  auto resolved = resolve_asset(table, "anything/at/all");
  ASSERT_TRUE(resolved);
  EXPECT_EQ(resolved->key, "/index.html");
  EXPECT_EQ(resolved->body, "<html>root</html>");
  EXPECT_EQ(resolved->content_type, "text/html");
}

}  // namespace
}  // namespace mirevo
