#pragma once

// What the toolkit side of the desktop shares between its files: the application
// (application_gtk.cpp), the main window (main_window_gtk.cpp) and the app scheme's
// handler (scheme_handler_gtk.cpp). Main thread only.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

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
  GObjectPtr<WebKitWebContext> context{};
  RenderMode render_mode = RenderMode::painted;
  bool shown_once = false;
};

// Registers the app scheme on `context`; each request goes to desktop.hooks.scheme.
void register_app_scheme(WebKitWebContext* context, Desktop& desktop);

// Builds the main window with its web view and loads the start page; shown unless the app
// started hidden.
void open_main_window(GtkApplication* app, Desktop& desktop);

// A chosen reminder: the window comes back, on the dashboard, with the progress read afresh.
void show_dashboard(Desktop& desktop);

}  // namespace mirevo::platform
