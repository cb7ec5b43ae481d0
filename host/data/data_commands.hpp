#pragma once

// The commands of Settings' "Your data": `data_info`, `open_data_folder`, `restore_backup`,
// `export_file` and `import_file`. Pages never pass a path: the dialogs run in the host and
// a backup is named only by a name from the list. File work runs on the worker pool; the
// dialogs answer on the main thread. Holds no state of its own.

#include <filesystem>

#include "bridge/command.hpp"
#include "bridge/host_context.hpp"
#include "platform/file_dialogs.hpp"

namespace mirevo::data {

// Files larger than this are not tracker files; reading them whole would only cost memory.
inline constexpr std::uintmax_t kImportLimit = 32 * 1024 * 1024;

class DataCommands {
 public:
  DataCommands(bridge::HostContext& ctx, platform::FileDialogs dialogs);

  // The store file the pages use ("lc-data.json" in the data folder).
  [[nodiscard]] std::filesystem::path store_path() const;

  void handle(bridge::Call call, bridge::Responder respond);

 private:
  bridge::HostContext& ctx_;
  platform::FileDialogs dialogs_;
};

}  // namespace mirevo::data
