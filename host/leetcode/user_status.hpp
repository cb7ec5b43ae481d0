#pragma once

#include <chrono>
#include <expected>
#include <string>
#include <string_view>

#include "leetcode/leetcode_session.hpp"

namespace mirevo::leetcode {

// The GraphQL query that tells whether a session is signed in, and as whom.
inline constexpr const char* kUserStatusQuery = "query { userStatus { username isSignedIn } }";

inline constexpr const char* kNotSignedIn = "That session is not signed in to LeetCode.";
inline constexpr const char* kUnexpectedAnswer = "LeetCode did not answer as expected. Try again later.";

struct UserStatus {
  std::string username;
  bool signed_in = false;
};

// Reads the service's answer to kUserStatusQuery. 401 and 403 mean not signed in; any other
// status but 200, HTML (a challenge page) or another shape is kUnexpectedAnswer.
[[nodiscard]] std::expected<UserStatus, std::string> read_user_status(long http_status, std::string_view body);

// Asks the GraphQL service at `graphql_url` with the session's cookies, its token and
// `referer`, as `user_agent`, and reads the answer. Blocks for at most `limit`; redirects are not followed
// (a session goes to this one URL only). A network failure has its own text.
[[nodiscard]] std::expected<UserStatus, std::string> ask_user_status(const std::string& graphql_url,
                                                                     const std::string& referer,
                                                                     const std::string& user_agent,
                                                                     const Session& session,
                                                                     std::chrono::milliseconds limit);

}  // namespace mirevo::leetcode
