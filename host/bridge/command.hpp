#pragma once

// What a host service sees of one bridge call, and how it answers.

#include <nlohmann/json.hpp>

#include <expected>
#include <functional>
#include <string>
#include <string_view>
#include <variant>

#include "protocol/app_protocol.hpp"

namespace mirevo::bridge {

using Json = nlohmann::json;
// Keeps members in the order they were added, for payloads whose order is part of the format.
using OrderedJson = nlohmann::ordered_json;

// Raw bytes, both as arguments (an ArrayBuffer or typed array from the page) and as an
// answer (the page receives an ArrayBuffer).
struct Bytes {
  std::string data;
  bool operator==(const Bytes&) const = default;
};

// A JSON result whose member order is part of the format (fetch_send's answer) is an
// OrderedJson; every other result is a Json.
using Reply = std::variant<Json, Bytes, OrderedJson>;

// The error value is almost always a JSON string; the page receives it as the rejection.
using CommandResult = std::expected<Reply, Json>;

// Sends the call's one answer. Callable from any thread; a second call is ignored.
using Responder = std::function<void(CommandResult)>;

struct Caller {
  std::string window_label;   // "main"
  std::string webview_label;  // "main"
  std::string origin;         // the engine-stamped Origin of the calling page
};

struct Call {
  std::string command;  // full name, e.g. "plugin:store|get" or "get_ai_key"
  std::variant<Json, Bytes> args;
  Caller caller;
  // The caller's option headers (invoke's `options.headers`), in order; names as sent.
  Headers headers;

  // The JSON arguments object, or an empty object when the call carried raw bytes.
  [[nodiscard]] const Json& json_args() const;
};

// Page-given text as an error echoes it: cut to `limit` bytes (on a character boundary) with
// its full length noted, so a 100 KB command name does not come back whole.
inline constexpr std::size_t kEchoLimit = 120;
[[nodiscard]] std::string echoed(std::string_view text, std::size_t limit = kEchoLimit);

// "invalid args `{argument}` for command `{command}`: {cause}"
[[nodiscard]] std::string invalid_args(std::string_view command, std::string_view argument, std::string_view cause);

// Reads one named argument. Missing (or null for a non-optional type) and wrong JSON types
// give the invalid-args text.
template <typename T>
[[nodiscard]] std::expected<T, std::string> arg(const Call& call, std::string_view name);

// Reads an optional argument: nothing when absent or null.
template <typename T>
[[nodiscard]] std::expected<std::optional<T>, std::string> optional_arg(const Call& call, std::string_view name);

// The same checks over a nested object (for example `clientConfig`).
template <typename T>
[[nodiscard]] std::expected<T, std::string> field(const Json& object, std::string_view command, std::string_view name);

// Handles every command of one group ("store", "http", ...) or one application command.
using CommandHandler = std::function<void(Call, Responder)>;

}  // namespace mirevo::bridge

#include "bridge/command_args.ipp"
