// Command argument decoding: a call's JSON body, then each typed read a command makes of it.
#include <cstdint>
#include <optional>
#include <string>

#include "bridge/command.hpp"
#include "bridge/ipc_transport.hpp"
#include "fuzz_support.hpp"

namespace {

using mirevo::bridge::Json;

// A read either gives a value of the asked type or the invalid-args text naming the argument
// and the command, each cut to the echo limit; it never throws.
template <typename T>
void read_as(const mirevo::bridge::Call& call, const std::string& name) {
  const std::string prefix = mirevo::bridge::invalid_args(call.command, name, "");
  const Json& args = call.json_args();
  const auto it = args.find(name);
  const bool present = it != args.end() && (!it->is_null() || std::is_same_v<T, Json>);

  const auto value = mirevo::bridge::arg<T>(call, name);
  if (value) {
    FUZZ_CHECK(present);
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
      // The number read is the number sent.
      FUZZ_CHECK(it->is_number_integer());
      if (it->is_number_unsigned()) FUZZ_CHECK(static_cast<std::uint64_t>(*value) == it->template get<std::uint64_t>());
      else FUZZ_CHECK(static_cast<std::int64_t>(*value) == it->template get<std::int64_t>());
    }
  } else {
    FUZZ_CHECK(value.error().starts_with(prefix));
  }

  const auto optional = mirevo::bridge::optional_arg<T>(call, name);
  if (!optional) FUZZ_CHECK(optional.error().starts_with(prefix));
  else if (!*optional) FUZZ_CHECK(it == args.end() || it->is_null());

  const auto nested = mirevo::bridge::field<T>(args, call.command, name);
  FUZZ_CHECK(nested.has_value() == value.has_value());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parts = mirevo::fuzz::fields(mirevo::fuzz::as_text(data, size), 3);
  mirevo::bridge::IpcTransport::Checked checked{std::string(parts[0]), "mirevo://localhost"};
  const mirevo::Headers headers{{"Content-Type", "application/json"}};
  const auto made =
      mirevo::bridge::IpcTransport::make_call(std::move(checked), headers, std::string(parts[2]), "main", "main");
  if (!made) {
    FUZZ_CHECK(!made.error().empty());
    return 0;
  }
  const mirevo::bridge::Call& call = *made;
  const std::string name(parts[1]);
  read_as<bool>(call, name);
  read_as<std::string>(call, name);
  read_as<std::uint32_t>(call, name);
  read_as<std::uint64_t>(call, name);
  read_as<std::int32_t>(call, name);
  read_as<std::int64_t>(call, name);
  read_as<double>(call, name);
  read_as<Json>(call, name);
  read_as<Json::object_t>(call, name);
  return 0;
}
