/*
 * Turns the parsed parts of a pattern component into a nondeterministic automaton. States are
 * added from the back: the match state comes first, and each part is then wired to what follows
 * it, which `next` identifies. Optional and repeated parts are built by passing the automaton a
 * function that adds the atom in front of a given state.
 */
#include "http/url_pattern_automaton.hpp"

namespace mirevo::http::pattern {

Automaton build_automaton(const std::vector<Part>& parts, const Options& options) {
  Automaton nfa;
  using Kind = Automaton::Kind;
  // A part that is not a full wildcard is built as a segment wildcard here, so regular expression
  // parts must not be passed in.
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
    // With prefix `/`, an empty suffix and OneOrMore, `/a/b` takes `/`, then `a`, then one round
    // of `/` and `b`.
    auto repeated = [&](int n) {
      auto again = [&](int m) { return nfa.literal(part.suffix, nfa.literal(part.prefix, atom(m))); };
      return nfa.literal(part.prefix, atom(nfa.star(again, nfa.literal(part.suffix, n))));
    };
    switch (part.modifier) {
      case Modifier::None: next = once(next); break;
      case Modifier::Optional: next = nfa.optional(once, next); break;
      case Modifier::OneOrMore: next = repeated(next); break;
      // Zero repeats skip the prefix and suffix as well, so the whole group is made optional.
      case Modifier::ZeroOrMore: next = nfa.optional(repeated, next); break;
    }
  }
  nfa.set_start(next);
  return nfa;
}

}  // namespace mirevo::http::pattern
