/*
 * Reports file names from one folder through a GIO monitor that is created, used and released in
 * tasks posted to the main thread. GioFolderWatch is only a handle: its constructor posts the
 * set-up, its destructor posts the tear-down, and both work on a shared heap-held Watching.
 * on_event reduces the monitor's events to a bare file name for the listener.
 */
#include <gio/gio.h>

#include <atomic>

#include "core/log.hpp"
#include "platform/folder_watch.hpp"
#include "platform/glib_handles.hpp"
#include "platform/main_thread.hpp"

namespace mirevo::platform {
namespace {

// Lives on the main thread: the monitor is made and dropped there, where its events arrive.
struct Watching {
  std::function<void(std::string)> changed;
  GObjectPtr<GFileMonitor> monitor;
  // Stays 0 when the monitor could not be made; the tear-down then skips the disconnect.
  gulong handler = 0;
};

// One save can report the same name more than once, for example on creation and again when the
// writing is done, so the listener must accept repeats. Deletions and moves out of the folder are
// dropped.
void on_event(GFileMonitor*, GFile* file, GFile* other, GFileMonitorEvent event, gpointer data) {
  GFile* named = nullptr;
  switch (event) {
    case G_FILE_MONITOR_EVENT_CHANGES_DONE_HINT:
    case G_FILE_MONITOR_EVENT_CREATED:
    case G_FILE_MONITOR_EVENT_MOVED_IN:
      named = file;
      break;
    case G_FILE_MONITOR_EVENT_RENAMED:
      // Renaming a.tmp to a.json inside the folder arrives with `file` as a.tmp and `other` as
      // a.json, so a.json is reported.
      named = other;  // the name it has now
      break;
    default:
      return;
  }
  if (!named) return;
  GCharPtr name(g_file_get_basename(named));
  if (name) static_cast<Watching*>(data)->changed(name.get());
}

class GioFolderWatch : public FolderWatch {
 public:
  GioFolderWatch(std::string folder, std::function<void(std::string)> changed) : watching_(new Watching{std::move(changed), {}, 0}) {
    post_to_main([watching = watching_, folder = std::move(folder)] {
      GObjectPtr<GFile> dir(g_file_new_for_path(folder.c_str()));
      GErrorPtr error;
      // Without the moves flag, a rename would come as separate delete and create events, not as
      // the RENAMED and MOVED_IN that on_event handles.
      watching->monitor.reset(g_file_monitor_directory(dir.get(), G_FILE_MONITOR_WATCH_MOVES, nullptr, out(error)));
      if (!watching->monitor) {
        // Failure is only logged: the caller still gets a FolderWatch, one that never reports.
        log_warn("cannot watch " + folder + " for changes from other machines: " +
                 (error ? error->message : "unknown error"));
        return;
      }
      // Several events of one save come close together; they are gathered by the listener.
      g_file_monitor_set_rate_limit(watching->monitor.get(), 200);
      watching->handler = g_signal_connect(watching->monitor.get(), "changed", G_CALLBACK(on_event), watching);
    });
  }

  ~GioFolderWatch() override {
    post_to_main([watching = watching_] {
      if (watching->monitor) {
        // The handler holds a raw pointer to `watching`, so it is disconnected before the delete
        // below.
        g_signal_handler_disconnect(watching->monitor.get(), watching->handler);
        g_file_monitor_cancel(watching->monitor.get());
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
