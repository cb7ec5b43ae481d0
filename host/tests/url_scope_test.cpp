/*
 * Checks which URLs a scope of allow and deny patterns lets through, and how request URLs and
 * redirect targets are parsed before that check. The scope tests pass text through
 * parse_request_url and hand the parsed components to UrlScope::allows, so a URL has to get past
 * both steps. Their tables pair a URL, or a pattern and a URL, with the expected answer. The last
 * two tests stay with the parser and look at the resolved text or the kind of problem reported.
 */
#include <gtest/gtest.h>

#include "http/request_url.hpp"
#include "http/url_scope.hpp"

namespace mirevo::http {
namespace {

constexpr const char* kService = "https://alfa-leetcode-api.onrender.com/*";

// Parsed once by libcurl, then matched: what fetch does.
bool allowed(const UrlScope& scope, const std::string& url) {
  // A URL that fails to parse counts as refused, so a false row does not tell whether the parser
  // or the scope turned it down.
  auto parsed = parse_request_url(url);
  return parsed && scope.allows(parsed->components);
}

// Uses EXPECT_TRUE because the ASSERT macros return without a value and cannot be used in a
// function that returns one. A pattern that fails to compile therefore marks the test failed, and
// the test goes on with an empty scope, which allows nothing.
UrlScope compile(const std::string& pattern) {
  auto scope = UrlScope::compile({pattern}, {});
  EXPECT_TRUE(scope) << pattern << ": " << (scope ? "" : scope.error());
  return scope ? std::move(*scope) : UrlScope::compile({}, {}).value();
}

TEST(UrlScope, ServiceEntryAllowsItsHostOnlyAndRefusesBypasses) {
  const UrlScope scope = compile(kService);
  const std::pair<std::string, bool> cases[] = {
      {"https://alfa-leetcode-api.onrender.com/problems?limit=20&search=two%20sum", true},
      {"https://alfa-leetcode-api.onrender.com", true},
      {"https://alfa-leetcode-api.onrender.com/", true},
      {"https://ALFA-leetcode-api.onrender.COM/x#frag", true},
      {"https://alfa-leetcode-api.onrender.com:443/x", true},
      {"https://alfa-leetcode-api.onrender.com/a/../b/%2e%2e/c", true},
      {"http://alfa-leetcode-api.onrender.com/problems", false},
      {"https://alfa-leetcode-api.onrender.com:8443/problems", false},
      {"https://alfa-leetcode-api.onrender.com:80/problems", false},
      {"https://evil.example/", false},
      {"https://alfa-leetcode-api.onrender.com.evil.example/", false},
      {"https://evil.example/alfa-leetcode-api.onrender.com/", false},
      {"https://xalfa-leetcode-api.onrender.com/", false},
      {"https://alfa-leetcode-api.onrender.com./", false},
      {"https://user@alfa-leetcode-api.onrender.com/", false},
      {"https://user:pw@alfa-leetcode-api.onrender.com/", false},
      {"https://alfa-leetcode-api.onrender.com@evil.example/", false},
      {"https://alfa-leetcode-api.onrender.com\\@evil.example/", false},
      {"https://alfa-leetcode-api.onrender.com\\.evil.example/", false},
      {"https:\\\\alfa-leetcode-api.onrender.com/", false},
      {"https://alfa-leetcode-api.onrender.com%2f@evil.example/", false},
      {"https://alfa-leetcode-api.onrender.com%40evil.example/", false},
      {"https://%61lfa-leetcode-api.onrender.com/", false},
      {"https://alfa-leetcode-api.onrender.com%2eevil.example/", false},
      {"https://evil.example#@alfa-leetcode-api.onrender.com/", false},
      {"https://evil.example?@alfa-leetcode-api.onrender.com/", false},
      {"https://[::1]/", false},
      {"wss://alfa-leetcode-api.onrender.com/", false},
  };
  // The URL is printed on a mismatch, since the rows share this one line.
  for (const auto& [url, expected] : cases) EXPECT_EQ(allowed(scope, url), expected) << url;
}

TEST(UrlScope, EntriesAreCompletedAndMatchedOnSchemeHostPortAndPath) {
  struct Case {
    std::string pattern;
    std::string url;
    bool expected;
  };
  const Case cases[] = {
      // No path, "/", an empty search or hash: each completed to "*".
      {"https://a.example", "https://a.example/any/path?q=1#f", true},
      {"https://a.example/", "https://a.example/x?y#z", true},
      {"https://a.example/api?", "https://a.example/api?x=1", true},
      {"https://a.example/api#", "https://a.example/api?x=1#top", true},
      {"https://a.example/api", "https://a.example/api?x=1#top", true},
      {"https://a.example/api", "https://a.example/api/more", false},
      {"https://a.example/api/*", "https://a.example/api/x/y?q", true},
      {"https://a.example/api/*", "https://a.example/other", false},
      {"https://a.example/p?x=1", "https://a.example/p?x=1", true},
      {"https://a.example/p?x=1", "https://a.example/p?x=2", false},
      // "*?" is an optional wildcard; an escaped "?" starts the search.
      {"https://a.example/*?x=1", "https://a.example/p?x=1", false},
      {"https://a.example/*\\?x=1", "https://a.example/p?x=1", true},
      {"https://a.example/:id/edit", "https://a.example/12/edit", true},
      {"https://a.example/:id/edit", "https://a.example/1/2/edit", false},
      {"https://a.example/(\\d+)", "https://a.example/123", true},
      {"https://a.example/(\\d+)", "https://a.example/12a", false},
      {"https://a.example/files{/:name}?", "https://a.example/files", true},
      {"https://a.example/files{/:name}?", "https://a.example/files/x", true},
      {"https://a.example/files{/:name}?", "https://a.example/files/x/y", false},
      {"https://*.a.example/*", "https://b.a.example/", true},
      {"https://*.a.example/*", "https://a.example/", false},
      {"http{s}?://a.example/*", "http://a.example/", true},
      {"http{s}?://a.example/*", "https://a.example/", true},
      {"https://a.example:443/*", "https://a.example/", true},
      {"http://127.0.0.1:18431/*", "http://127.0.0.1:18431/problems?limit=20", true},
      {"http://127.0.0.1:18431/*", "http://127.0.0.1:18432/problems", false},
      {"http://127.0.0.1:18431/*", "http://127.0.0.1/problems", false},
      {"http://127.0.0.1:18431/*", "http://2130706433:18431/", true},  // the same address, as libcurl reads it
      // Colons in an IPv6 pattern host are escaped, as the pattern syntax asks.
      {"https://[\\:\\:1]/*", "https://[::1]/x", true},
      {"https://[\\:\\:1]/*", "https://[::2]/x", false},
  };
  // Each row compiles its own scope, so no pattern can help another row to match.
  for (const auto& c : cases) EXPECT_EQ(allowed(compile(c.pattern), c.url), c.expected) << c.pattern << " " << c.url;
}

TEST(UrlScope, DenyEntriesWin) {
  auto scope = UrlScope::compile({"https://a.example/*"}, {"https://a.example/private/*"});
  ASSERT_TRUE(scope);
  EXPECT_TRUE(allowed(*scope, "https://a.example/public"));
  // The allow entry matches this URL as well, so the refusal can only come from the deny entry.
  EXPECT_FALSE(allowed(*scope, "https://a.example/private/x"));
  // With both lists empty nothing is allowed; the fallback in compile() relies on this.
  EXPECT_FALSE(allowed(UrlScope::compile({}, {}).value(), "https://a.example/"));
}

TEST(UrlScope, InvalidPatternsQuoteTheEntryAndGiveTheReason) {
  // Among these are a port above 65535 and a back reference whose number is too large for a 64-bit
  // integer. Each has to come back as an error value from compile.
  for (const std::string pattern : {"https://a.example/(", "https://a.example/:", "https://a.example/(a)(?b)",
                                    "https://a.example:99999/*", "ht tp://a.example/*", "https://a b/*",
                                    "https://a.example/(a\\1)", "https://a.example/(\\5555555555555555555555)"}) {
    auto scope = UrlScope::compile({pattern}, {});
    ASSERT_FALSE(scope) << pattern;
    EXPECT_TRUE(scope.error().starts_with("invalid URL pattern \"" + pattern + "\": ")) << scope.error();
    // The fixed text around the pattern is 24 characters, 21 before it and 3 after, so a longer
    // message proves that a reason follows.
    EXPECT_GT(scope.error().size(), pattern.size() + 24) << scope.error();
  }
}

TEST(UrlScope, LongUrlsMatchWithoutExhaustingTheStack) {
  const UrlScope scope = compile(kService);
  // 1 << 20 is 1048576 characters, used for both the path and the search below, so that URL is
  // over two million characters long.
  const std::string path(1 << 20, 'a');
  EXPECT_TRUE(allowed(scope, "https://alfa-leetcode-api.onrender.com/" + path + "?" + path));
  // The path is nothing but "a" and so fits the group, yet at this length the expected answer is a
  // refusal. A short path such as "123" against "(\d+)" is allowed in the table above.
  EXPECT_FALSE(allowed(compile("https://a.example/(a+)"), "https://a.example/" + path));
}

TEST(RequestUrl, RedirectsResolveAgainstTheCurrentUrlWithTheSameChecks) {
  auto base = parse_request_url("https://a.example/dir/page?q=1");
  ASSERT_TRUE(base);
  // "next" replaces the last segment, "page", and drops "?q=1". "//b.example/x" takes only the
  // scheme from the base. A full URL replaces everything, even the scheme, so resolving alone does
  // not keep a redirect on https or on the same host.
  const std::pair<std::string, std::string> resolved[] = {
      {"/other", "https://a.example/other"},
      {"next", "https://a.example/dir/next"},
      {"//b.example/x", "https://b.example/x"},
      {"http://c.example:81/", "http://c.example:81/"},
  };
  for (const auto& [location, url] : resolved) {
    auto next = resolve_redirect(*base, location);
    // Stops the test before next is dereferenced without a value.
    ASSERT_TRUE(next) << location;
    EXPECT_EQ(next->text, url);
  }
  // User information and backslashes are refused in a redirect target as they are in a first URL.
  // The problem is NotAllowed, unlike the Invalid reported for a NUL character.
  for (const std::string location : {"//user@b.example/", "\\\\b.example/", "/\\b.example/", "//b.example\\@c/"}) {
    auto next = resolve_redirect(*base, location);
    ASSERT_FALSE(next) << location;
    EXPECT_EQ(next.error().problem, UrlProblem::NotAllowed) << location;
  }
}

TEST(RequestUrl, ANulCharacterIsRefusedRatherThanCuttingTheUrlShort) {
  using namespace std::string_literals;
  // The s suffix keeps the whole literal; a string built from a plain char pointer would end at
  // the first NUL. "\08" is a NUL followed by the digit 8, because 8 is not an octal digit, so the
  // text holds two NULs and then "8370/". Cut at the first one, it would read as the service's
  // host with an empty port.
  const std::string port_after_nul = "https://alfa-leetcode-api.onrender.com:\0\08370/"s;
  const std::string path_after_nul = "https://a.example/x\0/../admin"s;
  for (const std::string& text : {port_after_nul, path_after_nul}) {
    auto parsed = parse_request_url(text);
    ASSERT_FALSE(parsed);
    EXPECT_EQ(parsed.error().problem, UrlProblem::Invalid);
    EXPECT_EQ(parsed.error().reason, "the URL contains a NUL character");
  }
  auto base = parse_request_url("https://a.example/");
  ASSERT_TRUE(base);
  // The redirect target gets the NUL check too, though here only the refusal is tested and not its
  // reason.
  EXPECT_FALSE(resolve_redirect(*base, "/next\0//b.example/"s));
}

}  // namespace
}  // namespace mirevo::http
