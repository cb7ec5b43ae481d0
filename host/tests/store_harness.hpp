#pragma once

// A host context over real folders, a real worker pool and recorded events, for the store
// and AI key command tests.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "app/exit_hooks.hpp"
#include "app/runtime.hpp"
#include "bridge/command.hpp"
#include "bridge/host_context.hpp"
#include "bridge/resource_table.hpp"

namespace mirevo::testing {

using bridge::Json;

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "mirevo-store-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

inline std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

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

inline bridge::Call call_of(std::string command, Json args) {
  bridge::Call call;
  call.command = std::move(command);
  call.args = std::move(args);
  call.caller = {"main", "main", "mirevo://localhost"};
  return call;
}

class Host {
 public:
  // `data_dir` "" stands for a platform that names no data folder.
  explicit Host(std::optional<std::filesystem::path> data_dir = std::nullopt)
      : data_dir_(data_dir ? *data_dir : temp_.path() / "data" / "app.mirevo.tracker"),
        ctx_{runtime_, resources_, exit_hooks_, data_dir_.string(), (temp_.path() / "cache").string(),
             [this](const std::string& name, const Json& payload, const Json& target) {
               std::lock_guard lock(events_mutex_);
               events_.push_back({name, payload, target});
             }} {}

  [[nodiscard]] bridge::HostContext& ctx() { return ctx_; }
  [[nodiscard]] bridge::ResourceTables& resources() { return resources_; }
  [[nodiscard]] ExitHooks& exit_hooks() { return exit_hooks_; }
  [[nodiscard]] const std::filesystem::path& data_dir() const { return data_dir_; }
  [[nodiscard]] const std::filesystem::path& temp() const { return temp_.path(); }

  [[nodiscard]] std::vector<Event> events() {
    std::lock_guard lock(events_mutex_);
    return events_;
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
