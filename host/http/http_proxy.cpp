#include "http/http_proxy.hpp"

#include <curl/curl.h>

#include "core/log.hpp"
#include "bridge/permissions.hpp"
#include "http/cookie_jar.hpp"
#include "http/fetch_request.hpp"
#include "http/fetch_resources.hpp"
#include "http/status_text.hpp"
#include "http/text.hpp"
#include "http/transfer.hpp"
#include "http/transfer_loop.hpp"
#include "http/url_scope.hpp"

namespace mirevo::http {
namespace {

using bridge::Json;

constexpr std::string_view kGroupPrefix = "plugin:http|";

void fail(const bridge::Responder& respond, const std::string& text) { respond(std::unexpected(Json(text))); }

// The members keep this order on the way to the page.
bridge::OrderedJson head_json(long status, const HeaderList& headers, const std::string& url, std::uint32_t rid) {
  bridge::OrderedJson pairs = bridge::OrderedJson::array();
  // An array of pairs, not an object, so a header that occurs twice keeps both values and the
  // order stays.
  for (const auto& [name, value] : headers) pairs.push_back(bridge::OrderedJson::array({name, value}));
  return bridge::OrderedJson{{"status", status},
              {"statusText", std::string(status_text(status))},
              {"headers", std::move(pairs)},
              {"url", url},
              {"rid", rid}};
}

}  // namespace

// An allow-list entry's own headers: fixed ones, and those looked up for each request.
struct SiteSource {
  UrlScope where;
  HeaderList fixed;
  LiveHeaders live;
};

struct HttpProxy::State : std::enable_shared_from_this<HttpProxy::State> {
  bridge::HostContext& ctx;
  std::expected<UrlScope, std::string> scope;
  std::shared_ptr<CookieJar> jar;
  std::shared_ptr<TransferLoop> loop;
  FetchDefaults defaults;
  std::chrono::milliseconds time_limit;
  std::vector<SiteSource> sources;

  State(bridge::HostContext& context, std::expected<UrlScope, std::string> url_scope, std::shared_ptr<CookieJar> cookie_jar,
        std::shared_ptr<TransferLoop> transfer_loop, FetchDefaults fetch_defaults, std::chrono::milliseconds limit,
        std::vector<SiteSource> site_sources)
      : ctx(context),
        scope(std::move(url_scope)),
        jar(std::move(cookie_jar)),
        loop(std::move(transfer_loop)),
        defaults(std::move(fetch_defaults)),
        time_limit(limit),
        sources(std::move(site_sources)) {}

  // Collects every entry's headers as they stand now, from entry `next` on, then calls `done`.
  // Only the entry of the first hop may wait for its live headers.
  void gather_sites(const UrlComponents& first_hop, std::size_t next, std::vector<SiteHeaders> sites,
                    std::function<void(std::vector<SiteHeaders>)> done) {
    // Walks the sources in order and stops at the first with live headers; its callback resumes at
    // the following index, carrying the list and `done` along. With sources A (fixed), B (live)
    // and C (fixed), the loop adds A and asks B, and B's callback adds B and calls again with
    // index 2, which adds C and calls `done`.
    for (; next < sources.size(); ++next) {
      const SiteSource& source = sources[next];
      if (source.live) {
        source.live(source.where.allows(first_hop), [self = shared_from_this(), &first_hop, next, sites = std::move(sites),
                                                      done = std::move(done)](HeaderList live) mutable {
          SiteHeaders site{self->sources[next].where, self->sources[next].fixed};
          site.headers.insert(site.headers.end(), live.begin(), live.end());
          sites.push_back(std::move(site));
          self->gather_sites(first_hop, next + 1, std::move(sites), std::move(done));
        });
        return;
      }
      sites.push_back({source.where, source.fixed});
    }
    done(std::move(sites));
  }

  void dispatch(const bridge::Call& call, const bridge::Responder& respond) {
    // handle() has already checked the prefix; substr would throw on a command shorter than it.
    // "plugin:http|fetch_send" becomes "fetch_send".
    const std::string_view name = std::string_view(call.command).substr(kGroupPrefix.size());
    if (name == "fetch") return fetch(call, respond);
    if (name == "fetch_send") return send(call, respond);
    if (name == "fetch_read_body") return read_body(call, respond);
    if (name == "fetch_cancel") return cancel(call, respond);
    if (name == "fetch_cancel_body") return cancel_body(call, respond);
    fail(respond, bridge::not_found(call.command));
  }

