#pragma once

// What the toolkit side of the desktop shares between its files: the application
// (application_gtk.cpp), the main window (main_window_gtk.cpp) and the app scheme's
// handler (scheme_handler_gtk.cpp). Main thread only.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <vector>

#include "platform/desktop.hpp"
#include "platform/glib_handles.hpp"
#include "platform/render_mode.hpp"

namespace mirevo::platform {

// The label of the one web view the pages run in.
inline constexpr const char* kMainLabel = "main";

struct Desktop {
  const AppConfig& config;
  DesktopHooks hooks;
  GObjectPtr<GtkApplication> app{};
  GtkWidget* window = nullptr;  // the application's while it is open
  WebKitWebView* view = nullptr;  // the window's
  GObjectPtr<WebKitWebView> unplaced_view{};  // the view until a window holds it
  GObjectPtr<WebKitWebContext> context{};
  RenderHints render_hints{};  // read before the display opened
  RenderMode render_mode = RenderMode::painted;
  bool shown_once = false;
  // The page starts loading before the application has registered, and until then this
  // launch may still hand over to a running one: it must answer nothing of the page's, so
  // its requests wait here.
  bool registered = false;
  std::vector<GObjectPtr<WebKitURISchemeRequest>> waiting{};
};

// Registers the app scheme on `context`; each request goes to desktop.hooks.scheme, once the
// application has registered.
void register_app_scheme(WebKitWebContext* context, Desktop& desktop);

// The application has registered as the running instance: the requests that waited go on.
void answer_waiting_requests(Desktop& desktop);

// Makes the web view and asks for the start page, before the application has registered:
// starting the web process is the longest step to the first paint.
void start_main_page(Desktop& desktop);

// Builds the main window around the web view (made and loading first, if not yet); shown
// unless the app started hidden.
void open_main_window(GtkApplication* app, Desktop& desktop);

// A chosen reminder: the window comes back, on the dashboard, with the progress read afresh.
void show_dashboard(Desktop& desktop);

}  // namespace mirevo::platform
