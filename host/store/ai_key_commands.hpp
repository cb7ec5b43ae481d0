#pragma once

#include <string>

#include "bridge/command.hpp"
#include "bridge/host_context.hpp"
#include "platform/keyring.hpp"

namespace mirevo::store {

inline constexpr const char* kAiKeyAccount = "geminiApiKey";

// `get_ai_key` and `set_ai_key`: the AI key lives in the credential store as one entry
// (service = the application identifier, account "geminiApiKey"), never in the store file,
// a log or an event. Keyring calls block, so each runs on a worker thread; the keyring and
// this object must outlive the runtime's last task. Holds no state of its own.
class AiKeyCommands {
 public:
  AiKeyCommands(bridge::HostContext& ctx, platform::Keyring& keyring, std::string service);

  // No arguments; answers the key, or "" when there is no entry.
  void handle_get(bridge::Call call, bridge::Responder respond);
  // Argument `key` (text) replaces the entry; "" removes it. Answers null.
  void handle_set(bridge::Call call, bridge::Responder respond);

 private:
  bridge::HostContext& ctx_;
  platform::Keyring& keyring_;
  platform::KeyringEntry entry_;
};

}  // namespace mirevo::store
