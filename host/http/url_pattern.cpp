#include "http/url_pattern.hpp"

#include "http/text.hpp"
#include "protocol/percent_decode.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <functional>
#include <regex>
#include <utility>
#include <vector>

namespace mirevo::http {
namespace {

// ---- tokenizer ------------------------------------------------------------------------

enum class TokenType { Open, Close, Regexp, Name, Char, EscapedChar, OtherModifier, Asterisk, End, InvalidChar };

struct Token {
  TokenType type;
  std::size_t index;  // where the token starts in the input
  std::string value;
};

enum class Policy { Strict, Lenient };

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
    while (index_ < size) {
      next_ = index_;
      const unsigned char c = next();
      if (c == '*') {
        add(TokenType::Asterisk, next_, index_);
      } else if (c == '+' || c == '?') {
        add(TokenType::OtherModifier, next_, index_);
      } else if (c == '\\') {
        if (index_ == size - 1) {
          if (!error(next_, index_, "a trailing backslash escapes nothing")) return std::unexpected(error_);
          continue;
        }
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
      if (position == start && c == '?') {
        failure = "a regular expression group starts with \"?\"";
        break;
      }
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
        if (position == size - 1) {
          failure = "a regular expression group is not closed";
          break;
        }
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
    if (failure == nullptr && position - start - 1 == 0) failure = "a regular expression group is empty";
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

// ---- pattern parts ----------------------------------------------------------------------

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

std::string escape_regexp(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (std::string_view(".+*?^${}()[]|/\\").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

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

class PatternParser {
 public:
  PatternParser(std::vector<Token> tokens, const Options& options, Encode encode)
      : tokens_(std::move(tokens)),
        options_(options),
        encode_(std::move(encode)),
        segment_wildcard_(segment_wildcard_regexp(options)) {}

  std::expected<std::vector<Part>, std::string> run() {
    while (index_ < tokens_.size()) {
      const Token* char_token = consume(TokenType::Char);
      const Token* name_token = consume(TokenType::Name);
      const Token* wildcard = consume_regexp_or_wildcard(name_token);
      if (name_token != nullptr || wildcard != nullptr) {
        std::string prefix = char_token != nullptr ? char_token->value : "";
        if (!prefix.empty() && !(options_.prefix && prefix == std::string(1, *options_.prefix))) {
          pending_ += prefix;
          prefix.clear();
        }
        if (!flush_pending()) return std::unexpected(error_);
        if (!add_part(prefix, name_token, wildcard, "", consume_modifier())) return std::unexpected(error_);
        continue;
      }
      const Token* fixed = char_token != nullptr ? char_token : consume(TokenType::EscapedChar);
      if (fixed != nullptr) {
        pending_ += fixed->value;
        continue;
      }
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
    if (name_token == nullptr && wildcard == nullptr && modifier == Modifier::None) {
      pending_ += prefix;
      return true;
    }
    if (!flush_pending()) return false;
    if (name_token == nullptr && wildcard == nullptr) {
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
      result += single ? "(" + value + ")" + modifier : "((?:" + value + ")" + modifier + ")";
      continue;
    }
    const std::string prefix = escape_regexp(part.prefix);
    const std::string suffix = escape_regexp(part.suffix);
    if (single) {
      result += "(?:" + prefix + "(" + value + ")" + suffix + ")" + modifier;
      continue;
    }
    result += "(?:" + prefix + "((?:" + value + ")(?:" + suffix + prefix + "(?:" + value + "))*)" + suffix + ")";
    if (part.modifier == Modifier::ZeroOrMore) result += "?";
  }
  return result + "$";
}

// ---- the automaton ----------------------------------------------------------------------

// A Thompson automaton over bytes, built back to front: every builder takes the state that
// follows it and returns its own first state.
class Automaton {
 public:
  enum class Kind { Byte, NotByte, AnyByte, AnyButNewline, Split, Match };
  struct State {
    Kind kind;
    unsigned char byte = 0;
    int out = -1;
    int out1 = -1;
  };

  int add(Kind kind, unsigned char byte = 0, int out = -1, int out1 = -1) {
    states_.push_back(State{kind, byte, out, out1});
    return static_cast<int>(states_.size()) - 1;
  }
  State& at(int index) { return states_[static_cast<std::size_t>(index)]; }

  int literal(std::string_view text, int next) {
    for (auto it = text.rbegin(); it != text.rend(); ++it) next = add(Kind::Byte, static_cast<unsigned char>(*it), next);
    return next;
  }

  // One or more of `atom`.
  int plus(const std::function<int(int)>& atom, int next) {
    const int loop = add(Kind::Split, 0, -1, next);
    const int start = atom(loop);
    at(loop).out = start;
    return start;
  }
  int star(const std::function<int(int)>& atom, int next) {
    const int loop = add(Kind::Split, 0, -1, next);
    at(loop).out = atom(loop);
    return loop;
  }
  int optional(const std::function<int(int)>& atom, int next) { return add(Kind::Split, 0, atom(next), next); }

  void set_start(int start) { start_ = start; }

  [[nodiscard]] bool matches(std::string_view input) const {
    std::vector<int> current;
    std::vector<int> following;
    std::vector<std::size_t> seen(states_.size(), 0);
    std::size_t generation = 1;
    add_closure(start_, current, seen, generation);
    for (char raw : input) {
      const auto c = static_cast<unsigned char>(raw);
      ++generation;
      following.clear();
      for (int index : current) {
        const State& state = states_[static_cast<std::size_t>(index)];
        bool takes = false;
        switch (state.kind) {
          case Kind::Byte: takes = c == state.byte; break;
          case Kind::NotByte: takes = c != state.byte; break;
          case Kind::AnyByte: takes = true; break;
          case Kind::AnyButNewline: takes = c != '\n' && c != '\r'; break;
          default: break;
        }
        if (takes) add_closure(state.out, following, seen, generation);
      }
      current.swap(following);
      if (current.empty()) return false;
    }
    return std::any_of(current.begin(), current.end(),
                       [&](int index) { return states_[static_cast<std::size_t>(index)].kind == Kind::Match; });
  }

 private:
  void add_closure(int first, std::vector<int>& set, std::vector<std::size_t>& seen, std::size_t generation) const {
    std::vector<int> stack{first};
    while (!stack.empty()) {
      const int index = stack.back();
      stack.pop_back();
      if (index < 0 || seen[static_cast<std::size_t>(index)] == generation) continue;
      seen[static_cast<std::size_t>(index)] = generation;
      const State& state = states_[static_cast<std::size_t>(index)];
      if (state.kind == Kind::Split) {
        stack.push_back(state.out1);
        stack.push_back(state.out);
      } else {
        set.push_back(index);
      }
    }
  }

  std::vector<State> states_;
  int start_ = -1;
};

Automaton build_automaton(const std::vector<Part>& parts, const Options& options) {
  Automaton nfa;
  using Kind = Automaton::Kind;
  auto value = [&](const Part& part) -> std::function<int(int)> {
    if (part.type == PartType::FullWildcard) {
      return [&nfa](int next) {
        return nfa.star([&nfa](int n) { return nfa.add(Kind::AnyButNewline, 0, n); }, next);
      };
    }
    // A segment wildcard is one or more bytes other than the delimiter.
    const std::optional<char> delimiter = options.delimiter;
    return [&nfa, delimiter](int next) {
      return nfa.plus(
          [&nfa, delimiter](int n) {
            return delimiter ? nfa.add(Kind::NotByte, static_cast<unsigned char>(*delimiter), n)
                             : nfa.add(Kind::AnyByte, 0, n);
          },
          next);
    };
  };
  auto apply = [&](Modifier modifier, const std::function<int(int)>& atom, int next) {
    switch (modifier) {
      case Modifier::Optional: return nfa.optional(atom, next);
      case Modifier::ZeroOrMore: return nfa.star(atom, next);
      case Modifier::OneOrMore: return nfa.plus(atom, next);
      case Modifier::None: break;
    }
    return atom(next);
  };

  int next = nfa.add(Kind::Match);
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    const Part& part = *it;
    if (part.type == PartType::FixedText) {
      next = apply(part.modifier, [&](int n) { return nfa.literal(part.value, n); }, next);
      continue;
    }
    const auto atom = value(part);
    if (part.prefix.empty() && part.suffix.empty()) {
      next = apply(part.modifier, atom, next);
      continue;
    }
    // prefix value suffix, or for repeats: prefix value (suffix prefix value)* suffix
    auto once = [&](int n) { return nfa.literal(part.prefix, atom(nfa.literal(part.suffix, n))); };
    auto repeated = [&](int n) {
      auto again = [&](int m) { return nfa.literal(part.suffix, nfa.literal(part.prefix, atom(m))); };
      return nfa.literal(part.prefix, atom(nfa.star(again, nfa.literal(part.suffix, n))));
    };
    switch (part.modifier) {
      case Modifier::None: next = once(next); break;
      case Modifier::Optional: next = nfa.optional(once, next); break;
      case Modifier::OneOrMore: next = repeated(next); break;
      case Modifier::ZeroOrMore: next = nfa.optional(repeated, next); break;
    }
  }
  nfa.set_start(next);
  return nfa;
}

// ---- components -------------------------------------------------------------------------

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

std::expected<Component, std::string> compile_component(std::string_view input, const Encode& encode,
                                                        const Options& options) {
  auto tokens = Tokenizer(input, Policy::Strict).run();
  if (!tokens) return std::unexpected(tokens.error());
  auto parts = PatternParser(std::move(*tokens), options, encode).run();
  if (!parts) return std::unexpected(parts.error());
  Component component;
  const bool has_regexp = std::any_of(parts->begin(), parts->end(), [](const Part& p) { return p.type == PartType::Regexp; });
  if (!has_regexp) {
    component.automaton = build_automaton(*parts, options);
    return component;
  }
  try {
    component.regex.emplace(generate_regexp(*parts, options), std::regex::ECMAScript);
  } catch (const std::regex_error& e) {
    return std::unexpected("invalid regular expression in \"" + std::string(input) + "\": " + e.what());
  }
  return component;
}

// ---- canonicalising the fixed text of a pattern -------------------------------------------

bool in_c0_control_set(unsigned char c) { return c < 0x20 || c > 0x7E; }
bool in_fragment_set(unsigned char c) {
  return in_c0_control_set(c) || std::string_view(" \"<>`").find(static_cast<char>(c)) != std::string_view::npos;
}
bool in_query_set(unsigned char c) {
  return in_c0_control_set(c) || std::string_view(" \"#<>").find(static_cast<char>(c)) != std::string_view::npos;
}
bool in_path_set(unsigned char c) {
  return in_query_set(c) || std::string_view("?^`{}").find(static_cast<char>(c)) != std::string_view::npos;
}
bool in_userinfo_set(unsigned char c) {
  return in_path_set(c) || std::string_view("/:;=@[\\]|").find(static_cast<char>(c)) != std::string_view::npos;
}

template <typename InSet>
std::string percent_encode(std::string_view text, InSet in_set) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char raw : text) {
    const auto c = static_cast<unsigned char>(raw);
    if (in_set(c)) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      out += raw;
    }
  }
  return out;
}

std::expected<std::string, std::string> canonical_protocol(std::string_view value) {
  if (value.empty()) return std::string();
  const bool valid = std::isalpha(static_cast<unsigned char>(value[0])) &&
                     std::all_of(value.begin(), value.end(), [](char c) {
                       return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
                     });
  if (!valid) return std::unexpected("invalid protocol \"" + std::string(value) + "\"");
  return ascii_lower(value);
}

std::expected<std::string, std::string> canonical_userinfo(std::string_view value) {
  return percent_encode(value, in_userinfo_set);
}


// Host names are compared as ASCII; a pattern with an international name must give it in
// its ASCII (punycode) form.
std::expected<std::string, std::string> canonical_hostname(std::string_view value) {
  if (value.empty()) return std::string();
  const std::string decoded = percent_decode_bytes(value);
  for (char raw : decoded) {
    const auto c = static_cast<unsigned char>(raw);
    if (c >= 0x80) return std::unexpected("host name \"" + std::string(value) + "\" is not ASCII");
    if (c <= 0x20 || c == 0x7F || std::string_view("#%/:<>?@[\\]^|").find(raw) != std::string_view::npos) {
      return std::unexpected("invalid host name \"" + std::string(value) + "\"");
    }
  }
  return ascii_lower(decoded);
}

std::expected<std::string, std::string> canonical_ipv6(std::string_view value) {
  for (char c : value) {
    if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.' && c != '[' && c != ']') {
      return std::unexpected("invalid IPv6 host name \"" + std::string(value) + "\"");
    }
  }
  return ascii_lower(value);
}

std::expected<std::string, std::string> canonical_port(std::string_view value) {
  if (value.empty()) return std::string();
  if (!std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::unexpected("invalid port \"" + std::string(value) + "\"");
  }
  const std::size_t first = value.find_first_not_of('0');
  const std::string digits = first == std::string_view::npos ? "0" : std::string(value.substr(first));
  if (digits.size() > 5 || std::stoul(digits) > 65535) return std::unexpected("invalid port \"" + std::string(value) + "\"");
  return digits;
}

std::expected<std::string, std::string> canonical_pathname(std::string_view value) {
  return percent_encode(value, in_path_set);
}
std::expected<std::string, std::string> canonical_opaque_pathname(std::string_view value) {
  return percent_encode(value, in_c0_control_set);
}
std::expected<std::string, std::string> canonical_search(std::string_view value) {
  return percent_encode(value, in_query_set);
}
std::expected<std::string, std::string> canonical_hash(std::string_view value) {
  return percent_encode(value, in_fragment_set);
}

struct SpecialScheme {
  std::string_view scheme;
  std::string_view port;
};
constexpr std::array<SpecialScheme, 6> kSpecialSchemes{{
    {"ftp", "21"}, {"file", ""}, {"http", "80"}, {"https", "443"}, {"ws", "80"}, {"wss", "443"}}};

bool matches_special_scheme(const Component& protocol) {
  return std::any_of(kSpecialSchemes.begin(), kSpecialSchemes.end(),
                     [&](const SpecialScheme& s) { return protocol.matches(s.scheme); });
}

bool is_ipv6_pattern(std::string_view hostname) {
  return hostname.starts_with("[") || hostname.starts_with("{[") || hostname.starts_with("\\[");
}

// ---- constructor strings -------------------------------------------------------------------

enum class State { Init, Protocol, Authority, Username, Password, Hostname, Port, Pathname, Search, Hash, Done };

class ConstructorStringParser {
 public:
  ConstructorStringParser(std::string_view input, std::vector<Token> tokens) : input_(input), tokens_(std::move(tokens)) {}

