/*
 * Asks the GraphQL service whether a session is signed in, and as whom. ask_user_status() sends
 * one blocking POST through libcurl, gathers the body with collect(), and passes status and body
 * to read_user_status(), which does the judging without any network. Three outcomes stay apart: a
 * signed-in user, a session that is not signed in (a value, not an error), and an error text.
 */
#include "leetcode/user_status.hpp"

#include <curl/curl.h>

#include <nlohmann/json.hpp>

#include "http/curl_handles.hpp"

namespace mirevo::leetcode {
namespace {

// Keeps what a request answers, up to a size no userStatus answer comes near.
constexpr std::size_t kMaxAnswer = 1 << 20;

// libcurl calls this for each piece of the body. Returning fewer bytes than given makes it abort
// with CURLE_WRITE_ERROR: with 1,048,000 bytes held, a piece of 1,000 would pass the limit of
// 1,048,576, so 0 is returned and nothing is appended.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* into) {
  auto* body = static_cast<std::string*>(into);
  if (body->size() + size * count > kMaxAnswer) return 0;
  body->append(data, size * count);
  return size * count;
}

}  // namespace

std::expected<UserStatus, std::string> read_user_status(long http_status, std::string_view body) {
  if (http_status == 401 || http_status == 403) return UserStatus{};
  if (http_status != 200) return std::unexpected(kUnexpectedAnswer);
  // A page of HTML sent with status 200 ends here: parse() gives a discarded value rather than
  // throwing.
  const auto json = nlohmann::json::parse(body, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return std::unexpected(kUnexpectedAnswer);
  const auto data = json.find("data");
  if (data == json.end() || !data->is_object()) return std::unexpected(kUnexpectedAnswer);
  const auto status = data->find("userStatus");
  if (status == data->end() || !status->is_object()) return std::unexpected(kUnexpectedAnswer);
  const auto signed_in = status->find("isSignedIn");
  if (signed_in == status->end() || !signed_in->is_boolean()) return std::unexpected(kUnexpectedAnswer);
  // Decided before the name is looked at, so {"isSignedIn": false} without a username is a valid
  // answer. A signed-in answer with a missing or empty name is an error.
  if (!signed_in->get<bool>()) return UserStatus{};
  const auto username = status->find("username");
  if (username == status->end() || !username->is_string() || username->get<std::string>().empty()) {
    return std::unexpected(kUnexpectedAnswer);
  }
  return UserStatus{username->get<std::string>(), true};
}

std::expected<UserStatus, std::string> ask_user_status(const std::string& graphql_url, const std::string& referer,
                                                       const std::string& user_agent, const Session& session, std::chrono::milliseconds limit) {
  http::CurlEasyPtr easy(curl_easy_init());
  if (!easy) return std::unexpected("Could not reach LeetCode: the HTTP client could not start");
  const std::string request = nlohmann::json{{"query", kUserStatusQuery}}.dump();
  // The bare value is needed here, since CURLOPT_COOKIE adds the header name itself.
  const std::string cookie = session_headers(session).front().second;
  const std::string token = "x-csrftoken: " + session.csrftoken;
  const std::string referer_line = "referer: " + referer;
  curl_slist* list = nullptr;
  // curl_slist_append() copies the text and returns the head of the list, which has to be kept
  // after every call.
  for (const std::string* line : {&token, &referer_line}) list = curl_slist_append(list, line->c_str());
  // Replaces the form type libcurl gives a POST by default.
  list = curl_slist_append(list, "content-type: application/json");
  // A name with nothing after the colon removes the header, so libcurl does not hold the body back
  // waiting for a 100 Continue.
  list = curl_slist_append(list, "Expect:");
  http::CurlSlistPtr headers(list);

  std::string body;
  char error[CURL_ERROR_SIZE] = {};
  CURL* handle = easy.get();
  curl_easy_setopt(handle, CURLOPT_URL, graphql_url.c_str());
  // A configured URL with another scheme, such as file, fails instead of being fetched.
  curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
  // Calls run on the keeper's threads, where libcurl's use of signals for timeouts would be
  // unsuitable.
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  // The host reads no environment: proxy variables are ignored.
  curl_easy_setopt(handle, CURLOPT_PROXY, "");
  // Covers the whole transfer, connecting included. To libcurl 0 means no limit, so the caller has
  // to pass a positive time.
  curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(limit.count()));
  curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, error);
  curl_easy_setopt(handle, CURLOPT_USERAGENT, user_agent.c_str());
  curl_easy_setopt(handle, CURLOPT_COOKIE, cookie.c_str());
  curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.size()));
  // Makes the request a POST. libcurl keeps the pointer without copying the text, so request has
  // to live until the transfer is done.
  curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.c_str());
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &collect);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
  const CURLcode result = curl_easy_perform(handle);
  if (result == CURLE_WRITE_ERROR) return std::unexpected(kUnexpectedAnswer);  // far too large
  if (result != CURLE_OK) {
    // The buffer starts empty and may stay so; the general text for the code then stands in.
    return std::unexpected(std::string("Could not reach LeetCode: ") + (error[0] != '\0' ? error : curl_easy_strerror(result)));
  }
  long status = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  // An HTTP error status still counts as CURLE_OK, so codes such as 401 or 500 are sorted out
  // there.
  return read_user_status(status, body);
}

}  // namespace mirevo::leetcode
