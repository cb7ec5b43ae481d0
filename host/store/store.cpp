// One store file in memory: load, change marks, debounced atomic saves, changes on disk
// joined in, moving aside what cannot be read. Longer than most files because load, save and
// taking in a change on disk share the one lock and the known text of the file; split, each
// part would need the others' state.

#include "store/store.hpp"

#include "core/log.hpp"
#include "data/backup_catalog.hpp"
#include "data/change_marks.hpp"
#include "data/daily_backup.hpp"
#include "data/store_contents_merge.hpp"
#include "data/tracker_file.hpp"
#include "data/store_file.hpp"

namespace mirevo::store {

namespace {

// A file that keeps changing under a save is joined this many times; the last save then
// replaces it with all that was joined.
constexpr int kSaveAttempts = 5;

}  // namespace

Store::Store(bridge::HostContext& ctx, std::filesystem::path path, std::function<void(Store&)> on_close,
             const FileCalls& calls)
    : ctx_(ctx), path_(std::move(path)), on_close_(std::move(on_close)), calls_(calls) {}

void Store::open() {
  std::lock_guard lock(mutex_);
  // A crash in the middle of a save leaves its temporary file; no save of this path runs yet.
  if (const auto removed = remove_stale_temp_files(path_); removed > 0) {
    log_warn("removed " + std::to_string(removed) + " temporary file(s) that an interrupted save left beside " +
             path_.string());
  }
  auto text = data::read_store_file(path_);
  if (!text) {
    // No file there (or a file where a folder of its path should be): a first run.
    if (text.error() == std::errc::no_such_file_or_directory || text.error() == std::errc::not_a_directory) return;
    unreadable_cause_ = text.error().message();
  } else if (auto parsed = data::deserialize_store(*text)) {
    take_file_contents(std::move(*parsed));
    known_text_ = std::move(*text);
    return;
  } else {
    unreadable_cause_ = parsed.error();
  }
  log_warn("store file " + path_.string() + " could not be read (" + *unreadable_cause_ + "); it opens empty");
  opened_unreadable_ = unreadable_cause_;
  // Moved aside now, so the pages can name where it went; a failure leaves it for the first save.
  (void)move_aside();
  publish_status();
}

std::expected<void, std::string> Store::move_aside() {
  auto aside = data::move_store_file_aside(path_);
  if (!aside) {
    log_warn("could not move the unreadable store file " + path_.string() + " aside: " + aside.error());
    return std::unexpected(aside.error());
  }
  if (!aside->empty()) {
    log_warn("moved the unreadable store file " + path_.string() + " aside to " + aside->string());
    kept_aside_ = *aside;
  }
  unreadable_cause_.reset();
  return {};
}

void Store::publish_status() {
  if (!ctx_.publish) return;
  bridge::OrderedJson unreadable = nullptr;
  if (opened_unreadable_) {
    unreadable = {{"cause", *opened_unreadable_},
                  {"keptAside", kept_aside_ ? bridge::OrderedJson(kept_aside_->string()) : bridge::OrderedJson(nullptr)}};
  }
  // Backups (kept in "backups" beside the store) are named so the pages can offer them, once
  // there is one to offer.
  const auto backups = path_.parent_path() / "backups";
  const bool have_backups = !data::list_backups(path_).empty();
  const bridge::OrderedJson payload = {
      {"path", path_.string()},
      {"saveError", save_error_ ? bridge::OrderedJson(*save_error_) : bridge::OrderedJson(nullptr)},
      {"unreadable", std::move(unreadable)},
      {"backups", have_backups ? bridge::OrderedJson(backups.string()) : bridge::OrderedJson(nullptr)},
  };
  ctx_.publish(kStatusEvent, path_.string(), payload);
}

std::filesystem::path Store::path() const {
  std::lock_guard lock(mutex_);
  return path_;
}

void Store::set_resource_id(std::optional<std::uint32_t> id) {
  std::lock_guard lock(mutex_);
  resource_id_ = id;
}

void Store::set(const std::string& key, Json value) {
  std::lock_guard lock(mutex_);
  // When each member changed is what lets two machines' merges agree.
  static const Json kAbsent;
  auto old = contents_.find(key);
  data::note_change(changed_, key, old == contents_.end() ? kAbsent : *old, value, data::change_timestamp());
  contents_[key] = std::move(value);
  local_changes_ = true;
  emit_change(key, contents_[key], true);
  schedule_auto_save();
}

std::pair<Json, bool> Store::get(const std::string& key) const {
  std::lock_guard lock(mutex_);
  auto it = contents_.find(key);
  if (it == contents_.end()) return {Json(nullptr), false};
  return {*it, true};
}

bool Store::has(const std::string& key) const {
  std::lock_guard lock(mutex_);
  return contents_.contains(key);
}

bool Store::remove(const std::string& key) {
  std::lock_guard lock(mutex_);
  auto old = contents_.find(key);
  if (old == contents_.end()) return false;
  data::note_change(changed_, key, *old, Json(), data::change_timestamp());
  contents_.erase(key);
  local_changes_ = true;
  emit_change(key, Json(nullptr), false);
  schedule_auto_save();
  return true;
}

void Store::clear() {
  std::lock_guard lock(mutex_);
  for (const auto& [key, value] : contents_.items()) emit_change(key, Json(nullptr), false);
  contents_ = Json::object();
  changed_ = Json::object();
  local_changes_ = true;
  schedule_auto_save();
}

Json Store::keys() const {
  std::lock_guard lock(mutex_);
  Json keys = Json::array();
  for (const auto& [key, value] : contents_.items()) keys.push_back(key);
  return keys;
}

Json Store::values() const {
  std::lock_guard lock(mutex_);
  Json values = Json::array();
  for (const auto& [key, value] : contents_.items()) values.push_back(value);
  return values;
}

Json Store::entries() const {
  std::lock_guard lock(mutex_);
  Json entries = Json::array();
  for (const auto& [key, value] : contents_.items()) entries.push_back(Json::array({key, value}));
  return entries;
}

std::size_t Store::length() const {
  std::lock_guard lock(mutex_);
  return contents_.size();
}

std::expected<void, std::string> Store::reload(bool ignore_defaults) {
  std::lock_guard lock(mutex_);
  auto text = data::read_store_file(path_);
  if (!text) return std::unexpected(text.error().message());
  auto parsed = data::deserialize_store(*text);
  if (!parsed) return std::unexpected(parsed.error());
  if (ignore_defaults) {
    take_file_contents(std::move(*parsed));
  } else {
    Json whole = file_contents();
    for (auto& [key, value] : parsed->items()) whole[key] = std::move(value);
    take_file_contents(std::move(whole));
  }
  // The file on disk is readable again, so nothing is left to keep aside.
  unreadable_cause_.reset();
  known_text_ = std::move(*text);
  return {};
}

std::expected<void, std::string> Store::save() {
  std::lock_guard lock(mutex_);
  cancel_auto_save();
  return write();
}

void Store::flush_pending() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  if (!timer_) return;
  cancel_auto_save();
  write_unattended("the save of a closing store");
}

