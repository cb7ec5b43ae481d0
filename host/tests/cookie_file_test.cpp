#include <gtest/gtest.h>

#include "http/cookie_file.hpp"

namespace mirevo::http {
namespace {

constexpr std::int64_t kNow = 1'800'000'000;

std::string entry(std::string_view domain, std::string_view expires) {
  return R"([{"raw_cookie":"a=b","path":["/",true],"domain":)" + std::string(domain) + R"(,"expires":{"AtUtc":")" +
         std::string(expires) + R"("}}])";
}

// Inputs the cookie_file fuzz target's round-trip check turned up: what is read must be
// what curl's line form and the next save carry.
TEST(CookieFile, ReadsOnlyWhatCurlAndTheNextSaveCarryUnchanged) {
  struct Case {
    std::string text;
    std::optional<CookieRecord> cookie;
  };
  const Case cases[] = {
      // A host-only domain with a leading "." would come back from curl as another host.
      {entry(R"({"HostOnly":".x.example"})", "2030-01-02T03:04:05Z"), std::nullopt},
      {entry(R"({"HostOnly":"X.example"})", "2030-01-02T03:04:05Z"),
       CookieRecord{"x.example", false, "/", false, false, 1893553445, "a", "b"}},
      {entry(R"({"Suffix":".x.example"})", "2030-01-02T03:04:05Z"),
       CookieRecord{"x.example", true, "/", false, false, 1893553445, "a", "b"}},
      // An offset past the file's last date reads as that date, as the next save writes it.
      {entry(R"({"HostOnly":"x.example"})", "9999-12-31T23:59:59-01:00"),
       CookieRecord{"x.example", false, "/", false, false, 253402300799, "a", "b"}},
  };
  for (const Case& c : cases) {
    const auto cookies = parse_cookie_file(c.text, kNow);
    ASSERT_EQ(cookies.size(), c.cookie ? 1u : 0u) << c.text;
    if (!c.cookie) continue;
    const CookieRecord& got = cookies[0].cookie;
    EXPECT_EQ(to_curl_cookie_line(got), to_curl_cookie_line(*c.cookie)) << c.text;
    const auto line = parse_curl_cookie_line(to_curl_cookie_line(got));
    ASSERT_TRUE(line) << c.text;
    EXPECT_EQ(to_curl_cookie_line(*line), to_curl_cookie_line(got)) << c.text;
    const auto again = parse_cookie_file(write_cookie_file(cookies), kNow);
    ASSERT_EQ(again.size(), 1u) << c.text;
    EXPECT_EQ(to_curl_cookie_line(again[0].cookie), to_curl_cookie_line(got)) << c.text;
  }
}

}  // namespace
}  // namespace mirevo::http
