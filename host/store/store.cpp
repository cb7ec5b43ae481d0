#include "store/store.hpp"

#include "core/log.hpp"
#include "data/daily_backup.hpp"
#include "store/store_file.hpp"

namespace mirevo::store {

Store::Store(bridge::HostContext& ctx, std::filesystem::path path, std::function<void(Store&)> on_close)
    : ctx_(ctx), path_(std::move(path)), on_close_(std::move(on_close)) {}

void Store::open() {
  std::lock_guard lock(mutex_);
  auto text = read_store_file(path_);
  if (!text) {
    // No file there (or a file where a folder of its path should be): a first run.
    if (text.error() == std::errc::no_such_file_or_directory || text.error() == std::errc::not_a_directory) return;
    unreadable_cause_ = text.error().message();
  } else if (auto parsed = deserialize_store(*text)) {
    contents_ = std::move(*parsed);
    return;
  } else {
    unreadable_cause_ = parsed.error();
  }
  log_warn("store file " + path_.string() + " could not be read (" + *unreadable_cause_ +
           "); it opens empty and is moved aside before the first save");
}

void Store::set_resource_id(std::optional<std::uint32_t> id) {
  std::lock_guard lock(mutex_);
  resource_id_ = id;
}

void Store::set(const std::string& key, Json value) {
  std::lock_guard lock(mutex_);
  contents_[key] = std::move(value);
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
  if (contents_.erase(key) == 0) return false;
  emit_change(key, Json(nullptr), false);
  schedule_auto_save();
  return true;
}

void Store::clear() {
  std::lock_guard lock(mutex_);
  for (const auto& [key, value] : contents_.items()) emit_change(key, Json(nullptr), false);
  contents_ = Json::object();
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
  auto text = read_store_file(path_);
  if (!text) return std::unexpected(text.error().message());
  auto parsed = deserialize_store(*text);
  if (!parsed) return std::unexpected(parsed.error());
  if (ignore_defaults) {
    contents_ = std::move(*parsed);
  } else {
    for (auto& [key, value] : parsed->items()) contents_[key] = std::move(value);
  }
  // The file on disk is readable again, so nothing is left to keep aside.
  unreadable_cause_.reset();
  return {};
}

std::expected<void, std::string> Store::save() {
  std::lock_guard lock(mutex_);
  cancel_auto_save();
  return write();
}

void Store::flush_pending() {
  std::lock_guard lock(mutex_);
  if (!timer_) return;
  cancel_auto_save();
  (void)write();  // an auto-save's failure is dropped, as when its timer runs out
}

void Store::close() {
  if (on_close_) {
    on_close_(*this);
  } else {
    flush_pending();
  }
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
  // A restart is a fresh timer: the old one is cancelled and its generation is stale.
  cancel_auto_save();
  const std::uint64_t generation = generation_;
  timer_ = std::make_shared<asio::steady_timer>(ctx_.runtime.executor(), kAutoSaveDelay);
  timer_->async_wait([weak = weak_from_this(), generation, timer = timer_](const std::error_code& error) {
    if (error) return;
    auto self = weak.lock();
    if (!self) return;
    std::lock_guard lock(self->mutex_);
    if (self->generation_ != generation) return;
    self->timer_.reset();
    // Dropped on purpose: the contents stay in memory and the next save writes them.
    (void)self->write();
  });
}

void Store::cancel_auto_save() {
  ++generation_;
  if (timer_) {
    timer_->cancel();
    timer_.reset();
  }
}

std::expected<void, std::string> Store::write() {
  auto text = serialize_store(contents_);
  if (!text) return std::unexpected(text.error());
  if (unreadable_cause_) {
    auto aside = move_store_file_aside(path_);
    if (!aside) return std::unexpected(aside.error());
    if (!aside->empty()) {
      log_warn("moved the unreadable store file " + path_.string() + " aside to " + aside->string());
    }
    unreadable_cause_.reset();
  }
  // A failed copy must not cost the save itself; the next day's first save tries again.
  if (auto copied = data::keep_daily_backup(path_, data::local_today()); !copied) {
    log_warn("could not keep the daily copy of " + path_.string() + ": " + copied.error());
  }
  return write_store_file(path_, *text);
}

}  // namespace mirevo::store
