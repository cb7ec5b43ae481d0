#pragma once

// A URL pattern's parts: the tokens of one component parsed into fixed text, groups and wildcards.
// Shared by the url_pattern_* files behind http/url_pattern.hpp.

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "http/url_pattern_tokens.hpp"

namespace mirevo::http::pattern {

enum class PartType { FixedText, Regexp, SegmentWildcard, FullWildcard };
enum class Modifier { None, Optional, ZeroOrMore, OneOrMore };

struct Part {
  PartType type;
  std::string value;  // the text of a fixed part, the expression of a regexp part
  Modifier modifier = Modifier::None;
  std::string name;
  std::string prefix;
  std::string suffix;
};

struct Options {
  std::optional<char> delimiter;  // the segment wildcard stops before it
  std::optional<char> prefix;     // a part's single-character prefix that stays with the part
};

constexpr Options kDefaultOptions{};
constexpr Options kHostnameOptions{'.', std::nullopt};
constexpr Options kPathnameOptions{'/', '/'};

using Encode = std::function<std::expected<std::string, std::string>(std::string_view)>;

// The parts of one component; fixed text goes through `encode`.
[[nodiscard]] std::expected<std::vector<Part>, std::string> parse_parts(std::vector<Token> tokens, const Options& options,
                                                                      Encode encode);

// The regular expression the standard gives for `parts`.
[[nodiscard]] std::string generate_regexp(const std::vector<Part>& parts, const Options& options);

}  // namespace mirevo::http::pattern
