#pragma once

// Watching one folder for files that appear or change in it (a sync program bringing in
// another machine's copy). The whole folder is watched, not the file: a save replaces the
// file by a rename, which ends a watch on the file itself.

#include <functional>
#include <memory>
#include <string>

namespace mirevo::platform {

// Stops watching when destroyed.
class FolderWatch {
 public:
  virtual ~FolderWatch() = default;
};

// `changed` gets the name of each file in `folder` that was created, written, or renamed
// into it; it runs on the main thread and should hand its work on.
using WatchFolder =
    std::function<std::unique_ptr<FolderWatch>(const std::string& folder, std::function<void(std::string name)> changed)>;

// GIO's file monitor (inotify here); callable from any thread.
[[nodiscard]] WatchFolder gio_folder_watch();

}  // namespace mirevo::platform
