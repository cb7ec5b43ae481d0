// The "http" command group against a real loopback server: scope, redirects, headers,
// bodies, cookies, cancelling and time limits. One file because every case shares the
// proxy-and-server fixture; each behaviour keeps to its own block of tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>

#include "core/exit_hooks.hpp"
#include "core/runtime.hpp"
#include "bridge/host_context.hpp"
#include "bridge/resource_table.hpp"
#include "http/http_proxy.hpp"
#include "loopback_http_server.hpp"
#include "test_support.hpp"

namespace mirevo::http {
namespace {

using bridge::Json;
using testing::http_response;
using testing::HttpRequest;
using testing::LoopbackHttpServer;
namespace fs = std::filesystem;

// A safety net against a hang, not a speed goal.
constexpr auto kNoAnswer = std::chrono::seconds(30);

// Fills 1 MiB with the repeating alphabet. The period of 26 does not divide a power-of-two piece
// size, so pieces put together in the wrong order would show: byte 16384 is 'e', not 'a'.
std::string large_body() {
  std::string body(1 << 20, '\0');
  for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>('a' + i % 26);
  return body;
}

void route(const HttpRequest& request, const LoopbackHttpServer::Write& write, LoopbackHttpServer& server) {
  const std::string& target = request.target;
  if (target.starts_with("http://")) {
    // Asked as a proxy: the target is the whole URL.
    write(http_response("200 OK", {}, "proxied " + target + " " + request.header("proxy-authorization")));
  } else if (target == "/hello") {
    // The reason phrase is deliberately not the usual one, which lets a test tell whether
    // statusText comes from the wire or from the status code. The repeated X-Multi shows whether
    // equal names stay separate.
    write(http_response("200 Fine", {"Content-Type: text/plain", "X-Multi: 1", "X-Multi: 2"}, "hello world"));
  } else if (target == "/echo") {
    // Sends method and body back, so a test can see what really arrived. An empty body still
    // leaves the space: "PUT ".
    write(http_response("201 Created", {}, request.method + " " + request.body));
  } else if (target == "/pieces") {
    // Promises nine bytes but sends three, so the client has to treat the body as unfinished until
    // the other two pieces come.
    write("HTTP/1.1 200 OK\r\nContent-Length: 9\r\nConnection: close\r\n\r\naaa");
    // Each further piece goes out once the test has read the previous one.
    if (!server.wait_for("read", 1)) return;
    write("bbb");
    if (!server.wait_for("read", 2)) return;
    write("ccc");
  } else if (target == "/hang") {
    // No test signals this name, so the client is left without a single byte while the wait lasts.
    server.wait_for("never");
  } else if (target == "/stall-body") {
    // The head is complete and the body is not: three of nine bytes. Sending therefore succeeds
    // and only reading can run into the time limit.
    write("HTTP/1.1 200 OK\r\nContent-Length: 9\r\nConnection: close\r\n\r\naaa");
    server.wait_for("never");
  } else if (target == "/to-hang") {
    // The first hop answers at once and the second does not, which separates a limit on the whole
    // request from one that starts again at each hop.
    write(http_response("302 Found", {"Location: /hang"}, ""));
  } else if (target == "/cookies") {
    // One cookie without an expiry and one with Max-Age. Both must be sent back while the proxy
    // lives, but only the second may reach the cookie file.
    write(http_response("200 OK",
                        {"Set-Cookie: session=s1; Path=/", "Set-Cookie: keep=k1; Max-Age=3600; Path=/; HttpOnly"}, ""));
  } else if (target == "/redirect-in") {
    // The Location is relative and must be resolved against the request's URL. The body "moved" is
    // seen only when the redirect is not followed.
    write(http_response("302 Found", {"Location: /hello"}, "moved"));
  } else if (target == "/redirect-out") {
    write(http_response("302 Found", {"Location: http://localhost:" + std::to_string(server.port()) + "/hello"}, ""));
  } else if (target == "/redirect-loop") {
    // Points at itself, so only the client's redirect limit ends the chain.
    write(http_response("307 Temporary Redirect", {"Location: /redirect-loop"}, ""));
  } else if (target.starts_with("/hop/")) {
    // "/hop/<status>/<same|cross>": a redirect to /echo-all on this origin or on another one
    // (the same server reached as localhost).
    const std::string status = target.substr(5, 3);
    // "/hop/307/cross" gives status "307" and an absolute Location on localhost. "/hop/301/same"
    // leaves the origin empty, so its Location is just "/echo-all" and stays on the current one.
    const std::string origin = target.ends_with("/cross") ? "http://localhost:" + std::to_string(server.port()) : "";
    write(http_response(status + " Moved", {"Location: " + origin + "/echo-all"}, ""));
  } else if (target == "/echo-all") {
    // The brackets make an empty body visible: a POST turned into a GET answers "GET [] auth=...".
    write(http_response("200 OK", {}, request.method + " [" + request.body + "] auth=" + request.header("authorization")));
  } else if (target.starts_with("/graphql") || target == "/session-echo") {
    // "/graphql?go=cross" and "?go=same" redirect; every other hop answers what it carried.
    const std::string here = "http://127.0.0.1:" + std::to_string(server.port());
    // Leaves the entry's host. The target is /session-echo, which falls to the last branch here
    // and reports the headers that came along.
    if (target == "/graphql?go=cross") {
      write(http_response("307 Temporary Redirect", {"Location: http://localhost:" + std::to_string(server.port()) + "/session-echo"}, ""));
    } else if (target == "/graphql?go=same") {
      // Comes back to the same entry without the query, so the second hop reports what a matching
      // hop carries.
      write(http_response("302 Found", {"Location: " + here + "/graphql"}, ""));
    } else {
      // A missing header must read as empty text here, since the expected strings have forms such
      // as "cookie= token= referer=".
      write(http_response("200 OK", {}, "cookie=" + request.header("cookie") + " token=" + request.header("x-csrftoken") +
                                             " referer=" + request.header("referer")));
    }
  } else if (target == "/into-graphql") {
    // Starts outside the session's entry and leads into it, so headers chosen only from the first
    // URL would be missing on the second hop.
    write(http_response("302 Found", {"Location: /graphql"}, ""));
  } else if (target == "/see-other") {
    // Leads to /echo, whose answer names the method of the second hop.
    write(http_response("303 See Other", {"Location: /echo"}, ""));
  } else if (target == "/latin1") {
    // 0xE9 followed by 's' is not valid UTF-8. It sits at index 3 of the value, after "caf", and
    // the expected error text names that index.
    write(http_response("200 OK", {"X-Name: caf\xE9s"}, ""));
  } else if (target == "/large") {
    write(http_response("200 OK", {}, large_body()));
  } else if (target == "/drop") {
    // Closes without an answer.
  } else {
    write(http_response("404 Not Found", {}, ""));
  }
}

// Gives each test its own folders, runtime, server and proxy. Commands go through invoke_async and
// invoke; ok, error and bytes each turn the result into the one form a test compares. A usual
// request is fetch for an id, fetch_send for the head and a body id, then read_all.
class HttpProxyTest : public ::testing::Test {
 protected:
  // The context is built with empty paths and gets them here. The proxy reads them when it is
  // created, so a test that changes cache_dir must do so before starting one.
  HttpProxyTest() {
    ctx_.cache_dir = (root_.path() / "cache" / "app.mirevo.tracker").string();
    ctx_.data_dir = (root_.path() / "data").string();
  }

