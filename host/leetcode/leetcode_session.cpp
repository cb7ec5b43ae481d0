/*
 * Converts a session between the forms it takes: cookies from a browser view, the JSON text kept
 * as a secret, and the headers of a request. is_cookie_value() is the common gate: both ways of
 * reading a session in, from JSON and from cookies, refuse or skip a value that fails it.
 * session_secret() and session_headers() do not check again, so they rely on a session that has
 * passed it.
 */
#include "leetcode/leetcode_session.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace mirevo::leetcode {
namespace {

constexpr std::string_view kDamaged = "The stored LeetCode sign-in cannot be read: ";
constexpr std::string_view kSignInAgain = ". Sign in again.";

// Callers pass a fixed reason or a cookie's name, so the stored text itself does not reach the
// message.
std::unexpected<std::string> damaged(std::string_view why) {
  return std::unexpected(std::string(kDamaged) + std::string(why) + std::string(kSignInAgain));
}

}  // namespace

bool is_cookie_value(std::string_view value) {
  return !value.empty() && std::all_of(value.begin(), value.end(), [](char raw) {
    const auto c = static_cast<unsigned char>(raw);
    return c > 0x20 && c < 0x7F && c != '"' && c != ',' && c != ';' && c != '\\';
  });
}

std::string session_secret(const Session& session) {
  // The ordered type keeps the keys as written here, the session cookie first.
  return nlohmann::ordered_json{{kSessionCookie, session.session}, {kCsrfCookie, session.csrftoken}}.dump();
}

std::expected<Session, std::string> parse_session_secret(std::string_view secret) {
  // With false as the third argument a syntax error gives a discarded value instead of an
  // exception, which the next check catches.
  const auto json = nlohmann::json::parse(secret, nullptr, false);
  if (json.is_discarded()) return damaged("it is not JSON");
  if (!json.is_object()) return damaged("it is not a JSON object");
  Session session;
  // The pairs hold pointers, so writing through slot fills the local session although each pair is
  // a copy.
  for (auto [name, slot] : {std::pair{kSessionCookie, &session.session}, std::pair{kCsrfCookie, &session.csrftoken}}) {
    const auto it = json.find(name);
    if (it == json.end() || !it->is_string()) return damaged(std::string(name) + " is missing or not text");
    *slot = it->get<std::string>();
    if (!is_cookie_value(*slot)) return damaged(std::string(name) + " holds characters a cookie cannot carry");
  }
  return session;
}

std::optional<Session> session_from_cookies(const std::vector<std::pair<std::string, std::string>>& cookies) {
  std::optional<std::string> session;
  std::optional<std::string> csrftoken;
  for (const auto& [name, value] : cookies) {
    // A cookie being cleared (an empty value) is not a sign-in.
    if (!is_cookie_value(value)) continue;
    // When a name occurs twice, the last usable value wins; an unusable one leaves the earlier
    // value in place.
    if (name == kSessionCookie) session = value;
    if (name == kCsrfCookie) csrftoken = value;
  }
  if (!session || !csrftoken) return std::nullopt;
  return Session{std::move(*session), std::move(*csrftoken)};
}

http::HeaderList session_headers(const Session& session) {
  // The cookie header has to stay first: ask_user_status() takes it with front().
  return {{"cookie", std::string(kSessionCookie) + "=" + session.session + "; " + kCsrfCookie + "=" + session.csrftoken},
          {"x-csrftoken", session.csrftoken}};
}

}  // namespace mirevo::leetcode
