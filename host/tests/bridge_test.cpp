/*
 * Tests the bridge between the pages and the host, from the raw request to the event that goes
 * back. A request is checked for method, secret and origin, its body becomes a Call, the router
 * asks the permission set and hands the call to a handler, and the handler's reply is turned into
 * an answer with status and headers. Resource tables keep objects that pages refer to by id, and
 * Events turns emitted or published values into scripts for the listeners a target selects. The
 * tests use these parts separately and collect replies and scripts in local variables.
 */
#include <gtest/gtest.h>

#include <set>

#include "bridge/command.hpp"
#include "bridge/events.hpp"
#include "bridge/ipc_transport.hpp"
#include "bridge/permissions.hpp"
#include "bridge/resource_table.hpp"
#include "bridge/router.hpp"
#include "test_support.hpp"

namespace mirevo::bridge {
namespace {

// The origin the router and the transport are built with; calls from any other one are expected to
// be refused.
constexpr std::string_view kOrigin = "mirevo://localhost";

using testing::call_of;

// Pins the permission set by its counts, so adding or removing a command means changing the
// numbers here as well.
TEST(Permissions, HoldTheFixedSetOfCommands) {
  const auto set = permission_set();
  std::set<std::string_view> names;
  size_t scoped = 0;
  for (const auto& p : set) {
    // The set drops repeated names, so its size equals that of the list only if no command is
    // listed twice.
    names.insert(p.command);
    EXPECT_EQ(p.window_glob, "main");
    EXPECT_TRUE(p.local_only);
    // `scoped` is a flag that adds 0 or 1, so the sum is the number of commands carrying the
    // allow-list.
    scoped += p.scoped;
  }
  EXPECT_EQ(set.size(), 128u);
  EXPECT_EQ(names.size(), 128u) << "no command twice";
  EXPECT_EQ(scoped, 5u) << "only the http group carries the allow-list";
  for (auto name : {"plugin:store|get_store", "plugin:http|fetch_read_body", "plugin:event|emit_to",
                    "plugin:resources|close", "plugin:menu|set_as_help_menu_for_nsapp", "plugin:window|theme",
                    "get_ai_key", "set_ai_key", "data_info", "export_file", "import_file", "open_data_folder",
                    "restore_backup", "move_data_folder", "move_data_back", "backup_data", "leetcode_sign_in",
                    "leetcode_session_status", "leetcode_set_session", "leetcode_sign_out"}) {
    EXPECT_TRUE(names.contains(name)) << name;
  }
}

TEST(Permissions, GrantOnlyLocalCallsOfTheMainWindow) {
  struct Case {
    std::string_view command, window;
    bool local, allowed;
  };
  // Command, window and local origin must all fit; each refused case breaks just one of them.
  // `gett` shows that a name must match in full, and `start_dragging` that a known group does not
  // let in its other commands.
  const Case cases[] = {
      {"plugin:store|get", "main", true, true},
      {"plugin:store|get", "main", false, false},
      {"plugin:store|get", "other", true, false},
      {"plugin:store|gett", "main", true, false},
      {"plugin:window|start_dragging", "main", true, false},
      {"set_ai_key", "main", true, true},
      {"", "main", true, false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_allowed(c.command, c.window, c.local), c.allowed) << c.command;
}

// A pattern has to cover the whole text, so `main` does not match `main2`. A star also matches
// nothing at all, while an empty pattern does not match `main`.
TEST(Permissions, GlobPatterns) {
  EXPECT_TRUE(glob_match("main", "main"));
  EXPECT_FALSE(glob_match("main", "main2"));
  EXPECT_TRUE(glob_match("ma*", "main"));
  EXPECT_TRUE(glob_match("m?in", "main"));
  EXPECT_TRUE(glob_match("*", ""));
  EXPECT_FALSE(glob_match("", "main"));
}

TEST(Router, ChecksThenDispatchesByGroupOrName) {
  Router router(std::string{kOrigin});
  std::string seen;
  // A group handler gets the command under its full name, `plugin:store|get`, and not just the
  // part after the bar.
  router.add_group("store", [&](Call call, Responder respond) {
    seen = call.command;
    respond(Json(42));
  });
  router.add_app_command("get_ai_key", [&](Call, Responder respond) { respond(Json("key")); });

  struct Case {
    std::string command, origin;
    CommandResult expected;
  };
  // The permission check comes before the search for a handler: a foreign origin gets the ACL
  // text, while an allowed command without a handler, such as `plugin:http|fetch` here, is
  // reported as not found.
  const Case cases[] = {
      {"plugin:store|get", std::string(kOrigin), Json(42)},
      {"get_ai_key", std::string(kOrigin), Json("key")},
      {"plugin:store|get", "https://evil.example", std::unexpected(Json("Command plugin:store|get not allowed by ACL"))},
      {"plugin:store|get", "", std::unexpected(Json("Command plugin:store|get not allowed by ACL"))},
      {"plugin:http|fetch", std::string(kOrigin), std::unexpected(Json("Command plugin:http|fetch not found"))},
      {"set_ai_key", std::string(kOrigin), std::unexpected(Json("Command set_ai_key not found"))},
  };
  for (const auto& c : cases) {
    // Filled by the responder before dispatch returns, which the assertion below relies on; an
    // empty optional means that no answer came.
    std::optional<CommandResult> got;
    router.dispatch(call_of(c.command, Json::object(), c.origin), [&](CommandResult r) { got = std::move(r); });
    ASSERT_TRUE(got) << c.command;
    EXPECT_EQ(*got, c.expected) << c.command << " from " << c.origin;
  }
  // Only the first case reaches this handler; had a refused call got through, its name would be
  // the same, so the answers above are what tells them apart.
  EXPECT_EQ(seen, "plugin:store|get");
}

// The application's own commands pass the same check as the service groups: a page of another
// origin, or a page in a window other than the main one, never reaches their handlers.
TEST(Router, ChecksApplicationCommandsLikeServiceCommands) {
  Router router(std::string{kOrigin});
  int ran = 0;
  router.add_app_command("get_ai_key", [&](Call, Responder respond) {
    ++ran;
    respond(Json("key"));
  });
  router.add_group("store", [&](Call, Responder respond) {
    ++ran;
    respond(Json(42));
  });
  struct Case {
    std::string command, origin, window;
  };
  const Case cases[] = {
      {"get_ai_key", "https://evil.example", "main"},
      {"get_ai_key", "", "main"},
      {"get_ai_key", "mirevo://localhost.evil", "main"},
      {"get_ai_key", std::string(kOrigin), "other"},
      {"plugin:store|get", std::string(kOrigin), "other"},
  };
  for (const auto& c : cases) {
    Call call = call_of(c.command, Json::object(), c.origin);
    // Both labels are changed, so the call comes from another window and web view as a whole.
    call.caller.window_label = c.window;
    call.caller.webview_label = c.window;
    std::optional<CommandResult> got;
    router.dispatch(std::move(call), [&](CommandResult r) { got = std::move(r); });
    ASSERT_TRUE(got) << c.command;
    EXPECT_EQ(*got, CommandResult(std::unexpected(Json("Command " + c.command + " not allowed by ACL"))))
        << c.command << " from " << c.origin << " in " << c.window;
  }
  EXPECT_EQ(ran, 0) << "no handler ran for a refused call";
}

TEST(CommandArgs, ReadNamedArgumentsWithExactErrors) {
  // The arguments cover a value of each kind that the reads below need, including a negative
  // number and a member that is present but null.
  const Call call = call_of("plugin:store|set", {{"rid", 7}, {"key", "k"}, {"neg", -1}, {"flag", true}, {"nil", nullptr}});
  EXPECT_EQ(arg<std::uint32_t>(call, "rid").value(), 7u);
  EXPECT_EQ(arg<std::string>(call, "key").value(), "k");
  // Read as plain JSON, a null member is a value. The same member read as a string is an error,
  // see the check of `nil` below.
  EXPECT_EQ(arg<Json>(call, "nil").value(), Json(nullptr));
  // A missing optional argument is a success that holds nullopt, so a caller has to look at both
  // layers.
  EXPECT_EQ(optional_arg<bool>(call, "missing").value(), std::nullopt);
  EXPECT_EQ(optional_arg<bool>(call, "flag").value(), true);
  EXPECT_EQ(arg<std::string>(call, "value").error(),
            "invalid args `value` for command `plugin:store|set`: missing required key value");
  EXPECT_EQ(arg<std::uint32_t>(call, "key").error(),
            "invalid args `key` for command `plugin:store|set`: invalid type: string \"k\", expected an unsigned integer");
  EXPECT_EQ(arg<std::uint32_t>(call, "neg").error(),
            "invalid args `neg` for command `plugin:store|set`: invalid type: integer `-1`, expected an unsigned integer");
  EXPECT_FALSE(arg<std::string>(call, "nil"));
  Call bytes = call_of("plugin:x|y", Json::object());
  // Raw bytes have no named members, so the error speaks of the form of the arguments instead of a
  // missing key.
  bytes.args = Bytes{"raw"};
  EXPECT_EQ(arg<std::string>(bytes, "key").error(),
            "invalid args `key` for command `plugin:x|y`: the arguments are raw bytes, expected a JSON object");
}

TEST(ResourceTables, CloseLooksInWebviewThenWindowThenApp) {
  // Counts how often it is closed in an int owned by the test, which must outlive the tables.
  struct Tracked : Resource {
    explicit Tracked(int* closed) : closed_(closed) {}
    void close() override { ++*closed_; }
    int* closed_;
  };
  ResourceTables tables;
  int closed = 0;
  // One resource goes into each of the three tables, so each id below can be found in one place
  // only.
  const auto in_view = tables.webview("main").add(std::make_shared<Tracked>(&closed));
  const auto in_window = tables.window("main").add(std::make_shared<Tracked>(&closed));
  const auto in_app = tables.app().add(std::make_shared<Tracked>(&closed));
  EXPECT_TRUE(tables.close(in_app, "main", "main"));
  EXPECT_TRUE(tables.close(in_window, "main", "main"));
  // The last argument is the web view's label. The call fails and leaves the resource where it is,
  // so closing it from its own web view still works.
  EXPECT_FALSE(tables.close(in_view, "main", "other")) << "another web view's table is not searched";
  EXPECT_TRUE(tables.close(in_view, "main", "main"));
  // A closed resource has left its table, so its id cannot be used a second time.
  EXPECT_FALSE(tables.close(in_view, "main", "main"));
  // Three successful closes count three; the two failed ones must not have reached a resource.
  EXPECT_EQ(closed, 3);
  EXPECT_EQ(invalid_resource(7), "The resource id 7 is invalid.");
}

TEST(ResourceTable, IdsAreDistinct) {
  ResourceTable table;
  std::set<std::uint32_t> ids;
  // The resources stay in the table during the loop, so 2000 ids are in use at the same time and
  // the set would shrink on a repeat.
  for (int i = 0; i < 2000; ++i) ids.insert(table.add(std::make_shared<Resource>()));
  EXPECT_EQ(ids.size(), 2000u);
  for (auto id : ids) EXPECT_NE(table.get(id), nullptr);
}

TEST(IpcTransport, ChecksSecretMethodAndOriginBeforeTheBody) {
  const std::string secret = make_call_secret();
  ASSERT_EQ(secret.size(), 64u);
  EXPECT_NE(secret, make_call_secret());
  const IpcTransport ipc(secret, std::string(kOrigin));
  // The path is the secret, then the percent-encoded command: %3A is the colon and %7C the bar, so
  // it decodes to `plugin:store|get`.
  const std::string url = "mirevo://ipc/" + secret + "/plugin%3Astore%7Cget";
  const Headers from_app{{"Origin", "mirevo://localhost"}};

  auto ok = ipc.check("POST", url, from_app);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->command, "plugin:store|get");

  struct Case {
    std::string method, url;
    Headers headers;
    IpcTransport::Rejection kind;
  };
  // A wrong method or a secret that is missing, different or one character short is dropped. Only
  // a request with the right secret gets as far as the origin check, where a missing, `null` or
  // foreign origin is refused instead.
  const Case cases[] = {
      {"POST", "mirevo://ipc/" + std::string(64, 'a') + "/plugin%3Astore%7Cget", from_app, IpcTransport::Rejection::drop},
      {"POST", "mirevo://ipc/plugin%3Astore%7Cget", from_app, IpcTransport::Rejection::drop},
      {"POST", "mirevo://ipc/" + secret.substr(0, 63) + "/x", from_app, IpcTransport::Rejection::drop},
      {"GET", url, from_app, IpcTransport::Rejection::drop},
      {"POST", url, {}, IpcTransport::Rejection::refuse},
      {"POST", url, {{"Origin", "null"}}, IpcTransport::Rejection::refuse},
      {"POST", url, {{"origin", "https://evil.example"}}, IpcTransport::Rejection::refuse},
  };
  for (const auto& c : cases) {
    auto got = ipc.check(c.method, c.url, c.headers);
    ASSERT_FALSE(got) << c.method << " " << c.url;
    EXPECT_EQ(got.error().kind, c.kind) << c.url;
  }
}

TEST(IpcTransport, CarriesJsonOrBytesBothWays) {
  // The secret can be anything here, since neither make_call nor answer looks at a request URL.
  const IpcTransport ipc("s", std::string(kOrigin));
  auto json = IpcTransport::make_call({"cmd", "mirevo://localhost"}, {{"Content-Type", "application/json"}},
                                      R"({"key":"é"})", "main", "main");
  ASSERT_TRUE(json);
  EXPECT_EQ(json->json_args(), (Json{{"key", "é"}}));
  // The content type only decides how the body is read; it is not passed on as one of the caller's
  // option headers.
  EXPECT_TRUE(json->headers.empty());
  // The header name is in lower case here and still selects raw bytes, so names must be compared
  // without regard to case.
  auto raw = IpcTransport::make_call({"cmd", "mirevo://localhost"}, {{"content-type", "application/octet-stream"}},
                                     std::string("\0\1\2", 3), "main", "main");
  ASSERT_TRUE(raw);
  ASSERT_TRUE(std::holds_alternative<Bytes>(raw->args));
  // The length is given because the data begins with a zero byte; as a C string it would be empty.
  EXPECT_EQ(std::get<Bytes>(raw->args).data, std::string("\0\1\2", 3));
  EXPECT_EQ(arg<std::string>(*raw, "key").error(),
            "invalid args `key` for command `cmd`: the arguments are raw bytes, expected a JSON object");

  const Answer bytes = ipc.answer(Reply{Bytes{"\xff\x00"}});
  EXPECT_EQ(bytes.status, 200);
  EXPECT_EQ(bytes.headers.back(), (std::pair<std::string, std::string>{"Content-Type", "application/octet-stream"}));
  // A failed command is answered with status 400 and its error as JSON, hence the quotes inside
  // the expected body.
  const Answer error = ipc.answer(std::unexpected(Json("Command x not found")));
  EXPECT_EQ(error.status, 400);
  EXPECT_EQ(error.body, "\"Command x not found\"");
  // Errors carry the origin header too; without it the browser engine would keep the error text
  // from the page.
  EXPECT_EQ(error.headers.front(), (std::pair<std::string, std::string>{"Access-Control-Allow-Origin", "mirevo://localhost"}));
}

TEST(IpcTransport, ArgumentsThatCannotBeReadSayWhy) {
  // The object is one level and the arrays add 300, which makes 301 and passes the limit of 256.
  const std::string deep = R"({"rid":1,"key":"k","value":)" + std::string(300, '[') + std::string(300, ']') + "}";
  // One object and 255 arrays make exactly 256 levels, the deepest text that is still accepted.
  const std::string fits = R"({"value":)" + std::string(255, '[') + std::string(255, ']') + "}";
  const std::pair<std::string, std::string> cases[] = {
      {deep, "invalid args for command `plugin:store|set`: the arguments nest deeper than 256 levels"},
      {R"({"rid":1,"key":"\ud800"})",
       "invalid args for command `plugin:store|set`: a text holds a lone surrogate (half of a UTF-16 pair), which no "
       "UTF-8 text can carry"},
      {R"({"rid":1,"key":"\udc00x"})",
       "invalid args for command `plugin:store|set`: a text holds a lone surrogate (half of a UTF-16 pair), which no "
       "UTF-8 text can carry"},
      // JSON's grammar allows it; no double holds it (found by fuzzing: it used to end the host).
      {R"({"rid":1,"key":"k","value":1e400})",
       "invalid args for command `plugin:store|set`: a number is too large to hold: 1e400"},
  };
  for (const auto& [body, error] : cases) {
    auto call = IpcTransport::make_call({"plugin:store|set", "o"}, {}, body, "main", "main");
    ASSERT_FALSE(call) << body.substr(0, 40);
    EXPECT_EQ(call.error(), error);
  }
  // The end of this message is the JSON parser's own wording, so only the part before it is
  // compared.
  auto broken = IpcTransport::make_call({"plugin:store|set", "o"}, {}, "{\"rid\":", "main", "main");
  ASSERT_FALSE(broken);
  EXPECT_TRUE(broken.error().starts_with("invalid args for command `plugin:store|set`: the arguments are not valid JSON: "))
      << broken.error();
  EXPECT_TRUE(IpcTransport::make_call({"plugin:store|set", "o"}, {}, fits, "main", "main"));
}

TEST(IpcTransport, DeliversTheCallersOptionHeaders) {
  // As the bridge scripts send them: percent-encoded JSON pairs in one request header.
  const Headers request{{"Mirevo-Invoke-Headers", "%5B%5B%22x-trace%22%2C%22a%20b%22%5D%2C%5B%22x-two%22%2C%22%C3%A9%22%5D%5D"}};
  // Decoded, the header is [["x-trace","a b"],["x-two","é"]]; each pair becomes one header of the
  // call, in the same order.
  auto call = IpcTransport::make_call({"cmd", "o"}, request, "{}", "main", "main");
  ASSERT_TRUE(call);
  EXPECT_EQ(call->headers, (Headers{{"x-trace", "a b"}, {"x-two", "é"}}));
  // %7B%7D is `{}`: valid JSON, but an object and not a list, so the whole call is refused.
  auto bad = IpcTransport::make_call({"cmd", "o"}, {{"Mirevo-Invoke-Headers", "%7B%7D"}}, "{}", "main", "main");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), "invalid args for command `cmd`: the option headers are not a list of pairs");
}