void Store::close() {
  if (on_close_) {
    on_close_(*this);
  } else {
    flush_pending();
  }
}

data::OutsideChange Store::take_outside_change() {
  std::lock_guard lock(mutex_);
  auto text = data::read_store_file(path_);
  std::optional<std::string> on_disk;
  if (text) on_disk = std::move(*text);
  std::expected<Json, std::string> parsed = std::unexpected(std::string("missing"));
  if (on_disk && *on_disk != known_text_) parsed = data::deserialize_store(*on_disk);
  const bool readable = parsed && data::check_tracker_values(*parsed).has_value();
  const auto change = data::decide_outside_change(known_text_, on_disk, readable, local_changes_ || timer_);
  if (change == data::OutsideChange::ignore) {
    if (on_disk && *on_disk != known_text_) {
      log_warn("the store file " + path_.string() + " changed on disk but is not a tracker file; kept what is here");
    }
    return change;
  }
  Json merged = change == data::OutsideChange::merge ? data::merge_store_contents(file_contents(), *parsed) : *parsed;
  if (merged == *parsed) {
    // The file holds everything this store had: it is now the same as the file.
    cancel_auto_save();
    take_file_contents(std::move(*parsed));
    known_text_ = std::move(*on_disk);
    local_changes_ = false;
  } else {
    take_file_contents(std::move(merged));
    known_text_ = std::move(*on_disk);  // taken in: the save below has nothing more to join
    cancel_auto_save();
    // The merged contents go back to the file at once, so the sync program carries them on.
    write_unattended("the save of a merge with the file another machine wrote");
  }
  log_info(std::string("the store file ") + path_.string() + " changed on disk: " + data::outside_change_name(change));
  emit_replaced();
  return change;
}

std::expected<bool, std::string> Store::merge_in(const Json& theirs) {
  std::lock_guard lock(mutex_);
  Json before = file_contents();
  Json merged = data::merge_store_contents(before, theirs);
  if (merged == before) return false;
  take_file_contents(std::move(merged));
  const bool had_changes = std::exchange(local_changes_, true);
  cancel_auto_save();
  if (auto written = write(); !written) {
    // What cannot be saved is not kept either (a copy that would grow the store past what it
    // can write): every later save would fail on it.
    take_file_contents(std::move(before));
    local_changes_ = had_changes;
    return std::unexpected(written.error());
  }
  emit_replaced();
  return true;
}

std::expected<void, std::string> Store::move_to(const std::filesystem::path& target, const CopyStep& copy,
                                                const std::function<std::expected<void, std::string>()>& commit) {
  std::lock_guard lock(mutex_);
  const Json before = file_contents();
  auto copied = copy(before, path_, target);
  if (!copied) return std::unexpected(copied.error());
  if (auto committed = commit(); !committed) return committed;
  cancel_auto_save();
  const bool joined = *copied != before;
  take_file_contents(std::move(*copied));
  path_ = target;
  known_text_ = data::serialize_store(file_contents()).value_or(std::string());
  unreadable_cause_.reset();
  opened_unreadable_.reset();
  kept_aside_.reset();
  // Joined with a tracker already in that folder: the pages read the joined data.
  if (joined) {
    local_changes_ = true;
    emit_replaced();
  }
  return {};
}