  std::expected<UrlPatternInit, std::string> run() {
    while (index_ < tokens_.size()) {
      increment_ = 1;
      if (tokens_[index_].type == TokenType::End) {
        if (state_ == State::Init) {
          rewind();
          if (is_hash_prefix()) change_state(State::Hash, 1);
          else if (is_search_prefix()) change_state(State::Search, 1);
          else change_state(State::Pathname, 0);
          index_ += increment_;
          continue;
        }
        if (state_ == State::Authority) {
          rewind_and_set(State::Hostname);
          index_ += increment_;
          continue;
        }
        change_state(State::Done, 0);
        break;
      }
      if (group_depth_ > 0) {
        if (tokens_[index_].type == TokenType::Close) {
          --group_depth_;
        } else {
          index_ += increment_;
          continue;
        }
      }
      if (tokens_[index_].type == TokenType::Open) {
        ++group_depth_;
        index_ += increment_;
        continue;
      }
      if (!step()) return std::unexpected(error_);
      index_ += increment_;
    }
    if (result_.hostname && !result_.port) result_.port = "";
    return result_;
  }

 private:
  bool step() {
    switch (state_) {
      case State::Init:
        if (is_char(index_, ':')) rewind_and_set(State::Protocol);
        break;
      case State::Protocol:
        if (is_char(index_, ':')) {
          if (!compute_special_scheme()) return false;
          State next = State::Pathname;
          std::size_t skip = 1;
          if (is_char(index_ + 1, '/') && is_char(index_ + 2, '/')) {
            next = State::Authority;
            skip = 3;
          } else if (special_scheme_) {
            next = State::Authority;
          }
          change_state(next, skip);
        }
        break;
      case State::Authority:
        if (is_char(index_, '@')) rewind_and_set(State::Username);
        else if (is_char(index_, '/') || is_search_prefix() || is_hash_prefix()) rewind_and_set(State::Hostname);
        break;
      case State::Username:
        if (is_char(index_, ':')) change_state(State::Password, 1);
        else if (is_char(index_, '@')) change_state(State::Hostname, 1);
        break;
      case State::Password:
        if (is_char(index_, '@')) change_state(State::Hostname, 1);
        break;
      case State::Hostname:
        if (is_char(index_, '[')) ++ipv6_depth_;
        else if (is_char(index_, ']')) --ipv6_depth_;
        else if (is_char(index_, ':') && ipv6_depth_ == 0) change_state(State::Port, 1);
        else if (is_char(index_, '/')) change_state(State::Pathname, 0);
        else if (is_search_prefix()) change_state(State::Search, 1);
        else if (is_hash_prefix()) change_state(State::Hash, 1);
        break;
      case State::Port:
        if (is_char(index_, '/')) change_state(State::Pathname, 0);
        else if (is_search_prefix()) change_state(State::Search, 1);
        else if (is_hash_prefix()) change_state(State::Hash, 1);
        break;
      case State::Pathname:
        if (is_search_prefix()) change_state(State::Search, 1);
        else if (is_hash_prefix()) change_state(State::Hash, 1);
        break;
      case State::Search:
        if (is_hash_prefix()) change_state(State::Hash, 1);
        break;
      case State::Hash:
      case State::Done: break;
    }
    return true;
  }