  // The proxy goes first, while the runtime it was given is still running. Joining first would
  // leave it to be destroyed after the runtime has ended.
  void TearDown() override {
    proxy_.reset();
    runtime_.join();
  }

  // An empty pattern means every path of the loopback server under 127.0.0.1. The old proxy is
  // destroyed before the new one is created, so a second call acts as a restart and the two never
  // share the cookie file. The returned reference ends with the next reset.
  HttpProxy& start_proxy(const std::string& pattern = {}, std::chrono::milliseconds time_limit = kRequestTimeLimit) {
    proxy_.reset();
    auto created = HttpProxy::create(ctx_, testing::test_config(), {{pattern.empty() ? server_.url("/*") : pattern, "", {}}}, time_limit);
    EXPECT_TRUE(created) << (created ? "" : created.error());
    proxy_ = std::move(*created);
    return *proxy_;
  }

  // Hands the call to the proxy and returns at once, which lets a test cancel a send that is still
  // running. The callback shares ownership of the promise, so a late answer still has somewhere to
  // go after this function has returned.
  std::future<bridge::CommandResult> invoke_async(const std::string& command, Json args) {
    auto promise = std::make_shared<std::promise<bridge::CommandResult>>();
    auto future = promise->get_future();
    bridge::Call call{"plugin:http|" + command, std::move(args), bridge::Caller{"main", "main", "mirevo://localhost"}, {}};
    proxy_->handle(std::move(call), [promise](bridge::CommandResult result) { promise->set_value(std::move(result)); });
    return future;
  }

  // Waits for the answer, but not without end. A missing answer marks the test as failed and comes
  // back as an ordinary error, so the helpers built on this need no case of their own for it.
  bridge::CommandResult invoke(const std::string& command, Json args) {
    auto future = invoke_async(command, std::move(args));
    if (future.wait_for(kNoAnswer) != std::future_status::ready) {
      ADD_FAILURE() << command << " got no answer";
      return std::unexpected(Json("(no answer)"));
    }
    return future.get();
  }

  // The JSON result, or a failed test.
  Json ok(const std::string& command, Json args) {
    auto result = invoke(command, std::move(args));
    if (!result) {
      ADD_FAILURE() << command << " failed: " << result.error().dump();
      return nullptr;
    }
    // Some answers come as ordered JSON. The conversion lets tests compare by member name; a test
    // about the order itself must look at the result of invoke instead.
    if (const auto* ordered = std::get_if<bridge::OrderedJson>(&*result)) return Json(*ordered);
    const Json* json = std::get_if<Json>(&*result);
    // Null is also a proper answer, as for fetch_cancel, so a wrong kind of result is told by the
    // recorded failure and not by the returned value.
    if (json == nullptr) ADD_FAILURE() << command << " answered bytes";
    return json ? *json : Json();
  }

  // Success becomes a text that no expected error equals, so a comparison fails and shows why.
  // Errors that are not strings are shown as their JSON.
  std::string error(const std::string& command, Json args) {
    auto result = invoke(command, std::move(args));
    if (result) return "(no error)";
    return result.error().is_string() ? result.error().get<std::string>() : result.error().dump();
  }

