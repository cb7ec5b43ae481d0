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
      {entry(R"({"Suffix":"x.example"})", "2030-01-02T03:04:05Z"),
       CookieRecord{"x.example", true, "/", false, false, 1893553445, "a", "b"}},
      // A second leading "." names no host; each trip through the file would drop one.
      {entry(R"({"Suffix":"..leetcode.com"})", "2030-01-02T03:04:05Z"), std::nullopt},
      {entry(R"({"Suffix":"."})", "2030-01-02T03:04:05Z"), std::nullopt},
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

// curl's lines: one leading "." marks a domain cookie and is not part of the domain; a line
// whose domain names no host gives no cookie, so it cannot reach the file either.
TEST(CookieFile, CurlLinesWithADomainThatNamesNoHostReadAsNothing) {
  struct Case {
    std::string_view line;
    std::optional<std::string> domain;
  };
  const Case cases[] = {
      {".leetcode.com\tTRUE\t/\tTRUE\t1900000000\tsid\tabc", "leetcode.com"},
      {"LeetCode.com\tFALSE\t/\tFALSE\t1900000000\tsid\tabc", "leetcode.com"},
      {"#HttpOnly_.leetcode.com\tTRUE\t/\tTRUE\t1900000000\tsid\tabc", "leetcode.com"},
      {"..leetcode.com\tTRUE\t/\tTRUE\t1900000000\tsid\tabc", std::nullopt},
      {".\tTRUE\t/\tTRUE\t1900000000\tsid\tabc", std::nullopt},
      {"\tFALSE\t/\tTRUE\t1900000000\tsid\tabc", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto cookie = parse_curl_cookie_line(c.line);
    ASSERT_EQ(cookie.has_value(), c.domain.has_value()) << c.line;
    if (!cookie) continue;
    EXPECT_EQ(cookie->domain, *c.domain) << c.line;
    const auto again = parse_curl_cookie_line(to_curl_cookie_line(*cookie));
    ASSERT_TRUE(again) << c.line;
    EXPECT_EQ(to_curl_cookie_line(*again), to_curl_cookie_line(*cookie)) << c.line;
  }
}

// What the fuzzer found: a file holding "..leetcode.com" beside good cookies keeps the good
// ones, and what it saves reads back the same.
TEST(CookieFile, ADomainWithTwoLeadingDotsIsLeftOutAndTheRestRoundTrips) {
  const std::string text =
      R"([{"raw_cookie":"sid=abc; Path=/; Secure; HttpOnly","path":["/",true],"domain":{"HostOnly":"leetcode.com"},)"
      R"("expires":{"AtUtc":"2030-01-02T03:04:05Z"}},)"
      R"({"raw_cookie":"csrftoken=x; Domain=..leetcode.com","path":["/api",false],"domain":{"Suffix":"..leetcode.com"},)"
      R"("expires":{"AtUtc":"2031-06-30T23:59:59Z"}},)"
      R"({"raw_cookie":"csrftoken=y; Domain=.leetcode.com","path":["/",false],"domain":{"Suffix":"leetcode.com"},)"
      R"("expires":{"AtUtc":"2031-06-30T23:59:59Z"}}])";
  const auto cookies = parse_cookie_file(text, kNow);
  ASSERT_EQ(cookies.size(), 2u);
  EXPECT_EQ(cookies[0].cookie.name, "sid");
  EXPECT_EQ(cookies[1].cookie.value, "y");
  const auto again = parse_cookie_file(write_cookie_file(cookies), kNow);
  ASSERT_EQ(again.size(), cookies.size());
  for (std::size_t i = 0; i < again.size(); ++i) {
    EXPECT_EQ(to_curl_cookie_line(again[i].cookie), to_curl_cookie_line(cookies[i].cookie));
    EXPECT_EQ(again[i].raw_cookie, cookies[i].raw_cookie);
    EXPECT_EQ(again[i].path_from_attribute, cookies[i].path_from_attribute);
  }
}

}  // namespace
}  // namespace mirevo::http
