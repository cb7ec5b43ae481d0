#include "core/log.hpp"

#include <cstdio>
#include <mutex>
#include <string>

namespace mirevo {
namespace {

void write_line(std::string_view level, std::string_view message) {
  static std::mutex mutex;
  std::string line = "[mirevo " + std::string(level) + "] " + std::string(message) + "\n";
  // The text is ready by now, so the lock covers just the write that keeps threads' lines apart.
  std::lock_guard lock(mutex);
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace

void log_error(std::string_view message) { write_line("ERROR", message); }
void log_warn(std::string_view message) { write_line("WARN", message); }
void log_info(std::string_view message) { write_line("INFO", message); }
void log_line(std::string_view level, std::string_view message) { write_line(level, message); }

}  // namespace mirevo