  // Folds all outcomes into one string. The two texts for a wrong outcome do not end in a NUL, so
  // read_all stops on them instead of asking again.
  std::string bytes(const std::string& command, Json args) {
    auto result = invoke(command, std::move(args));
    if (!result) return "error: " + result.error().dump();
    const auto* data = std::get_if<bridge::Bytes>(&*result);
    return data ? data->data : "(json)";
  }

  // Only prepares the request and returns its id; nothing is sent until fetch_send. The config is
  // taken by value, so the defaults filled in here do not reach the caller's object.
  std::uint32_t fetch(Json config) {
    if (!config.contains("method")) config["method"] = "GET";
    if (!config.contains("headers")) config["headers"] = Json::array();
    return ok("fetch", {{"clientConfig", config}}).get<std::uint32_t>();
  }

  // Reads the whole body, one answer per read; the last answer is the end flag alone.
  std::vector<std::string> read_all(std::uint32_t body) {
    std::vector<std::string> answers;
    // The cap only keeps a body that never ends from looping forever.
    for (int i = 0; i < 10000; ++i) {
      answers.push_back(bytes("fetch_read_body", {{"rid", body}}));
      // A data answer carries a trailing NUL, meaning that more reads follow. The end flag "\x01"
      // and an error text do not, so both end the loop and stay as the last element.
      if (answers.back().empty() || answers.back().back() != '\0') break;
    }
    return answers;
  }

  // Strips the flag from each data answer and skips the rest: "aaa\0", "bbb\0", "\x01" gives
  // "aaabbb". An error text adds nothing, so a broken read shows up as a body that is too short.
  static std::string joined(const std::vector<std::string>& answers) {
    std::string body;
    for (const auto& answer : answers) {
      if (!answer.empty() && answer.back() == '\0') body += answer.substr(0, answer.size() - 1);
    }
    return body;
  }

  // The path is built on each call, so it follows a test that has changed cache_dir.
  std::string cookie_file() const { return testing::read_text(fs::path(ctx_.cache_dir) / ".cookies"); }

  testing::TempDir root_;
  Runtime runtime_;
  bridge::ResourceTables resources_;
  ExitHooks exit_hooks_;
  // Must stay declared below the three members it is built from, and above the proxy that is
  // created from it: members are built in this order and destroyed in reverse.
  bridge::HostContext ctx_{runtime_, resources_, exit_hooks_, "", "", [](const auto&...) {}, [](const auto&...) {}, {}};
  LoopbackHttpServer server_{route};
  std::unique_ptr<HttpProxy> proxy_;
};

// A page cannot choose its own Cookie or Origin. The first is dropped, and as the jar is empty no
// cookie goes out at all; the second becomes the caller's origin from invoke_async. Other headers
// such as X-Page pass through.
TEST_F(HttpProxyTest, SendsWithTheHostsHeadersAndReadsTheBodyInPieces) {
  start_proxy();
  const auto request = fetch({{"url", server_.url("/hello")},
                              {"headers", Json::array({Json::array({"Cookie", "forged=1"}), Json::array({"Origin", "https://evil"}),
                                                       Json::array({"X-Page", "yes"})})}});
  EXPECT_TRUE(server_.requests().empty());  // nothing goes out before fetch_send

  auto sent = invoke("fetch_send", {{"rid", request}});
  ASSERT_TRUE(sent);
  const auto* ordered = std::get_if<bridge::OrderedJson>(&*sent);
  ASSERT_NE(ordered, nullptr) << "the answer keeps its members in the stated order";
  std::vector<std::string> members;
  for (const auto& [name, value] : ordered->items()) members.push_back(name);
  EXPECT_EQ(members, (std::vector<std::string>{"status", "statusText", "headers", "url", "rid"}));
  const Json head(*ordered);
  EXPECT_EQ(head["status"], 200);
  // The server said "Fine", so this text is the standard one for 200.
  EXPECT_EQ(head["statusText"], "OK");
  EXPECT_EQ(head["url"], server_.url("/hello"));
  // Names come back in lower case and in the order received, and the repeated header stays two
  // entries. The length 11 is that of "hello world".
  const Json expected_headers = Json::array({Json::array({"content-type", "text/plain"}), Json::array({"x-multi", "1"}),
                                             Json::array({"x-multi", "2"}), Json::array({"content-length", "11"}),
                                             Json::array({"connection", "close"})});
  EXPECT_EQ(head["headers"], expected_headers);

  const auto body = head["rid"].get<std::uint32_t>();
  const auto answers = read_all(body);
  // One read for the data and one for the end flag, which never shares an answer with data.
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0], std::string("hello world", 11) + '\0');
  EXPECT_EQ(answers[1], "\x01");
  // Reading the end flag released the body, so its id is used up.
  EXPECT_EQ(error("fetch_read_body", {{"rid", body}}), "The resource id " + std::to_string(body) + " is invalid.");

  const HttpRequest seen = server_.requests().at(0);
  EXPECT_EQ(seen.method, "GET");
  EXPECT_EQ(seen.all("origin"), std::vector<std::string>{"mirevo://localhost"});
  EXPECT_FALSE(seen.has("cookie"));
  EXPECT_EQ(seen.header("x-page"), "yes");
  EXPECT_TRUE(seen.header("user-agent").starts_with("Mirevo-http/")) << seen.header("user-agent");
}

