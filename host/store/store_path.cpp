/*
 * Turns a path given by a page into a file path under the data folder, or into a refusal text.
 * Checks that need only the text come first: its form, `..`, and whether it names a file. The
 * length limits come last, on the joined path, because they depend on the filesystem that would
 * hold the file.
 */
#include "store/store_path.hpp"

#include <limits.h>
#include <unistd.h>

#include "bridge/command.hpp"

namespace mirevo::store {

namespace {

// The temporary file of a save: "." + name + "." + 16 hex digits + ".tmp".
constexpr std::size_t kTempNameExtra = 1 + 1 + 16 + 4;

// The longest name the filesystem of `path`'s nearest existing folder takes.
std::size_t name_max_near(const std::filesystem::path& path) {
  std::filesystem::path folder = path.parent_path();
  std::error_code ignored;
  // The folder may not exist yet, so the walk climbs to the first one that does. The root is its
  // own parent, which ends the loop there.
  while (!folder.empty() && !std::filesystem::is_directory(folder, ignored) && folder != folder.parent_path()) {
    folder = folder.parent_path();
  }
  const long max = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  // pathconf gives -1 on failure and also when there is no limit; NAME_MAX stands in for both.
  return max > 0 ? static_cast<std::size_t>(max) : NAME_MAX;
}

std::expected<void, std::string> fits_filesystem(const std::filesystem::path& path) {
  const std::size_t name_max = name_max_near(path);
  if (path.string().size() + kTempNameExtra >= PATH_MAX) {
    return std::unexpected("it is too long for the file system (" + std::to_string(path.string().size()) +
                           " bytes; at most " + std::to_string(PATH_MAX - 1 - kTempNameExtra) + " fit)");
  }
  for (const auto& part : path) {
    const bool file = part == path.filename();
    // The file's name needs room for 22 more bytes: where the limit is 255, it may have 233.
    const std::size_t needed = part.string().size() + (file ? kTempNameExtra : 0);
    if (needed > name_max) {
      return std::unexpected("the name `" + bridge::echoed(part.string(), 40) + "` is too long for the file system (" +
                             std::to_string(part.string().size()) + " bytes; at most " +
                             std::to_string(name_max - (file ? kTempNameExtra : 0)) + " fit)");
    }
  }
  return {};
}

}  // namespace

std::expected<std::filesystem::path, std::string> resolve_store_path(std::string_view data_dir,
                                                                     std::string_view path) {
  if (data_dir.empty()) return std::unexpected("unknown path");
  auto refused = [path] {
    return std::unexpected("store path `" + bridge::echoed(path) +
                           "` is refused: it must name a file inside the app data folder, as a relative "
                           "path without `..`");
  };
  const std::filesystem::path relative(path);
  // A NUL byte would end the path early in a system call, so the file opened would differ from the
  // one checked here.
  if (path.empty() || path.find('\0') != std::string_view::npos || relative.is_absolute() ||
      relative.has_root_path()) {
    return refused();
  }
  for (const auto& part : relative) {
    if (part == "..") return refused();
  }
  const std::filesystem::path normal = relative.lexically_normal();
  // `a/./b` has become `a/b` by now, while `.` and `a/` name no file.
  if (normal == "." || !normal.has_filename()) return refused();
  const std::filesystem::path resolved = (std::filesystem::path(data_dir) / normal).lexically_normal();
  if (auto fits = fits_filesystem(resolved); !fits) {
    return std::unexpected("store path `" + bridge::echoed(path) + "` is refused: " + fits.error());
  }
  return resolved;
}

}  // namespace mirevo::store
