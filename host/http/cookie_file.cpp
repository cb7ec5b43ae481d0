/*
 * Converts cookies between three text forms: curl's tab-separated line, a Set-Cookie header and a
 * JSON cookie file. CookieRecord sits in the middle; the readers give it a lower-case domain
 * without its leading dot and a flag for subdomains, and the writers put the dot, key or attribute
 * back from that flag. Reading is strict but per cookie: an unusable JSON entry is dropped and the
 * others are still read. The JSON form keeps the raw header next to the fields parsed from it.
 */
#include "http/cookie_file.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>

#include "http/text.hpp"

namespace mirevo::http {
namespace {

using Json = nlohmann::json;
constexpr std::string_view kHttpOnlyPrefix = "#HttpOnly_";

constexpr std::string_view kBlanks = " \t";
constexpr std::int64_t kLastFileDate = 253402300799;  // 9999-12-31T23:59:59Z, the file's last date

// Empty pieces are kept: "a;;b" gives three with the middle one empty, and an empty text gives
// one, so front() on the result is valid. The pieces are views into the text and must not outlive
// it.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t at = text.find(separator);
    fields.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return fields;
    text.remove_prefix(at + 1);
  }
}

template <typename T>
std::optional<T> number(std::string_view text) {
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up, so "12x", an empty text and a value too large for T give
  // nothing.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool fits_a_line(std::string_view text) { return text.find_first_of("\t\r\n") == std::string_view::npos; }

// Turns one JSON entry into a cookie, or nothing when a needed part is unusable. Name, value and
// the two flags come from the raw header; path, domain and expiry come from the entry's own
// members.
std::optional<FileCookie> read_entry(const Json& entry, std::int64_t now) {
  if (!entry.is_object()) return std::nullopt;
  const auto raw = entry.find("raw_cookie");
  const auto path = entry.find("path");
  const auto domain = entry.find("domain");
  const auto expires = entry.find("expires");
  // Types are checked before any get, which would throw on a wrong one and end the reading of the
  // whole file.
  if (raw == entry.end() || !raw->is_string() || path == entry.end() || !path->is_array() || path->size() != 2 ||
      !(*path)[0].is_string() || !(*path)[1].is_boolean() || domain == entry.end() || expires == entry.end()) {
    return std::nullopt;
  }
  FileCookie file;
  file.raw_cookie = raw->get<std::string>();
  const auto text = parse_set_cookie(file.raw_cookie);
  if (!text) return std::nullopt;
  CookieRecord& cookie = file.cookie;
  cookie.name = text->name;
  cookie.value = text->value;
  cookie.secure = text->secure;
  cookie.http_only = text->http_only;
  cookie.path = (*path)[0].get<std::string>();
  file.path_from_attribute = (*path)[1].get<bool>();

  // "NotPresent" and "Empty" name no host the cookie could be sent to.
  if (!domain->is_object() || domain->size() != 1) return std::nullopt;
  if (auto host = domain->find("HostOnly"); host != domain->end() && host->is_string()) {
    cookie.domain = ascii_lower(host->get<std::string>());
    // curl's line form reads a leading "." as a domain cookie: no host starts with one.
    if (cookie.domain.starts_with('.')) return std::nullopt;
  } else if (auto suffix = domain->find("Suffix"); suffix != domain->end() && suffix->is_string()) {
    cookie.domain = ascii_lower(suffix->get<std::string>());
    if (cookie.domain.starts_with('.')) cookie.domain.erase(0, 1);
    // Past one leading ".", another ("..leetcode.com") names no host a request could go to,
    // and curl's line form and the next save would each drop a dot of it.
    if (cookie.domain.starts_with('.')) return std::nullopt;
    cookie.include_subdomains = true;
  } else {
    return std::nullopt;
  }

  // Only cookies that carry an expiry are kept across runs.
  if (!expires->is_object()) return std::nullopt;
  const auto at = expires->find("AtUtc");
  if (at == expires->end() || !at->is_string()) return std::nullopt;
  const auto seconds = parse_rfc3339(at->get<std::string>());
  if (!seconds || *seconds <= now) return std::nullopt;
  // An offset can reach past the last date the file holds; read it as that date, as it
  // would be written back.
  cookie.expires = std::min(*seconds, kLastFileDate);

  // Tabs and line breaks are refused because to_curl_cookie_line writes these fields without
  // escaping, and one inside a field would split it.
  if (cookie.domain.empty() || !cookie.path.starts_with('/') || !fits_a_line(cookie.domain) ||
      !fits_a_line(cookie.path) || !fits_a_line(cookie.name) || !fits_a_line(cookie.value)) {
    return std::nullopt;
  }
  return file;
}

}  // namespace

