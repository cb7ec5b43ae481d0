#include <glib-unix.h>
#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <memory>
#include <vector>

#include "core/log.hpp"
#include "platform/desktop.hpp"
#include "platform/main_thread.hpp"
#include "core/link_policy.hpp"
#include "platform/menu_bar.hpp"
#include "platform/render_mode.hpp"
#include "platform/window_icon.hpp"

namespace mirevo::platform {
namespace {

struct Desktop {
  const AppConfig& config;
  DesktopHooks hooks;
  GtkApplication* app = nullptr;
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  WebKitWebContext* context = nullptr;
  RenderMode render_mode = RenderMode::painted;
  bool shown_once = false;
};

struct GObjectDeleter {
  void operator()(gpointer p) const { g_object_unref(p); }
};
template <typename T>
using GPtr = std::unique_ptr<T, GObjectDeleter>;

// The one window's web view, for scripts run on the host's behalf. Main thread only.
WebKitWebView* g_main_view = nullptr;
// The running desktop, for reminders and the close policy. Main thread only.
Desktop* g_desktop = nullptr;
// Set from the pages' worker threads, read on the main thread when the window closes.
std::atomic<bool> g_keep_running{false};
constexpr const char* kReminderId = "reviews-due";
constexpr const char* kMainLabel = "main";

// One body being read piece by piece on the main loop, so a large body never holds the
// main thread for longer than one piece.
struct BodyRead {
  GInputStream* stream;  // owned
  std::size_t limit;
  std::function<void(std::optional<std::string>)> done;
  std::string body;
  char chunk[64 * 1024];

  ~BodyRead() { g_object_unref(stream); }

  void next() {
    g_input_stream_read_async(stream, chunk, sizeof chunk, G_PRIORITY_DEFAULT, nullptr, &BodyRead::on_read, this);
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
  auto* read = new BodyRead{stream, limit, std::move(done), {}, {}};
  read->next();
}

void finish_request(WebKitURISchemeRequest* request, const Answer& answer) {
  if (answer.status == 0) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED, "dropped");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  GBytes* bytes = g_bytes_new(answer.body.data(), answer.body.size());
  GPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes));
  g_bytes_unref(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(answer.body.size()));
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(answer.status), nullptr);
  // WebKit drops its own content type once custom headers are set, so it is always one of ours.
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  for (const auto& [name, value] : answer.headers) {
    soup_message_headers_append(headers, name.c_str(), value.c_str());
    // The loader takes the document's type from here, not from the header list.
    if (g_ascii_strcasecmp(name.c_str(), "Content-Type") == 0) {
      webkit_uri_scheme_response_set_content_type(response, value.c_str());
    }
  }
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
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
    // The last reference may drop on a worker; unref on the main thread with the rest.
    post_to_main([r] { g_object_unref(r); });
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

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
  auto* desktop = static_cast<Desktop*>(data);
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* nav_decision = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(nav_decision);
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const LinkTarget target = classify_link(uri ? uri : "", desktop->config.origin);
  if (target == LinkTarget::app && type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  webkit_policy_decision_ignore(decision);
  // Only a user's link (a click, or a page asking for a new window) leaves the app.
  const bool user_link = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION ||
                         webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED;
  if (target == LinkTarget::external && user_link) {
    GError* error = nullptr;
    if (!g_app_info_launch_default_for_uri(uri, nullptr, &error)) {
      log_warn(std::string("cannot open link outside the app: ") + (error ? error->message : "unknown error"));
      g_clear_error(&error);
    }
  } else if (target != LinkTarget::app) {
    log_warn("refused navigation away from the app");
  }
  return TRUE;
}

WebKitWebView* on_automation_create_view(WebKitAutomationSession*, gpointer data) {
  return static_cast<Desktop*>(data)->view;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  auto* desktop = static_cast<Desktop*>(data);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, desktop->config.product_name.c_str());
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_view), data);
}

gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer) {
  log_error(std::string("page failed to load: ") + uri + ": " + error->message);
  return FALSE;
}

void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer) {
  log_error(reason == WEBKIT_WEB_PROCESS_CRASHED ? "the web process crashed" : "the web process was ended");
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto* desktop = static_cast<Desktop*>(data);
  if (event == WEBKIT_LOAD_COMMITTED && desktop->hooks.document_committed) desktop->hooks.document_committed(kMainLabel);
}

// With background mode on, closing hides the window: the page keeps its reminder timers.
void close_main_window(Desktop& desktop) {
  if (!desktop.window) return;
  if (g_keep_running.load()) {
    gtk_widget_hide(desktop.window);
    return;
  }
  gtk_widget_destroy(desktop.window);
}

void on_view_close(WebKitWebView*, gpointer data) { close_main_window(*static_cast<Desktop*>(data)); }

gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer data) {
  close_main_window(*static_cast<Desktop*>(data));
  return TRUE;
}

