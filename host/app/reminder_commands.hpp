#pragma once

// The reminder commands: the pages decide when reviews are due and say so; the host shows
// the desktop notification, keeps running with its window closed and keeps the login entry.

#include <filesystem>
#include <string>

#include "bridge/command.hpp"
#include "bridge/host_context.hpp"

namespace mirevo {

struct ReminderTexts {
  std::string title;
  std::string body;
};

// The notification for `count` due reviews and `new_count` new questions of the plan today.
[[nodiscard]] ReminderTexts reminder_texts(std::int64_t count, std::int64_t new_count = 0);

// Thread: handlers run on the worker pool; the platform calls hand over to the main thread.
class ReminderCommands {
 public:
  ReminderCommands(bridge::HostContext& context, std::string product_name, std::string identifier,
                   std::filesystem::path config_dir, std::string executable);

  void handle_send(bridge::Call call, bridge::Responder respond);
  void handle_background(bridge::Call call, bridge::Responder respond);
  void handle_start_at_login(bridge::Call call, bridge::Responder respond);

 private:
  bridge::HostContext& context_;
  std::string product_name_;
  std::string identifier_;
  std::filesystem::path config_dir_;
  std::string executable_;
};

}  // namespace mirevo
