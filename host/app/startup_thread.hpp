#pragma once

#include <expected>
#include <functional>
#include <string>

namespace mirevo {

inline constexpr std::size_t kStartupStackSize = 8 * 1024 * 1024;

// Runs `work` on a fresh thread with an 8 MiB stack and waits for it. The error is the
// system's reason when the thread cannot be created.
[[nodiscard]] std::expected<void, std::string> run_on_startup_thread(const std::function<void()>& work);

}  // namespace mirevo
