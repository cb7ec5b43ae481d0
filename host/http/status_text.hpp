#pragma once

#include <string_view>

namespace mirevo::http {

// The standard reason phrase of an HTTP status code, or "" when the code has none. The
// server's own phrase is not used: HTTP/2 has none, and a server may send anything.
[[nodiscard]] std::string_view status_text(long status);

}  // namespace mirevo::http
