#include "core/start_trace.hpp"

#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "core/log.hpp"

namespace mirevo {
namespace {

std::atomic<bool> g_enabled{false};
// The process's start on the boot clock, in ms: the kernel's count is in clock ticks.
double g_started_ms = 0;

double boot_clock_ms() {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Field 22 of /proc/self/stat, after the command name (which may hold spaces) closes.
double process_start_ms() {
  std::ifstream in("/proc/self/stat");
  const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return boot_clock_ms();
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  for (int i = 3; i < 22 && fields >> field; ++i) {
  }
  unsigned long long ticks = 0;
  if (!(fields >> ticks)) return boot_clock_ms();
  return static_cast<double>(ticks) * 1e3 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

}  // namespace

void enable_start_trace() {
  g_started_ms = process_start_ms();
  g_enabled.store(true);
  start_trace("trace on (times from the process start, to the kernel's clock tick)");
}

bool start_trace_enabled() { return g_enabled.load(std::memory_order_relaxed); }

void start_trace(std::string_view what) {
  if (!start_trace_enabled()) return;
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%.3f ms ", boot_clock_ms() - g_started_ms);
  log_line("TRACE", std::string(stamp) + std::string(what));
}

}  // namespace mirevo
