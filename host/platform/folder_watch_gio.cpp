#include <gio/gio.h>

#include <atomic>

#include "core/log.hpp"
#include "platform/folder_watch.hpp"
#include "platform/main_thread.hpp"

namespace mirevo::platform {
namespace {

// Lives on the main thread: the monitor is made and dropped there, where its events arrive.
struct Watching {
  std::function<void(std::string)> changed;
  GFileMonitor* monitor = nullptr;
  gulong handler = 0;
};

void on_event(GFileMonitor*, GFile* file, GFile* other, GFileMonitorEvent event, gpointer data) {
  GFile* named = nullptr;
  switch (event) {
    case G_FILE_MONITOR_EVENT_CHANGES_DONE_HINT:
    case G_FILE_MONITOR_EVENT_CREATED:
    case G_FILE_MONITOR_EVENT_MOVED_IN:
      named = file;
      break;
    case G_FILE_MONITOR_EVENT_RENAMED:
      named = other;  // the name it has now
      break;
    default:
      return;
  }
  if (!named) return;
  gchar* name = g_file_get_basename(named);
  if (name) static_cast<Watching*>(data)->changed(name);
  g_free(name);
}

class GioFolderWatch : public FolderWatch {
 public:
  GioFolderWatch(std::string folder, std::function<void(std::string)> changed) : watching_(new Watching{std::move(changed)}) {
    post_to_main([watching = watching_, folder = std::move(folder)] {
      GFile* dir = g_file_new_for_path(folder.c_str());
      GError* error = nullptr;
      watching->monitor = g_file_monitor_directory(dir, G_FILE_MONITOR_WATCH_MOVES, nullptr, &error);
      g_object_unref(dir);
      if (!watching->monitor) {
        log_warn("cannot watch " + folder + " for changes from other machines: " +
                 (error ? error->message : "unknown error"));
        g_clear_error(&error);
        return;
      }
      // Several events of one save come close together; they are gathered by the listener.
      g_file_monitor_set_rate_limit(watching->monitor, 200);
      watching->handler = g_signal_connect(watching->monitor, "changed", G_CALLBACK(on_event), watching);
    });
  }

  ~GioFolderWatch() override {
    post_to_main([watching = watching_] {
      if (watching->monitor) {
        g_signal_handler_disconnect(watching->monitor, watching->handler);
        g_file_monitor_cancel(watching->monitor);
        g_object_unref(watching->monitor);
      }
      delete watching;
    });
  }

 private:
  Watching* watching_;
};

}  // namespace

WatchFolder gio_folder_watch() {
  return [](const std::string& folder, std::function<void(std::string)> changed) -> std::unique_ptr<FolderWatch> {
    return std::make_unique<GioFolderWatch>(folder, std::move(changed));
  };
}

}  // namespace mirevo::platform