// A chosen reminder: the window comes back, on the dashboard, with the progress read afresh.
void on_show_dashboard(GSimpleAction*, GVariant*, gpointer data) {
  auto* desktop = static_cast<Desktop*>(data);
  if (!desktop->window || !desktop->view) return;
  webkit_web_view_load_uri(desktop->view, desktop->config.start_url().c_str());
  gtk_widget_show(desktop->window);
  gtk_window_present(GTK_WINDOW(desktop->window));
}

void on_window_destroy(GtkWidget*, gpointer data) {
  auto* desktop = static_cast<Desktop*>(data);
  desktop->window = nullptr;
  desktop->view = nullptr;
  g_main_view = nullptr;
}

WebKitWebContext* create_context(Desktop& desktop) {
  const auto& config = desktop.config;
  const std::string data_dir = app_data_dir(config.identifier);
  const std::string cache_dir = app_cache_dir(config.identifier);
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  webkit_web_context_register_uri_scheme(context, config.scheme.c_str(), on_scheme_request, &desktop, nullptr);
  // Bridge calls are cross-origin requests to the scheme's "ipc" host.
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, config.scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, config.scheme.c_str());
  if (config.automation) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), &desktop);
  }
  return context;
}

WebKitWebView* create_view(Desktop& desktop) {
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  std::vector<std::string> sources = desktop.config.document_start_scripts;
  sources.push_back(render_mode_script(desktop.render_mode));
  for (const auto& source : sources) {
    WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
  }
  WebKitSettings* settings = webkit_settings_new();
  webkit_settings_set_hardware_acceleration_policy(settings, desktop.render_mode == RenderMode::composited
                                                                 ? WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS
                                                                 : WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", desktop.context,
                                            "user-content-manager", content, "settings", settings,
                                            "is-controlled-by-automation", desktop.config.automation ? TRUE : FALSE,
                                            nullptr));
  g_object_unref(settings);
  g_object_unref(content);
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), &desktop);
  g_signal_connect(view, "close", G_CALLBACK(on_view_close), &desktop);
  g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), nullptr);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), &desktop);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), nullptr);
  return view;
}

// A launch while this process is on its way out would hand over to it and wait for an answer
// its ended loop never gives (the bus call's 25 s), then show nothing. The name goes first, so
// that launch runs the app itself; this process only finishes its saves, which the new one
// takes in like any change on disk.
void release_instance_name(GApplication* app) {
  GDBusConnection* bus = g_application_get_dbus_connection(app);
  const char* id = g_application_get_application_id(app);
  if (bus == nullptr || id == nullptr) return;
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "ReleaseName", g_variant_new("(s)", id),
                                                G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, &error);
  if (reply != nullptr) g_variant_unref(reply);
  if (error != nullptr) {
    log_warn(std::string("could not give up the application's name: ") + error->message);
    g_error_free(error);
  }
}

void on_activate(GtkApplication* app, gpointer data) {
  auto* desktop = static_cast<Desktop*>(data);
  if (desktop->window) {  // a second launch: raise the window we already have
    gtk_widget_show_all(desktop->window);
    gtk_window_present(GTK_WINDOW(desktop->window));
    return;
  }
  install_menu_bar(app, desktop->config);
  // Decided before any web context exists: WebKit reads its environment when it starts.
  desktop->render_mode = decide_render_mode().mode;
  desktop->context = create_context(*desktop);
  desktop->view = create_view(*desktop);
  g_main_view = desktop->view;
  desktop->window = gtk_application_window_new(app);
  GtkWindow* window = GTK_WINDOW(desktop->window);
  gtk_window_set_title(window, desktop->config.main_window.title.c_str());
  gtk_window_set_resizable(window, TRUE);
  // Our own menu bar above the page, so the page itself gets the configured inner size.
  GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  GtkWidget* menu_bar = gtk_menu_bar_new_from_model(gtk_application_get_menubar(app));
  gtk_box_pack_start(GTK_BOX(column), menu_bar, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(column), GTK_WIDGET(desktop->view), TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(window), column);
  gtk_application_window_set_show_menubar(GTK_APPLICATION_WINDOW(window), FALSE);
  gtk_widget_show_all(column);  // hidden items measure as nothing
  int bar_min = 0, bar_height = 0;
  gtk_widget_get_preferred_height(menu_bar, &bar_min, &bar_height);
  gtk_window_set_default_size(window, desktop->config.main_window.width,
                              desktop->config.main_window.height + bar_height);
  g_signal_connect(desktop->window, "destroy", G_CALLBACK(on_window_destroy), desktop);
  g_signal_connect(desktop->window, "delete-event", G_CALLBACK(on_delete_event), desktop);
  install_window_actions(GTK_APPLICATION_WINDOW(desktop->window), desktop->view);
  webkit_web_view_load_uri(desktop->view, desktop->config.start_url().c_str());
  // Started at login: the page runs for its reminders; the window shows when asked for.
  if (desktop->config.start_hidden && !desktop->shown_once) {
    desktop->shown_once = true;
    gtk_widget_realize(desktop->window);
    return;
  }
  desktop->shown_once = true;
  gtk_widget_show_all(desktop->window);
}

}  // namespace

