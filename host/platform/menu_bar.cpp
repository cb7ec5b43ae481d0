/*
 * Describes the menus as a GMenu model whose entries name their actions by string, and supplies
 * the handlers behind those names. The "app." entries resolve to actions that install_menu_bar
 * adds to the application, the "win." entries to those that install_window_actions adds to a
 * window. The window handlers receive the web view as user data and find their window from it when
 * activated. An action name therefore has to match in the menu entry, the action table and the
 * shortcut.
 */
#include "platform/menu_bar.hpp"

#include <string>

#include "platform/glib_handles.hpp"

namespace mirevo::platform {
namespace {

// Owned copies of the texts, so the About handler does not depend on the config object still
// existing.
struct AboutInfo {
  std::string name;
  std::string version;
};

void append(GMenu* menu, const char* label, const char* action) { g_menu_append(menu, label, action); }

// The new section, held by `parent`.
GMenu* section(GMenu* parent) {
  GObjectPtr<GMenu> s(g_menu_new());
  // The parent takes its own reference here, so the section survives `s` going out of scope. The
  // returned pointer is borrowed and stays good only while the parent keeps the section.
  g_menu_append_section(parent, nullptr, G_MENU_MODEL(s.get()));
  return s.get();
}

// Takes over the caller's handle. The bar adds its own reference, and the one passed in is dropped
// on return.
void add_submenu(GMenu* bar, const char* title, GObjectPtr<GMenu> menu) {
  g_menu_append_submenu(bar, title, G_MENU_MODEL(menu.get()));
}

// Serves six actions and tells them apart by the action's name. "select-all" matches none of the
// five comparisons and takes the final branch, as would a new name without a branch of its own.
void editing_command(GSimpleAction* action, GVariant*, gpointer view) {
  const char* name = g_action_get_name(G_ACTION(action));
  const std::string which(name);
  const char* command = which == "undo"         ? WEBKIT_EDITING_COMMAND_UNDO
                        : which == "redo"       ? WEBKIT_EDITING_COMMAND_REDO
                        : which == "cut"        ? WEBKIT_EDITING_COMMAND_CUT
                        : which == "copy"       ? WEBKIT_EDITING_COMMAND_COPY
                        : which == "paste"      ? WEBKIT_EDITING_COMMAND_PASTE
                                                : WEBKIT_EDITING_COMMAND_SELECT_ALL;
  webkit_web_view_execute_editing_command(WEBKIT_WEB_VIEW(view), command);
}

// Looks the window up afresh on each activation. The view has to sit inside a window by then,
// since an unparented widget is its own toplevel and is no GtkWindow.
GtkWindow* window_of(gpointer view) { return GTK_WINDOW(gtk_widget_get_toplevel(GTK_WIDGET(view))); }

void toggle_fullscreen(GSimpleAction*, GVariant*, gpointer view) {
  GtkWindow* window = window_of(view);
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window));
  // GTK 3 has no fullscreen getter on GtkWindow, so the state comes from the GdkWindow. That is
  // null before the window is realized, which counts as not full screen.
  if (gdk && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_FULLSCREEN)) {
    gtk_window_unfullscreen(window);
  } else {
    gtk_window_fullscreen(window);
  }
}

void minimize(GSimpleAction*, GVariant*, gpointer view) { gtk_window_iconify(window_of(view)); }

void zoom(GSimpleAction*, GVariant*, gpointer view) {
  GtkWindow* window = window_of(view);
  if (gtk_window_is_maximized(window)) {
    gtk_window_unmaximize(window);
  } else {
    gtk_window_maximize(window);
  }
}

// Takes the same path as the window's close button, so a delete-event handler can still step in,
// unlike the outright destroy in quit().
void close_window(GSimpleAction*, GVariant*, gpointer view) { gtk_window_close(window_of(view)); }

void show_about(GSimpleAction*, GVariant*, gpointer data) {
  const auto* info = static_cast<const AboutInfo*>(data);
  GtkApplication* app = GTK_APPLICATION(g_application_get_default());
  // A null parent is accepted: the dialog then opens without being tied to a window.
  GtkWindow* parent = app ? gtk_application_get_active_window(app) : nullptr;
  gtk_show_about_dialog(parent, "program-name", info->name.c_str(), "version", info->version.c_str(),
                        "comments", "Spaced repetition for coding interview practice", nullptr);
}

void quit(GSimpleAction*, GVariant*, gpointer app) {
  // Closing the windows first lets the page finish like a window close would.
  // Destroying a window unlinks it from the application's list, so walk a copy.
  GListPtr windows(g_list_copy(gtk_application_get_windows(GTK_APPLICATION(app))));
  for (GList* w = windows.get(); w; w = w->next) gtk_widget_destroy(GTK_WIDGET(w->data));
  // Ends the main loop whatever holds remain on the application, so it has to come after the
  // windows are gone.
  g_application_quit(G_APPLICATION(app));
}

}  // namespace

