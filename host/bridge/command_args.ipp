#pragma once
// Template bodies for command.hpp.

#include <cstdint>
#include <optional>
#include <type_traits>

namespace mirevo::bridge {
namespace detail {

[[nodiscard]] std::string json_kind(const Json& value);

template <typename T>
[[nodiscard]] std::string_view expected_kind() {
  if constexpr (std::is_same_v<T, bool>) return "a boolean";
  else if constexpr (std::is_same_v<T, std::string>) return "a string";
  else if constexpr (std::is_unsigned_v<T>) return "an unsigned integer";
  else if constexpr (std::is_integral_v<T>) return "an integer";
  else if constexpr (std::is_floating_point_v<T>) return "a number";
  else if constexpr (std::is_same_v<T, Json>) return "any JSON value";
  else return "an object";
}

template <typename T>
[[nodiscard]] bool fits(const Json& value) {
  if constexpr (std::is_same_v<T, bool>) return value.is_boolean();
  else if constexpr (std::is_same_v<T, std::string>) return value.is_string();
  else if constexpr (std::is_unsigned_v<T>) {
    // Parsed text stores non-negative integers as unsigned, built values as signed.
    if (value.is_number_integer() && !value.is_number_unsigned() && value.template get<std::int64_t>() < 0) return false;
    return value.is_number_integer() && value.template get<std::uint64_t>() <= std::numeric_limits<T>::max();
  } else if constexpr (std::is_integral_v<T>) {
    if (value.is_number_unsigned()) return value.template get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<T>::max());
    return value.is_number_integer() && value.template get<std::int64_t>() >= std::numeric_limits<T>::min() &&
           value.template get<std::int64_t>() <= std::numeric_limits<T>::max();
  } else if constexpr (std::is_floating_point_v<T>) return value.is_number();
  else if constexpr (std::is_same_v<T, Json>) return true;
  else return value.is_object();
}

template <typename T>
std::expected<T, std::string> read(const Json* object, std::string_view command, std::string_view name) {
  const Json* value = nullptr;
  if (object && object->is_object()) {
    auto it = object->find(name);
    if (it != object->end()) value = &*it;
  }
  if (value == nullptr || (value->is_null() && !std::is_same_v<T, Json>)) {
    return std::unexpected(invalid_args(command, name, "missing required key " + std::string(name)));
  }
  if (!fits<T>(*value)) {
    return std::unexpected(invalid_args(
        command, name, "invalid type: " + json_kind(*value) + ", expected " + std::string(expected_kind<T>())));
  }
  return value->template get<T>();
}

}  // namespace detail

[[nodiscard]] inline std::string raw_bytes_cause() { return "the arguments are raw bytes, expected a JSON object"; }

template <typename T>
std::expected<T, std::string> arg(const Call& call, std::string_view name) {
  if (std::holds_alternative<Bytes>(call.args)) return std::unexpected(invalid_args(call.command, name, raw_bytes_cause()));
  return detail::read<T>(&call.json_args(), call.command, name);
}

template <typename T>
std::expected<std::optional<T>, std::string> optional_arg(const Call& call, std::string_view name) {
  if (std::holds_alternative<Bytes>(call.args)) return std::unexpected(invalid_args(call.command, name, raw_bytes_cause()));
  const Json& args = call.json_args();
  auto it = args.find(name);
  if (it == args.end() || it->is_null()) return std::optional<T>{};
  auto value = detail::read<T>(&args, call.command, name);
  if (!value) return std::unexpected(value.error());
  return std::optional<T>(std::move(*value));
}

template <typename T>
std::expected<T, std::string> field(const Json& object, std::string_view command, std::string_view name) {
  return detail::read<T>(&object, command, name);
}

}  // namespace mirevo::bridge
