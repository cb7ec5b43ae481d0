#pragma once

#include <span>
#include <string>

namespace mirevo {

// Builds and runs the application; returns the process exit status (0 after a normal
// quit). Fatal start-up failures print one line on standard error and give 101.
[[nodiscard]] int run(std::span<const std::string> args);

}  // namespace mirevo