// Without data, POST and PUT announce a length of 0 while DELETE and HEAD announce none. A null
// counts as no data.
TEST_F(HttpProxyTest, BodiesAndMethodsGoOutAsGiven) {
  start_proxy();
  struct Case {
    Json config;
    std::string answer;
    std::string content_length;  // "" when absent
  };
  // The bytes 104, 105, 0, 255 are "hi", a NUL and 0xFF, which shows that a body is not treated as
  // text. The expected answer needs its length stated, 5 for "POST " plus 4, because a plain
  // literal would stop at the NUL. HEAD answers have no body.
  const Case cases[] = {
      {{{"method", "POST"}, {"url", server_.url("/echo")}}, "POST ", "0"},
      {{{"method", "PUT"}, {"url", server_.url("/echo")}, {"data", nullptr}}, "PUT ", "0"},
      {{{"method", "POST"}, {"url", server_.url("/echo")}, {"data", Json::array({104, 105, 0, 255})}},
       std::string("POST hi\0\xFF", 9), "4"},
      {{{"method", "PATCH"}, {"url", server_.url("/echo")}, {"data", Json::array({120})}}, "PATCH x", "1"},
      {{{"method", "DELETE"}, {"url", server_.url("/echo")}}, "DELETE ", ""},
      {{{"method", "HEAD"}, {"url", server_.url("/echo")}}, "", ""},
  };
  // Case i is matched to request i, so each case must cause exactly one request and nothing may be
  // sent before the loop.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    const Json head = ok("fetch_send", {{"rid", fetch(c.config)}});
    EXPECT_EQ(head["status"], 201);
    EXPECT_EQ(server_.requests().at(i).method, c.config["method"]);
    EXPECT_EQ(head["statusText"], "Created");
    EXPECT_EQ(joined(read_all(head["rid"])), c.answer);
    const HttpRequest seen = server_.requests().at(i);
    EXPECT_EQ(seen.header("content-length"), c.content_length) << c.config.dump();
    // The page named no content type, so none may be added on its behalf.
    EXPECT_FALSE(seen.has("content-type")) << c.config.dump();
    EXPECT_FALSE(seen.has("expect")) << c.config.dump();
  }

  // A range counts bytes of the form that is transferred, so compression would change which bytes
  // 0-3 are. The page did not ask for "identity" itself.
  ok("fetch_send", {{"rid", fetch({{"url", server_.url("/hello")},
                                    {"headers", Json::array({Json::array({"Range", "bytes=0-3"})})}})}});
  EXPECT_EQ(server_.requests().back().header("accept-encoding"), "identity");
}

TEST_F(HttpProxyTest, ABodyOfNPiecesTakesNPlusOneReads) {
  start_proxy();
  const Json head = ok("fetch_send", {{"rid", fetch({{"url", server_.url("/pieces")}})}});
  const auto body = head["rid"].get<std::uint32_t>();
  std::vector<std::string> answers;
  // The signal comes after the read, so the server holds each piece back until the one before has
  // been taken. Signalling earlier could let two pieces arrive as one answer. The fourth read gets
  // the end flag.
  for (int i = 0; i < 4; ++i) {
    answers.push_back(bytes("fetch_read_body", {{"rid", body}}));
    server_.signal("read");
  }
  const std::vector<std::string> expected{std::string("aaa\0", 4), std::string("bbb\0", 4), std::string("ccc\0", 4), "\x01"};
  EXPECT_EQ(answers, expected);
  EXPECT_EQ(error("fetch_read_body", {{"rid", body}}), "The resource id " + std::to_string(body) + " is invalid.");

  // A large body arrives whole, piece by piece.
  const Json large = ok("fetch_send", {{"rid", fetch({{"url", server_.url("/large")}})}});
  // How many pieces this makes is left open; only the end flag and the joined content are fixed.
  const auto all = read_all(large["rid"]);
  EXPECT_EQ(all.back(), "\x01");
  EXPECT_EQ(joined(all), large_body());
}

TEST_F(HttpProxyTest, CancellingBeforeOrDuringTheSendFailsIt) {
  start_proxy();
  // Cancelling does not remove a prepared request. The next send still finds it, reports the
  // cancel and uses up the id, so a second send finds nothing.
  const auto early = fetch({{"url", server_.url("/hello")}});
  EXPECT_EQ(ok("fetch_cancel", {{"rid", early}}), nullptr);
  EXPECT_EQ(error("fetch_send", {{"rid", early}}), "Request canceled");
  EXPECT_EQ(error("fetch_send", {{"rid", early}}), "The resource id " + std::to_string(early) + " is invalid.");
  EXPECT_TRUE(server_.requests().empty());

  const auto hanging = fetch({{"url", server_.url("/hang")}});
  auto send = invoke_async("fetch_send", {{"rid", hanging}});
  // Waits until the request has reached the server. Otherwise the cancel could come before the
  // send had begun, which is the case tested above.
  ASSERT_TRUE(server_.wait_for("request"));
  EXPECT_EQ(ok("fetch_cancel", {{"rid", hanging}}), nullptr);
  ASSERT_EQ(send.wait_for(kNoAnswer), std::future_status::ready);
  const auto result = send.get();
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "Request canceled");
  // The failed send has used up the id, just as a finished one does.
  EXPECT_EQ(error("fetch_cancel", {{"rid", hanging}}), "The resource id " + std::to_string(hanging) + " is invalid.");
}

