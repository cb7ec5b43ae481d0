/*
 * Matches byte strings by following all live states at once, so the work per input byte is bounded
 * by the number of states and nothing backtracks. Builders append to one vector and link states by
 * index, and set_start must then name the first state of the finished chain. For each byte,
 * matching keeps the states that accept it and lets add_closure expand their successors. Its
 * working sets are local, so a match leaves the automaton unchanged.
 */
#pragma once

// A URL pattern's automaton: what matches a component without regular expression groups.
// Shared by the url_pattern_* files behind http/url_pattern.hpp.

#include <functional>
#include <string_view>
#include <vector>

#include "http/url_pattern_parts.hpp"

namespace mirevo::http::pattern {

// A Thompson automaton over bytes, built back to front: every builder takes the state that
// follows it and returns its own first state.
class Automaton {
 public:
  // Split takes no byte and is resolved by add_closure. Match takes none either, so one reached
  // early drops out at the next byte and only whole inputs match.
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
    // The split must exist before the atom that loops back to it, so its branch into the atom is
    // filled in afterwards.
    const int loop = add(Kind::Split, 0, -1, next);
    const int start = atom(loop);
    at(loop).out = start;
    return start;
  }
  int star(const std::function<int(int)>& atom, int next) {
    const int loop = add(Kind::Split, 0, -1, next);
    // The right side of an assignment is evaluated first (C++17), so at() takes its reference
    // after the atom has grown the vector; a reference taken earlier could dangle.
    at(loop).out = atom(loop);
    return loop;
  }
  int optional(const std::function<int(int)>& atom, int next) { return add(Kind::Split, 0, atom(next), next); }

  void set_start(int start) { start_ = start; }

  [[nodiscard]] bool matches(std::string_view input) const {
    std::vector<int> current;
    std::vector<int> following;
    // A state is in the set being built when its entry equals the current generation, so raising
    // the generation empties the marks without touching the vector.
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
      // The mark also ends cycles of Split states, which arise when a repeated atom can match
      // nothing; a negative index is a missing successor.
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

// The automaton for `parts`, none of which is a regular expression group.
[[nodiscard]] Automaton build_automaton(const std::vector<Part>& parts, const Options& options);

}  // namespace mirevo::http::pattern
