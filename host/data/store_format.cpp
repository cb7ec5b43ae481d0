#include "data/store_format.hpp"

#include <new>

#include "core/bounded_json.hpp"

namespace mirevo::data {

std::expected<std::string, std::string> serialize_store(const Json& contents) {
  // nlohmann's objects are ordered maps whose keys compare as unsigned bytes, so dump(2)
  // already gives the sorted, two-space layout the file needs.
  try {
    return contents.dump(2);
  } catch (const Json::exception& error) {  // text that is not UTF-8
    return std::unexpected("Failed to serialize store. " + json_error_cause(error));
  } catch (const std::bad_alloc& error) {  // deeply nested values indent past any memory
    return std::unexpected("Failed to serialize store. " + std::string(error.what()));
  }
}

std::expected<Json, std::string> deserialize_store(std::string_view text) {
  auto read = parse_bounded_json(text);
  if (!read) return std::unexpected("Failed to deserialize store. " + read.error());
  Json parsed = std::move(*read);
  if (!parsed.is_object()) {
    return std::unexpected("Failed to deserialize store. expected an object at the top level, found " +
                           std::string(parsed.type_name()));
  }
  return parsed;
}

}  // namespace mirevo::data
