#pragma once

#include <asio/steady_timer.hpp>

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "bridge/host_context.hpp"
#include "bridge/resource_table.hpp"
#include "core/file_io.hpp"
#include "data/outside_change.hpp"
#include "data/store_format.hpp"

namespace mirevo::store {

using Json = nlohmann::json;

inline constexpr std::chrono::milliseconds kAutoSaveDelay{100};
inline constexpr const char* kChangeEvent = "store://change";
// The store's health as the pages show it: a save that failed (until one succeeds) and a
// file that could not be read at opening. Published as a state, keyed by the store's path.
inline constexpr const char* kStatusEvent = "store://status";
// The store's contents were replaced from its file (another machine's copy taken or merged
// in, or the file moved): the pages read their data again.
inline constexpr const char* kReplacedEvent = "store://replaced";

// One open store file: its contents in memory, the pending auto-save and the resource id
// it is registered under. `mutex_` guards all of them; commands take it on worker threads,
// the debounce timer on the pool, the exit save on the main thread. Change events are sent
// under it, so listeners see one store's changes in the order they happened.
class Store : public bridge::Resource, public std::enable_shared_from_this<Store> {
 public:
  // `on_close` runs when the page closes the store's id (the registry drops its entry).
  // `calls` are the system calls of a save (tests swap one to land a file mid-save).
  Store(bridge::HostContext& ctx, std::filesystem::path path, std::function<void(Store&)> on_close,
        const FileCalls& calls = system_file_calls());

  // Reads the file once. A missing file gives empty contents; an unreadable one too, and it
  // is moved aside at once (or, when that fails, before the first save replaces it) and the
  // pages are told. Temporary files a crash left beside the file are removed first.
  void open();

  [[nodiscard]] std::filesystem::path path() const;
  void set_resource_id(std::optional<std::uint32_t> id);

  void set(const std::string& key, Json value);
  [[nodiscard]] std::pair<Json, bool> get(const std::string& key) const;
  [[nodiscard]] bool has(const std::string& key) const;
  bool remove(const std::string& key);
  void clear();
  [[nodiscard]] Json keys() const;
  [[nodiscard]] Json values() const;
  [[nodiscard]] Json entries() const;
  [[nodiscard]] std::size_t length() const;

  // Reads the file again: its members overwrite the same keys, or with `ignore_defaults`
  // become the whole contents. No change events.
  [[nodiscard]] std::expected<void, std::string> reload(bool ignore_defaults);
  // Cancels a pending auto-save and writes the file now.
  [[nodiscard]] std::expected<void, std::string> save();
  // Writes the file at once when an auto-save is pending (the store is going away). After
  // this every change is written at once: no registry holds the store for the exit save.
  void flush_pending();

  void close() override;

  // The file changed on disk: taken as it is when this store has nothing since its last
  // read, joined with it and written back when both changed, ignored when it is the text
  // this store last read or wrote. Answers what was done.
  data::OutsideChange take_outside_change();
  // Joins another store's contents (a sync program's conflict copy, checked as a tracker)
  // into these and writes them at once; answers whether anything changed.
  [[nodiscard]] std::expected<bool, std::string> merge_in(const Json& theirs);
  // Moves the store file: `copy` gets the contents and writes them at the new place (answering
  // the contents now there), `commit` records the switch; only when both succeed does this
  // store read and write `target` from then on. No change slips in between: the lock is held.
  using CopyStep = std::function<std::expected<Json, std::string>(const Json& contents, const std::filesystem::path& from,
                                                                   const std::filesystem::path& to)>;
  [[nodiscard]] std::expected<void, std::string> move_to(const std::filesystem::path& target, const CopyStep& copy,
                                                         const std::function<std::expected<void, std::string>()>& commit);

 private:
  void emit_change(const std::string& key, const Json& value, bool exists);
  void schedule_auto_save();
  void cancel_auto_save();
  // Saves; a file that lands on disk while the new text is written is joined in and the save
  // runs again, so it is never replaced unseen.
  [[nodiscard]] std::expected<void, std::string> write();
  // Joins the file on disk when it is not the text last read or written and holds a tracker.
  void join_file_on_disk();
  // The contents as the file holds them: with the change times.
  [[nodiscard]] Json file_contents() const;
  // Takes a file's (or a merge's) contents: the change times apart, the rest as the contents.
  void take_file_contents(Json whole);
  // write() for the auto-save and the close, which have no caller to answer: logs a failure.
  void write_unattended(std::string_view why);
  [[nodiscard]] std::expected<void, std::string> move_aside();
  void publish_status();
  void emit_replaced();

  bridge::HostContext& ctx_;
  std::filesystem::path path_;  // under mutex_: a data folder move changes it
  std::function<void(Store&)> on_close_;
  const FileCalls& calls_;

  mutable std::mutex mutex_;
  Json contents_ = Json::object();
  // When each of the tracker's values (and their members) last changed here: written to the
  // file as "lc-changed" for the merges, never one of the keys the commands see.
  Json changed_ = Json::object();
  std::optional<std::uint32_t> resource_id_;
  // The running debounce timer, if any; `generation_` tells a timer that ran out just as
  // it was restarted or cancelled that its write is no longer wanted.
  std::shared_ptr<asio::steady_timer> timer_;
  std::uint64_t generation_ = 0;
  // Set when the file existed at opening but could not be read or parsed, until it is moved aside.
  std::optional<std::string> unreadable_cause_;
  // What the pages are told: why the file was unreadable at opening and where it went.
  std::optional<std::string> opened_unreadable_;
  std::optional<std::filesystem::path> kept_aside_;
  // The error of the last write, until a write succeeds.
  std::optional<std::string> save_error_;
  bool closed_ = false;
  // The file's text as this store last read or wrote it: an event with the same text on disk
  // is this store's own save.
  std::string known_text_;
  // Changed here since the file was last taken as it was: another copy is then joined with
  // these contents, never taken over them.
  bool local_changes_ = false;
};

}  // namespace mirevo::store
