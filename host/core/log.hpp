#pragma once

#include <string_view>

namespace mirevo {

// One line on standard error; safe from any thread. Callers never pass secrets.
void log_error(std::string_view message);
void log_warn(std::string_view message);
void log_info(std::string_view message);
// The same with a level of the caller's own ("TRACE").
void log_line(std::string_view level, std::string_view message);

}  // namespace mirevo