  const Token& safe_token(std::size_t index) const { return index < tokens_.size() ? tokens_[index] : tokens_.back(); }

  // A character that is not part of a pattern construct.
  bool is_char(std::size_t index, char value) const {
    const Token& token = safe_token(index);
    if (token.value != std::string(1, value)) return false;
    return token.type == TokenType::Char || token.type == TokenType::EscapedChar || token.type == TokenType::InvalidChar;
  }

  bool is_hash_prefix() const { return is_char(index_, '#'); }

  bool is_search_prefix() const {
    if (is_char(index_, '?')) return true;
    if (tokens_[index_].value != "?") return false;
    if (index_ == 0) return true;
    const TokenType previous = safe_token(index_ - 1).type;
    return previous != TokenType::Name && previous != TokenType::Regexp && previous != TokenType::Close &&
           previous != TokenType::Asterisk;
  }

  std::string component_string() const {
    const std::size_t start = safe_token(component_start_).index;
    const std::size_t end = tokens_[index_].index;
    return std::string(input_.substr(start, end - start));
  }

  bool compute_special_scheme() {
    auto protocol = compile_component(component_string(), canonical_protocol, kDefaultOptions);
    if (!protocol) {
      error_ = protocol.error();
      return false;
    }
    special_scheme_ = matches_special_scheme(*protocol);
    return true;
  }

