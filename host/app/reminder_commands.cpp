#include "app/reminder_commands.hpp"

#include <limits>

#include "app/autostart.hpp"
#include "platform/desktop.hpp"

namespace mirevo {
namespace {

std::unexpected<bridge::Json> fail(std::string text) { return std::unexpected(bridge::Json(std::move(text))); }

}  // namespace

ReminderTexts reminder_texts(std::int64_t count, std::int64_t new_count) {
  std::string title;
  if (count > 0) title = count == 1 ? "1 review due" : std::to_string(count) + " reviews due";
  if (new_count > 0) {
    if (!title.empty()) title += ", ";
    title += new_count == 1 ? "1 new question" : std::to_string(new_count) + " new questions";
  }
  return {title, "Open the dashboard to keep your memory fresh."};
}

ReminderCommands::ReminderCommands(bridge::HostContext& context, std::string product_name, std::string identifier,
                                   std::filesystem::path config_dir, std::string executable)
    : context_(context),
      product_name_(std::move(product_name)),
      identifier_(std::move(identifier)),
      config_dir_(std::move(config_dir)),
      executable_(std::move(executable)) {}

void ReminderCommands::handle_send(bridge::Call call, bridge::Responder respond) {
  auto count = bridge::arg<std::int64_t>(call, "count");
  if (!count) return respond(fail(count.error()));
  auto new_count = bridge::optional_arg<std::int64_t>(call, "newCount");
  if (!new_count) return respond(fail(new_count.error()));
  const std::int64_t fresh = new_count->value_or(0);
  // The host writes the text itself; a page can only say how many.
  if (*count < 0) return respond(fail(bridge::invalid_args(call.command, "count", "must be 0 or more")));
  if (fresh < 0) return respond(fail(bridge::invalid_args(call.command, "newCount", "must be 0 or more")));
  if (*count < 1 && fresh < 1) return respond(fail(bridge::invalid_args(call.command, "count", "and newCount must add up to 1 or more")));
  const auto texts = reminder_texts(*count, fresh);
  platform::send_reminder(texts.title, texts.body);
  respond(bridge::Reply(bridge::Json(nullptr)));
}

void ReminderCommands::handle_background(bridge::Call call, bridge::Responder respond) {
  auto enabled = bridge::arg<bool>(call, "enabled");
  if (!enabled) return respond(fail(enabled.error()));
  platform::set_keep_running(*enabled);
  respond(bridge::Reply(bridge::Json(nullptr)));
}

void ReminderCommands::handle_start_at_login(bridge::Call call, bridge::Responder respond) {
  auto enabled = bridge::arg<bool>(call, "enabled");
  if (!enabled) return respond(fail(enabled.error()));
  // The file work and the answer both happen in the posted task, so the responder moves into it
  // and the flag is copied. The task also uses this object's fields, so the object must live until
  // the runtime has been joined.
  context_.runtime.post([this, enabled = *enabled, respond = std::move(respond)] {
    if (auto done = set_autostart(config_dir_, product_name_, identifier_, executable_, enabled); !done) {
      return respond(fail("Could not change the login start: " + done.error()));
    }
    respond(bridge::Reply(bridge::Json(nullptr)));
  });
}

}  // namespace mirevo
