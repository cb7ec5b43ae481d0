#pragma once

// The commands of Settings' "Your data": `data_info`, `open_data_folder`, `restore_backup`,
// `backup_data` (a copy right before a history import), `export_file`, `import_file`, `move_data_folder` and `move_data_back`. Pages never pass a
// path: the dialogs run in the host, a backup is named only by a name from the list, and a
// move goes to a folder the user picked in the host's dialog or back to the recorded one. File work runs on the worker pool; the
// dialogs answer on the main thread; a picked file is read on a thread of its own.

#include <expected>
#include <filesystem>
#include <functional>
#include <optional>

#include "bridge/command.hpp"
#include "bridge/host_context.hpp"
#include "core/task_threads.hpp"
#include "platform/file_dialogs.hpp"
#include "data/store_file.hpp"

namespace mirevo::data {

// Files larger than this are not tracker files: the store could not keep what they hold.
inline constexpr std::uintmax_t kImportLimit = kStoreFileLimit;

// Moving the data folder, where the host offers it.
struct FolderMoves {
  // The folder the data was in before the last move, if any.
  std::function<std::optional<std::filesystem::path>()> previous;
  // Copies, checks, records and switches (blocking: called on a worker thread).
  std::function<std::expected<void, std::string>(const std::filesystem::path& folder)> move_to;
};

class DataCommands {
 public:
  DataCommands(bridge::HostContext& ctx, platform::FileDialogs dialogs, FolderMoves moves = {});

  // The store file the pages use (kStoreFileName in the data folder).
  [[nodiscard]] std::filesystem::path store_path() const;

  void handle(bridge::Call call, bridge::Responder respond);

 private:
  bridge::HostContext& ctx_;
  platform::FileDialogs dialogs_;
  FolderMoves moves_;
  // Reads of picked files; joined (each bounded in size) when the commands go away.
  TaskThreads readers_{2};
};

}  // namespace mirevo::data
