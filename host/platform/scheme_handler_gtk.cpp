// The app scheme's requests as WebKit hands them over: headers read, the body read piece by
// piece on the main loop, and the answer handed back to WebKit on the main thread.

#include <libsoup/soup.h>

#include <memory>

#include "platform/desktop_gtk.hpp"
#include "platform/main_thread.hpp"

namespace mirevo::platform {
namespace {

// One body being read piece by piece on the main loop, so a large body never holds the
// main thread for longer than one piece.
struct BodyRead {
  GObjectPtr<GInputStream> stream;
  std::size_t limit;
  std::function<void(std::optional<std::string>)> done;
  std::string body;
  char chunk[64 * 1024];

  void next() {
    g_input_stream_read_async(stream.get(), chunk, sizeof chunk, G_PRIORITY_DEFAULT, nullptr, &BodyRead::on_read,
                              this);
  }

  static void on_read(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<BodyRead> read(static_cast<BodyRead*>(data));
    const gssize n = g_input_stream_read_finish(G_INPUT_STREAM(source), result, nullptr);
    if (n < 0) return read->done(std::nullopt);
    if (n == 0) return read->done(std::move(read->body));
    if (read->body.size() + static_cast<std::size_t>(n) > read->limit) return read->done(std::nullopt);
    read->body.append(read->chunk, static_cast<std::size_t>(n));
    read.release()->next();
  }
};

void read_request_body(WebKitURISchemeRequest* request, std::size_t limit,
                       std::function<void(std::optional<std::string>)> done) {
  GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
  if (stream == nullptr) return done(std::string());
  auto* read = new BodyRead{GObjectPtr<GInputStream>(stream), limit, std::move(done), {}, {}};
  read->next();
}

void finish_request(WebKitURISchemeRequest* request, const Answer& answer) {
  if (answer.status == 0) {
    GErrorPtr error(g_error_new_literal(G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED, "dropped"));
    webkit_uri_scheme_request_finish_error(request, error.get());
    return;
  }
  GObjectPtr<GInputStream> stream;
  {
    GBytesPtr bytes(g_bytes_new(answer.body.data(), answer.body.size()));
    stream.reset(g_memory_input_stream_new_from_bytes(bytes.get()));
  }
  GObjectPtr<WebKitURISchemeResponse> response(
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(answer.body.size())));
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
    // The last reference may drop on a worker; it is released on the main thread with the rest.
    post_to_main([r] { GObjectPtr<WebKitURISchemeRequest> released(r); });
  });
  req.read_body = [pending](std::size_t limit, std::function<void(std::optional<std::string>)> done) {
    // The request stays referenced until its body has been read.
    read_request_body(pending.get(), limit, [pending, done = std::move(done)](std::optional<std::string> body) {
      done(std::move(body));
    });
  };
  desktop->hooks.scheme(std::move(req), [pending](Answer answer) {
    post_to_main([pending, answer = std::move(answer)] { finish_request(pending.get(), answer); });
  });
}

}  // namespace

void register_app_scheme(WebKitWebContext* context, Desktop& desktop) {
  webkit_web_context_register_uri_scheme(context, desktop.config.scheme.c_str(), on_scheme_request, &desktop, nullptr);
}

}  // namespace mirevo::platform