void run_script(const std::string& webview_label, std::string script) {
  post_to_main([webview_label, script = std::move(script)] {
    if (g_main_view == nullptr || webview_label != kMainLabel) return;
    webkit_web_view_evaluate_javascript(g_main_view, script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                        nullptr, nullptr, nullptr, nullptr);
  });
}

void send_reminder(std::string title, std::string body) {
  post_to_main([title = std::move(title), body = std::move(body)] {
    if (g_desktop == nullptr) return;
    GNotification* notification = g_notification_new(title.c_str());
    g_notification_set_body(notification, body.c_str());
    g_notification_set_default_action(notification, "app.show-dashboard");
    // One id: a newer reminder replaces the one still on screen.
    g_application_send_notification(G_APPLICATION(g_desktop->app), kReminderId, notification);
    g_object_unref(notification);
  });
}

void set_keep_running(bool keep) { g_keep_running.store(keep); }

std::string user_config_dir() { return g_get_user_config_dir(); }

std::string app_data_dir(const std::string& identifier) {
  gchar* path = g_build_filename(g_get_user_data_dir(), identifier.c_str(), nullptr);
  std::string result(path);
  g_free(path);
  return result;
}

std::string app_cache_dir(const std::string& identifier) {
  gchar* path = g_build_filename(g_get_user_cache_dir(), identifier.c_str(), nullptr);
  std::string result(path);
  g_free(path);
  return result;
}

std::expected<void, std::string> run_desktop(const AppConfig& config, DesktopHooks hooks) {
  // One name everywhere: the window's WM_CLASS (both halves), the application id on D-Bus
  // and Wayland, the desktop entry's StartupWMClass and the installed icon's name.
  g_set_prgname(config.identifier.c_str());
  if (!gtk_init_check(nullptr, nullptr)) return std::unexpected(std::string("cannot open the display"));
  gdk_set_program_class(config.identifier.c_str());  // after init, which sets its own
  Desktop desktop{config, std::move(hooks)};
  g_set_application_name(config.product_name.c_str());
  // The themed icon once installed; the compiled-in images work without installing too.
  gtk_window_set_default_icon_name(config.identifier.c_str());
  if (auto icon = set_default_window_icon(config.icons); !icon) log_warn(icon.error());
  desktop.app = gtk_application_new(config.identifier.c_str(), G_APPLICATION_DEFAULT_FLAGS);
  g_signal_connect(desktop.app, "activate", G_CALLBACK(on_activate), &desktop);
  // Only the primary instance starts up; a launch that hands over never does.
  g_signal_connect(desktop.app, "startup", G_CALLBACK(+[](GApplication*, gpointer data) {
                     auto* desktop = static_cast<Desktop*>(data);
                     if (desktop->hooks.started) desktop->hooks.started();
                   }),
                   &desktop);
  // Emitted after the loop ends but while this thread still owns the main context; only the
  // primary instance gets it, so a launch that hands over stops and saves nothing.
  g_signal_connect(desktop.app, "shutdown", G_CALLBACK(+[](GApplication* app, gpointer data) {
                     auto* desktop = static_cast<Desktop*>(data);
                     release_instance_name(app);
                     if (desktop->hooks.stopping) desktop->hooks.stopping();
                   }),
                   &desktop);
  GSimpleAction* show_dashboard = g_simple_action_new("show-dashboard", nullptr);
  g_signal_connect(show_dashboard, "activate", G_CALLBACK(on_show_dashboard), &desktop);
  g_action_map_add_action(G_ACTION_MAP(desktop.app), G_ACTION(show_dashboard));
  g_object_unref(show_dashboard);
  g_desktop = &desktop;
  // A session logout or Ctrl+C ends the app like Quit does, so the exit hooks still run.
  const auto quit_on_signal = +[](gpointer app) -> gboolean {
    g_action_group_activate_action(G_ACTION_GROUP(app), "quit", nullptr);
    return G_SOURCE_CONTINUE;
  };
  const guint term_source = g_unix_signal_add(SIGTERM, quit_on_signal, desktop.app);
  const guint int_source = g_unix_signal_add(SIGINT, quit_on_signal, desktop.app);
  char* argv[] = {const_cast<char*>(config.identifier.c_str()), nullptr};
  const int status = g_application_run(G_APPLICATION(desktop.app), 1, argv);
  g_source_remove(term_source);
  g_source_remove(int_source);
  g_desktop = nullptr;
  // Answers that were handed to the main thread while the host stopped are finished here,
  // by this thread; nothing hands over any more.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  if (desktop.context) g_object_unref(desktop.context);
  g_object_unref(desktop.app);

  if (status != 0) return std::unexpected("the event loop ended with status " + std::to_string(status));
  return {};
}

}  // namespace mirevo::platform