TEST(ErrorTexts, EchoedInputIsCutToASaneLength) {
  // The prefix has 13 bytes and the rest 102400, which gives the 102413 that the shortened texts
  // must mention.
  const std::string name = "plugin:store|" + std::string(100 * 1024, 'x');
  for (const std::string& text : {not_found(name), not_allowed(name), invalid_args(name, "rid", "missing required key rid")}) {
    EXPECT_LT(text.size(), 300u);
    EXPECT_NE(text.find("(102413 bytes)"), std::string::npos) << text;
  }
  EXPECT_EQ(not_found("plugin:store|gett"), "Command plugin:store|gett not found");
  // Never cut inside a character.
  const std::string cut = echoed(std::string(119, 'a') + "éé", 120);
  // The input has 119 + 2 * 2 = 123 bytes. A cut at 120 would split the first `é`, so it moves
  // back to 119, and the note gives the full length.
  EXPECT_EQ(cut, std::string(119, 'a') + "... (123 bytes)");
}

TEST(Events, PublishedStatesReachListenersThatComeLater) {
  std::vector<std::string> scripts;
  // Stands in for the web view: each script that would run there is collected, and the label it is
  // meant for is ignored.
  Events events([&](const std::string&, std::string script) { scripts.push_back(std::move(script)); });
  // Registers a listener and returns the id the host gave it, which is the first argument of each
  // script delivered to it.
  auto listen = [&](const std::string& event) {
    std::optional<CommandResult> got;
    events.handle(call_of("plugin:event|listen", {{"event", event}, {"target", {{"kind", "Any"}}}, {"handler", 9}}),
                  [&](CommandResult r) { got = std::move(r); });
    return std::get<Json>(got->value()).get<std::uint32_t>();
  };
  events.publish("store://status", "/a", OrderedJson{{"path", "/a"}, {"saveError", "full"}});
  events.publish("store://status", "/b", OrderedJson{{"path", "/b"}, {"saveError", nullptr}});
  // Same event and key as the first publish, so it replaces that state; a later listener gets
  // `disk full` and never sees `full`.
  events.publish("store://status", "/a", OrderedJson{{"path", "/a"}, {"saveError", "disk full"}});
  EXPECT_TRUE(scripts.empty()) << "nobody listened yet";
  const auto id = listen("store://status");
  ASSERT_EQ(scripts.size(), 2u) << "the latest state of each key";
  const std::string prefix = "window.__MIREVO_EVENTS__&&window.__MIREVO_EVENTS__.deliver(" + std::to_string(id) + ",";
  // Compared as a whole, so the order of the members in the script counts as well.
  EXPECT_EQ(scripts[0], prefix + R"({"event":"store://status","payload":{"path":"/a","saveError":"disk full"},"id":)" +
                            std::to_string(id) + "});");
  EXPECT_NE(scripts[1].find(R"("path":"/b")"), std::string::npos);
  scripts.clear();
  listen("store://change");
  EXPECT_TRUE(scripts.empty()) << "other events have no states";
}

