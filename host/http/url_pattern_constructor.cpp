// Constructor strings ("https://host/*"): split into component texts by the standard's
// state machine.

#include <cstdint>
#include <utility>
#include <vector>

#include "http/url_pattern.hpp"
#include "http/url_pattern_canonical.hpp"
#include "http/url_pattern_component.hpp"
#include "http/url_pattern_tokens.hpp"

namespace mirevo::http {
namespace {

using namespace pattern;

// Init and Authority are look-ahead states: the parser scans on until a delimiter shows which
// component the text is, then rewinds and reads it again.
enum class State { Init, Protocol, Authority, Username, Password, Hostname, Port, Pathname, Search, Hash, Done };

class ConstructorStringParser {
 public:
  ConstructorStringParser(std::string_view input, std::vector<Token> tokens) : input_(input), tokens_(std::move(tokens)) {}

  std::expected<UrlPatternInit, std::string> run() {
    while (index_ < tokens_.size()) {
      increment_ = 1;
      if (tokens_[index_].type == TokenType::End) {
        // No ":" delimiter was found, so there is no protocol; the first token decides whether the
        // text is a hash, a search or a path.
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
      // Text inside braces belongs to the current component, so a "/" or ":" there is not a
      // delimiter.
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
    // A host given without a port sets an empty port instead of leaving the field unset.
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
          // Must run before change_state, which moves component_start_ and with it the text that
          // component_string returns.
          if (!compute_special_scheme()) return false;
          State next = State::Pathname;
          std::size_t skip = 1;
          // Skips ":", "/" and "/" together. Without the slashes only a special scheme still has
          // an authority; for others the rest is the path.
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
        // In "[::1]:80" the colons between the brackets are passed over at depth 1, and the one
        // after "]" starts the port.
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

  // Looking past the end gives the final End token, whose empty value equals no character. This
  // needs a non-empty list, which tokenize ensures by appending End.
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
    // An unescaped "?" arrives as a modifier token. After a name, group or asterisk it is a
    // modifier, as in "/:id?"; elsewhere, as in "/a?b", it starts the search.
    if (tokens_[index_].value != "?") return false;
    if (index_ == 0) return true;
    const TokenType previous = safe_token(index_ - 1).type;
    return previous != TokenType::Name && previous != TokenType::Regexp && previous != TokenType::Close &&
           previous != TokenType::Asterisk;
  }

  // Token indexes are byte offsets into the input, so the slice keeps braces and backslashes for
  // the later compile.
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
  // Stores no text and keeps component_start_, so the same tokens are read again under the new
  // state.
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
  auto tokens = tokenize(input, Policy::Lenient);
  if (!tokens) return std::unexpected(tokens.error());
  return ConstructorStringParser(input, std::move(*tokens)).run();
}

}  // namespace mirevo::http