  bridge::ResourceTable& table(const bridge::Call& call) { return ctx.resources.webview(call.caller.webview_label); }

  void fetch(const bridge::Call& call, const bridge::Responder& respond) {
    auto config = bridge::arg<Json>(call, "clientConfig");
    if (!config) return fail(respond, config.error());
    if (!config->is_object()) {
      return fail(respond, bridge::invalid_args(call.command, "clientConfig",
                                                "invalid type: " + bridge::detail::json_kind(*config) +
                                                    ", expected an object"));
    }
    auto prepared = prepare_fetch(*config, call.command, scope, defaults);
    if (!prepared) return fail(respond, prepared.error());
    auto fetch = std::make_shared<PreparedFetch>(std::move(*prepared));
    // Has to run just once, because it moves the prepared fetch into the table's resource. It
    // captures the label rather than `call`, which may be gone when late headers arrive.
    auto finish = [self = shared_from_this(), label = call.caller.webview_label, respond, fetch] {
      const std::uint32_t rid =
          self->ctx.resources.webview(label).add(std::make_shared<PreparedRequest>(std::move(*fetch), self->loop));
      respond(bridge::Reply(Json(rid)));
    };
    if (!std::holds_alternative<HttpRequest>(*fetch)) return finish();
    // Only a request that goes to the network waits for the entries' headers as they stand now.
    // `fetch` (and so the URL) lives until `finish` has run.
    gather_sites(std::get<HttpRequest>(*fetch).url.components, 0, {}, [fetch, finish](std::vector<SiteHeaders> sites) {
      std::get<HttpRequest>(*fetch).site_headers = std::move(sites);
      finish();
    });
  }

  void send(const bridge::Call& call, const bridge::Responder& respond) {
    auto rid = bridge::arg<std::uint32_t>(call, "rid");
    if (!rid) return fail(respond, rid.error());
    bridge::ResourceTable& resources = table(call);
    auto request = resources.get_as<PreparedRequest>(*rid);
    if (!request) return fail(respond, bridge::invalid_resource(*rid));
    // A cancel leaves the entry in the table; the first send to notice removes it, so a later one
    // gets an invalid resource error.
    if (request->canceled()) {
      resources.take(*rid);
      return fail(respond, kRequestCanceled);
    }

    if (const auto* data = std::get_if<DataResponse>(&request->fetch())) {
      // Each send copies the data into a body of its own, so the same request can be sent again
      // and read from the start.
      const std::uint32_t body = resources.add(std::make_shared<MemoryBody>(data->body));
      respond(bridge::Reply(head_json(200, {{"content-type", data->mime_type}}, data->url, body)));
      return;
    }

    const auto& http_request = std::get<HttpRequest>(request->fetch());
    std::weak_ptr<TransferLoop> weak_loop = loop;
    // A canceled send takes the request out of the table; after any other failure it stays and can
    // be sent again.
    auto on_head = [&resources, request_rid = *rid, respond, weak_loop](std::expected<ResponseHead, SendFailure> head) {
      if (!head) {
        if (head.error().canceled) resources.take(request_rid);
        return fail(respond, head.error().text);
      }
      auto body = std::make_shared<NetworkBody>(std::move(head->body), weak_loop);
      const std::uint32_t body_rid = resources.add(body);
      // The id exists only once the table has assigned it, and close() puts it in its error text,
      // so it is set before the page learns it.
      body->set_id(body_rid);
      respond(bridge::Reply(head_json(head->status, head->headers, head->url, body_rid)));
    };
    // `*scope` relies on prepare_fetch having refused the request when the patterns did not
    // compile.
    auto transfer = std::make_shared<Transfer>(http_request, *scope, jar, *loop, std::move(on_head), time_limit);
    // A cancel may arrive after the check above; add_send tests the signal again under the lock
    // that registers the transfer, so the cancel either finds it listed or is noticed here.
    if (!request->add_send(transfer)) {
      resources.take(*rid);
      return fail(respond, kRequestCanceled);
    }
    if (!loop->post([transfer] { transfer->start(); })) fail(respond, kRequestCanceled);
  }

