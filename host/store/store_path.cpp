#include "store/store_path.hpp"

namespace mirevo::store {

std::expected<std::filesystem::path, std::string> resolve_store_path(std::string_view data_dir,
                                                                     std::string_view path) {
  if (data_dir.empty()) return std::unexpected("unknown path");
  auto refused = [path] {
    return std::unexpected("store path `" + std::string(path) +
                           "` is refused: it must name a file inside the app data folder, as a relative "
                           "path without `..`");
  };
  const std::filesystem::path relative(path);
  if (path.empty() || path.find('\0') != std::string_view::npos || relative.is_absolute() ||
      relative.has_root_path()) {
    return refused();
  }
  for (const auto& part : relative) {
    if (part == "..") return refused();
  }
  const std::filesystem::path normal = relative.lexically_normal();
  if (normal == "." || !normal.has_filename()) return refused();
  return (std::filesystem::path(data_dir) / normal).lexically_normal();
}

}  // namespace mirevo::store
