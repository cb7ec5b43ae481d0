/*
 * Lower-cases, trims and looks up header text byte by byte; trim() returns a view, valid only as
 * long as its argument's buffer.
 */
#include "http/text.hpp"

#include <algorithm>

namespace mirevo::http {

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return out;
}

std::string_view trim(std::string_view text, std::string_view set) {
  const std::size_t first = text.find_first_not_of(set);
  if (first == std::string_view::npos) return {};
  // For " ab " with a space in `set`, first is 1 and last is 2, so two characters remain.
  return text.substr(first, text.find_last_not_of(set) - first + 1);
}

bool has_header(const HeaderList& headers, std::string_view name) {
  return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return h.first == name; });
}

}  // namespace mirevo::http