std::optional<CookieRecord> parse_curl_cookie_line(std::string_view line) {
  CookieRecord cookie;
  // The prefix is taken off before splitting, or it would become part of the domain field.
  if (line.starts_with(kHttpOnlyPrefix)) {
    cookie.http_only = true;
    line.remove_prefix(kHttpOnlyPrefix.size());
  }
  const auto fields = split(line, '\t');
  // The seven fields are domain, subdomain flag, path, secure flag, expiry, name and value. An
  // empty value still counts as a field, so a line ending in a tab after the name is accepted.
  if (fields.size() != 7) return std::nullopt;
  cookie.domain = ascii_lower(fields[0]);
  if (cookie.domain.starts_with('.')) cookie.domain.erase(0, 1);
  // The one leading "." only marks a domain cookie; a second names no host.
  if (cookie.domain.empty() || cookie.domain.starts_with('.')) return std::nullopt;
  cookie.include_subdomains = fields[1] == "TRUE";
  cookie.path = std::string(fields[2]);
  cookie.secure = fields[3] == "TRUE";
  const auto expires = number<std::int64_t>(fields[4]);
  if (!expires) return std::nullopt;
  cookie.expires = *expires;
  cookie.name = std::string(fields[5]);
  cookie.value = std::string(fields[6]);
  return cookie;
}

// The reverse of parse_curl_cookie_line. The dot is added here because the stored domain has none,
// and it goes after the prefix: an HttpOnly cookie for example.com and its subdomains starts with
// "#HttpOnly_.example.com".
std::string to_curl_cookie_line(const CookieRecord& cookie) {
  std::string line;
  if (cookie.http_only) line += kHttpOnlyPrefix;
  if (cookie.include_subdomains) line += '.';
  line += cookie.domain;
  line += cookie.include_subdomains ? "\tTRUE\t" : "\tFALSE\t";
  line += cookie.path;
  line += cookie.secure ? "\tTRUE\t" : "\tFALSE\t";
  line += std::to_string(cookie.expires) + "\t" + cookie.name + "\t" + cookie.value;
  return line;
}

// Splits at semicolons first and then at the first "=", so "a=b=c; Secure" gives name a, value b=c
// and the secure flag. A first piece without "=" or with an empty name is refused; an empty value
// is fine. Attributes not named below, Expires and Max-Age among them, are skipped.
std::optional<SetCookieText> parse_set_cookie(std::string_view header) {
  const auto pieces = split(header, ';');
  const std::string_view pair = pieces.front();
  const std::size_t equals = pair.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  SetCookieText text;
  text.name = std::string(trim(pair.substr(0, equals), kBlanks));
  text.value = std::string(trim(pair.substr(equals + 1), kBlanks));
  if (text.name.empty()) return std::nullopt;
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    const std::string_view attribute = pieces[i];
    const std::size_t eq = attribute.find('=');
    const std::string name = ascii_lower(trim(attribute.substr(0, eq), kBlanks));
    const std::string_view value = eq == std::string_view::npos ? std::string_view() : trim(attribute.substr(eq + 1), kBlanks);
    if (name == "domain" && !value.empty()) {
      std::string domain = ascii_lower(value);
      if (domain.starts_with('.')) domain.erase(0, 1);
      text.domain = std::move(domain);
    } else if (name == "path") {
      text.has_path = true;
    } else if (name == "secure") {
      text.secure = true;
    } else if (name == "httponly") {
      text.http_only = true;
    }
  }
  return text;
}