TEST_F(HttpProxyTest, ARequestThatNeverEndsFailsAtTheTimeLimitWithItsText) {
  // Must stay well below kNoAnswer, or invoke would give up before the proxy reports the limit.
  start_proxy({}, std::chrono::seconds(1));
  const std::string text = "the request took longer than 1 second, the most one request may take";
  // No answer at all, and no answer after a redirect: the limit is the whole request's.
  for (const char* path : {"/hang", "/to-hang"}) {
    const auto rid = fetch({{"url", server_.url(path)}});
    EXPECT_EQ(error("fetch_send", {{"rid", rid}}), text) << path;
  }
  // A body that stops half way.
  const auto rid = fetch({{"url", server_.url("/stall-body")}});
  // The head arrives in time, so the send succeeds and the limit has to show up in a later read.
  const Json head = ok("fetch_send", {{"rid", rid}});
  ASSERT_EQ(head["status"], 200);
  std::string last;
  // The three bytes that did arrive are handed out first, so the error is not expected on the
  // first read. The loop stops at the first failure, and five reads leave room for it.
  for (int i = 0; i < 5; ++i) {
    auto result = invoke("fetch_read_body", {{"rid", head["rid"]}});
    if (!result) {
      last = result.error().get<std::string>();
      break;
    }
  }
  EXPECT_EQ(last, text);
  // The proxy still answers.
  EXPECT_EQ(ok("fetch_send", {{"rid", fetch({{"url", server_.url("/hello")}})}})["status"], 200);
}

TEST_F(HttpProxyTest, CancellingABodyDropsItsRest) {
  start_proxy();
  const Json head = ok("fetch_send", {{"rid", fetch({{"url", server_.url("/large")}})}});
  const auto body = head["rid"].get<std::uint32_t>();
  const std::string first = bytes("fetch_read_body", {{"rid", body}});
  // The NUL shows that data came and not the end flag, so the body is still open when it is
  // cancelled.
  EXPECT_EQ(first.back(), '\0');
  EXPECT_EQ(ok("fetch_cancel_body", {{"rid", body}}), nullptr);
  const std::string invalid = "The resource id " + std::to_string(body) + " is invalid.";
  // Cancelling released the id, so reading on and cancelling again fail in the same way as an id
  // that never existed.
  EXPECT_EQ(error("fetch_read_body", {{"rid", body}}), invalid);
  EXPECT_EQ(error("fetch_cancel_body", {{"rid", body}}), invalid);
  // A prepared request is no body.
  const auto request = fetch({{"url", server_.url("/hello")}});
  // An id counts only for the kind of resource it was given for. One from fetch is refused here
  // with the same text as an unknown id.
  EXPECT_EQ(error("fetch_cancel_body", {{"rid", request}}), "The resource id " + std::to_string(request) + " is invalid.");
  EXPECT_EQ(error("fetch_read_body", {{"rid", request}}), "The resource id " + std::to_string(request) + " is invalid.");
}

TEST_F(HttpProxyTest, RedirectsAreFollowedOnlyWithinTheScope) {
  start_proxy();
  // The reported URL is that of the last hop and not the one asked for.
  const Json followed = ok("fetch_send", {{"rid", fetch({{"url", server_.url("/redirect-in")}})}});
  EXPECT_EQ(followed["status"], 200);
  EXPECT_EQ(followed["url"], server_.url("/hello"));
  EXPECT_EQ(joined(read_all(followed["rid"])), "hello world");

  // A limit of 0 hands the redirect itself to the page, with its own status and body, and is not
  // an error.
  const Json kept = ok("fetch_send", {{"rid", fetch({{"url", server_.url("/redirect-in")}, {"maxRedirections", 0}})}});
  EXPECT_EQ(kept["status"], 302);
  EXPECT_EQ(kept["statusText"], "Found");
  EXPECT_EQ(joined(read_all(kept["rid"])), "moved");

  // Counted first so that the check below can tell one request, the redirect itself, from two.
  const auto before = server_.requests().size();
  EXPECT_EQ(error("fetch_send", {{"rid", fetch({{"url", server_.url("/redirect-out")}})}}),
            "url not allowed on the configured scope: http://localhost:" + std::to_string(server_.port()) + "/hello");
  EXPECT_EQ(server_.requests().size(), before + 1);  // the hop outside was never asked

  // Three redirects are followed and the fourth is refused, which makes the whole send fail.
  EXPECT_EQ(error("fetch_send", {{"rid", fetch({{"url", server_.url("/redirect-loop")}, {"maxRedirections", 3}})}}),
            "Maximum (3) redirects followed");

  // The POST carries "x" (120), but a 303 is followed by a GET without a body, so /echo answers
  // "GET " with nothing behind it.
  const Json see_other = ok("fetch_send", {{"rid", fetch({{"method", "POST"}, {"url", server_.url("/see-other")},
                                                          {"data", Json::array({120})}})}});
  EXPECT_EQ(joined(read_all(see_other["rid"])), "GET ");
  EXPECT_FALSE(server_.requests().back().has("content-length"));
}

