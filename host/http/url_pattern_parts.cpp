/*
 * Parses the tokens of one component into parts, and writes parts out as an ECMAScript regular
 * expression. The parser gathers plain characters in pending_ and turns each run into one fixed
 * part when a group or the end follows. A failing step leaves its reason in error_ and returns
 * false, which run passes on as the error. generate_regexp needs the same options the parts were
 * parsed with, since a segment wildcard part stores no expression of its own.
 */
#include "http/url_pattern_parts.hpp"

#include <utility>

namespace mirevo::http::pattern {
namespace {

std::string escape_regexp(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (std::string_view(".+*?^${}()[]|/\\").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

// A "/" delimiter gives "[^\/]+?". Without a delimiter the class is "[^]", which in ECMAScript
// syntax is any character.
std::string segment_wildcard_regexp(const Options& options) {
  return "[^" + (options.delimiter ? escape_regexp(std::string(1, *options.delimiter)) : std::string()) + "]+?";
}

const char* modifier_text(Modifier modifier) {
  switch (modifier) {
    case Modifier::Optional: return "?";
    case Modifier::ZeroOrMore: return "*";
    case Modifier::OneOrMore: return "+";
    case Modifier::None: break;
  }
  return "";
}

// Good for one run, which moves parts_ out. The token pointers that consume returns stay valid
// because tokens_ does not change after construction.
class PatternParser {
 public:
  PatternParser(std::vector<Token> tokens, const Options& options, Encode encode)
      : tokens_(std::move(tokens)),
        options_(options),
        encode_(std::move(encode)),
        segment_wildcard_(segment_wildcard_regexp(options)) {}

  // For a path "/books/:id", the characters up to "s" gather in pending_; the second "/" is
  // followed by a name and stays with it as prefix. The result is the fixed text "/books" and a
  // group "id" with prefix "/".
  std::expected<std::vector<Part>, std::string> run() {
    while (index_ < tokens_.size()) {
      // The character is taken before it is known whether a group follows; if none does, it is
      // used as fixed text further down.
      const Token* char_token = consume(TokenType::Char);
      const Token* name_token = consume(TokenType::Name);
      const Token* wildcard = consume_regexp_or_wildcard(name_token);
      if (name_token != nullptr || wildcard != nullptr) {
        std::string prefix = char_token != nullptr ? char_token->value : "";
        // A character other than the option's prefix belongs to the text before the group, so it
        // must join pending_ before the flush.
        if (!prefix.empty() && !(options_.prefix && prefix == std::string(1, *options_.prefix))) {
          pending_ += prefix;
          prefix.clear();
        }
        if (!flush_pending()) return std::unexpected(error_);
        if (!add_part(prefix, name_token, wildcard, "", consume_modifier())) return std::unexpected(error_);
        continue;
      }
      // An escaped character is only ever fixed text here, so an escaped "/" does not become a
      // group's prefix.
      const Token* fixed = char_token != nullptr ? char_token : consume(TokenType::EscapedChar);
      if (fixed != nullptr) {
        pending_ += fixed->value;
        continue;
      }
      // Inside braces the text around the group is kept as prefix and suffix whatever its
      // characters, and a modifier after the brace covers it all.
      if (consume(TokenType::Open) != nullptr) {
        std::string prefix = consume_text();
        const Token* group_name = consume(TokenType::Name);
        const Token* group_wildcard = consume_regexp_or_wildcard(group_name);
        std::string suffix = consume_text();
        if (consume(TokenType::Close) == nullptr) return std::unexpected(unexpected_token("\"}\""));
        if (!add_part(prefix, group_name, group_wildcard, suffix, consume_modifier())) return std::unexpected(error_);
        continue;
      }
      if (!flush_pending()) return std::unexpected(error_);
      // A token that fits nowhere, such as a stray "}" or a leading "?", ends up here as an error.
      if (consume(TokenType::End) == nullptr) return std::unexpected(unexpected_token("the end of the pattern"));
    }
    return std::move(parts_);
  }

 private:
  const Token* consume(TokenType type) {
    if (index_ >= tokens_.size() || tokens_[index_].type != type) return nullptr;
    return &tokens_[index_++];
  }

  const Token* consume_modifier() {
    const Token* token = consume(TokenType::OtherModifier);
    return token != nullptr ? token : consume(TokenType::Asterisk);
  }

  const Token* consume_regexp_or_wildcard(const Token* name_token) {
    const Token* token = consume(TokenType::Regexp);
    // After a name an asterisk is left for consume_modifier, so ":a*" is a repeated group, while
    // "**" is a wildcard with a modifier.
    if (name_token == nullptr && token == nullptr) token = consume(TokenType::Asterisk);
    return token;
  }

  std::string consume_text() {
    std::string text;
    for (;;) {
      const Token* token = consume(TokenType::Char);
      if (token == nullptr) token = consume(TokenType::EscapedChar);
      if (token == nullptr) return text;
      text += token->value;
    }
  }

  std::string unexpected_token(const char* wanted) const {
    // index_ may stand past the last token, so the position is capped at the End token.
    const std::size_t at = std::min(index_, tokens_.size() - 1);
    return "expected " + std::string(wanted) + " at index " + std::to_string(tokens_[at].index);
  }

  bool encode(std::string_view text, std::string& out) {
    auto encoded = encode_(text);
    if (!encoded) {
      error_ = encoded.error();
      return false;
    }
    out = std::move(*encoded);
    return true;
  }

  // Character tokens hold one byte each; encoding the whole run at once lets the encoder see a
  // sequence such as "%41" together.
  bool flush_pending() {
    if (pending_.empty()) return true;
    Part part{PartType::FixedText, {}, Modifier::None, {}, {}, {}};
    const std::string pending = std::exchange(pending_, std::string());
    if (!encode(pending, part.value)) return false;
    parts_.push_back(std::move(part));
    return true;
  }

  bool add_part(const std::string& prefix, const Token* name_token, const Token* wildcard, const std::string& suffix,
                const Token* modifier_token) {
    Modifier modifier = Modifier::None;
    if (modifier_token != nullptr) {
      if (modifier_token->value == "?") modifier = Modifier::Optional;
      else if (modifier_token->value == "*") modifier = Modifier::ZeroOrMore;
      else modifier = Modifier::OneOrMore;
    }
    // Braces without a group or modifier only enclose text, so "a{b}c" becomes the single fixed
    // part "abc".
    if (name_token == nullptr && wildcard == nullptr && modifier == Modifier::None) {
      pending_ += prefix;
      return true;
    }
    // Earlier text has to become a part first, or the parts would end up out of order.
    if (!flush_pending()) return false;
    if (name_token == nullptr && wildcard == nullptr) {
      // Empty braces with a modifier, as in "{}?", add no part.
      if (prefix.empty()) return true;
      Part part{PartType::FixedText, {}, modifier, {}, {}, {}};
      if (!encode(prefix, part.value)) return false;
      parts_.push_back(std::move(part));
      return true;
    }
    std::string regexp;
    if (wildcard == nullptr) regexp = segment_wildcard_;
    else if (wildcard->type == TokenType::Asterisk) regexp = ".*";
    else regexp = wildcard->value;
    PartType type = PartType::Regexp;
    // A group written as "(.*)" or with the segment wildcard's own expression becomes a wildcard
    // part, which lets compile_component use the automaton.
    if (regexp == segment_wildcard_) {
      type = PartType::SegmentWildcard;
      regexp.clear();
    } else if (regexp == ".*") {
      type = PartType::FullWildcard;
      regexp.clear();
    }
    std::string name;
    if (name_token != nullptr) name = name_token->value;
    else name = std::to_string(next_numeric_name_++);
    if (std::any_of(parts_.begin(), parts_.end(), [&](const Part& p) { return p.name == name; })) {
      error_ = "the group name \"" + name + "\" is used twice";
      return false;
    }
    Part part{type, std::move(regexp), modifier, std::move(name), {}, {}};
    if (!encode(prefix, part.prefix) || !encode(suffix, part.suffix)) return false;
    parts_.push_back(std::move(part));
    return true;
  }

  std::vector<Token> tokens_;
  Options options_;
  Encode encode_;
  std::string segment_wildcard_;
  std::vector<Part> parts_;
  std::string pending_;
  std::size_t index_ = 0;
  int next_numeric_name_ = 0;
  std::string error_;
};

}  // namespace

std::expected<std::vector<Part>, std::string> parse_parts(std::vector<Token> tokens, const Options& options, Encode encode) {
  return PatternParser(std::move(tokens), options, std::move(encode)).run();
}

std::string generate_regexp(const std::vector<Part>& parts, const Options& options) {
  std::string result = "^";
  for (const Part& part : parts) {
    const std::string modifier = modifier_text(part.modifier);
    if (part.type == PartType::FixedText) {
      if (part.modifier == Modifier::None) result += escape_regexp(part.value);
      else result += "(?:" + escape_regexp(part.value) + ")" + modifier;
      continue;
    }
    std::string value = part.value;
    if (part.type == PartType::SegmentWildcard) value = segment_wildcard_regexp(options);
    else if (part.type == PartType::FullWildcard) value = ".*";
    const bool single = part.modifier == Modifier::None || part.modifier == Modifier::Optional;
    if (part.prefix.empty() && part.suffix.empty()) {
      // A repeated value sits in an inner non-capturing group, so the capture holds the whole
      // repetition and not just its last round.
      result += single ? "(" + value + ")" + modifier : "((?:" + value + ")" + modifier + ")";
      continue;
    }
    const std::string prefix = escape_regexp(part.prefix);
    const std::string suffix = escape_regexp(part.suffix);
    if (single) {
      result += "(?:" + prefix + "(" + value + ")" + suffix + ")" + modifier;
      continue;
    }
    // Repetitions are joined by suffix and prefix inside the capture, while the outermost prefix
    // and suffix stay outside it. For "/:a+" the input "/x/y" captures "x/y".
    result += "(?:" + prefix + "((?:" + value + ")(?:" + suffix + prefix + "(?:" + value + "))*)" + suffix + ")";
    // The expression so far needs at least one round; making it optional allows none.
    if (part.modifier == Modifier::ZeroOrMore) result += "?";
  }
  return result + "$";
}

}  // namespace mirevo::http::pattern
