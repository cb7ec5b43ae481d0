/*
 * Builds the texts that bridge errors are made of, and gives handlers one way to read JSON
 * arguments. Page-given strings are shortened by echoed before they go into a message.
 */
#include "bridge/command.hpp"

namespace mirevo::bridge {

const Json& Call::json_args() const {
  // Static because a reference is returned: it outlives the call, while the other branch is valid
  // only as long as the Call itself.
  static const Json kEmpty = Json::object();
  if (const auto* json = std::get_if<Json>(&args)) return *json;
  return kEmpty;
}

std::string echoed(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return std::string(text);
  // The text is longer than the limit here, so text[cut] exists. With limit 120 and a two-byte
  // character at bytes 119 and 120, cut steps back to 119 and the whole character is left out.
  std::size_t cut = limit;
  // Back off continuation bytes so a character is never split.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return std::string(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes)";
}

std::string invalid_args(std::string_view command, std::string_view argument, std::string_view cause) {
  return "invalid args `" + echoed(argument) + "` for command `" + echoed(command) + "`: " + std::string(cause);
}

namespace detail {

std::string json_kind(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "boolean `" + value.dump() + "`";
    // By default dump throws on bad UTF-8, so replacement is asked for here.
    case Json::value_t::string: return "string " + echoed(value.dump(-1, ' ', false, Json::error_handler_t::replace));
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "integer `" + value.dump() + "`";
    case Json::value_t::number_float: return "floating point `" + value.dump() + "`";
    case Json::value_t::array: return "sequence";
    case Json::value_t::object: return "map";
    default: return "value";
  }
}

}  // namespace detail
}  // namespace mirevo::bridge