// What each redirect status does to the method and body, and Authorization kept only while
// the hops stay on one origin.
TEST_F(HttpProxyTest, RedirectsKeepOrChangeTheMethodAndDropAuthorizationAcrossOrigins) {
  proxy_.reset();
  const std::string port = std::to_string(server_.port());
  // Both names of the server are in scope here. With the usual single entry the cross hops would
  // be refused before any header could be checked.
  auto created = HttpProxy::create(ctx_, testing::test_config(), {{server_.url("/*"), "", {}}, {"http://localhost:" + port + "/*", "", {}}});
  ASSERT_TRUE(created) << created.error();
  proxy_ = std::move(*created);
  struct Case {
    std::string method, hop, answer;
  };
  // 301 and 302 turn only a POST into a GET, so a PUT keeps its method and body. 303 turns both
  // into a GET, while 307 and 308 change nothing. Authorization depends on the origin alone,
  // whatever the status.
  const Case cases[] = {
      {"POST", "/hop/301/same", "GET [] auth=Bearer t"},
      {"POST", "/hop/302/same", "GET [] auth=Bearer t"},
      {"POST", "/hop/303/same", "GET [] auth=Bearer t"},
      {"POST", "/hop/307/same", "POST [x] auth=Bearer t"},
      {"POST", "/hop/308/same", "POST [x] auth=Bearer t"},
      {"PUT", "/hop/301/same", "PUT [x] auth=Bearer t"},
      {"PUT", "/hop/302/same", "PUT [x] auth=Bearer t"},
      {"PUT", "/hop/303/same", "GET [] auth=Bearer t"},
      {"POST", "/hop/307/cross", "POST [x] auth="},
      {"POST", "/hop/301/cross", "GET [] auth="},
      {"PUT", "/hop/308/cross", "PUT [x] auth="},
  };
  for (const auto& c : cases) {
    const Json head = ok("fetch_send", {{"rid", fetch({{"method", c.method},
                                                       {"url", server_.url(c.hop)},
                                                       {"data", Json::array({120})},
                                                       {"headers", Json::array({Json::array({"Authorization", "Bearer t"})})}})}});
    EXPECT_EQ(head["status"], 200) << c.method << " " << c.hop;
    EXPECT_EQ(joined(read_all(head["rid"])), c.answer) << c.method << " " << c.hop;
    const HttpRequest last = server_.requests().back();
    // The echo shows only that the body is empty. This also makes sure that the length of the
    // dropped body was not left in the headers.
    if (c.answer.starts_with("GET")) {
      EXPECT_FALSE(last.has("content-length")) << c.method << " " << c.hop;
    }
  }
}

