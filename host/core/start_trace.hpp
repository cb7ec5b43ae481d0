#pragma once

#include <string_view>

namespace mirevo {

// Start-up marks on standard error ("[mirevo TRACE] 123.456 ms <what>", the time since the
// trace was switched on, the host's first step), to see what holds the first paint back. Off
// unless switched on; then safe from any thread. Callers never pass secrets.
void enable_start_trace();
[[nodiscard]] bool start_trace_enabled();
void start_trace(std::string_view what);

}  // namespace mirevo
