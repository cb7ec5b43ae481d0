/*
 * Checks how a page's JSON fetch configuration becomes a request, a decoded data URL or an error
 * text. Most cases go through prepare_fetch, which checks the configuration against a URL scope
 * and fills in headers from the defaults. Data URLs are also decoded directly. The later tests
 * cover headers that belong to a site: prepare_fetch keeps them apart from the request's own, and
 * hop_headers joins the two for one URL at a time, so a redirect has to be resolved first and then
 * given its own choice.
 */
#include <gtest/gtest.h>

#include "http/data_url.hpp"
#include "http/fetch_request.hpp"

namespace mirevo::http {
namespace {

using bridge::Json;

constexpr std::string_view kCommand = "plugin:http|fetch";
// The first value is sent as the origin header and the second as the user-agent when the page
// gives none. The empty list means that no site adds headers of its own.
const FetchDefaults kDefaults{"mirevo://localhost", "Mirevo-http/0.1.0", {}};

// Takes the configuration by value so it can fill in an empty header list and GET, which lets each
// case name just the fields it is about. The url is never filled in, so its absence can be tested.
// The scope is compiled once and allows https on a.example alone.
std::expected<PreparedFetch, std::string> prepare(Json config) {
  static const auto scope = UrlScope::compile({"https://a.example/*"}, {});
  if (!config.contains("headers")) config["headers"] = Json::array();
  if (!config.contains("method")) config["method"] = "GET";
  return prepare_fetch(config, kCommand, scope, kDefaults);
}

// A success comes back as a visible text instead of an empty string, so a case that should have
// failed shows plainly in the comparison.
std::string error_of(const Json& config) {
  auto prepared = prepare(config);
  return prepared ? std::string("(no error)") : prepared.error();
}

// Reports a refused configuration with ADD_FAILURE, because gtest's ASSERT macros return void and
// can't be used in a function with a result. std::get throws for a data URL, so pass http or https
// URLs only.
HeaderList headers_of(const Json& config) {
  auto prepared = prepare(config);
  if (!prepared) {
    ADD_FAILURE() << prepared.error();
    return {};
  }
  return std::get<HttpRequest>(*prepared).headers;
}

// A method is accepted by its characters, not from a list of known names, so "M-SEARCH" and
// lower-case "get" pass. Empty text, spaces, line breaks, brackets and bytes outside ASCII do not.
TEST(FetchRequest, MethodsMustBeTokens) {
  for (const std::string method : {"GET", "get", "PATCH", "M-SEARCH", "PROPFIND"}) {
    EXPECT_TRUE(prepare({{"url", "https://a.example/"}, {"method", method}})) << method;
  }
  for (const std::string method : {"", "GE T", "GET\n", "(GET)", "G\xC3\xA9T"}) {
    EXPECT_EQ(error_of({{"url", "https://a.example/"}, {"method", method}}), "invalid HTTP method") << method;
  }
}

TEST(FetchRequest, HeadersAreCheckedDroppedAndCompletedInOrder) {
  struct Case {
    Json headers;
    std::string error;  // empty: accepted
  };
  // The value "a\x01" "b" is written as two literals because a hex escape takes as many digits as
  // follow: "\x01b" would be the single character 0x1B.
  const Case errors[] = {
      {Json::array({Json::array({"x a", "v"})}), "invalid HTTP header name"},
      {Json::array({Json::array({"", "v"})}), "invalid HTTP header name"},
      {Json::array({Json::array({"x:y", "v"})}), "invalid HTTP header name"},
      {Json::array({Json::array({"X-Ok", "a\x01" "b"})}), "failed to parse header value"},
      {Json::array({Json::array({"X-Ok", "a\r\nInjected: 1"})}), "failed to parse header value"},
      {Json::array({Json::array({"X-Ok", "a\x7F"})}), "failed to parse header value"},
      // A forbidden name is dropped before its value is looked at.
      {Json::array({Json::array({"Cookie", "a\nb"})}), ""},
  };
  for (const auto& c : errors) {
    auto prepared = prepare({{"url", "https://a.example/"}, {"headers", c.headers}});
    EXPECT_EQ(prepared ? "" : prepared.error(), c.error) << c.headers.dump();
  }

  // Of these 14 headers, eight are the host's to decide and get dropped, whatever their case:
  // Cookie, Origin, HOST, Content-Length, Proxy-Authorization, Sec-Fetch-Mode, Referer and
  // X-CSRFToken. The pairs need Json::array, since a bare braced list of string pairs would become
  // a JSON object.
  const Json page_headers = Json::array({
      Json::array({"X-Tab", "a\tb"}),      Json::array({"Cookie", "mine=1"}),     Json::array({"Origin", "https://evil"}),
      Json::array({"HOST", "evil"}),       Json::array({"Content-Length", "5"}),  Json::array({"Proxy-Authorization", "x"}),
      Json::array({"Sec-Fetch-Mode", "x"}), Json::array({"Referer", "x"}),        Json::array({"Accept", "text/html"}),
      Json::array({"X-Twice", "1"}),       Json::array({"x-twice", "2"}),         Json::array({"X-Latin", "caf\xC3\xA9"}),
      Json::array({"X-Empty", ""}),        Json::array({"X-CSRFToken", "forged"}),
  });
  // The six headers left keep the page's order, with names in lower case and both x-twice values;
  // an empty value is kept too. The defaults come after them, which makes eight entries.
  const HeaderList expected{
      {"x-tab", "a\tb"}, {"accept", "text/html"}, {"x-twice", "1"}, {"x-twice", "2"}, {"x-latin", "caf\xC3\xA9"},
      {"x-empty", ""},   {"user-agent", "Mirevo-http/0.1.0"},       {"origin", "mirevo://localhost"},
  };
  EXPECT_EQ(headers_of({{"url", "https://a.example/"}, {"headers", page_headers}}), expected);

  // A POST or PUT without a body says so with a content-length of 0. Data given as null counts as
  // no body.
  const HeaderList post{{"content-length", "0"}, {"user-agent", "Mirevo-http/0.1.0"}, {"origin", "mirevo://localhost"}};
  EXPECT_EQ(headers_of({{"url", "https://a.example/"}, {"method", "POST"}}), post);
  EXPECT_EQ(headers_of({{"url", "https://a.example/"}, {"method", "PUT"}, {"data", nullptr}}), post);
  // With a body, no content-length is added at this stage. DELETE without a body gets none either,
  // so the zero length depends on the method as well as on the missing data.
  const HeaderList with_body{{"user-agent", "Mirevo-http/0.1.0"}, {"origin", "mirevo://localhost"}};
  EXPECT_EQ(headers_of({{"url", "https://a.example/"}, {"method", "POST"}, {"data", Json::array({104, 105})}}), with_body);
  EXPECT_EQ(headers_of({{"url", "https://a.example/"}, {"method", "DELETE"}}), with_body);

  // A range request also asks for the identity encoding. The page's own user-agent takes the place
  // of the default instead of being sent beside it, while origin still comes from the host.
  const HeaderList ranged{{"range", "bytes=0-9"},
                          {"user-agent", "mine/1"},
                          {"accept-encoding", "identity"},
                          {"origin", "mirevo://localhost"}};
  EXPECT_EQ(headers_of({{"url", "https://a.example/"},
                        {"headers", Json::array({Json::array({"Range", "bytes=0-9"}), Json::array({"User-Agent", "mine/1"})})}}),
            ranged);
}

// A configuration with two faults reports the one that is checked first. The order is part of the
// contract, as the page sees just one message.
TEST(FetchRequest, FailuresComeInTheCommandsOrder) {
  // The mixed cases fix the order: a bad header name is reported before an unsupported scheme, a
  // bad method before the scope, and the scope before the danger settings. Those settings are
  // refused by their presence, even when both are false. A user name in the URL puts it outside
  // the scope although the host matches.
  const std::pair<Json, std::string> cases[] = {
      {{{"url", "ftp://a.example/"}}, "scheme ftp not supported"},
      {{{"url", "file:///etc/passwd"}}, "scheme file not supported"},
      {{{"url", "javascript:alert(1)"}}, "scheme javascript not supported"},
      {{{"url", "https://b.example/"}}, "url not allowed on the configured scope: https://b.example/"},
      {{{"url", "http://a.example/"}}, "url not allowed on the configured scope: http://a.example/"},
      {{{"url", "https://me@a.example/"}}, "url not allowed on the configured scope: https://me@a.example/"},
      {{{"url", "https://a.example/"}, {"danger", {{"acceptInvalidCerts", true}}}},
       "dangerous settings used but are not enabled"},
      {{{"url", "https://a.example/"}, {"danger", {{"acceptInvalidCerts", false}, {"acceptInvalidHostnames", false}}}},
       "dangerous settings used but are not enabled"},
      // The scope is checked before the dangerous settings, the method before both.
      {{{"url", "https://b.example/"}, {"danger", Json::object()}}, "url not allowed on the configured scope: https://b.example/"},
      {{{"url", "https://b.example/"}, {"method", "B A D"}}, "invalid HTTP method"},
      {{{"url", "ftp://a.example/"}, {"headers", Json::array({Json::array({"b d", "x"})})}}, "invalid HTTP header name"},
      // Malformed configurations are argument errors.
      {{{"method", "GET"}}, "invalid args `url` for command `plugin:http|fetch`: missing required key url"},
      {{{"url", 5}}, "invalid args `url` for command `plugin:http|fetch`: invalid type: integer `5`, expected a string"},
      {{{"url", "not a url"}}, "invalid args `url` for command `plugin:http|fetch`: relative URL without a base"},
      {{{"url", "https://a.example/"}, {"headers", "x"}},
       "invalid args `headers` for command `plugin:http|fetch`: invalid type: string \"x\", expected a sequence"},
      {{{"url", "https://a.example/"}, {"headers", Json::array({Json::array({"a"})})}},
       "invalid args `headers` for command `plugin:http|fetch`: invalid length 1, expected a tuple of size 2"},
      {{{"url", "https://a.example/"}, {"data", Json::array({1, 256})}},
       "invalid args `data` for command `plugin:http|fetch`: invalid value: integer `256`, expected a byte (0 to 255)"},
      {{{"url", "https://a.example/"}, {"maxRedirections", -1}},
       "invalid args `maxRedirections` for command `plugin:http|fetch`: invalid type: integer `-1`, expected an unsigned "
       "integer"},
  };
  // Since prepare fills in the method and the headers, the case that gives only a method lacks
  // nothing but its url.
  for (const auto& [config, error] : cases) EXPECT_EQ(error_of(config), error) << config.dump();
  // Only the start of this message is checked; the reason after it belongs to the URL parser and
  // may be worded differently.
  EXPECT_TRUE(error_of({{"url", "https://a b.example/"}}).starts_with("invalid args `url` for command `plugin:http|fetch`: "));
}

TEST(FetchRequest, OptionsReachTheRequest) {
  // A proxy can be a plain URL string or an object with its own credentials and exceptions. Both
  // forms are used here, one for all traffic and one for https.
  auto prepared = prepare({{"url", "https://a.example/x"},
                           {"connectTimeout", 1500},
                           {"maxRedirections", 0},
                           {"proxy",
                            {{"all", "http://proxy.example:3128"},
                             {"https", {{"url", "http://p2.example"}, {"basicAuth", {{"username", "u"}, {"password", "p"}}}, {"noProxy", "localhost"}}}}}});
  ASSERT_TRUE(prepared) << prepared.error();
  const auto& request = std::get<HttpRequest>(*prepared);
  EXPECT_EQ(request.connect_timeout_ms, 1500u);
  // Zero is a real setting, meaning that no redirect is followed, and must not be taken for a
  // missing value.
  EXPECT_EQ(request.max_redirections, 0u);
  // Stops the test here, because the lines below dereference both proxies.
  ASSERT_TRUE(request.proxy.all && request.proxy.https);
  EXPECT_EQ(request.proxy.all->url, "http://proxy.example:3128");
  EXPECT_EQ(request.proxy.https->basic_auth, (std::pair<std::string, std::string>{"u", "p"}));
  EXPECT_EQ(request.proxy.https->no_proxy, "localhost");
  EXPECT_FALSE(request.proxy.http);
  EXPECT_EQ(request.url.text, "https://a.example/x");
}

// The URL is outside the scope that prepare uses, and the danger settings would be refused for an
// https URL. A data URL passes with both, since its answer is in the URL itself and no connection
// is made.
TEST(FetchRequest, DataUrlsNeedNoScope) {
  auto prepared = prepare({{"url", "data:text/plain,hi"}, {"danger", {{"acceptInvalidCerts", true}}}});
  ASSERT_TRUE(prepared) << prepared.error();
  const auto& data = std::get<DataResponse>(*prepared);
  EXPECT_EQ(data.body, "hi");
  EXPECT_EQ(data.mime_type, "text/plain");
}

TEST(DataUrl, DecodesLikeTheFetchStandard) {
  struct Case {
    std::string url;
    std::string mime;
    std::string body;
  };
  // Spaces inside base64 are ignored and missing padding is accepted. Percent escapes are undone
  // first: %41%41%3D%3D becomes AA==, which is one zero byte, written as std::string(1, '\0')
  // because a "\0" literal would convert to an empty string. A type that can't be parsed falls
  // back to the default, and a fragment is not part of the body.
  const Case cases[] = {
      {"data:,Hello%2C%20World%21", "text/plain;charset=US-ASCII", "Hello, World!"},
      {"data:text/plain;base64,SGVsbG8sIFdvcmxkIQ==", "text/plain", "Hello, World!"},
      {"DATA:Text/HTML;Charset=\"utf-8\";base64,PGI+aGk8L2I+", "text/html;charset=utf-8", "<b>hi</b>"},
      {"data:application/json ; base64 , eyJhIjoxfQ", "application/json", "{\"a\":1}"},
      {"data:;charset=utf-8,%C3%A9", "text/plain;charset=utf-8", "\xC3\xA9"},
      {"data:image/png;x=\"a b\",x", "image/png;x=\"a b\"", "x"},
      {"data:not a type,x", "text/plain;charset=US-ASCII", "x"},
      {"data:text/plain,a#fragment", "text/plain", "a"},
      {"data:text/plain;base64,%41%41%3D%3D", "text/plain", std::string(1, '\0')},
      {"data:,", "text/plain;charset=US-ASCII", ""},
      {"data:text/plain;base64,Y W J j", "text/plain", "abc"},
  };
  for (const auto& c : cases) {
    auto data = decode_data_url(c.url);
    ASSERT_TRUE(data) << c.url << ": " << data.error();
    EXPECT_EQ(data->mime_type, c.mime) << c.url;
    EXPECT_EQ(data->body, c.body) << c.url;
  }
  // Without a comma there is no body to find, which is a different error from a body that can't be
  // decoded.
  EXPECT_EQ(decode_data_url("data:text/plain").error(), "failed to process data url");
  // A single base64 digit carries 6 bits, too few for a byte, with or without padding. The others
  // have a character outside the alphabet and a padding that doesn't bring the length to a
  // multiple of four.
  for (const std::string bad : {"data:;base64,a", "data:;base64,ab$=", "data:;base64,abc==", "data:;base64,a==="}) {
    EXPECT_EQ(decode_data_url(bad).error(), "failed to decode data url into bytes") << bad;
  }
}

// The page sends its own Referer in each case. It must be gone everywhere, and the site's value
// must appear only where the site's pattern matches.
TEST(FetchRequest, SiteRefererGoesOnlyToItsServiceAndReplacesThePagesOwn) {
  // The scope decides which URLs may be fetched at all, and the site entry decides which of them
  // get the extra header. a.example is in the first but not in the second.
  const auto scope = UrlScope::compile({"https://a.example/*", "https://site.example/graphql"}, {});
  FetchDefaults defaults = kDefaults;
  defaults.sites.push_back({*UrlScope::compile({"https://site.example/graphql"}, {}), {{"referer", "https://site.example"}}});
  // Collects each referer found instead of stopping at the first, so the page's value slipping
  // through beside the site's would show as a second element. The characters in data become the
  // numbers 123 and 125, the bytes of "{}".
  const auto referers_for = [&](const std::string& url) {
    Json config{{"url", url},
                {"method", "POST"},
                {"headers", Json::array({Json::array({"Referer", "https://evil.example/"})})},
                {"data", Json::array({'{', '}'})}};
    auto prepared = prepare_fetch(config, kCommand, scope, defaults);
    std::vector<std::string> found;
    if (!prepared) {
      ADD_FAILURE() << prepared.error();
      return found;
    }
    const auto& request = std::get<HttpRequest>(*prepared);
    for (const auto& [name, value] : hop_headers(request.headers, request.site_headers, request.url.components)) {
      if (name == "referer") found.push_back(value);
    }
    return found;
  };
  EXPECT_EQ(referers_for("https://site.example/graphql"), std::vector<std::string>{"https://site.example"});
  EXPECT_EQ(referers_for("https://site.example/graphql?x=1"), std::vector<std::string>{"https://site.example"});
  // Empty, not the page's value: the header is dropped even where nothing replaces it.
  EXPECT_TRUE(referers_for("https://a.example/graphql").empty());
}

// The headers an entry adds go to the hops its pattern matches and nowhere else, however the
// hop's URL is spelt; a URL that hides its host is refused before any header is chosen.
TEST(FetchRequest, SiteHeadersFollowEachHopsUrl) {
  // The patterns are dereferenced without a check, so they must compile. The first names one exact
  // path and the second a whole host, which tells a path mismatch from a host mismatch.
  const std::vector<SiteHeaders> sites{
      {*UrlScope::compile({"https://site.example/graphql"}, {}),
       {{"referer", "https://site.example"}, {"cookie", "SESSION=s; csrftoken=t"}, {"x-csrftoken", "t"}}},
      {*UrlScope::compile({"https://other.example/*"}, {}), {{"referer", "https://other.example"}}}};
  const HeaderList own{{"accept", "*/*"}, {"origin", "mirevo://localhost"}};
  // What a URL should lead to: the first entry's headers, the second's, none added, or no parsed
  // URL at all.
  enum class Gets { session, other, none, refused };
  struct Case {
    std::string url;
    Gets gets;
  };
  // An explicit 443 is the default port for https and still matches, but 8443 does not. The path
  // is compared as written: a trailing slash, other case or %71 for "q" makes it another path. The
  // host with a trailing dot counts as another host. In the last case the literal holds one
  // backslash, a character on which URL parsers disagree about where the host ends.
  const Case cases[] = {
      {"https://site.example/graphql", Gets::session},
      {"https://site.example/graphql?query=1#x", Gets::session},
      {"HTTPS://SITE.Example/graphql", Gets::session},  // scheme and host have no case
      {"https://site.example:443/graphql", Gets::session},
      {"https://site.example/GraphQL", Gets::none},  // a path has
      {"https://site.example/graphql/", Gets::none},
      {"https://site.example/graph%71l", Gets::none},
      {"https://site.example/other", Gets::none},
      {"http://site.example/graphql", Gets::none},
      {"https://site.example:8443/graphql", Gets::none},
      {"https://site.example./graphql", Gets::none},
      {"https://site.example.evil.example/graphql", Gets::none},
      {"https://evil.example/graphql?https://site.example/graphql", Gets::none},
      {"https://other.example/graphql", Gets::other},
      {"https://user:pw@site.example/graphql", Gets::refused},
      {"https://evil.example@site.example/graphql", Gets::refused},
      {"https://site.example%2eevil.example/graphql", Gets::refused},
      {"https://site.example\\@evil.example/graphql", Gets::refused},
  };
  for (const auto& c : cases) {
    auto url = parse_request_url(c.url);
    // A refused URL has no components to choose headers by, so the case ends here.
    if (c.gets == Gets::refused) {
      EXPECT_FALSE(url) << c.url;
      continue;
    }
    ASSERT_TRUE(url) << c.url << ": " << url.error().reason;
    const HeaderList sent = hop_headers(own, sites, url->components);
    // The entry's headers follow the request's own, in the entry's order. Comparing the whole list
    // also catches a header from the wrong entry.
    HeaderList want = own;
    if (c.gets == Gets::session) want.insert(want.end(), sites[0].headers.begin(), sites[0].headers.end());
    if (c.gets == Gets::other) want.insert(want.end(), sites[1].headers.begin(), sites[1].headers.end());
    EXPECT_EQ(sent, want) << c.url;
  }
}

// A redirect is a new hop: what the first hop got for its entry is not carried along.
TEST(FetchRequest, SiteHeadersAreChosenAfreshAfterARedirect) {
  const std::vector<SiteHeaders> sites{{*UrlScope::compile({"https://site.example/graphql"}, {}),
                                        {{"cookie", "SESSION=s"}, {"x-csrftoken", "t"}}}};
  auto first = parse_request_url("https://site.example/graphql");
  ASSERT_TRUE(first);
  struct Case {
    std::string location;
    bool keeps;
  };
  const Case cases[] = {
      {"/graphql?again=1", true},
      {"https://other.example/graphql", false},
      {"//other.example/graphql", false},
      {"https://site.example./graphql", false},
      {"/elsewhere", false},
  };
  for (const auto& c : cases) {
    // Each location is resolved against the first URL, not the one before, so the cases don't
    // depend on their order.
    auto next = resolve_redirect(*first, c.location);
    ASSERT_TRUE(next) << c.location;
    // The request's own headers are passed as empty, so a cookie found here can have come from the
    // site entry alone.
    EXPECT_EQ(has_header(hop_headers({}, sites, next->components), "cookie"), c.keeps) << c.location;
    EXPECT_EQ(has_header(hop_headers({}, sites, next->components), "x-csrftoken"), c.keeps) << c.location;
  }
}

}  // namespace
}  // namespace mirevo::http
