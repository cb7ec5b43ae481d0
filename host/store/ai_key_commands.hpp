#pragma once

#include <string>

#include "bridge/command.hpp"
#include "core/task_threads.hpp"
#include "bridge/host_context.hpp"
#include "core/app_config.hpp"
#include "platform/keyring.hpp"

namespace mirevo::store {

inline constexpr const char* kAiKeyAccount = "geminiApiKey";

// `get_ai_key` and `set_ai_key`: the AI key lives in the credential store as one entry
// (service = the configuration's identifier, account "geminiApiKey", labelled with the
// product name), never in the store file,
// a log or an event. A keyring call may block for the keyring's whole time limit, so each
// runs on a thread of its own, never on the pool's workers. The keyring must outlive this
// object, whose destruction waits for the calls still running.
class AiKeyCommands {
 public:
  // More calls at once than this fail at once: each waits on the keyring on its own thread.
  static constexpr std::size_t kMaxCallsAtOnce = 16;

  AiKeyCommands(bridge::HostContext& ctx, platform::Keyring& keyring, const AppConfig& config);

  // Waits for the keyring calls still running; later calls fail. Used once at exit.
  void stop() { threads_.join(); }

  // No arguments; answers the key, or "" when there is no entry.
  void handle_get(bridge::Call call, bridge::Responder respond);
  // Argument `key` (text) replaces the entry; "" removes it. Answers null.
  void handle_set(bridge::Call call, bridge::Responder respond);

 private:
  void start(std::function<void()> task, const bridge::Responder& respond);

  platform::Keyring& keyring_;
  platform::KeyringEntry entry_;
  std::string label_;
  TaskThreads threads_{kMaxCallsAtOnce};
};

}  // namespace mirevo::store
