// The app scheme's requests as WebKit hands them over: headers read, the body read piece by
// piece on the main loop, and the answer handed back to WebKit on the main thread.

#include <libsoup/soup.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/desktop_gtk.hpp"
#include "platform/main_thread.hpp"

namespace mirevo::platform {
namespace {

// One body being read piece by piece on the main loop, so a large body never holds the
// main thread for longer than one piece. What the stream has at hand (WebKit hands small
// bodies over in memory) is taken at once, in the same turn of the loop; only a stream that
// would block, or a body past one piece, waits for a later turn. Pieces land in the body
// itself, not in a buffer of their own.
struct BodyRead {
  static constexpr std::size_t kPiece = 64 * 1024;

  GObjectPtr<GInputStream> stream;
  std::size_t limit;
  std::function<void(std::optional<std::string>)> done;
  std::string body;
  std::size_t filled = 0;

  // Room for one more piece at the end of the body (one byte past the limit shows a body
  // that is too large); none once the limit is passed. Pieces start small and double, so a
  // small call takes little memory.
  char* room() {
    if (filled > limit) return nullptr;
    const std::size_t piece = std::clamp<std::size_t>(filled, 4096, kPiece);
    body.resize(filled + std::min(piece, limit - filled + 1));
    return body.data() + filled;
  }

  // Appends `n` read bytes; false when the body went past the limit.
  bool took(gssize n) {
    filled += static_cast<std::size_t>(n);
    return filled <= limit;
  }

  void finish(bool ok) {
    std::unique_ptr<BodyRead> self(this);
    if (!ok) return done(std::nullopt);
    body.resize(filled);
    done(std::move(body));
  }

  // Reads what is at hand without blocking, up to one piece in this turn.
  void start() {
    auto* pollable = G_IS_POLLABLE_INPUT_STREAM(stream.get()) ? G_POLLABLE_INPUT_STREAM(stream.get()) : nullptr;
    if (pollable != nullptr && g_pollable_input_stream_can_poll(pollable)) {
      for (std::size_t this_turn = 0; this_turn <= kPiece;) {
        char* to = room();
        if (to == nullptr) return finish(false);
        GErrorPtr error;
        const gssize n = g_pollable_input_stream_read_nonblocking(pollable, to, body.size() - filled, nullptr, out(error));
        if (n == 0) return finish(true);
        if (n < 0) {
          if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_WOULD_BLOCK)) break;
          return finish(false);
        }
        if (!took(n)) return finish(false);
        this_turn += static_cast<std::size_t>(n);
      }
    }
    next();
  }

  void next() {
    char* to = room();
    if (to == nullptr) return finish(false);
    g_input_stream_read_async(stream.get(), to, body.size() - filled, G_PRIORITY_DEFAULT, nullptr, &BodyRead::on_read,
                              this);
  }

  static void on_read(GObject* source, GAsyncResult* result, gpointer data) {
    auto* read = static_cast<BodyRead*>(data);
    const gssize n = g_input_stream_read_finish(G_INPUT_STREAM(source), result, nullptr);
    if (n <= 0) return read->finish(n == 0);
    if (!read->took(n)) return read->finish(false);
    read->next();
  }
};

void read_request_body(WebKitURISchemeRequest* request, std::size_t limit,
                       std::function<void(std::optional<std::string>)> done) {
  GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
  if (stream == nullptr) return done(std::string());
  (new BodyRead{GObjectPtr<GInputStream>(stream), limit, std::move(done), {}, 0})->start();
}

void finish_request(WebKitURISchemeRequest* request, Answer answer) {
  if (answer.status == 0) {
    GErrorPtr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED, "dropped"));
    webkit_uri_scheme_request_finish_error(request, error.get());
    return;
  }
  const auto size = static_cast<gint64>(answer.body.size());
  GObjectPtr<GInputStream> stream;
  {
    // The stream owns the answer's text itself: no copy of the body.
    auto* body = new std::string(std::move(answer.body));
    GBytesPtr bytes(g_bytes_new_with_free_func(body->data(), body->size(),
                                               [](gpointer text) { delete static_cast<std::string*>(text); }, body));
    stream.reset(g_memory_input_stream_new_from_bytes(bytes.get()));
  }
  GObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), size));
  webkit_uri_scheme_response_set_status(response.get(), static_cast<guint>(answer.status), nullptr);
  // WebKit drops its own content type once custom headers are set, so it is always one of ours.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : answer.headers) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
    // The loader takes the document's type from here, not from the header list.
    if (g_ascii_strcasecmp(name.c_str(), "Content-Type") == 0) {
      webkit_uri_scheme_response_set_content_type(response.get(), value.c_str());
    }
  }
  webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void on_scheme_request(WebKitURISchemeRequest* request, gpointer data) {
  auto* desktop = static_cast<Desktop*>(data);
  if (!desktop->registered) {
    desktop->waiting.emplace_back(GObjectPtr<WebKitURISchemeRequest>(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request))));
    return;
  }
  SchemeRequest req;
  req.method = webkit_uri_scheme_request_get_http_method(request);
  req.uri = webkit_uri_scheme_request_get_uri(request);
  if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request)) {
    SoupMessageHeadersIter iter;
    const char *name = nullptr, *value = nullptr;
    soup_message_headers_iter_init(&iter, headers);
    while (soup_message_headers_iter_next(&iter, &name, &value)) req.headers.emplace_back(name, value);
  }
  req.webview_label = kMainLabel;
  g_object_ref(request);
  auto pending = std::shared_ptr<WebKitURISchemeRequest>(request, [](WebKitURISchemeRequest* r) {
    // Released on the main thread: at once when the last reference drops there (as it does
    // once the answer is handed over), else handed to it.
    if (g_main_context_is_owner(g_main_context_default())) return g_object_unref(r);
    post_to_main([r] { GObjectPtr<WebKitURISchemeRequest> released(r); });
  });
  req.read_body = [pending](std::size_t limit, std::function<void(std::optional<std::string>)> done) {
    // The request stays referenced until its body has been read.
    read_request_body(pending.get(), limit, [pending, done = std::move(done)](std::optional<std::string> body) {
      done(std::move(body));
    });
  };
  desktop->hooks.scheme(std::move(req), [pending](Answer answer) {
    post_to_main([pending, answer = std::move(answer)]() mutable { finish_request(pending.get(), std::move(answer)); });
  });
}

}  // namespace

void answer_waiting_requests(Desktop& desktop) {
  desktop.registered = true;
  for (auto& request : std::exchange(desktop.waiting, {})) on_scheme_request(request.get(), &desktop);
}

void register_app_scheme(WebKitWebContext* context, Desktop& desktop) {
  webkit_web_context_register_uri_scheme(context, desktop.config.scheme.c_str(), on_scheme_request, &desktop, nullptr);
}

}  // namespace mirevo::platform