  std::optional<std::string>* field(State state) {
    switch (state) {
      case State::Protocol: return &result_.protocol;
      case State::Username: return &result_.username;
      case State::Password: return &result_.password;
      case State::Hostname: return &result_.hostname;
      case State::Port: return &result_.port;
      case State::Pathname: return &result_.pathname;
      case State::Search: return &result_.search;
      case State::Hash: return &result_.hash;
      default: return nullptr;
    }
  }

  static bool one_of(State state, std::initializer_list<State> states) {
    return std::find(states.begin(), states.end(), state) != states.end();
  }

  void change_state(State next, std::size_t skip) {
    if (auto* slot = field(state_)) *slot = component_string();
    if (state_ != State::Init && next != State::Done) {
      using enum State;
      if (one_of(state_, {Protocol, Authority, Username, Password}) && one_of(next, {Port, Pathname, Search, Hash}) &&
          !result_.hostname) {
        result_.hostname = "";
      }
      if (one_of(state_, {Protocol, Authority, Username, Password, Hostname, Port}) && one_of(next, {Search, Hash}) &&
          !result_.pathname) {
        result_.pathname = special_scheme_ ? "/" : "";
      }
      if (one_of(state_, {Protocol, Authority, Username, Password, Hostname, Port, Pathname}) && next == Hash &&
          !result_.search) {
        result_.search = "";
      }
    }
    state_ = next;
    index_ += skip;
    component_start_ = index_;
    increment_ = 0;
  }