// The application must already be registered, as it is in its startup handler, because GTK refuses
// a menu bar before that.
void install_menu_bar(GtkApplication* app, const AppConfig& config) {
  static AboutInfo about;  // lives as long as the actions that point at it
  // Assigns into the same static object, so a repeated call changes the texts while the pointer
  // held by the action stays valid.
  about = {config.product_name, config.version};
  const GActionEntry app_actions[] = {
      {"about", show_about, nullptr, nullptr, nullptr, {}},
      {"quit", quit, nullptr, nullptr, nullptr, {}},
  };
  // User data is given per call, not per entry, hence two calls with one entry each: show_about
  // casts its pointer to AboutInfo, quit casts its own to the application. Merging the calls would
  // hand one of them the wrong type.
  g_action_map_add_action_entries(G_ACTION_MAP(app), &app_actions[0], 1, &about);
  g_action_map_add_action_entries(G_ACTION_MAP(app), &app_actions[1], 1, app);

  GObjectPtr<GMenu> bar(g_menu_new());
  const std::string name = config.product_name;

  GObjectPtr<GMenu> app_menu(g_menu_new());
  // The joined label is a temporary that lasts until the end of the statement, which is enough
  // because GMenu copies the text.
  append(section(app_menu.get()), ("About " + name).c_str(), "app.about");
  append(section(app_menu.get()), ("Quit " + name).c_str(), "app.quit");
  // The move empties app_menu, so its entries have to be added before this line. The menus below
  // follow the same order.
  add_submenu(bar.get(), name.c_str(), std::move(app_menu));

  GObjectPtr<GMenu> file(g_menu_new());
  append(file.get(), "_Close Window", "win.close");
  add_submenu(bar.get(), "_File", std::move(file));

  GObjectPtr<GMenu> edit(g_menu_new());
  // Borrowed from `edit`, so it must not be released here.
  GMenu* history = section(edit.get());
  append(history, "Undo", "win.undo");
  append(history, "Redo", "win.redo");
  GMenu* clipboard = section(edit.get());
  append(clipboard, "Cut", "win.cut");
  append(clipboard, "Copy", "win.copy");
  append(clipboard, "Paste", "win.paste");
  append(clipboard, "Select _All", "win.select-all");
  add_submenu(bar.get(), "_Edit", std::move(edit));

  GObjectPtr<GMenu> view(g_menu_new());
  append(view.get(), "Toggle Full Screen", "win.fullscreen");
  add_submenu(bar.get(), "_View", std::move(view));

  GObjectPtr<GMenu> window(g_menu_new());
  GMenu* sizing = section(window.get());
  append(sizing, "Minimize", "win.minimize");
  append(sizing, "Zoom", "win.zoom");
  append(section(window.get()), "_Close Window", "win.close");
  add_submenu(bar.get(), "_Window", std::move(window));

  add_submenu(bar.get(), "_Help", GObjectPtr<GMenu>(g_menu_new()));

  // The application keeps its own reference, so `bar` may drop its one at the end of the function.
  gtk_application_set_menubar(app, G_MENU_MODEL(bar.get()));

  // The page handles its own editing keys; these are the window-level ones.
  const char* quit_keys[] = {"<Primary>q", nullptr};
  const char* close_keys[] = {"<Primary>w", nullptr};
  const char* fullscreen_keys[] = {"F11", nullptr};
  const char* minimize_keys[] = {"<Primary>m", nullptr};
  // Each key array ends in nullptr because no length is passed. The call replaces the action's
  // whole list of shortcuts rather than adding to it.
  gtk_application_set_accels_for_action(app, "app.quit", quit_keys);
  gtk_application_set_accels_for_action(app, "win.close", close_keys);
  gtk_application_set_accels_for_action(app, "win.fullscreen", fullscreen_keys);
  gtk_application_set_accels_for_action(app, "win.minimize", minimize_keys);
}

// Actions are registered without the prefix: "close" here is "win.close" in the menus, because GTK
// exposes a window's own actions under "win".
void install_window_actions(GtkApplicationWindow* window, WebKitWebView* view) {
  const GActionEntry actions[] = {
      {"close", close_window, nullptr, nullptr, nullptr, {}},
      {"undo", editing_command, nullptr, nullptr, nullptr, {}},
      {"redo", editing_command, nullptr, nullptr, nullptr, {}},
      {"cut", editing_command, nullptr, nullptr, nullptr, {}},
      {"copy", editing_command, nullptr, nullptr, nullptr, {}},
      {"paste", editing_command, nullptr, nullptr, nullptr, {}},
      {"select-all", editing_command, nullptr, nullptr, nullptr, {}},
      {"fullscreen", toggle_fullscreen, nullptr, nullptr, nullptr, {}},
      {"minimize", minimize, nullptr, nullptr, nullptr, {}},
      {"zoom", zoom, nullptr, nullptr, nullptr, {}},
  };
  // The view is passed as a bare pointer with no reference taken, so it must live as long as these
  // actions can be activated.
  g_action_map_add_action_entries(G_ACTION_MAP(window), actions, G_N_ELEMENTS(actions), view);
}

}  // namespace mirevo::platform
