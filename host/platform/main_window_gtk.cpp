// The main window: its web context (the app scheme, automation in the test build), its one
// web view held to the app's origin, and what closing it does.

#include <malloc.h>

#include <atomic>
#include <vector>

#include "core/link_policy.hpp"
#include "core/log.hpp"
#include "core/start_trace.hpp"
#include "platform/desktop_gtk.hpp"
#include "platform/main_thread.hpp"
#include "platform/menu_bar.hpp"

namespace mirevo::platform {
namespace {

// The one window's web view, for scripts run on the host's behalf. Main thread only.
WebKitWebView* g_main_view = nullptr;
// Set from the pages' worker threads, read on the main thread when the window closes.
std::atomic<bool> g_keep_running{false};

// Decides where each navigation goes. A plain navigation to the app's origin loads in the view;
// all other requests are ignored here, and an external one is passed to the system's default
// application if the user asked for it. A script that sends the page to an external address
// without a click gets only a log line.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                          gpointer data) {
  auto* desktop = static_cast<Desktop*>(data);
  // Responses are left to WebKit's default handling; the cast below is valid only for the
  // navigation and new-window types.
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
    GErrorPtr error;
    if (!g_app_info_launch_default_for_uri(uri, nullptr, out(error))) {
      log_warn(std::string("cannot open link outside the app: ") + (error ? error->message : "unknown error"));
    }
  } else if (target != LinkTarget::app) {
    // An app link that asked for a new window reaches neither branch: it is dropped without a log
    // line, as there is only one view.
    log_warn("refused navigation away from the app");
  }
  // TRUE tells WebKit the decision has been made, so its default handler does not run.
  return TRUE;
}

// Automation drives the existing view; no second one is made for it.
WebKitWebView* on_automation_create_view(WebKitAutomationSession*, gpointer data) {
  return static_cast<Desktop*>(data)->view;
}

// The session takes its own reference to the info, so the local owner can release it on return.
void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  auto* desktop = static_cast<Desktop*>(data);
  Owned<WebKitApplicationInfo, webkit_application_info_unref> info(webkit_application_info_new());
  webkit_application_info_set_name(info.get(), desktop->config.product_name.c_str());
  webkit_automation_session_set_application_info(session, info.get());
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_automation_create_view), data);
}

gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer) {
  log_error(std::string("page failed to load: ") + uri + ": " + error->message);
  // FALSE lets WebKit go on to show its own error page.
  return FALSE;
}

// A page whose web process died shows nothing until it is loaded again. It is, once; not
// again within a minute, so a page that takes its process down as it loads cannot loop.
void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer) {
  log_error(reason == WEBKIT_WEB_PROCESS_CRASHED ? "the web process crashed" : "the web process was ended");
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) return;
  static gint64 last_reload = 0;
  const gint64 now = g_get_monotonic_time();
  if (last_reload != 0 && now - last_reload < 60 * G_TIME_SPAN_SECOND) {
    log_error("the web process died again within a minute; the page is not loaded again");
    return;
  }
  last_reload = now;
  log_info("loading the page again");
  // Out of the signal: the view is still tearing its old process down.
  g_idle_add_once([](gpointer) {
    if (g_main_view != nullptr) webkit_web_view_reload(g_main_view);
  }, nullptr);
}

// Start-up leaves freed memory in the workers' allocator arenas (the pages' assets were
// unpacked there); once the first page is in, it goes back to the system, off the paint path.
void give_back_start_up_memory() {
  static bool given = false;
  if (given) return;
  given = true;
  g_idle_add_full(G_PRIORITY_LOW, +[](gpointer) -> gboolean {
    malloc_trim(0);
    start_trace("start-up memory given back");
    return G_SOURCE_REMOVE;
  }, nullptr, nullptr);
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto* desktop = static_cast<Desktop*>(data);
  if (event == WEBKIT_LOAD_FINISHED) give_back_start_up_memory();
  if (start_trace_enabled()) {
    static constexpr const char* kEvents[] = {"load started", "load redirected", "load committed", "load finished"};
    start_trace(kEvents[event]);
  }
  if (event == WEBKIT_LOAD_COMMITTED && desktop->hooks.document_committed) desktop->hooks.document_committed(kMainLabel);
}

