#pragma once

// A URL pattern's components: one compiled component and how it matches.
// Shared by the url_pattern_* files behind http/url_pattern.hpp.

#include <cstddef>
#include <expected>
#include <optional>
#include <regex>
#include <string>
#include <string_view>

#include "http/url_pattern_automaton.hpp"
#include "http/url_pattern_parts.hpp"

namespace mirevo::http::pattern {

// Parts with a regular expression of the pattern's own go to the regex engine; its matching
// recurses per input byte, so it only sees inputs up to this length (longer ones do not match).
constexpr std::size_t kMaxRegexInput = 4096;

struct Component {
  std::optional<Automaton> automaton;
  std::optional<std::regex> regex;

  [[nodiscard]] bool matches(std::string_view input) const {
    if (automaton) return automaton->matches(input);
    if (input.size() > kMaxRegexInput) return false;
    return std::regex_match(input.begin(), input.end(), *regex);
  }
};

// Compiles one component's pattern text; the error is the parser's reason.
[[nodiscard]] std::expected<Component, std::string> compile_component(std::string_view input, const Encode& encode,
                                                                     const Options& options);

}  // namespace mirevo::http::pattern
