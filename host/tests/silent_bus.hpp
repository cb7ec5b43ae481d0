#pragma once

// A session bus that never answers: its listener takes each connection and never says a
// word, like a keyring waiting on a prompt nobody sees. Tests that use it run in a process
// of their own (a death test), since the bus address is the process's environment.

#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace mirevo::testing {

class SilentBus {
 public:
  // Listens at `socket_path` with room for `backlog` waiting connections and points
  // DBUS_SESSION_BUS_ADDRESS at it; listening() says whether that worked.
  SilentBus(const std::filesystem::path& socket_path, int backlog)
      : fd_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socket_path.c_str());
    listening_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                 ::listen(fd_, backlog) == 0;
    if (listening_) ::setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + socket_path.string()).c_str(), 1);
  }
  SilentBus(const SilentBus&) = delete;
  SilentBus& operator=(const SilentBus&) = delete;
  ~SilentBus() {
    if (fd_ >= 0) ::close(fd_);
  }

  [[nodiscard]] bool listening() const { return listening_; }

 private:
  int fd_;
  bool listening_ = false;
};

}  // namespace mirevo::testing