  void rewind() {
    index_ = component_start_;
    increment_ = 0;
  }
  void rewind_and_set(State state) {
    rewind();
    state_ = state;
  }

  std::string_view input_;
  std::vector<Token> tokens_;
  UrlPatternInit result_;
  std::size_t component_start_ = 0;
  std::size_t index_ = 0;
  std::size_t increment_ = 1;
  int group_depth_ = 0;
  int ipv6_depth_ = 0;
  bool special_scheme_ = false;
  State state_ = State::Init;
  std::string error_;
};

}  // namespace

std::expected<UrlPatternInit, std::string> parse_constructor_string(std::string_view input) {
  auto tokens = Tokenizer(input, Policy::Lenient).run();
  if (!tokens) return std::unexpected(tokens.error());
  return ConstructorStringParser(input, std::move(*tokens)).run();
}

struct UrlPattern::Compiled {
  Component protocol;
  Component username;
  Component password;
  Component hostname;
  Component port;
  Component pathname;
  Component search;
  Component hash;
};

std::expected<UrlPattern, std::string> UrlPattern::compile(const UrlPatternInit& init) {
  auto text = [](const std::optional<std::string>& value) { return value.value_or("*"); };
  std::string protocol = text(init.protocol);
  if (protocol.ends_with(':')) protocol.pop_back();
  std::string port = text(init.port);
  for (const auto& special : kSpecialSchemes) {
    if (protocol == special.scheme && port == special.port) port.clear();
  }
  std::string search = text(init.search);
  if (search.starts_with('?')) search.erase(0, 1);
  std::string hash = text(init.hash);
  if (hash.starts_with('#')) hash.erase(0, 1);
  const std::string hostname = text(init.hostname);

  std::string error;
  auto take = [&error](std::expected<Component, std::string> compiled) {
    if (!compiled) {
      if (error.empty()) error = compiled.error();
      return Component{};
    }
    return std::move(*compiled);
  };
  Compiled c;
  c.protocol = take(compile_component(protocol, canonical_protocol, kDefaultOptions));
  if (!error.empty()) return std::unexpected(error);
  c.username = take(compile_component(text(init.username), canonical_userinfo, kDefaultOptions));
  c.password = take(compile_component(text(init.password), canonical_userinfo, kDefaultOptions));
  c.hostname = take(is_ipv6_pattern(hostname) ? compile_component(hostname, canonical_ipv6, kHostnameOptions)
                                              : compile_component(hostname, canonical_hostname, kHostnameOptions));
  c.port = take(compile_component(port, canonical_port, kDefaultOptions));
  c.pathname = take(matches_special_scheme(c.protocol)
                        ? compile_component(text(init.pathname), canonical_pathname, kPathnameOptions)
                        : compile_component(text(init.pathname), canonical_opaque_pathname, kDefaultOptions));
  c.search = take(compile_component(search, canonical_search, kDefaultOptions));
  c.hash = take(compile_component(hash, canonical_hash, kDefaultOptions));
  if (!error.empty()) return std::unexpected(error);
  return UrlPattern(std::make_shared<const Compiled>(std::move(c)));
}

bool UrlPattern::matches(const UrlComponents& url) const {
  const Compiled& c = *compiled_;
  return c.protocol.matches(url.protocol) && c.username.matches(url.username) && c.password.matches(url.password) &&
         c.hostname.matches(url.hostname) && c.port.matches(url.port) && c.pathname.matches(url.pathname) &&
         c.search.matches(url.search) && c.hash.matches(url.hash);
}

}  // namespace mirevo::http
