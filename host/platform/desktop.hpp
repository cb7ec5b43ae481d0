#pragma once

// The seam between the host and the windowing toolkit: nothing outside host/platform/
// includes GTK, WebKit or libsecret headers.

#include <expected>
#include <functional>
#include <string>

#include "app/config.hpp"
#include "protocol/app_protocol.hpp"

namespace mirevo::platform {

struct SchemeRequest {
  std::string method;
  std::string uri;  // as WebKit hands it over, still percent-encoded
  Headers headers;
};

// Finishes one scheme request. Callable once, from any thread; the answer is handed to
// WebKit on the main thread. A request whose page has gone away is finished harmlessly.
using Respond = std::function<void(Answer)>;
using SchemeHandler = std::function<void(SchemeRequest, Respond)>;

// Opens the main window and runs the event loop until the user quits or closes it.
// A second launch hands over to the running process, which raises its window; this
// call then returns at once. The error names what could not be set up.
[[nodiscard]] std::expected<void, std::string> run_desktop(const AppConfig& config, SchemeHandler handler);

// Runs `task` on the main thread (the thread of the event loop).
void post_to_main(std::function<void()> task);

}  // namespace mirevo::platform
