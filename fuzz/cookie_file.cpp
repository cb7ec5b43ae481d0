// The cookie file a previous run left in the cache folder, and the cookie texts around it.
#include <string>

#include "fuzz_support.hpp"
#include "http/cookie_file.hpp"

namespace {

using mirevo::http::CookieRecord;
using mirevo::http::FileCookie;

constexpr std::int64_t kNow = 1'800'000'000;  // 2027-01-15

bool same(const CookieRecord& a, const CookieRecord& b) {
  return a.domain == b.domain && a.include_subdomains == b.include_subdomains && a.path == b.path &&
         a.secure == b.secure && a.http_only == b.http_only && a.expires == b.expires && a.name == b.name &&
         a.value == b.value;
}

void cookie_file(std::string_view text) {
  const std::vector<FileCookie> cookies = mirevo::http::parse_cookie_file(text, kNow);
  for (const FileCookie& file : cookies) {
    const CookieRecord& cookie = file.cookie;
    // Only cookies the jar can hold come out, and each survives the trip through curl's line form.
    FUZZ_CHECK(!cookie.domain.empty() && cookie.path.starts_with('/') && cookie.expires > kNow);
    const auto line = mirevo::http::parse_curl_cookie_line(mirevo::http::to_curl_cookie_line(cookie));
    FUZZ_CHECK(line && same(*line, cookie));
  }
  // What is written reads back the same.
  const std::vector<FileCookie> again = mirevo::http::parse_cookie_file(mirevo::http::write_cookie_file(cookies), kNow);
  FUZZ_CHECK(again.size() == cookies.size());
  for (std::size_t i = 0; i < again.size(); ++i) {
    FUZZ_CHECK(same(again[i].cookie, cookies[i].cookie));
    FUZZ_CHECK(again[i].raw_cookie == cookies[i].raw_cookie);
    FUZZ_CHECK(again[i].path_from_attribute == cookies[i].path_from_attribute);
  }
}

void curl_line(std::string_view text) {
  const auto cookie = mirevo::http::parse_curl_cookie_line(text);
  if (!cookie) return;
  (void)mirevo::http::set_cookie_text(*cookie);
  const auto again = mirevo::http::parse_curl_cookie_line(mirevo::http::to_curl_cookie_line(*cookie));
  FUZZ_CHECK(again && same(*again, *cookie));
}

void set_cookie(std::string_view text) {
  const auto parsed = mirevo::http::parse_set_cookie(text);
  if (parsed) FUZZ_CHECK(!parsed->name.empty());
}

void date_time(std::string_view text) {
  const auto seconds = mirevo::http::parse_rfc3339(text);
  if (!seconds || *seconds < 0 || *seconds > 253402300799) return;
  // Whole seconds in UTC read back to themselves.
  FUZZ_CHECK(mirevo::http::parse_rfc3339(mirevo::http::format_rfc3339(*seconds)) == seconds);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view input = mirevo::fuzz::as_text(data + 1, size - 1);
  switch (data[0] % 4) {
    case 0: cookie_file(input); break;
    case 1: curl_line(input); break;
    case 2: set_cookie(input); break;
    default: date_time(input); break;
  }
  return 0;
}
