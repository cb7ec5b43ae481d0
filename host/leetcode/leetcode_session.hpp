#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "http/text.hpp"

namespace mirevo::leetcode {

// The keyring entry's account; its service is the application identifier.
inline constexpr const char* kSessionAccount = "leetcodeSession";
inline constexpr const char* kSessionCookie = "LEETCODE_SESSION";
inline constexpr const char* kCsrfCookie = "csrftoken";

// A signed-in LeetCode session: the two cookies the site's GraphQL service asks for. Never
// logged, never sent to a page, never written anywhere but the keyring.
struct Session {
  std::string session;
  std::string csrftoken;
  friend bool operator==(const Session&, const Session&) = default;
};

// Whether `value` can travel as a cookie value: printable ASCII without space, double quote,
// comma, semicolon or backslash. A value that fails is never put into a header.
[[nodiscard]] bool is_cookie_value(std::string_view value);

// The keyring secret: the JSON object {"LEETCODE_SESSION": "...", "csrftoken": "..."}.
[[nodiscard]] std::string session_secret(const Session& session);

// Reads a stored secret back. The error says what is wrong with it without quoting it.
[[nodiscard]] std::expected<Session, std::string> parse_session_secret(std::string_view secret);

// The session, once the cookies a sign-in view holds for the site include both.
[[nodiscard]] std::optional<Session> session_from_cookies(
    const std::vector<std::pair<std::string, std::string>>& cookies);

// What the GraphQL service needs of a session: the Cookie header and the x-csrftoken header.
[[nodiscard]] http::HeaderList session_headers(const Session& session);

}  // namespace mirevo::leetcode
