#pragma once

#include <map>
#include <string>

#include "bridge/command.hpp"
#include "bridge/permissions.hpp"

namespace mirevo::bridge {

// Checks each call against the permission set and hands it to the service of its group
// ("plugin:" + group + "|" + command) or to the application command of its bare name.
class Router {
 public:
  explicit Router(std::string app_origin) : app_origin_(std::move(app_origin)) {}

  void add_group(std::string group, CommandHandler handler) { groups_[std::move(group)] = std::move(handler); }
  void add_app_command(std::string name, CommandHandler handler) { app_commands_[std::move(name)] = std::move(handler); }

  // Answers exactly once through `respond`.
  void dispatch(Call call, Responder respond) const;

 private:
  std::string app_origin_;
  std::map<std::string, CommandHandler, std::less<>> groups_;
  std::map<std::string, CommandHandler, std::less<>> app_commands_;
};

}  // namespace mirevo::bridge
