#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace mirevo::bridge {

// A host object that pages name by id (an open store, an HTTP request or body).
class Resource {
 public:
  virtual ~Resource() = default;
  // Runs when the page closes the id, or when the application exits.
  virtual void close() {}
};

// Ids are random unsigned 32-bit numbers, drawn again while taken. One lock per table,
// held only to add, find or remove an entry.
class ResourceTable {
 public:
  std::uint32_t add(std::shared_ptr<Resource> resource);
  [[nodiscard]] std::shared_ptr<Resource> get(std::uint32_t id) const;

  template <typename T>
  [[nodiscard]] std::shared_ptr<T> get_as(std::uint32_t id) const {
    return std::dynamic_pointer_cast<T>(get(id));
  }

  // Removes the entry and returns it (its close action not yet run), or null.
  std::shared_ptr<Resource> take(std::uint32_t id);
  // Closes and removes every entry (at exit).
  void close_all();

 private:
  mutable std::mutex mutex_;
  std::map<std::uint32_t, std::shared_ptr<Resource>> entries_;
};

// The application's table and one per window and per web view, by label.
class ResourceTables {
 public:
  ResourceTable& app() { return app_; }
  ResourceTable& window(const std::string& label);
  ResourceTable& webview(const std::string& label);

  // Web view, then window, then application; the error is "The resource id {id} is invalid.".
  [[nodiscard]] bool close(std::uint32_t id, const std::string& window_label, const std::string& webview_label);
  void close_all();

 private:
  std::mutex mutex_;  // guards the two maps, not the tables inside them
  ResourceTable app_;
  std::map<std::string, std::unique_ptr<ResourceTable>> windows_;
  std::map<std::string, std::unique_ptr<ResourceTable>> webviews_;
};

[[nodiscard]] std::string invalid_resource(std::uint32_t id);

}  // namespace mirevo::bridge
