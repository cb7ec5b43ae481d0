// The reference: a bare WebKitGTK window showing one URL, nothing else.
#include <gtk/gtk.h>
#include <glib-unix.h>
#include <webkit2/webkit2.h>

// Shows the URL given as the only argument in a single web view, and runs the GTK main loop until
// the window is destroyed or SIGTERM arrives; both end with exit code 0.
int main(int argc, char** argv) {
  if (argc != 2) return 2;
  gtk_init(&argc, &argv);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "bare-webview");
  gtk_window_set_default_size(GTK_WINDOW(window), 900, 700);
  GtkWidget* view = webkit_web_view_new();
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  // GLib runs this from the main loop, not in signal context, so it may call GTK.
  g_unix_signal_add(SIGTERM, +[](gpointer) -> gboolean { gtk_main_quit(); return G_SOURCE_REMOVE; }, nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
