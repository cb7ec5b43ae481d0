#pragma once

// The system's save and open dialogs and the file manager, behind one seam: the paths the
// user picks come from here and never from a page.

#include <functional>
#include <optional>
#include <string>

namespace mirevo::platform {

// Called once, on the main thread: the chosen path, or nothing when the user cancelled.
using PathChosen = std::function<void(std::optional<std::string>)>;

struct FileDialogs {
  // "Save as" with a suggested file name; asks before replacing a file.
  std::function<void(const std::string& suggested_name, PathChosen)> choose_save_path;
  // "Open" for one JSON file.
  std::function<void(PathChosen)> choose_open_path;
  // Shows the folder in the file manager.
  std::function<void(const std::string& folder)> show_folder;
  // "Choose a folder", opening at `start`.
  std::function<void(const std::string& start, PathChosen)> choose_folder;
};

// The GTK dialogs; callable from any thread (the work is handed to the main thread).
[[nodiscard]] FileDialogs gtk_file_dialogs();

}  // namespace mirevo::platform
