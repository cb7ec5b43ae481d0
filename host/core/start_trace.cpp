#include "core/start_trace.hpp"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>

#include "core/log.hpp"

namespace mirevo {
namespace {

std::atomic<bool> g_enabled{false};
std::chrono::steady_clock::time_point g_started;

}  // namespace

void enable_start_trace() {
  g_started = std::chrono::steady_clock::now();
  g_enabled.store(true);
  start_trace("trace on (times from here, the host's first step)");
}

bool start_trace_enabled() { return g_enabled.load(std::memory_order_relaxed); }

void start_trace(std::string_view what) {
  if (!start_trace_enabled()) return;
  char stamp[32];
  const std::chrono::duration<double, std::milli> since = std::chrono::steady_clock::now() - g_started;
  std::snprintf(stamp, sizeof stamp, "%.3f ms ", since.count());
  log_line("TRACE", std::string(stamp) + std::string(what));
}

}  // namespace mirevo
