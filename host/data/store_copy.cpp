/*
 * Puts a store at a new path and proves it by reading it back. The target is read first, because a
 * tracker already there changes what must be written; the result is then serialized, written,
 * reread and compared, and the backups follow only once that comparison holds. Each failure up to
 * then returns early with a text, and nothing before the atomic write changes the target.
 */
#include "data/store_copy.hpp"

#include "core/file_io.hpp"
#include "core/log.hpp"
#include "data/daily_backup.hpp"
#include "data/store_contents_merge.hpp"
#include "data/store_file.hpp"
#include "data/store_format.hpp"

namespace mirevo::data {

namespace fs = std::filesystem;

namespace {

void copy_backups(const fs::path& from, const fs::path& to) {
  const fs::path source = backup_folder(from);
  const fs::path target = backup_folder(to);
  std::error_code error;
  // No backup folder means nothing to copy, so this ends without a warning.
  if (!fs::is_directory(source, error)) return;
  fs::create_directories(target, error);
  for (const auto& entry : fs::directory_iterator(source, error)) {
    std::error_code step;
    if (!entry.is_regular_file(step)) continue;
    // `step` is separate from `error`, so one file that fails is logged and the rest are still
    // tried.
    fs::copy_file(entry.path(), target / entry.path().filename(), fs::copy_options::skip_existing, step);
    if (step) log_warn("could not copy the backup " + entry.path().string() + ": " + step.message());
  }
  if (error) log_warn("could not list the backups in " + source.string() + ": " + error.message());
}

}  // namespace

std::expected<Json, std::string> copy_store_to(const Json& contents, const fs::path& from, const fs::path& to) {
  Json wanted = contents;
  if (auto there = read_store_file(to)) {
    auto parsed = deserialize_store(*there);
    if (!parsed || !check_tracker_values(*parsed)) {
      return std::unexpected("the chosen folder already holds a " + to.filename().string() +
                             " that is not a tracker file; move it away first");
    }
    // The merge gets the whole parsed file, not the three values the check picks out, so other
    // keys in it take part too.
    wanted = merge_store_contents(contents, *parsed);
  } else if (there.error() != std::errc::no_such_file_or_directory) {
    return std::unexpected("the file already in the chosen folder cannot be read: " + there.error().message());
  }
  auto text = serialize_store(wanted);
  if (!text) return std::unexpected(text.error());
  if (auto written = write_file_atomically(to, *text); !written) {
    return std::unexpected("the copy could not be written: " + written.error());
  }
  auto back = read_store_file(to);
  if (!back) return std::unexpected("the copy could not be read back: " + back.error().message());
  auto reread = deserialize_store(*back);
  if (!reread || *reread != wanted) return std::unexpected("the copy did not read back the same");
  copy_backups(from, to);
  return wanted;
}

}  // namespace mirevo::data
