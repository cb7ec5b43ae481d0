#pragma once

#include <string>
#include <string_view>

namespace mirevo {

// Maps a request URL on the app protocol to the asset name it asks for: query and
// fragment cut, the app origin stripped, one final "/" dropped, percent-decoded as UTF-8.
// A URL not on `origin` (another host or scheme) names "index.html", which no entry has.
[[nodiscard]] std::string request_name(std::string_view url, std::string_view origin);

// Percent-decodes `text`; malformed escapes stay as they are, and the result is valid UTF-8.
[[nodiscard]] std::string percent_decode(std::string_view text);

}  // namespace mirevo
