/*
 * Reduces a request URL to an asset name, decoding only after the cut so that an escaped "?" or
 * "#" stays part of the name.
 */
#include "protocol/request_name.hpp"

#include "protocol/percent_decode.hpp"
#include "protocol/utf8.hpp"

namespace mirevo {
std::string percent_decode(std::string_view text) { return to_valid_utf8(percent_decode_bytes(text)); }

std::string request_name(std::string_view url, std::string_view origin) {
  if (const auto cut = url.find_first_of("?#"); cut != std::string_view::npos) {
    url = url.substr(0, cut);
  }
  std::string_view path;
  // Only a "/" right after the origin keeps "mirevo://localhostevil/x" off the table.
  if (url.size() > origin.size() && url.starts_with(origin) && url[origin.size()] == '/') {
    path = url.substr(origin.size());
  }
  if (path.ends_with('/')) path.remove_suffix(1);
  std::string decoded = percent_decode(path);
  // Both a foreign URL and the origin with a bare "/" arrive here empty.
  if (decoded.empty()) return "index.html";
  // Only one leading slash goes: "/a%20b.js" ends as "a b.js".
  if (decoded.front() == '/') decoded.erase(0, 1);
  return decoded;
}

}  // namespace mirevo
