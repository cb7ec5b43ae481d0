/*
 * Keeps host objects under numeric ids. A table's add hands out the id, get shares the object, and
 * take removes it but leaves closing to the caller. ResourceTables makes tables by label on first
 * use and closes an id in the first table that yields it.
 */
#include "bridge/resource_table.hpp"

#include <random>

namespace mirevo::bridge {

std::uint32_t ResourceTable::add(std::shared_ptr<Resource> resource) {
  thread_local std::mt19937 rng{std::random_device{}()};
  std::lock_guard lock(mutex_);
  std::uint32_t id = 0;
  // Only ids in this table are avoided, so two tables may hold the same number.
  do {
    id = static_cast<std::uint32_t>(rng());
  } while (entries_.contains(id));
  entries_.emplace(id, std::move(resource));
  return id;
}

std::shared_ptr<Resource> ResourceTable::get(std::uint32_t id) const {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(id);
  return it == entries_.end() ? nullptr : it->second;
}

std::shared_ptr<Resource> ResourceTable::take(std::uint32_t id) {
  std::lock_guard lock(mutex_);
  auto it = entries_.find(id);
  if (it == entries_.end()) return nullptr;
  auto resource = std::move(it->second);
  entries_.erase(it);
  return resource;
}

void ResourceTable::close_all() {
  // Swapping the entries out lets each close() run without the lock, so it may call back into this
  // table.
  std::map<std::uint32_t, std::shared_ptr<Resource>> entries;
  {
    std::lock_guard lock(mutex_);
    entries.swap(entries_);
  }
  for (auto& [id, resource] : entries) resource->close();
}

ResourceTable& ResourceTables::window(const std::string& label) {
  std::lock_guard lock(mutex_);
  // A new label gets a null pointer here, filled below. The table lives on the heap, so the
  // returned reference outlasts the lock and later insertions.
  auto& table = windows_[label];
  if (!table) table = std::make_unique<ResourceTable>();
  return *table;
}

ResourceTable& ResourceTables::webview(const std::string& label) {
  std::lock_guard lock(mutex_);
  auto& table = webviews_[label];
  if (!table) table = std::make_unique<ResourceTable>();
  return *table;
}

bool ResourceTables::close(std::uint32_t id, const std::string& window_label, const std::string& webview_label) {
  for (ResourceTable* table : {&webview(webview_label), &window(window_label), &app_}) {
    if (auto resource = table->take(id)) {
      resource->close();
      return true;
    }
  }
  return false;
}

void ResourceTables::close_all() {
  std::lock_guard lock(mutex_);
  for (auto& [label, table] : webviews_) table->close_all();
  for (auto& [label, table] : windows_) table->close_all();
  app_.close_all();
}

std::string invalid_resource(std::uint32_t id) { return "The resource id " + std::to_string(id) + " is invalid."; }

}  // namespace mirevo::bridge
