#pragma once

// The platform credential store, one secret per (service, account). This header stays free
// of libsecret so code outside host/platform/ can hold a Keyring.

#include <chrono>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace mirevo::platform {

struct KeyringEntry {
  std::string service;
  std::string account;
};

// Every call blocks the calling worker thread for at most the time limit the keyring was
// made with: a keyring that is locked with nobody at its prompt, or a Secret Service that
// never answers, fails the call instead of hanging it. Errors are short causes in plain
// words; they never hold the secret.
class Keyring {
 public:
  virtual ~Keyring() = default;

  // The secret, or nothing when there is no entry.
  [[nodiscard]] virtual std::expected<std::optional<std::string>, std::string> read(const KeyringEntry& entry) = 0;
  // Stores `secret` in place of any earlier one. `label` is what keyring tools show.
  [[nodiscard]] virtual std::expected<void, std::string> write(const KeyringEntry& entry, std::string_view label,
                                                               std::string_view secret) = 0;
  // Removes the entry; no entry is no error.
  [[nodiscard]] virtual std::expected<void, std::string> remove(const KeyringEntry& entry) = 0;
};

inline constexpr std::chrono::milliseconds kKeyringTimeLimit{5000};

// The Secret Service on the session bus (gnome-keyring, KWallet and others).
[[nodiscard]] std::unique_ptr<Keyring> make_secret_service_keyring(std::chrono::milliseconds time_limit = kKeyringTimeLimit);

}  // namespace mirevo::platform
