#include "store/ai_key_commands.hpp"

#include "build_info.hpp"
#include "protocol/utf8.hpp"

namespace mirevo::store {
namespace {

std::unexpected<bridge::Json> fail(std::string text) { return std::unexpected(bridge::Json(std::move(text))); }

}  // namespace

AiKeyCommands::AiKeyCommands(bridge::HostContext& ctx, platform::Keyring& keyring, std::string service)
    : ctx_(ctx), keyring_(keyring), entry_{std::move(service), kAiKeyAccount} {}

void AiKeyCommands::handle_get(bridge::Call, bridge::Responder respond) {
  ctx_.runtime.post([this, respond = std::move(respond)] {
    auto key = keyring_.read(entry_);
    if (!key) return respond(fail("Could not read the AI key from the system keyring: " + key.error()));
    if (!*key) return respond(bridge::Reply(bridge::Json("")));
    // Another program may have put bytes there that no JSON text can carry.
    if (utf8_error(**key)) {
      return respond(fail("Could not read the AI key from the system keyring: the stored key is not text"));
    }
    respond(bridge::Reply(bridge::Json(std::move(**key))));
  });
}

void AiKeyCommands::handle_set(bridge::Call call, bridge::Responder respond) {
  auto key = bridge::arg<std::string>(call, "key");
  if (!key) return respond(fail(key.error()));
  ctx_.runtime.post([this, key = std::move(*key), respond = std::move(respond)] {
    if (key.empty()) {
      if (auto removed = keyring_.remove(entry_); !removed) {
        return respond(fail("Could not remove the AI key from the system keyring: " + removed.error()));
      }
    } else if (auto written = keyring_.write(entry_, std::string(build_info::kProductName) + " AI key", key);
               !written) {
      return respond(fail("Could not save the AI key in the system keyring: " + written.error()));
    }
    respond(bridge::Reply(bridge::Json(nullptr)));
  });
}

}  // namespace mirevo::store