std::string set_cookie_text(const CookieRecord& cookie) {
  std::string text = cookie.name + "=" + cookie.value + "; Path=" + cookie.path;
  // Domain is written only for a cookie that covers subdomains, as the attribute itself is what
  // makes a cookie reach them.
  if (cookie.include_subdomains) text += "; Domain=" + cookie.domain;
  // An expiry of 0 or less is treated as a session cookie, which carries no Expires.
  if (cookie.expires > 0) {
    const std::chrono::sys_seconds at{std::chrono::seconds(cookie.expires)};
    // Splitting off whole days leaves the time of day: 1700000000 is day 19675 plus 80000 seconds,
    // which prints as Tue, 14 Nov 2023 22:13:20 GMT.
    const auto day = std::chrono::floor<std::chrono::days>(at);
    const std::chrono::year_month_day date{day};
    const std::chrono::hh_mm_ss time{at - day};
    // c_encoding() counts Sunday as 0, so the list must start there; months count from 1, so their
    // index is reduced by one.
    static constexpr const char* kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "; Expires=%s, %02u %s %04d %02d:%02d:%02d GMT",
                  kWeekdays[std::chrono::weekday(day).c_encoding()], static_cast<unsigned>(date.day()),
                  kMonths[static_cast<unsigned>(date.month()) - 1], static_cast<int>(date.year()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    text += buffer;
  }
  if (cookie.secure) text += "; Secure";
  if (cookie.http_only) text += "; HttpOnly";
  return text;
}

std::vector<FileCookie> parse_cookie_file(std::string_view text, std::int64_t now) {
  const Json root = Json::parse(text.begin(), text.end(), nullptr, false);
  std::vector<FileCookie> cookies;
  // Text that does not parse gives a discarded value, which is no array, so it ends as an empty
  // list.
  if (!root.is_array()) return cookies;
  for (const Json& entry : root) {
    if (auto cookie = read_entry(entry, now)) cookies.push_back(std::move(*cookie));
  }
  return cookies;
}

// Session cookies are written with "SessionEnd", a plain text that read_entry refuses, so they do
// not come back on the next read.
std::string write_cookie_file(const std::vector<FileCookie>& cookies) {
  Json root = Json::array();
  for (const FileCookie& file : cookies) {
    const CookieRecord& cookie = file.cookie;
    root.push_back(Json{
        {"raw_cookie", file.raw_cookie},
        {"path", Json::array({cookie.path, file.path_from_attribute})},
        {"domain", Json{{cookie.include_subdomains ? "Suffix" : "HostOnly", cookie.domain}}},
        {"expires", cookie.expires > 0 ? Json{{"AtUtc", format_rfc3339(cookie.expires)}} : Json("SessionEnd")},
    });
  }
  // Replaces bytes that are not UTF-8; the default handler would throw and no text would be
  // returned.
  return root.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string format_rfc3339(std::int64_t seconds) {
  using namespace std::chrono;
  // Clamped so that the year has four digits, which parse_rfc3339 relies on by position.
  const sys_seconds at{std::chrono::seconds(std::clamp<std::int64_t>(seconds, 0, kLastFileDate))};
  const auto day = floor<days>(at);
  const year_month_day date{day};
  const hh_mm_ss time{at - day};
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return buffer;
}

std::optional<std::int64_t> parse_rfc3339(std::string_view text) {
  using namespace std::chrono;
  // YYYY-MM-DDTHH:MM:SS[.fraction](Z|+HH:MM|-HH:MM)
  if (text.size() < 20 || text[4] != '-' || text[7] != '-' || text[13] != ':' || text[16] != ':') return std::nullopt;
  if (text[10] != 'T' && text[10] != 't' && text[10] != ' ') return std::nullopt;
  const auto y = number<int>(text.substr(0, 4));
  const auto mo = number<unsigned>(text.substr(5, 2));
  const auto d = number<unsigned>(text.substr(8, 2));
  const auto h = number<int>(text.substr(11, 2));
  const auto mi = number<int>(text.substr(14, 2));
  const auto s = number<int>(text.substr(17, 2));
  if (!y || !mo || !d || !h || !mi || !s || *h > 23 || *mi > 59 || *s > 60) return std::nullopt;
  const year_month_day date{year(*y), month(*mo), day(*d)};
  if (!date.ok()) return std::nullopt;
  std::string_view rest = text.substr(19);
  // A fraction needs at least one digit and is then dropped, not rounded.
  if (rest.starts_with('.')) {
    std::size_t digits = 1;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
    if (digits == 1) return std::nullopt;
    rest.remove_prefix(digits);
  }
  std::int64_t offset = 0;
  if (rest == "Z" || rest == "z") {
    offset = 0;
  } else if (rest.size() == 6 && (rest[0] == '+' || rest[0] == '-') && rest[3] == ':') {
    const auto oh = number<int>(rest.substr(1, 2));
    const auto om = number<int>(rest.substr(4, 2));
    if (!oh || !om || *oh > 23 || *om > 59) return std::nullopt;
    offset = (*oh * 3600 + *om * 60) * (rest[0] == '-' ? -1 : 1);
  } else {
    return std::nullopt;
  }
  const auto since_epoch = sys_days(date).time_since_epoch();
  // The offset is how far local time runs ahead of UTC, so it is subtracted:
  // 1970-01-01T02:00:00+02:00 gives 7200 - 7200 = 0. A leap second, 60, counts as 59.
  return duration_cast<seconds>(since_epoch).count() + *h * 3600 + *mi * 60 + std::min(*s, 59) - offset;
}

}  // namespace mirevo::http