void Store::emit_replaced() {
  if (!ctx_.emit) return;
  ctx_.emit(kReplacedEvent, bridge::OrderedJson{{"path", path_.string()}}, Json{{"kind", "Any"}});
}

void Store::emit_change(const std::string& key, const Json& value, bool exists) {
  if (!ctx_.emit) return;
  // The members keep this order on the way to the page.
  const bridge::OrderedJson payload = {
      {"path", path_.string()},
      {"resourceId", resource_id_ ? Json(*resource_id_) : Json(nullptr)},
      {"key", key},
      {"value", value},
      {"exists", exists},
  };
  ctx_.emit(kChangeEvent, payload, Json{{"kind", "Any"}});
}

void Store::schedule_auto_save() {
  // A change that raced the close: nobody will save this store again, so write it now.
  if (closed_) return write_unattended("the save of a change to a closed store");
  // A restart is a fresh timer: the old one is cancelled and its generation is stale.
  cancel_auto_save();
  const std::uint64_t generation = generation_;
  timer_ = std::make_shared<asio::steady_timer>(ctx_.runtime.executor(), kAutoSaveDelay);
  // The timer keeps the store alive: a change acknowledged to the page is written even when
  // the store is closed and let go before the timer runs out.
  timer_->async_wait([self = shared_from_this(), generation, timer = timer_](const std::error_code& error) {
    if (error) return;
    std::lock_guard lock(self->mutex_);
    if (self->generation_ != generation) return;
    self->timer_.reset();
    self->write_unattended("the auto-save");
  });
}

void Store::cancel_auto_save() {
  ++generation_;
  if (timer_) {
    timer_->cancel();
    timer_.reset();
  }
}

void Store::write_unattended(std::string_view why) {
  // The contents stay in memory and the next change or save tries again; the pages hear of
  // it through the status event.
  if (auto written = write(); !written) {
    log_error("failed to save store " + path_.string() + " (" + std::string(why) + "): " + written.error());
  }
}

Json Store::file_contents() const {
  if (changed_.empty()) return contents_;
  Json whole = contents_;
  whole[data::kChangedKey] = changed_;
  return whole;
}

void Store::take_file_contents(Json whole) {
  changed_ = Json::object();
  if (auto times = whole.find(data::kChangedKey); times != whole.end()) {
    if (times->is_object()) changed_ = std::move(*times);
    whole.erase(times);
  }
  contents_ = std::move(whole);
}

void Store::join_file_on_disk() {
  auto on_disk = data::read_store_file(path_);
  if (!on_disk || *on_disk == known_text_) return;
  if (auto parsed = data::deserialize_store(*on_disk); parsed && data::check_tracker_values(*parsed)) {
    take_file_contents(data::merge_store_contents(file_contents(), *parsed));
    emit_replaced();
  }
}

std::expected<void, std::string> Store::write() {
  auto written = [&]() -> std::expected<void, std::string> {
    if (unreadable_cause_) {
      // Never replaces what the user had: no save until the file is out of the way.
      if (auto moved = move_aside(); !moved) return std::unexpected(moved.error());
      publish_status();
    }
    bool backed_up = false;
    for (int attempt = 1;; ++attempt) {
      // Another machine's file that arrived after the last read and before its event was
      // taken in (an auto-save or the exit save in between) is joined, never overwritten.
      const data::FileStamp seen = data::file_stamp(path_);
      join_file_on_disk();
      auto text = data::serialize_store(file_contents());
      if (!text) return std::unexpected(text.error());
      // A file it could not read back is never written.
      if (text->size() > data::kStoreFileLimit) return std::unexpected(data::too_large_to_save_text(text->size()));
      if (!backed_up) {
        // A failed copy must not cost the save itself; the next day's first save tries again.
        if (auto copied = data::keep_daily_backup(path_, data::local_today()); !copied) {
          log_warn("could not keep the daily copy of " + path_.string() + ": " + copied.error());
        }
        backed_up = true;
      }
      // The last look is taken just before the rename, under this store's lock: a file that
      // landed while the text was written and synced is joined and the save runs again.
      std::function<bool()> unchanged;
      if (attempt < kSaveAttempts) unchanged = [&] { return data::file_stamp(path_) == seen; };
      auto saved = data::write_store_file_if(path_, *text, unchanged, calls_);
      if (!saved) return std::unexpected(saved.error());
      if (*saved) {
        known_text_ = std::move(*text);
        return {};
      }
      log_info("the store file " + path_.string() + " changed on disk during a save; joined and saved again");
    }
  }();
  std::optional<std::string> error;
  if (!written) error = written.error();
  if (error != save_error_) {
    save_error_ = std::move(error);
    publish_status();
  }
  return written;
}

}  // namespace mirevo::store
