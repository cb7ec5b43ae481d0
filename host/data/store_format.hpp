#pragma once

// The store file's text: what a store's contents look like on disk and how they are read.

#include <nlohmann/json.hpp>

#include <expected>
#include <string>
#include <string_view>

namespace mirevo::data {

using Json = nlohmann::json;

// Two-space pretty print, nested members sorted by name in byte order, UTF-8 written plain,
// no newline after the last brace. The error is "Failed to serialize store. {cause}".
[[nodiscard]] std::expected<std::string, std::string> serialize_store(const Json& contents);

// Any JSON text whose top level is an object, white space around it allowed, nested no
// deeper than kMaxJsonDepth. The error is "Failed to deserialize store. {cause}".
[[nodiscard]] std::expected<Json, std::string> deserialize_store(std::string_view text);

}  // namespace mirevo::data