TEST(Events, DeliverToTheListenersATargetSelects) {
  std::vector<std::string> scripts;
  Events events([&](const std::string&, std::string script) { scripts.push_back(std::move(script)); });
  auto listen = [&](Json target) {
    std::optional<CommandResult> got;
    events.handle(call_of("plugin:event|listen", {{"event", "e"}, {"target", target}, {"handler", 9}}),
                  [&](CommandResult r) { got = std::move(r); });
    return std::get<Json>(got->value()).get<std::uint32_t>();
  };
  const auto any = listen({{"kind", "Any"}});
  const auto app = listen({{"kind", "App"}});
  const auto window = listen({{"kind", "Window"}, {"label", "main"}});

  struct Case {
    Json target;
    std::set<std::uint32_t> ids;
  };
  // A listener on Any hears every target. The App listener is reached by App and by the label
  // `main`, but not by the label `other`. A Webview target passes over the Window listener
  // although both name `main`, because the kind has to fit too.
  const Case cases[] = {
      {{{"kind", "Any"}}, {any, app, window}},
      {{{"kind", "App"}}, {any, app}},
      {{{"kind", "AnyLabel"}, {"label", "main"}}, {any, app, window}},
      {{{"kind", "AnyLabel"}, {"label", "other"}}, {any}},
      {{{"kind", "Window"}, {"label", "main"}}, {any, window}},
      {{{"kind", "Webview"}, {"label", "main"}}, {any}},
  };
  for (const auto& c : cases) {
    scripts.clear();
    events.emit("e", Json{{"x", 1}}, c.target);
    std::set<std::uint32_t> delivered;
    for (const auto& s : scripts) {
      // `deliver(` is 8 characters long, so `open` is where the listener's id begins; stoul stops
      // at the comma after it.
      const auto open = s.find("deliver(") + 8;
      delivered.insert(static_cast<std::uint32_t>(std::stoul(s.substr(open))));
    }
    EXPECT_EQ(delivered, c.ids) << c.target.dump();
  }
  // Listeners belong to the web view that registered them, so forgetting it removes even the one
  // that listens to Any.
  events.forget_webview("main");
  scripts.clear();
  events.emit("e", nullptr, {{"kind", "Any"}});
  EXPECT_TRUE(scripts.empty());
}

