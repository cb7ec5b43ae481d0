#include "bridge/command.hpp"

namespace mirevo::bridge {

const Json& Call::json_args() const {
  static const Json kEmpty = Json::object();
  if (const auto* json = std::get_if<Json>(&args)) return *json;
  return kEmpty;
}

std::string invalid_args(std::string_view command, std::string_view argument, std::string_view cause) {
  return "invalid args `" + std::string(argument) + "` for command `" + std::string(command) + "`: " + std::string(cause);
}

namespace detail {

std::string json_kind(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "boolean `" + value.dump() + "`";
    case Json::value_t::string: return "string " + value.dump();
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