// With background mode on, closing hides the window: the page keeps its reminder timers.
void close_main_window(Desktop& desktop) {
  // Already destroyed: a late close request has nothing to do.
  if (!desktop.window) return;
  // Hiding keeps the window and view pointers valid, so show_dashboard can bring the same window
  // back; destroying it clears them through on_window_destroy.
  if (g_keep_running.load()) {
    gtk_widget_hide(desktop.window);
    return;
  }
  gtk_widget_destroy(desktop.window);
}

void on_view_close(WebKitWebView*, gpointer data) { close_main_window(*static_cast<Desktop*>(data)); }

gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer data) {
  close_main_window(*static_cast<Desktop*>(data));
  // TRUE stops GTK's default handler, which would destroy the window even when it was only meant
  // to be hidden.
  return TRUE;
}

// The view dies with its window, so every pointer to either is cleared here; show_dashboard and
// run_script test them and then do nothing. The web context stays with the desktop.
void on_window_destroy(GtkWidget*, gpointer data) {
  auto* desktop = static_cast<Desktop*>(data);
  desktop->window = nullptr;
  desktop->view = nullptr;
  g_main_view = nullptr;
}

// Builds the context the view will live in. The scheme has to be registered and marked before the
// first page loads, and open_main_window keeps that order by calling this before create_view.
GObjectPtr<WebKitWebContext> create_context(Desktop& desktop) {
  const auto& config = desktop.config;
  const std::string data_dir = app_data_dir(config.identifier);
  const std::string cache_dir = app_cache_dir(config.identifier);
  GObjectPtr<WebKitWebsiteDataManager> data(webkit_website_data_manager_new(
      "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr));
  // The context holds its own reference to the data manager, so the local one may go.
  GObjectPtr<WebKitWebContext> context(webkit_web_context_new_with_website_data_manager(data.get()));
  register_app_scheme(context.get(), desktop);
  // Bridge calls are cross-origin requests to the scheme's "ipc" host.
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context.get());
  webkit_security_manager_register_uri_scheme_as_secure(security, config.scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, config.scheme.c_str());
  // Allowed on the context here and marked on the view in create_view: automation needs both.
  if (config.automation) {
    webkit_web_context_set_automation_allowed(context.get(), TRUE);
    g_signal_connect(context.get(), "automation-started", G_CALLBACK(on_automation_started), &desktop);
  }
  return context;
}

// Returns the view with a floating reference, which the box in open_main_window takes over when
// the view is packed. The signal handlers get the address of `desktop`, so it must outlive the
// view.
WebKitWebView* create_view(Desktop& desktop) {
  GObjectPtr<WebKitUserContentManager> content(webkit_user_content_manager_new());
  std::vector<std::string> sources = desktop.config.document_start_scripts;
  // Scripts run in the order they are added, so the render mode script comes after all the
  // configured ones.
  sources.push_back(render_mode_script(desktop.render_mode));
  for (const auto& source : sources) {
    Owned<WebKitUserScript, webkit_user_script_unref> script(
        webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr));
    webkit_user_content_manager_add_script(content.get(), script.get());
  }
  GObjectPtr<WebKitSettings> settings(webkit_settings_new());
  // Follows the same render_mode the script above reports, so the page and WebKit agree on it.
  webkit_settings_set_hardware_acceleration_policy(settings.get(), desktop.render_mode == RenderMode::composited
                                                                       ? WEBKIT_HARDWARE_ACCELERATION_POLICY_ALWAYS
                                                                       : WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  // The context, content manager and automation flag can be set only at construction, which is why
  // the view is made with g_object_new and its properties. It takes its own references to the
  // objects passed in.
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", desktop.context.get(),
                                            "user-content-manager", content.get(), "settings", settings.get(),
                                            "is-controlled-by-automation", desktop.config.automation ? TRUE : FALSE,
                                            nullptr));
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), &desktop);
  g_signal_connect(view, "close", G_CALLBACK(on_view_close), &desktop);
  g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), nullptr);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), &desktop);
  g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), nullptr);
  return view;
}

}  // namespace