TEST_F(HttpProxyTest, UrlsOutsideTheScopeAreRefusedBeforeAnythingIsSent) {
  start_proxy();
  // Each URL differs from the allowed one in a single part: port, host, scheme, user name, and
  // last a backslash before '@', where readers of URLs can disagree about which side is the host.
  // The error must repeat the URL exactly as given.
  const std::string other_port = "http://127.0.0.1:" + std::to_string(server_.port() + 1) + "/hello";
  for (const std::string& url : {other_port, "http://localhost:" + std::to_string(server_.port()) + "/hello",
                                "https://127.0.0.1:" + std::to_string(server_.port()) + "/hello",
                                "http://x@127.0.0.1:" + std::to_string(server_.port()) + "/hello",
                                "http://127.0.0.1:" + std::to_string(server_.port()) + "\\@evil.example/"}) {
    EXPECT_EQ(error("fetch", {{"clientConfig", {{"method", "GET"}, {"url", url}, {"headers", Json::array()}}}}),
              "url not allowed on the configured scope: " + url);
  }
  // The URL is in scope, so the refusal can come only from the danger settings.
  EXPECT_EQ(error("fetch", {{"clientConfig", {{"method", "GET"}, {"url", server_.url("/hello")}, {"headers", Json::array()},
                                              {"danger", {{"acceptInvalidCerts", true}, {"acceptInvalidHostnames", true}}}}}}),
            "dangerous settings used but are not enabled");
  // A wrong type and a missing argument have different texts, and both name the argument and the
  // full command.
  EXPECT_EQ(error("fetch", {{"clientConfig", "x"}}),
            "invalid args `clientConfig` for command `plugin:http|fetch`: invalid type: string \"x\", expected an object");
  EXPECT_EQ(error("fetch", Json::object()),
            "invalid args `clientConfig` for command `plugin:http|fetch`: missing required key clientConfig");
  // Holds for all the calls above: fetch itself refused them, so not even a connection's first
  // request was seen.
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(HttpProxyTest, DataUrlsAreAnsweredWithoutTheNetwork) {
  start_proxy();
  const std::string url = "data:text/plain;charset=utf-8;base64,aGVsbG8=";
  const Json head = ok("fetch_send", {{"rid", fetch({{"url", url}})}});
  // The head is made up from the URL: status 200 and the media type as the only header, without
  // the base64 marker. The body is then read like one from the network.
  EXPECT_EQ(head["status"], 200);
  EXPECT_EQ(head["url"], url);
  EXPECT_EQ(head["headers"], Json::array({Json::array({"content-type", "text/plain;charset=utf-8"})}));
  const auto answers = read_all(head["rid"]);
  EXPECT_EQ(answers, (std::vector<std::string>{std::string("hello\0", 6), "\x01"}));
  // Without a comma the URL has no data part. This is found in fetch, before there is an id to
  // send.
  EXPECT_EQ(error("fetch", {{"clientConfig", {{"method", "GET"}, {"url", "data:text/plain"}, {"headers", Json::array()}}}}),
            "failed to process data url");
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(HttpProxyTest, NetworkAndHeaderFailuresAreTheClientsErrorText) {
  start_proxy();
  // The server closed the connection without a byte, and the page gets the client's own wording.
  EXPECT_EQ(error("fetch_send", {{"rid", fetch({{"url", server_.url("/drop")}})}}), "Empty reply from server");
  EXPECT_EQ(error("fetch_send", {{"rid", fetch({{"url", server_.url("/latin1")}})}}),
            "invalid utf-8 sequence of 1 bytes from index 3");
  EXPECT_EQ(error("fetch_send", {{"rid", 12345}}), "The resource id 12345 is invalid.");
  // The type of the argument is checked before any lookup, so this differs from the error for an
  // unknown number.
  EXPECT_EQ(error("fetch_send", {{"rid", "x"}}),
            "invalid args `rid` for command `plugin:http|fetch_send`: invalid type: string \"x\", expected an unsigned integer");
}

TEST_F(HttpProxyTest, ProxiesAreUsedWhenGiven) {
  start_proxy();
  const std::string hello = server_.url("/hello");
  struct Case {
    Json proxy;
    std::string body;
  };
  // The loopback server plays both proxy and target, and the "proxied" prefix tells which way a
  // request went. "dTpw" is base64 for "u:p"; without credentials the answer ends in a bare space.
  // An https proxy does not apply to an http URL, and noProxy exempts the host.
  const Case cases[] = {
      {{{"http", {{"url", server_.url("")}, {"basicAuth", {{"username", "u"}, {"password", "p"}}}}}},
       "proxied " + hello + " Basic dTpw"},
      {{{"all", server_.url("")}}, "proxied " + hello + " "},
      {{{"https", server_.url("")}}, "hello world"},
      {{{"all", {{"url", server_.url("")}, {"noProxy", "127.0.0.1"}}}}, "hello world"},
  };
  for (const auto& c : cases) {
    const Json head = ok("fetch_send", {{"rid", fetch({{"url", hello}, {"proxy", c.proxy}})}});
    EXPECT_EQ(joined(read_all(head["rid"])), c.body) << c.proxy.dump();
  }
}

TEST_F(HttpProxyTest, CookiesPersistAcrossARestartWhenTheyCarryAnExpiry) {
  start_proxy();
  ok("fetch_send", {{"rid", fetch({{"url", server_.url("/cookies")}})}});
  ok("fetch_send", {{"rid", fetch({{"url", server_.url("/hello")},
                                    {"headers", Json::array({Json::array({"Cookie", "forged=1"})})}})}});
  EXPECT_EQ(server_.requests().back().all("cookie").size(), 1u);
  const std::string both = server_.requests().back().header("cookie");
  EXPECT_EQ(both.find("forged"), std::string::npos) << both;
  EXPECT_NE(both.find("session=s1"), std::string::npos) << both;
  EXPECT_NE(both.find("keep=k1"), std::string::npos) << both;

  exit_hooks_.run();  // the exit save, waited for
  const Json file = Json::parse(cookie_file());
  ASSERT_EQ(file.size(), 1u) << file.dump();
  EXPECT_EQ(file[0]["raw_cookie"], "keep=k1; Max-Age=3600; Path=/; HttpOnly");
  EXPECT_EQ(file[0]["path"], Json::array({"/", true}));
  EXPECT_EQ(file[0]["domain"], Json({{"HostOnly", "127.0.0.1"}}));
  const std::string expires = file[0]["expires"]["AtUtc"];
  EXPECT_EQ(expires.size(), 20u) << expires;
  EXPECT_EQ(expires.back(), 'Z');

  // A session without a request leaves the file as it is; the next one's first request
  // still carries its cookie.
  const std::string saved = cookie_file();
  start_proxy();
  exit_hooks_.run();
  EXPECT_EQ(cookie_file(), saved);

  start_proxy();  // a restart reads the file again
  ok("fetch_send", {{"rid", fetch({{"url", server_.url("/hello")}})}});
  EXPECT_EQ(server_.requests().back().header("cookie"), "keep=k1");
}

TEST_F(HttpProxyTest, AnEmptyOrCorruptJarStartsEmptyAndIsRewritten) {
  int round = 0;
  // Four ways to be unreadable: no content, broken JSON, valid JSON with a wrong type inside, and
  // bytes that are not UTF-8. None may stop the proxy from starting.
  for (const std::string content : {"", "{not json", "[{\"raw_cookie\": 5}]", "\xFF\xFE"}) {
    // A folder per round: a save still queued from the round before cannot touch this one.
    ctx_.cache_dir = (root_.path() / ("cache" + std::to_string(++round))).string();
    fs::create_directories(ctx_.cache_dir);
    // The temporary stream is closed at the end of this statement, so the content is on disk
    // before the proxy reads it.
    std::ofstream(fs::path(ctx_.cache_dir) / ".cookies") << content;
    start_proxy();
    ok("fetch_send", {{"rid", fetch({{"url", server_.url("/hello")}})}});
    EXPECT_FALSE(server_.requests().back().has("cookie")) << content;
    ok("fetch_send", {{"rid", fetch({{"url", server_.url("/cookies")}})}});
    exit_hooks_.run();
    // Parsing without exceptions turns a bad file into a value that is not an array, so the next
    // check reports the round instead of the test being thrown out of.
    const Json file = Json::parse(cookie_file(), nullptr, false);
    ASSERT_TRUE(file.is_array()) << content;
    // One and not two, since only the cookie with an expiry is saved.
    EXPECT_EQ(file.size(), 1u) << content;
  }
}

TEST_F(HttpProxyTest, ACacheFolderThatCannotBeCreatedStopsTheStart) {
  fs::create_directories(root_.path());
  // A regular file where a parent folder should be makes creating the cache folder fail.
  std::ofstream(root_.path() / "file") << "x";
  ctx_.cache_dir = (root_.path() / "file" / "cache").string();
  // Called directly, because start_proxy treats a failed creation as a test failure.
  auto created = HttpProxy::create(ctx_, testing::test_config(), {{server_.url("/*"), "", {}}});
  ASSERT_FALSE(created);
  // The text has to name both the part that failed and the system's reason.
  EXPECT_NE(created.error().find("http"), std::string::npos) << created.error();
  EXPECT_NE(created.error().find("Not a directory"), std::string::npos) << created.error();
}

TEST_F(HttpProxyTest, AScopeThatDoesNotCompileFailsEachFetch) {
  // The parenthesis is never closed. Creating the proxy still succeeds, and the error is reported
  // when a fetch needs the scope.
  start_proxy("http://127.0.0.1:1/(");
  // Searching backwards from position 0 can match only at the start, so this is a prefix check.
  // The rest of the message is left open.
  EXPECT_EQ(error("fetch", {{"clientConfig", {{"method", "GET"}, {"url", server_.url("/hello")}, {"headers", Json::array()}}}})
                .rfind("invalid URL pattern \"http://127.0.0.1:1/(\": ", 0),
            0u);
}

// A signed-in session's cookie and token, and the entry's Referer, go on the hops the entry
// matches, only while a session is there, and never into the log.
TEST_F(HttpProxyTest, SessionHeadersGoOnlyToTheHopsOfTheirEntry) {
  proxy_.reset();
  const std::string port = std::to_string(server_.port());
  // Shared with the callback below, so the loop can sign in and out without creating a new proxy.
  // The callback reads it whenever it is asked.
  auto session = std::make_shared<std::optional<HeaderList>>();
  // Only the first entry has a Referer and a session source. The second lets the cross redirect
  // through, and the third allows a request to begin outside the session's entry.
  auto created = HttpProxy::create(
      ctx_, testing::test_config(), {{server_.url("/graphql"), "http://site.test",
              [session](bool, std::function<void(HeaderList)> then) { then(session->value_or(HeaderList())); }},
             {"http://localhost:" + port + "/*", "", {}},
             {server_.url("/into-graphql"), "", {}}});
  ASSERT_TRUE(created) << created.error();
  proxy_ = std::move(*created);
  const std::string secret = "sEcReT-SeSsIoN-vAlUe";
  const std::string signed_in = "cookie=LEETCODE_SESSION=" + secret + "; csrftoken=tok token=tok referer=http://site.test";
  // The Referer belongs to the entry and not to the session, so it is sent when signed out as
  // well.
  const std::string signed_out = "cookie= token= referer=http://site.test";
  const std::string nothing = "cookie= token= referer=";
  struct Case {
    bool with_session;
    std::string path, answer;
  };
  // The signed-out cases come last on purpose: a session kept from the earlier requests, for
  // example in the jar, would show up in their answers.
  const Case cases[] = {
      {true, "/graphql", signed_in},
      {true, "/graphql?go=same", signed_in},
      {true, "/graphql?go=cross", nothing},  // the other host gets neither session nor Referer
      {true, "/into-graphql", signed_in},    // the entry's hop gets them, wherever the request began
      {false, "/graphql", signed_out},
      {false, "/graphql?go=cross", nothing},
  };
  ::testing::internal::CaptureStderr();
  for (const auto& c : cases) {
    *session = c.with_session ? std::optional<HeaderList>(HeaderList{{"cookie", "LEETCODE_SESSION=" + secret + "; csrftoken=tok"},
                                                                     {"x-csrftoken", "tok"}})
                              : std::nullopt;
    // What a page sets of these is dropped whatever the hop.
    const Json head = ok("fetch_send", {{"rid", fetch({{"method", "POST"},
                                                       {"url", server_.url(c.path)},
                                                       {"data", Json::array({'{', '}'})},
                                                       {"headers", Json::array({Json::array({"X-CSRFToken", "forged"}),
                                                                                Json::array({"Cookie", "forged=1"})})}})}});
    EXPECT_EQ(head["status"], 200) << c.path;
    EXPECT_EQ(joined(read_all(head["rid"])), c.answer) << c.with_session << " " << c.path;
  }
  // The first hop of the cross redirect was the entry's, and carried the session there only.
  const auto requests = server_.requests();
  // Two cases ask for this target. The search returns the earlier request, the one made while
  // signed in.
  const auto cross = std::find_if(requests.begin(), requests.end(), [](const HttpRequest& r) { return r.target == "/graphql?go=cross"; });
  ASSERT_NE(cross, requests.end());
  EXPECT_EQ(cross->header("x-csrftoken"), "tok");
  EXPECT_EQ(cross->all("cookie").size(), 1u) << "one Cookie header, the jar's and the session's together";
  // A failed request may be logged too, so one is made before the captured output is checked.
  EXPECT_EQ(error("fetch_send", {{"rid", fetch({{"url", "http://localhost:" + port + "/drop"}})}}), "Empty reply from server");
  // Destroyed before the output is read, so whatever the proxy writes while closing is searched as
  // well. The secret's unusual spelling rules out a chance match.
  proxy_.reset();
  EXPECT_EQ(::testing::internal::GetCapturedStderr().find(secret), std::string::npos);
}

}  // namespace
}  // namespace mirevo::http
