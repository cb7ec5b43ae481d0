/*
 * Compiles pattern text in stages: tokens, then parts, then one of two matchers. Patterns without
 * a regular expression part get an automaton, and the others go to std::regex. On success exactly
 * one of the component's two optionals is set, which Component::matches relies on when it
 * dereferences regex.
 */
#include "http/url_pattern_component.hpp"

#include <algorithm>
#include <utility>

#include "http/url_pattern_tokens.hpp"

namespace mirevo::http::pattern {

std::expected<Component, std::string> compile_component(std::string_view input, const Encode& encode,
                                                        const Options& options) {
  auto tokens = tokenize(input, Policy::Strict);
  if (!tokens) return std::unexpected(tokens.error());
  auto parts = parse_parts(std::move(*tokens), options, encode);
  if (!parts) return std::unexpected(parts.error());
  Component component;
  const bool has_regexp = std::any_of(parts->begin(), parts->end(), [](const Part& p) { return p.type == PartType::Regexp; });
  if (!has_regexp) {
    component.automaton = build_automaton(*parts, options);
    return component;
  }
  // std::regex reports a bad expression by throwing; callers here expect a returned message.
  try {
    component.regex.emplace(generate_regexp(*parts, options), std::regex::ECMAScript);
  } catch (const std::regex_error& e) {
    return std::unexpected("invalid regular expression in \"" + std::string(input) + "\": " + e.what());
  }
  return component;
}

}  // namespace mirevo::http::pattern
