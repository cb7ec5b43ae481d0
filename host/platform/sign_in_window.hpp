#pragma once

// A second window for signing in to an outside site, free of GTK and WebKit in this header.

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace mirevo::platform {

struct SignInCallbacks {
  // The cookies the view holds for the site (name, value), each time they change. Main thread.
  std::function<void(std::vector<std::pair<std::string, std::string>> cookies)> cookies_changed;
  // The user closed the window. Not called when close_sign_in_window() closes it. Main thread.
  std::function<void()> closed_by_user;
};

// Opens a window titled `title` on `login_url`, or raises the one already open (which keeps its callbacks).
// Its web view is the app's in nothing: no bridge, no app scheme, website data kept in memory
// only; it may follow links to other origins but opens no new window and downloads nothing.
// `site_url` names the site whose cookies are reported. Callable from any thread.
void open_sign_in_window(std::string title, std::string login_url, std::string site_url, SignInCallbacks callbacks);

// Closes the sign-in window, if one is open, and forgets what it held. Callable from any thread.
void close_sign_in_window();

}  // namespace mirevo::platform
