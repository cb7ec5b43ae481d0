/*
 * Answers page commands about the tracker's data by matching the command name in one chain of
 * branches. Arguments are checked before any task is posted or dialog opened, so a malformed call
 * is refused at once. The slow part then runs in a lambda that carries the responder and its own
 * copies of paths and text, and each outcome on the way, a cancelled dialog included, ends in a
 * reply. Failures travel as JSON strings on the error side of the result, worded for the user.
 */
#include "data/data_commands.hpp"

#include <memory>

#include "bridge/permissions.hpp"
#include "core/file_io.hpp"
#include "data/backup_catalog.hpp"
#include "data/conflict_copies.hpp"
#include "protocol/utf8.hpp"

namespace mirevo::data {
namespace {

namespace fs = std::filesystem;
using bridge::Json;

// The unexpected value converts to a CommandResult, so the same helper serves as a return value in
// read_import and as the argument of a responder.
std::unexpected<Json> fail(std::string text) { return std::unexpected(Json(std::move(text))); }

// Only a plain file name may be suggested: the user picks the folder.
std::string plain_name(std::string name) {
  // "/tmp/x/list.json" becomes "list.json"; "notes/" has an empty filename and, like "..", gets
  // the default name.
  name = fs::path(name).filename().string();
  return name.empty() || name == "." || name == ".." ? std::string("mirevo-export.json") : name;
}

// A file the user picked to import, read whole within the limit, or why it cannot be.
bridge::CommandResult read_import(const fs::path& path) {
  // The limit is passed to the reader itself, so an oversized file comes back as a refusal instead
  // of as text to be measured here.
  auto text = read_outside_file(path, kImportLimit);
  if (!text) {
    if (text.error().kind == ReadRefusal::Kind::too_large) {
      // Integer division: the message names whole MiB, rounded down.
      return fail("Nothing was imported: the file is larger than " + std::to_string(kImportLimit / (1024 * 1024)) +
                  " MiB, too large to be a tracker file.");
    }
    return fail("Nothing was imported: the file cannot be read: " + text.error().text() + ".");
  }
  // Must come before the reply is built: the text travels as a JSON string, which can only carry
  // valid UTF-8.
  if (utf8_error(*text)) return fail("Nothing was imported: the file is not UTF-8 text.");
  return bridge::Reply(Json{{"name", path.filename().string()}, {"text", std::move(*text)}});
}

}  // namespace

// With the default `moves` both functions are empty; handle tests them before each call and
// data_info then reports movable as false.
DataCommands::DataCommands(bridge::HostContext& ctx, platform::FileDialogs dialogs, FolderMoves moves)
    : ctx_(ctx), dialogs_(std::move(dialogs)), moves_(std::move(moves)) {}

// Asks the context each time instead of caching, so a command handled after the data folder
// changed gets the new path.
fs::path DataCommands::store_path() const { return fs::path(ctx_.store_folder()) / kStoreFileName; }

// Each branch must return once it has answered or passed the responder on; falling through would
// answer the call a second time.
void DataCommands::handle(bridge::Call call, bridge::Responder respond) {
  const std::string folder = ctx_.store_folder();
  if (folder.empty()) return respond(fail("unknown path"));
  const std::string& command = call.command;

  if (command == "data_info") {
    // Asked for before posting, so the task holds the value and needs nothing from this object;
    // without a `previous` function the reply carries null.
    const auto previous = moves_.previous ? moves_.previous() : std::nullopt;
    ctx_.runtime.post([path = store_path(), folder, previous, movable = bool(moves_.move_to),
                       respond = std::move(respond)] {
      Json backups = Json::array();
      for (const auto& entry : list_backups(path)) {
        backups.push_back({{"name", entry.name}, {"date", entry.date}, {"size", entry.size}, {"tracked", entry.tracked}});
      }
      respond(bridge::Reply(Json{{"folder", folder},
                                 {"backups", std::move(backups)},
                                 {"movable", movable},
                                 {"previous", previous ? Json(previous->string()) : Json(nullptr)}}));
    });
    return;
  }
  if (command == "open_data_folder") {
    // Only the data folder or the copies set aside in it: a page never names a path.
    auto inside = bridge::optional_arg<std::string>(call, "folder");
    if (!inside) return respond(fail(inside.error()));
    // An absent argument passes and opens the data folder itself; a given one must equal
    // kMergedCopiesFolder exactly, so "../x" is refused.
    if (*inside && **inside != kMergedCopiesFolder) return respond(fail("There is no folder " + **inside + " to open."));
    dialogs_.show_folder(*inside ? (fs::path(folder) / kMergedCopiesFolder).string() : folder);
    return respond(bridge::Reply(Json(nullptr)));
  }
  if (command == "restore_backup") {
    auto name = bridge::arg<std::string>(call, "name");
    if (!name) return respond(fail(name.error()));
    ctx_.runtime.post([path = store_path(), name = std::move(*name), respond = std::move(respond)] {
      auto contents = read_backup_for_restore(path, name);
      if (!contents) return respond(fail(contents.error()));
      respond(bridge::Reply(std::move(*contents)));
    });
    return;
  }
  if (command == "backup_data") {
    // Taken right before a change the page makes in one go (a history import), so the copy
    // is the file that change replaces. Nothing to keep is no error.
    ctx_.runtime.post([path = store_path(), respond = std::move(respond)] {
      auto kept = keep_backup_before_import(path);
      if (!kept) return respond(fail("The data could not be backed up: " + kept.error()));
      // Two layers: the outer result failed above, the inner optional is empty when no copy was
      // made, which the page sees as null.
      respond(bridge::Reply(*kept ? Json{{"name", **kept}} : Json(nullptr)));
    });
    return;
  }
  if (command == "export_file") {
    auto name = bridge::arg<std::string>(call, "name");
    if (!name) return respond(fail(name.error()));
    auto text = bridge::arg<std::string>(call, "text");
    if (!text) return respond(fail(text.error()));
    // The responder is copied here, not moved, because both the cancel path and the posted write
    // need one.
    dialogs_.choose_save_path(plain_name(std::move(*name)), [&ctx = ctx_, text = std::move(*text),
                                                             respond](std::optional<std::string> path) {
      // Cancelling is an ordinary answer, false, so the page can tell it from a save (true) and
      // from an error.
      if (!path) return respond(bridge::Reply(Json(false)));
      ctx.runtime.post([path = std::move(*path), text, respond] {
        if (auto written = write_file_atomically(path, text); !written) {
          return respond(fail("The file could not be saved: " + written.error()));
        }
        respond(bridge::Reply(Json(true)));
      });
    });
    return;
  }
  if (command == "import_file") {
    dialogs_.choose_open_path([&readers = readers_, respond](std::optional<std::string> path) {
      if (!path) return respond(bridge::Reply(Json(nullptr)));
      // On a thread of its own: a file on a slow disk never holds a worker the store's
      // commands need.
      auto answer = std::make_shared<bridge::CommandResult>();
      // The two callbacks share `answer`: the first fills it on the reader's thread, the second
      // moves it out into the reply. When start refuses, the reply comes from the check below
      // instead.
      const bool started = readers.start(
          [path = fs::path(std::move(*path)), answer] { *answer = read_import(path); },
          // Answered once the reader's slot is free: the page may pick the next file at once.
          [answer, respond] { respond(std::move(*answer)); });
      if (!started) respond(fail("Nothing was imported: another file is still being read."));
    });
    return;
  }
  if (command == "move_data_folder" || command == "move_data_back") {
    if (!moves_.move_to) return respond(fail("Moving the data is not offered here."));
    // Shared by both move commands, which differ only in where the target comes from. It holds a
    // copy of move_to and goes through the worker pool, since the move blocks.
    auto move = [&ctx = ctx_, move_to = moves_.move_to, respond](fs::path target) {
      ctx.runtime.post([move_to, target = std::move(target), respond] {
        if (auto moved = move_to(target); !moved) return respond(fail(moved.error()));
        respond(bridge::Reply(Json{{"folder", target.string()}}));
      });
    };
    if (command == "move_data_back") {
      const auto previous = moves_.previous ? moves_.previous() : std::nullopt;
      if (!previous) return respond(fail("There is no earlier folder to move back to."));
      return move(*previous);
    }
    // Checked only now because moving back needs no dialog and works on a host without a folder
    // chooser.
    if (!dialogs_.choose_folder) return respond(fail("Moving the data is not offered here."));
    // The dialog starts one level up: for "/home/u/data" it opens "/home/u", where a sibling
    // folder can be picked.
    dialogs_.choose_folder(fs::path(folder).parent_path().string(), [move, respond](std::optional<std::string> path) {
      if (!path) return respond(bridge::Reply(Json(nullptr)));
      move(fs::path(std::move(*path)));
    });
    return;
  }
  respond(fail(bridge::not_found(command)));
}

}  // namespace mirevo::data