  void read_body(const bridge::Call& call, const bridge::Responder& respond) {
    auto rid = bridge::arg<std::uint32_t>(call, "rid");
    if (!rid) return fail(respond, rid.error());
    bridge::ResourceTable& resources = table(call);
    auto body = resources.get_as<ResponseBody>(*rid);
    if (!body) return fail(respond, bridge::invalid_resource(*rid));
    // Called at the end of the body, so a further read of this id answers with an invalid resource
    // error.
    body->read(respond, [&resources, id = *rid] { resources.take(id); });
  }

  void cancel(const bridge::Call& call, const bridge::Responder& respond) {
    auto rid = bridge::arg<std::uint32_t>(call, "rid");
    if (!rid) return fail(respond, rid.error());
    auto request = table(call).get_as<PreparedRequest>(*rid);
    // The signal fires once: a second cancel of the same id gets the same error as an unknown one.
    if (!request || !request->cancel()) return fail(respond, bridge::invalid_resource(*rid));
    respond(bridge::Reply(Json(nullptr)));
  }

  void cancel_body(const bridge::Call& call, const bridge::Responder& respond) {
    auto rid = bridge::arg<std::uint32_t>(call, "rid");
    if (!rid) return fail(respond, rid.error());
    bridge::ResourceTable& resources = table(call);
    // The typed lookup comes before the take, so the id of a prepared request is refused and stays
    // in the table.
    if (!resources.get_as<ResponseBody>(*rid)) return fail(respond, bridge::invalid_resource(*rid));
    if (auto body = resources.take(*rid)) body->close();
    respond(bridge::Reply(Json(nullptr)));
  }
};

std::expected<std::unique_ptr<HttpProxy>, std::string> HttpProxy::create(bridge::HostContext& ctx,
                                                                         const AppConfig& config,
                                                                         std::vector<AllowEntry> allow,
                                                                         std::chrono::milliseconds time_limit) {
  // No libcurl call here: the library is loaded and started by the first request, after the
  // window is up (curl_library.cpp); the jar and the loop make their handles then too.
  auto jar = CookieJar::open(ctx.cache_dir, ctx.runtime);
  if (!jar) return std::unexpected(jar.error());
  std::vector<std::string> patterns;
  std::vector<SiteSource> sources;
  for (auto& entry : allow) {
    if (!entry.referer.empty() || entry.live) {
      // A pattern that does not compile fails the whole scope below, so it is skipped here.
      if (auto where = UrlScope::compile({entry.pattern}, {})) {
        HeaderList fixed;
        if (!entry.referer.empty()) fixed.emplace_back("referer", entry.referer);
        sources.push_back({std::move(*where), std::move(fixed), std::move(entry.live)});
      }
    }
    patterns.push_back(std::move(entry.pattern));
  }
  auto scope = UrlScope::compile(patterns, {});
  if (!scope) log_error("http scope: " + scope.error());

  auto state = std::make_shared<State>(
      ctx, std::move(scope), *jar, std::make_shared<TransferLoop>(),
      FetchDefaults{config.origin, config.user_agent(), {}}, time_limit, std::move(sources));
  ctx.exit_hooks.add([jar = *jar] {
    if (auto saved = jar->save_now(); !saved) log_warn("saving the cookie jar failed: " + saved.error());
  });
  return std::unique_ptr<HttpProxy>(new HttpProxy(std::move(state)));
}

void HttpProxy::stop() { state_->loop->stop(); }

HttpProxy::~HttpProxy() { stop(); }

void HttpProxy::handle(bridge::Call call, bridge::Responder respond) {
  if (!call.command.starts_with(kGroupPrefix)) {
    fail(respond, bridge::not_found(call.command));
    return;
  }
  state_->ctx.runtime.post([state = state_, call = std::move(call), respond = std::move(respond)] {
    state->dispatch(call, respond);
  });
}

}  // namespace mirevo::http
