#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace mirevo::http {

struct DataUrl {
  std::string mime_type;  // serialised, e.g. "text/plain;charset=US-ASCII"
  std::string body;
};

// Decodes a "data:" URL the way the Fetch standard's data: URL processor does. Failures are
// "failed to process data url" and "failed to decode data url into bytes".
[[nodiscard]] std::expected<DataUrl, std::string> decode_data_url(std::string_view url);

}  // namespace mirevo::http
