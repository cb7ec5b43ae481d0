#pragma once

#include <string_view>

namespace mirevo {

// One line on standard error; safe from any thread. Callers never pass secrets.
void log_error(std::string_view message);
void log_warn(std::string_view message);
void log_info(std::string_view message);

}  // namespace mirevo
