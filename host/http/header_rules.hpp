#pragma once

#include <string_view>

namespace mirevo::http {

// An HTTP token (RFC 9110): a method or a header name.
[[nodiscard]] bool is_token(std::string_view text);

// A header value may hold any byte but a control character; tab is allowed.
[[nodiscard]] bool is_valid_header_value(std::string_view value);

// Headers the page may not set: the host supplies the origin, cookies, the session's token
// and framing itself.
// Compared without regard to letter case.
[[nodiscard]] bool is_forbidden_request_header(std::string_view name);

}  // namespace mirevo::http
