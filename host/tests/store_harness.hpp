#pragma once

// A host context over real folders, a real worker pool and recorded events, for the store
// and AI key command tests.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "core/exit_hooks.hpp"
#include "core/runtime.hpp"
#include "bridge/command.hpp"
#include "bridge/host_context.hpp"
#include "bridge/resource_table.hpp"
#include "test_support.hpp"

namespace mirevo::testing {

using bridge::Json;

inline void write_text(const std::filesystem::path& path, std::string_view text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

struct Event {
  std::string name;
  Json payload;
  Json target;
};

// What a call answered: a JSON result, or the error's JSON.
struct Answer {
  bool ok = false;
  Json value;
};

class Host {
 public:
  // `data_dir` "" stands for a platform that names no data folder.
  explicit Host(std::optional<std::filesystem::path> data_dir = std::nullopt)
      : data_dir_(data_dir ? *data_dir : temp_.path() / "data" / "app.mirevo.tracker"),
        ctx_{runtime_, resources_, exit_hooks_, data_dir_.string(), (temp_.path() / "cache").string(),
             [this](const std::string& name, const Json& payload, const Json& target) {
               std::lock_guard lock(events_mutex_);
               events_.push_back({name, payload, target});
             },
             [this](const std::string& name, const std::string& key, const Json& payload) {
               std::lock_guard lock(events_mutex_);
               events_.push_back({name, payload, Json{{"kind", "Any"}, {"state", key}}});
             },
             {}} {}

  [[nodiscard]] bridge::HostContext& ctx() { return ctx_; }
  [[nodiscard]] bridge::ResourceTables& resources() { return resources_; }
  [[nodiscard]] ExitHooks& exit_hooks() { return exit_hooks_; }
  [[nodiscard]] const std::filesystem::path& data_dir() const { return data_dir_; }
  [[nodiscard]] const std::filesystem::path& temp() const { return temp_.path(); }

  [[nodiscard]] std::vector<Event> events() {
    std::lock_guard lock(events_mutex_);
    return events_;
  }

  // The payloads of one event, in the order they were sent.
  [[nodiscard]] std::vector<Json> payloads(std::string_view name) {
    std::vector<Json> found;
    for (const auto& event : events()) {
      if (event.name == name) found.push_back(event.payload);
    }
    return found;
  }

  // Sends one call to `handler` and waits for its one answer.
  template <typename Handler>
  Answer call(Handler&& handler, std::string command, Json args) {
    auto answered = std::make_shared<std::promise<bridge::CommandResult>>();
    auto future = answered->get_future();
    handler(call_of(std::move(command), std::move(args)),
            [answered](bridge::CommandResult result) { answered->set_value(std::move(result)); });
    if (future.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
      ADD_FAILURE() << "no answer";
      return {};
    }
    auto result = future.get();
    if (!result) return {false, result.error()};
    return {true, std::get<Json>(*result)};
  }

 private:
  TempDir temp_;
  Runtime runtime_;
  bridge::ResourceTables resources_;
  ExitHooks exit_hooks_;
  std::filesystem::path data_dir_;
  std::mutex events_mutex_;
  std::vector<Event> events_;
  bridge::HostContext ctx_;
};

}  // namespace mirevo::testing
