#pragma once

// Small text helpers shared by the HTTP code.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mirevo::http {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

// The error a request gets when it is canceled or the proxy stops.
inline constexpr const char* kRequestCanceled = "Request canceled";

// Optional whitespace around header fields and MIME types.
inline constexpr std::string_view kHttpWhitespace = "\t\n\r ";

// Only A-Z change, whatever the locale.
[[nodiscard]] std::string ascii_lower(std::string_view text);

// `text` without the leading and trailing characters found in `set`.
[[nodiscard]] std::string_view trim(std::string_view text, std::string_view set);

// Whether `headers` holds `name`, compared exactly (names are kept in lower case).
[[nodiscard]] bool has_header(const HeaderList& headers, std::string_view name);

}  // namespace mirevo::http
