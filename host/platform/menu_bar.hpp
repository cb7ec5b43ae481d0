#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "core/app_config.hpp"

namespace mirevo::platform {

// The application, File, Edit, View, Window and Help menus, each entry wired to its
// standard action. Application-wide actions are added to `app`.
void install_menu_bar(GtkApplication* app, const AppConfig& config);

// The actions that act on the window and its page (close, edit commands, full screen,
// minimize, zoom).
void install_window_actions(GtkApplicationWindow* window, WebKitWebView* view);

}  // namespace mirevo::platform