void start_main_page(Desktop& desktop) {
  // Decided before any web context exists: WebKit reads its environment when it starts.
  desktop.render_mode = decide_render_mode(desktop.render_hints).mode;
  start_trace("render mode decided");
  desktop.context = create_context(desktop);
  // Held until a window takes it: a launch that hands over drops it unshown.
  desktop.unplaced_view.reset(WEBKIT_WEB_VIEW(g_object_ref_sink(create_view(desktop))));
  desktop.view = desktop.unplaced_view.get();
  start_trace("web view made");
  g_main_view = desktop.view;
  webkit_web_view_load_uri(desktop.view, desktop.config.start_url().c_str());
  start_trace("start page asked for");
}

void open_main_window(GtkApplication* app, Desktop& desktop) {
  if (!desktop.view) start_main_page(desktop);
  desktop.window = gtk_application_window_new(app);
  start_trace("window made");
  GtkWindow* window = GTK_WINDOW(desktop.window);
  gtk_window_set_title(window, desktop.config.main_window.title.c_str());
  gtk_window_set_resizable(window, TRUE);
  // Our own menu bar above the page, so the page itself gets the configured inner size.
  GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  GtkWidget* menu_bar = gtk_menu_bar_new_from_model(gtk_application_get_menubar(app));
  gtk_box_pack_start(GTK_BOX(column), menu_bar, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(column), GTK_WIDGET(desktop.view), TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(window), column);
  gtk_application_window_set_show_menubar(GTK_APPLICATION_WINDOW(window), FALSE);
  start_trace("menu bar made");
  gtk_widget_show_all(column);  // hidden items measure as nothing
  int bar_min = 0, bar_height = 0;
  gtk_widget_get_preferred_height(menu_bar, &bar_min, &bar_height);
  start_trace("menu bar measured");
  gtk_window_set_default_size(window, desktop.config.main_window.width, desktop.config.main_window.height + bar_height);
  g_signal_connect(desktop.window, "destroy", G_CALLBACK(on_window_destroy), &desktop);
  g_signal_connect(desktop.window, "delete-event", G_CALLBACK(on_delete_event), &desktop);
  install_window_actions(GTK_APPLICATION_WINDOW(desktop.window), desktop.view);
  desktop.unplaced_view.reset();  // the window holds it now
  start_trace("window actions installed");
  // Started at login: the page runs for its reminders; the window shows when asked for.
  if (desktop.config.start_hidden && !desktop.shown_once) {
    desktop.shown_once = true;
    gtk_widget_realize(desktop.window);
    return;
  }
  desktop.shown_once = true;
  gtk_widget_show_all(desktop.window);
  start_trace("window shown");
}

// Loads the start page again, so whatever the view was showing is replaced, then raises the
// window. It does not build a new window once the old one is destroyed.
void show_dashboard(Desktop& desktop) {
  if (!desktop.window || !desktop.view) return;
  webkit_web_view_load_uri(desktop.view, desktop.config.start_url().c_str());
  gtk_widget_show(desktop.window);
  gtk_window_present(GTK_WINDOW(desktop.window));
}

// Callable from any thread. With no completion callback, the script's result and any error it
// throws are dropped.
void run_script(const std::string& webview_label, std::string script) {
  post_to_main([webview_label, script = std::move(script)] {
    // Tested inside the task, since the window can be destroyed between the post and the run.
    if (g_main_view == nullptr || webview_label != kMainLabel) return;
    webkit_web_view_evaluate_javascript(g_main_view, script.c_str(), static_cast<gssize>(script.size()), nullptr,
                                        nullptr, nullptr, nullptr, nullptr);
  });
}

// Takes effect at the next close; a window already hidden stays as it is.
void set_keep_running(bool keep) { g_keep_running.store(keep); }

}  // namespace mirevo::platform
