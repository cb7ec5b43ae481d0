#pragma once

// A URL pattern's tokenizer: a pattern text as the tokens both parsers read.
// Shared by the url_pattern_* files behind http/url_pattern.hpp.

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace mirevo::http::pattern {

enum class TokenType { Open, Close, Regexp, Name, Char, EscapedChar, OtherModifier, Asterisk, End, InvalidChar };

struct Token {
  TokenType type;
  std::size_t index;  // where the token starts in the input
  std::string value;
};

enum class Policy { Strict, Lenient };

// The tokens of `input`; with Policy::Lenient a character that cannot start a token is a
// token of its own (InvalidChar) instead of an error.
[[nodiscard]] std::expected<std::vector<Token>, std::string> tokenize(std::string_view input, Policy policy);

}  // namespace mirevo::http::pattern
