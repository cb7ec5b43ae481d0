/*
 * Answers requests to read, replace or remove the AI key. Arguments are checked before any thread
 * is started; the keyring call then runs as a task, and the task itself sends the answer. When the
 * task cannot be started, the request is answered at once with an error instead.
 */
#include "store/ai_key_commands.hpp"

#include "protocol/utf8.hpp"

namespace mirevo::store {
namespace {

std::unexpected<bridge::Json> fail(std::string text) { return std::unexpected(bridge::Json(std::move(text))); }

}  // namespace

AiKeyCommands::AiKeyCommands(bridge::HostContext&, platform::Keyring& keyring, const AppConfig& config)
    : keyring_(keyring), entry_{config.identifier, kAiKeyAccount}, label_(config.product_name + " AI key") {}

void AiKeyCommands::start(std::function<void()> task, const bridge::Responder& respond) {
  if (!threads_.start(std::move(task))) {
    respond(fail("The system keyring is busy with " + std::to_string(kMaxCallsAtOnce) +
                 " calls already; try again when they have finished"));
  }
}

void AiKeyCommands::handle_get(bridge::Call, bridge::Responder respond) {
  // The task holds its own copy of respond, leaving the original for start to answer with when the
  // task is refused.
  start([this, respond] {
    auto key = keyring_.read(entry_);
    if (!key) return respond(fail("Could not read the AI key from the system keyring: " + key.error()));
    // The result has two levels: errors were handled above, and a success without a value means
    // there is no entry.
    if (!*key) return respond(bridge::Reply(bridge::Json("")));
    // Another program may have put bytes there that no JSON text can carry.
    if (utf8_error(**key)) {
      return respond(fail("Could not read the AI key from the system keyring: the stored key is not text"));
    }
    respond(bridge::Reply(bridge::Json(std::move(**key))));
  }, respond);
}

void AiKeyCommands::handle_set(bridge::Call call, bridge::Responder respond) {
  auto key = bridge::arg<std::string>(call, "key");
  if (!key) return respond(fail(key.error()));
  start([this, key = std::move(*key), respond] {
    // An empty key never reaches write: it removes the entry, and success answers null either way.
    if (key.empty()) {
      if (auto removed = keyring_.remove(entry_); !removed) {
        return respond(fail("Could not remove the AI key from the system keyring: " + removed.error()));
      }
    } else if (auto written = keyring_.write(entry_, label_, key); !written) {
      return respond(fail("Could not save the AI key in the system keyring: " + written.error()));
    }
    respond(bridge::Reply(bridge::Json(nullptr)));
  }, respond);
}

}  // namespace mirevo::store
