// The application: one process per user (a second launch hands over to the first), its
// start and stop, its reminders, and the folders GLib names for it.

#include <glib-unix.h>

#include "core/log.hpp"
#include "core/start_trace.hpp"
#include "platform/desktop_gtk.hpp"
#include "platform/main_thread.hpp"
#include "platform/menu_bar.hpp"
#include "platform/render_mode.hpp"
#include "platform/window_icon.hpp"

namespace mirevo::platform {
namespace {

// The running desktop, for reminders. Main thread only.
Desktop* g_desktop = nullptr;
constexpr const char* kReminderId = "reviews-due";

void on_show_dashboard(GSimpleAction*, GVariant*, gpointer data) { show_dashboard(*static_cast<Desktop*>(data)); }

// A launch while this process is on its way out would hand over to it and wait for an answer
// its ended loop never gives (the bus call's 25 s), then show nothing. The name goes first, so
// that launch runs the app itself; this process only finishes its saves, which the new one
// takes in like any change on disk.
void release_instance_name(GApplication* app) {
  GDBusConnection* bus = g_application_get_dbus_connection(app);
  const char* id = g_application_get_application_id(app);
  if (bus == nullptr || id == nullptr) return;
  GErrorPtr error;
  GVariantPtr reply(g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                "org.freedesktop.DBus", "ReleaseName", g_variant_new("(s)", id),
                                                G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 1000, nullptr,
                                                out(error)));
  if (error) log_warn(std::string("could not give up the application's name: ") + error->message);
}

void on_activate(GtkApplication* app, gpointer data) {
  auto* desktop = static_cast<Desktop*>(data);
  if (desktop->window) {  // a second launch: raise the window we already have
    gtk_widget_show_all(desktop->window);
    gtk_window_present(GTK_WINDOW(desktop->window));
    return;
  }
  install_menu_bar(app, desktop->config);
  open_main_window(app, *desktop);
}

}  // namespace

void send_reminder(std::string title, std::string body) {
  post_to_main([title = std::move(title), body = std::move(body)] {
    if (g_desktop == nullptr) return;
    GObjectPtr<GNotification> notification(g_notification_new(title.c_str()));
    g_notification_set_body(notification.get(), body.c_str());
    g_notification_set_default_action(notification.get(), "app.show-dashboard");
    // One id: a newer reminder replaces the one still on screen.
    g_application_send_notification(G_APPLICATION(g_desktop->app.get()), kReminderId, notification.get());
  });
}

bool debug_messages_wanted() { return !g_log_writer_default_would_drop(G_LOG_LEVEL_DEBUG, "mirevo"); }

std::string user_config_dir() { return g_get_user_config_dir(); }

std::string app_data_dir(const std::string& identifier) {
  return GCharPtr(g_build_filename(g_get_user_data_dir(), identifier.c_str(), nullptr)).get();
}

std::string app_cache_dir(const std::string& identifier) {
  return GCharPtr(g_build_filename(g_get_user_cache_dir(), identifier.c_str(), nullptr)).get();
}

std::expected<void, std::string> run_desktop(const AppConfig& config, DesktopHooks hooks) {
  // One name everywhere: the window's WM_CLASS (both halves), the application id on D-Bus
  // and Wayland, the desktop entry's StartupWMClass and the installed icon's name.
  g_set_prgname(config.identifier.c_str());
  const RenderHints render_hints = read_render_hints();
  const auto open_display = [] { return gtk_init_check(nullptr, nullptr) != FALSE; };
  const bool opened = render_hints.painted_without_gl() ? open_display_without_gl(open_display) : open_display();
  if (!opened) return std::unexpected(std::string("cannot open the display"));
  gdk_set_program_class(config.identifier.c_str());  // after init, which sets its own
  start_trace("display open");
  Desktop desktop{config, std::move(hooks)};
  desktop.render_hints = render_hints;
  g_set_application_name(config.product_name.c_str());
  // The themed icon once installed; the compiled-in images work without installing too.
  gtk_window_set_default_icon_name(config.identifier.c_str());
  if (auto icon = set_default_window_icon(config.icons); !icon) log_warn(icon.error());
  desktop.app.reset(gtk_application_new(config.identifier.c_str(), G_APPLICATION_DEFAULT_FLAGS));
  GtkApplication* app = desktop.app.get();
  g_signal_connect(app, "activate", G_CALLBACK(on_activate), &desktop);
  // Only the primary instance starts up; a launch that hands over never does.
  g_signal_connect(app, "startup", G_CALLBACK(+[](GApplication*, gpointer data) {
                     auto* desktop = static_cast<Desktop*>(data);
                     start_trace("application registered");
                     if (desktop->hooks.started) desktop->hooks.started();
                     start_trace("start-up hook done");
                     answer_waiting_requests(*desktop);
                   }),
                   &desktop);
  // Emitted after the loop ends but while this thread still owns the main context; only the
  // primary instance gets it, so a launch that hands over stops and saves nothing.
  g_signal_connect(app, "shutdown", G_CALLBACK(+[](GApplication* app, gpointer data) {
                     auto* desktop = static_cast<Desktop*>(data);
                     release_instance_name(app);
                     if (desktop->hooks.stopping) desktop->hooks.stopping();
                   }),
                   &desktop);
  {
    GObjectPtr<GSimpleAction> show(g_simple_action_new("show-dashboard", nullptr));
    g_signal_connect(show.get(), "activate", G_CALLBACK(on_show_dashboard), &desktop);
    g_action_map_add_action(G_ACTION_MAP(app), G_ACTION(show.get()));
  }
  g_desktop = &desktop;
  // A session logout or Ctrl+C ends the app like Quit does, so the exit hooks still run.
  const auto quit_on_signal = +[](gpointer app) -> gboolean {
    g_action_group_activate_action(G_ACTION_GROUP(app), "quit", nullptr);
    return G_SOURCE_CONTINUE;
  };
  const guint term_source = g_unix_signal_add(SIGTERM, quit_on_signal, app);
  const guint int_source = g_unix_signal_add(SIGINT, quit_on_signal, app);
  start_main_page(desktop);
  char* argv[] = {const_cast<char*>(config.identifier.c_str()), nullptr};
  const int status = g_application_run(G_APPLICATION(app), 1, argv);
  g_source_remove(term_source);
  g_source_remove(int_source);
  g_desktop = nullptr;
  // Answers that were handed to the main thread while the host stopped are finished here,
  // by this thread; nothing hands over any more.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  desktop.context.reset();
  desktop.app.reset();

  if (status != 0) return std::unexpected("the event loop ended with status " + std::to_string(status));
  return {};
}

}  // namespace mirevo::platform
