#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirevo::http {

// One cookie as libcurl's cookie engine holds it.
struct CookieRecord {
  std::string domain;  // without a leading dot
  bool include_subdomains = false;
  std::string path;
  bool secure = false;
  bool http_only = false;
  std::int64_t expires = 0;  // seconds since the epoch; 0 ends with the session
  std::string name;
  std::string value;
};

// libcurl's cookie list lines (the Netscape cookie file format), both ways. A line whose
// domain names no host (empty, or a dot past the one leading ".") reads as nothing.
[[nodiscard]] std::optional<CookieRecord> parse_curl_cookie_line(std::string_view line);
[[nodiscard]] std::string to_curl_cookie_line(const CookieRecord& cookie);

// What a Set-Cookie header says about itself.
struct SetCookieText {
  std::string name;
  std::string value;
  std::optional<std::string> domain;  // lower case, without a leading dot
  bool has_path = false;
  bool secure = false;
  bool http_only = false;
};
[[nodiscard]] std::optional<SetCookieText> parse_set_cookie(std::string_view header);

// The Set-Cookie text that says what `cookie` holds, for a cookie whose own text is unknown.
[[nodiscard]] std::string set_cookie_text(const CookieRecord& cookie);

// One entry of the ".cookies" file: {raw_cookie, path: [path, from attribute], domain, expires}.
struct FileCookie {
  CookieRecord cookie;
  std::string raw_cookie;
  bool path_from_attribute = false;
};

// Reads the file's JSON array. Entries that cannot be placed in the jar (no domain, or one
// that names no host such as "..leetcode.com"; ending with the session, expired at `now`, not
// of the expected shape) are left out; a file that is empty or no such array gives no cookies.
[[nodiscard]] std::vector<FileCookie> parse_cookie_file(std::string_view text, std::int64_t now);
[[nodiscard]] std::string write_cookie_file(const std::vector<FileCookie>& cookies);

// RFC 3339 date-times in UTC ("2030-01-02T03:04:05Z"); parsing accepts fractions and offsets.
[[nodiscard]] std::string format_rfc3339(std::int64_t seconds);
[[nodiscard]] std::optional<std::int64_t> parse_rfc3339(std::string_view text);

}  // namespace mirevo::http
