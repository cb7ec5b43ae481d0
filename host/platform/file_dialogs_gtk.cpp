#include <gtk/gtk.h>

#include <memory>

#include "core/log.hpp"
#include "platform/file_dialogs.hpp"
#include "platform/glib_handles.hpp"
#include "platform/main_thread.hpp"

namespace mirevo::platform {
namespace {

GtkWindow* main_window() {
  GApplication* app = g_application_get_default();
  return app ? gtk_application_get_active_window(GTK_APPLICATION(app)) : nullptr;
}

// The dialog was ours from its making; it goes with this answer.
void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  // Takes over the copy show_dialog made with new, so this handler may run only once per dialog.
  std::unique_ptr<PathChosen> chosen(static_cast<PathChosen*>(data));
  GObjectPtr<GtkNativeDialog> owned(dialog);
  std::optional<std::string> path;
  // Any other response, or a choice without a local path, leaves `path` empty, which the caller
  // reads as a cancel.
  if (response == GTK_RESPONSE_ACCEPT) {
    if (GCharPtr name{gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))}) path = name.get();
  }
  // The dialog is released before the callback runs, so the callback can open another one.
  owned.reset();
  (*chosen)(std::move(path));
}

void show_dialog(GtkFileChooserAction action, const char* title, const char* accept, std::string suggested,
                 PathChosen done) {
  post_to_main([=] {
    GtkFileChooserNative* dialog = gtk_file_chooser_native_new(title, main_window(), action, accept, "_Cancel");
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
    if (action == GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER) {
      if (!suggested.empty()) gtk_file_chooser_set_current_folder(chooser, suggested.c_str());
    } else if (action == GTK_FILE_CHOOSER_ACTION_SAVE) {
      gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
      gtk_file_chooser_set_current_name(chooser, suggested.c_str());
    } else {
      GtkFileFilter* filter = gtk_file_filter_new();
      gtk_file_filter_set_name(filter, "Tracker files (*.json)");
      gtk_file_filter_add_pattern(filter, "*.json");
      gtk_file_chooser_add_filter(chooser, filter);
      // Another tracker's review log comes as CSV.
      GtkFileFilter* logs = gtk_file_filter_new();
      gtk_file_filter_set_name(logs, "Review logs (*.csv)");
      gtk_file_filter_add_pattern(logs, "*.csv");
      gtk_file_filter_add_pattern(logs, "*.CSV");
      gtk_file_chooser_add_filter(chooser, logs);
    }
    g_signal_connect(dialog, "response", G_CALLBACK(on_response), new PathChosen(done));
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
  });
}

}  // namespace

FileDialogs gtk_file_dialogs() {
  return FileDialogs{
      [](const std::string& suggested, PathChosen done) {
        show_dialog(GTK_FILE_CHOOSER_ACTION_SAVE, "Export", "_Save", suggested, std::move(done));
      },
      [](PathChosen done) { show_dialog(GTK_FILE_CHOOSER_ACTION_OPEN, "Import", "_Open", {}, std::move(done)); },
      [](const std::string& folder) {
        // A relative path has no file URI: the launch is then skipped and the conversion's error
        // is logged.
        post_to_main([folder] {
          GErrorPtr error;
          GCharPtr uri(g_filename_to_uri(folder.c_str(), nullptr, out(error)));
          if (uri && g_app_info_launch_default_for_uri(uri.get(), nullptr, out(error))) return;
          log_warn(std::string("cannot show the data folder: ") + (error ? error->message : "unknown error"));
        });
      },
      [](const std::string& start, PathChosen done) {
        show_dialog(GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "Move data to", "_Move here", start, std::move(done));
      },
  };
}

}  // namespace mirevo::platform
