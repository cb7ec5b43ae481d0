#pragma once

// The seam between the host and the windowing toolkit: nothing outside host/platform/
// includes GTK, WebKit or libsecret headers.

#include <expected>
#include <functional>
#include <optional>
#include <string>

#include "core/app_config.hpp"
#include "protocol/app_protocol.hpp"

namespace mirevo::platform {

struct SchemeRequest {
  std::string method;
  std::string uri;  // as WebKit hands it over, still percent-encoded
  Headers headers;
  std::string webview_label;  // the web view that asked ("main")
  // Reads the request body without blocking the main thread, and calls `done` on the main
  // thread with it, or with nothing when it holds more than `limit` bytes (reading stops
  // there) or cannot be read. Main thread only; call it at most once.
  std::function<void(std::size_t limit, std::function<void(std::optional<std::string>)> done)> read_body;
};

// Finishes one scheme request. Callable once, from any thread; the answer is handed to
// WebKit on the main thread. A request whose page has gone away is finished harmlessly.
// An answer with status 0 drops the request: the page sees a failed load, no answer.
using Respond = std::function<void(Answer)>;
using SchemeHandler = std::function<void(SchemeRequest, Respond)>;

struct DesktopHooks {
  SchemeHandler scheme;
  // This process is the one that runs the app (not a launch that hands over to it). Runs
  // once, on the main thread, before the window opens.
  std::function<void()> started;
  // A new document was committed in the web view with this label.
  std::function<void(const std::string& webview_label)> document_committed;
  // The event loop has ended; the main thread still owns it, so answers handed to it from
  // other threads wait instead of running there. Stop every thread that answers, save,
  // and let go of what answers refer to, here. Runs once, on the main thread.
  std::function<void()> stopping;
};

// Opens the main window and runs the event loop until the user quits or closes it.
// A second launch hands over to the running process, which raises its window; this
// call then returns at once. The error names what could not be set up.
[[nodiscard]] std::expected<void, std::string> run_desktop(const AppConfig& config, DesktopHooks hooks);

// Runs a script in the page of the web view with this label; callable from any thread.
void run_script(const std::string& webview_label, std::string script);

// Shows the desktop notification that reviews are due, replacing an earlier one; choosing
// it brings the window to the dashboard. Callable from any thread.
void send_reminder(std::string title, std::string body);

// Whether closing the window keeps the process running (hidden) for later reminders.
// Callable from any thread.
void set_keep_running(bool keep);

// Whether GLib's debug messages are on for the host's domain (G_MESSAGES_DEBUG=mirevo or all):
// the switch of the start-up trace.
[[nodiscard]] bool debug_messages_wanted();

// The user's configuration folder (XDG_CONFIG_HOME or ~/.config).
[[nodiscard]] std::string user_config_dir();

// The per-app data and cache folders (the user's folders joined with the identifier).
[[nodiscard]] std::string app_data_dir(const std::string& identifier);
[[nodiscard]] std::string app_cache_dir(const std::string& identifier);

}  // namespace mirevo::platform