// The host's own unlisten: after it, an emit reaches the remaining listeners and not the
// removed one, whatever the page still has registered.
TEST(Events, UnlistenStopsDeliveryAtTheHost) {
  std::vector<std::string> scripts;
  Events events([&](const std::string&, std::string script) { scripts.push_back(std::move(script)); });
  auto call = [&](std::string command, Json args) {
    std::optional<CommandResult> got;
    events.handle(call_of(std::move(command), std::move(args)), [&](CommandResult r) { got = std::move(r); });
    // value() throws when no answer came, so a command that does not answer at once fails the test
    // here.
    return got.value();
  };
  const auto id_of = [](const CommandResult& r) { return std::get<Json>(r.value()).get<std::uint32_t>(); };
  // Two listeners share the event `e` so that removing one can be told from removing all; the
  // third, on `f`, shows that other events are left alone.
  const auto gone = id_of(call("plugin:event|listen", {{"event", "e"}, {"target", {{"kind", "Any"}}}, {"handler", 1}}));
  const auto kept = id_of(call("plugin:event|listen", {{"event", "e"}, {"target", {{"kind", "Any"}}}, {"handler", 2}}));
  const auto other = id_of(call("plugin:event|listen", {{"event", "f"}, {"target", {{"kind", "Any"}}}, {"handler", 3}}));
  // An unlisten naming the right id under another event name removes nothing.
  EXPECT_EQ(call("plugin:event|unlisten", {{"event", "f"}, {"eventId", gone}}), CommandResult(Json(nullptr)));
  // The answer is null whether or not a listener was removed, so only the deliveries checked at
  // the end show what each unlisten did.
  EXPECT_EQ(call("plugin:event|unlisten", {{"event", "e"}, {"eventId", gone}}), CommandResult(Json(nullptr)));
  // A second unlisten of the same id is harmless.
  EXPECT_EQ(call("plugin:event|unlisten", {{"event", "e"}, {"eventId", gone}}), CommandResult(Json(nullptr)));

  // Emits to every listener of the event and returns the ids found in the scripts; clearing first
  // keeps earlier deliveries out.
  const auto delivered = [&](std::string_view event) {
    scripts.clear();
    events.emit(std::string(event), nullptr, {{"kind", "Any"}});
    std::set<std::uint32_t> ids;
    for (const auto& s : scripts) ids.insert(static_cast<std::uint32_t>(std::stoul(s.substr(s.find("deliver(") + 8))));
    return ids;
  };
  EXPECT_EQ(delivered("e"), std::set<std::uint32_t>{kept});
  EXPECT_EQ(delivered("f"), std::set<std::uint32_t>{other});
}

TEST(Events, NamesHoldOnlyTheAllowedCharacters) {
  // Letters, digits and the signs `-`, `_`, `/` and `:` are accepted. An empty name, a space, a
  // dot, a quote or a letter outside ASCII makes the name invalid.
  for (auto name : {"store://change", "a-b_c/d:e", "X9"}) EXPECT_TRUE(Events::valid_event_name(name)) << name;
  for (auto name : {"", "a b", "a.b", "é", "a\"b"}) EXPECT_FALSE(Events::valid_event_name(name)) << name;
}

}  // namespace
}  // namespace mirevo::bridge
