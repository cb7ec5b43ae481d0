/*
 * Checks how a request URL becomes the name of an asset, and the UTF-8 repair and error text in
 * the protocol code. A URL under the expected origin loses its query, fragment and outer slash and
 * has its percent escapes decoded; another origin or an empty path gives index.html. Decoded bytes
 * can be ill-formed, so the repair cases belong with the URL cases.
 */
#include <gtest/gtest.h>

#include <optional>

#include "protocol/request_name.hpp"
#include "protocol/utf8.hpp"

namespace mirevo {
namespace {

constexpr std::string_view kOrigin = "mirevo://localhost";

struct NameCase {
  std::string url;
  std::string name;
};

// Decoding does not resolve dots, so "%2e%2e/" comes out as "../" and a caller must not take the
// name for a cleaned path. Broken escapes such as "%zz" stay as written. Only one leading slash
// goes, hence "/double". The origin must end where the host ends: "localhost.evil" and
// "localhost:99" do not match.
TEST(RequestName, MapsUrlsToNames) {
  const NameCase cases[] = {
      {"mirevo://localhost/leetcode/tracker/", "leetcode/tracker"},
      {"mirevo://localhost/leetcode/tracker", "leetcode/tracker"},
      {"mirevo://localhost/favicon.ico?favicon.2vob68tjqpejf.ico", "favicon.ico"},
      {"mirevo://localhost/leetcode/tracker/questions/detail/?id=1", "leetcode/tracker/questions/detail"},
      {"mirevo://localhost/tictactoe.html#top", "tictactoe.html"},
      {"mirevo://localhost/tictactoe%2Ehtml", "tictactoe.html"},
      {"mirevo://localhost/a%2Fb", "a/b"},
      {"mirevo://localhost/%2e%2e/%2e%2e/etc/passwd", "../../etc/passwd"},
      {"mirevo://localhost/bad%zzescape%4", "bad%zzescape%4"},
      {"mirevo://localhost//double", "/double"},
      {"mirevo://localhost", "index.html"},
      {"mirevo://localhost/", "index.html"},
      {"mirevo://localhost?x=1", "index.html"},
      {"mirevo://evil/leetcode/tracker/", "index.html"},
      {"mirevo://localhost.evil/leetcode/", "index.html"},
      {"mirevo://localhost:99/leetcode/", "index.html"},
      {"https://localhost/leetcode/tracker/", "index.html"},
      {"", "index.html"},
  };
  for (const auto& c : cases) EXPECT_EQ(request_name(c.url, kOrigin), c.name) << c.url;
}

TEST(RequestName, InvalidUtf8AndNulBecomeText) {
  // The expected literal is split before "b" because b is a hex digit and would otherwise be read
  // as part of the \xBD escape.
  EXPECT_EQ(request_name("mirevo://localhost/a%FFb", kOrigin), "a\xEF\xBF\xBD" "b");
  // The length 3 is needed: built from the bare literal, the string would stop at the NUL and hold
  // just "a".
  EXPECT_EQ(request_name("mirevo://localhost/a%00b", kOrigin), std::string("a\0b", 3));
  EXPECT_EQ(request_name("mirevo://localhost/%C3%A9", kOrigin), "\xC3\xA9");
  const std::string long_path(64 * 1024, 'x');
  EXPECT_EQ(request_name("mirevo://localhost/" + long_path, kOrigin), long_path);
}

// One replacement stands for each piece that could have begun a valid sequence. E2 82 is a good
// start cut short, so it gives one; C0 can start nothing, so C0 and AF give one each.
TEST(Utf8, ReplacesEachMaximalIllFormedSubpart) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "plain"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},                        // emoji passes
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                        // overlong: two
      {"\xE2\x82", "\xEF\xBF\xBD"},                                    // truncated: one
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},        // surrogate
      {"a\x80z", "a\xEF\xBF\xBDz"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(to_valid_utf8(in), out);
}

// "Invalid" means a wrong byte was met, with the count of bytes before it that belong together: E2
// 82 followed by z is 2 bytes. "Incomplete" means the input ended inside a sequence that was good
// so far.
TEST(Utf8, ErrorNamesTheFirstIllFormedSequence) {
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"plain \xF0\x9F\x98\x80", std::nullopt},
      {"abc\x80", "invalid utf-8 sequence of 1 bytes from index 3"},
      {"ab\xE2\x82z", "invalid utf-8 sequence of 2 bytes from index 2"},
      {"a\xED\xA0\x80", "invalid utf-8 sequence of 1 bytes from index 1"},  // surrogate
      {"abcde\xF0\x9F\x98", "incomplete utf-8 byte sequence from index 5"},
  };
  for (const auto& [in, error] : cases) EXPECT_EQ(utf8_error(in), error) << in;
}

}  // namespace
}  // namespace mirevo
