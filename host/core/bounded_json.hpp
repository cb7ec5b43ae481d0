#pragma once

// JSON text from outside (a store file, a sync program's copy, a backup, a state file) read
// with a limit on nesting. The library builds, copies, compares and prints values by
// recursion, so a value nested a few hundred thousand levels deep ends the process on the
// first copy; such a text is refused before any value is built from it.

#include <nlohmann/json.hpp>

#include <expected>
#include <string>
#include <string_view>

namespace mirevo {

// Matches what a page may send through the bridge, so whatever a page stored reads back.
inline constexpr int kMaxJsonDepth = 256;

// Whether `text` opens more than `max_depth` arrays and objects inside each other anywhere.
// Scans without building anything; malformed text is not too deep (its parse reports it).
[[nodiscard]] bool nests_deeper_than(std::string_view text, int max_depth = kMaxJsonDepth);

// The library's message for `error` without its "[json.exception.kind.N] " prefix: the words a
// page shows.
[[nodiscard]] std::string json_error_cause(const nlohmann::json::exception& error);

// The parsed value, or the cause in words: the parser's message without its
// "[json.exception...]" prefix, or "it nests deeper than 256 levels".
[[nodiscard]] std::expected<nlohmann::json, std::string> parse_bounded_json(std::string_view text,
                                                                            int max_depth = kMaxJsonDepth);

}  // namespace mirevo
