/*
 * Splits a pattern into typed tokens in one pass over its bytes and closes the list with an End
 * token at the input's length. index_ marks where the current token starts, and next_ reads ahead
 * of it; add records the token and moves index_ past it. Malformed text goes through error, which
 * either stops the run or turns the offending byte into an InvalidChar token. The tokens own
 * copies of their text and so do not depend on the input's lifetime.
 */
#include "http/url_pattern_tokens.hpp"

namespace mirevo::http::pattern {
namespace {

bool is_ascii(unsigned char c) { return c < 0x80; }

// Names follow identifier rules; bytes of multi-byte characters are taken as identifier
// characters, which is what the Unicode classes give for letters.
bool is_name_char(unsigned char c, bool first) {
  if (c == '$' || c == '_' || c >= 0x80) return true;
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  return !first && c >= '0' && c <= '9';
}

class Tokenizer {
 public:
  Tokenizer(std::string_view input, Policy policy) : input_(input), policy_(policy) {}

  std::expected<std::vector<Token>, std::string> run() {
    const std::size_t size = input_.size();
    // Every pass that does not fail adds a token and moves index_ forward, which is what ends the
    // loop.
    while (index_ < size) {
      next_ = index_;
      const unsigned char c = next();
      if (c == '*') {
        add(TokenType::Asterisk, next_, index_);
      } else if (c == '+' || c == '?') {
        add(TokenType::OtherModifier, next_, index_);
      } else if (c == '\\') {
        // Nothing is left to escape, and calling next() here would read past the input.
        if (index_ == size - 1) {
          if (!error(next_, index_, "a trailing backslash escapes nothing")) return std::unexpected(error_);
          continue;
        }
        // The value is the escaped byte alone, while the token's index stays on the backslash.
        const std::size_t escaped = next_;
        next();
        add(TokenType::EscapedChar, next_, escaped);
      } else if (c == '{') {
        add(TokenType::Open, next_, index_);
      } else if (c == '}') {
        add(TokenType::Close, next_, index_);
      } else if (c == ':') {
        std::size_t position = next_;
        const std::size_t start = position;
        // A digit cannot come first, so the ":" in ":8080" starts no name. For ":id/" the scan
        // stops at the slash and the value is "id", without the colon.
        while (position < size && is_name_char(static_cast<unsigned char>(input_[position]), position == start)) {
          ++position;
        }
        if (position <= start) {
          if (!error(start, index_, "a \":\" is not followed by a group name")) return std::unexpected(error_);
          continue;
        }
        add(TokenType::Name, position, start);
      } else if (c == '(') {
        if (!regexp()) return std::unexpected(error_);
      } else {
        add(TokenType::Char, next_, index_);
      }
    }
    tokens_.push_back(Token{TokenType::End, index_, ""});
    return std::move(tokens_);
  }

 private:
  unsigned char next() { return static_cast<unsigned char>(input_[next_++]); }

  // index_ is recorded before it moves, so a token's index is its first byte even where the value
  // starts later.
  void add(TokenType type, std::size_t next_position, std::size_t value_position, std::size_t value_length) {
    tokens_.push_back(Token{type, index_, std::string(input_.substr(value_position, value_length))});
    index_ = next_position;
  }
  void add(TokenType type, std::size_t next_position, std::size_t value_position) {
    add(type, next_position, value_position, next_position - value_position);
  }

  // Strict tokenizing fails; lenient tokenizing keeps the text as an invalid character.
  bool error(std::size_t next_position, std::size_t value_position, std::string reason) {
    if (policy_ == Policy::Strict) {
      error_ = std::move(reason);
      return false;
    }
    add(TokenType::InvalidChar, next_position, value_position);
    return true;
  }

  // Entered with next_ just behind the opening parenthesis. For "(\d+)" at 0, start is 1 and
  // position ends at 5, so the value has 5 - 1 - 1 = 3 bytes.
  bool regexp() {
    const std::size_t size = input_.size();
    int depth = 1;
    std::size_t position = next_;
    const std::size_t start = position;
    const char* failure = nullptr;
    while (position < size) {
      next_ = position;
      const unsigned char c = next();
      if (!is_ascii(c)) {
        failure = "a regular expression group holds a non-ASCII character";
        break;
      }
      // The value is later placed inside parentheses, where a leading "?" would change what kind
      // of group they form.
      if (position == start && c == '?') {
        failure = "a regular expression group starts with \"?\"";
        break;
      }
      // Both bytes are passed together, so an escaped parenthesis does not change the depth.
      if (c == '\\') {
        if (position == size - 1) {
          failure = "a regular expression group ends in a backslash";
          break;
        }
        const unsigned char escaped = next();
        if (!is_ascii(escaped)) {
          failure = "a regular expression group holds a non-ASCII character";
          break;
        }
        // The regex library's own parse of a back-reference number overflows on long ones, and
        // no scope entry needs one.
        if (escaped >= '1' && escaped <= '9') {
          failure = "a regular expression group holds a back-reference";
          break;
        }
        position = next_;
        continue;
      }
      if (c == ')') {
        if (--depth == 0) {
          position = next_;
          break;
        }
      } else if (c == '(') {
        ++depth;
        // The check below reads one more byte, so an opening parenthesis at the end of the input
        // must stop here.
        if (position == size - 1) {
          failure = "a regular expression group is not closed";
          break;
        }
        // Only peeks: the "?" is read again by the next pass. An inner capture would break the one
        // capture per group that generate_regexp writes.
        const std::size_t temporary = next_;
        if (next() != '?') {
          failure = "a nested regular expression group must be non-capturing";
          break;
        }
        next_ = temporary;
      }
      position = next_;
    }
    if (failure == nullptr && depth != 0) failure = "a regular expression group is not closed";
    // Without a failure, position is just past the closing parenthesis, so the subtraction cannot
    // wrap; "()" gives 0.
    if (failure == nullptr && position - start - 1 == 0) failure = "a regular expression group is empty";
    // When lenient, only the "(" becomes an invalid character, and the text after it is tokenized
    // as usual.
    if (failure != nullptr) return error(start, index_, failure);
    add(TokenType::Regexp, position, start, position - start - 1);
    return true;
  }

  std::string_view input_;
  Policy policy_;
  std::vector<Token> tokens_;
  std::size_t index_ = 0;
  std::size_t next_ = 0;
  std::string error_;
};

}  // namespace

std::expected<std::vector<Token>, std::string> tokenize(std::string_view input, Policy policy) {
  return Tokenizer(input, policy).run();
}

}  // namespace mirevo::http::pattern
