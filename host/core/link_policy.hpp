#pragma once

#include <string_view>

namespace mirevo {

enum class LinkTarget {
  app,       // a page of the app origin: loads in the window
  external,  // http, https or mailto: handed to the user's browser or mail program
  refused,   // anything else never loads
};

// Where a navigation to `uri` may go. The app origin matches exactly: the same scheme and
// the host "localhost" with nothing after it but a path, query or fragment.
[[nodiscard]] LinkTarget classify_link(std::string_view uri, std::string_view origin);

}  // namespace mirevo
