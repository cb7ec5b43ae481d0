// The transport's checks: every request the engine hands the ipc endpoint, from any page.
#include <string>

#include "bridge/ipc_transport.hpp"
#include "fuzz_support.hpp"

namespace {

using mirevo::bridge::IpcTransport;
using mirevo::bridge::Json;

constexpr std::string_view kSecret = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
constexpr std::string_view kOrigin = "mirevo://localhost";

std::size_t depth(const Json& value) {
  std::size_t deepest = 0;
  if (value.is_structured()) {
    for (const Json& child : value) deepest = std::max(deepest, depth(child));
  }
  return deepest + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const IpcTransport transport{std::string(kSecret), std::string(kOrigin)};
  // method, URI, Origin, Content-Type, body
  const auto parts = mirevo::fuzz::fields(mirevo::fuzz::as_text(data, size), 5);
  const mirevo::Headers headers{{"Origin", std::string(parts[2])}, {"Content-Type", std::string(parts[3])}};
  const std::string_view uri = parts[1];
  auto checked = transport.check(parts[0], uri, headers);

  const std::string prefix = "mirevo://ipc/" + std::string(kSecret) + "/";
  if (!checked) {
    if (checked.error().kind == IpcTransport::Rejection::refuse) {
      // Refused, not dropped: only a caller that knows the secret learns anything.
      FUZZ_CHECK(uri.starts_with(prefix) && parts[0] == "POST" && parts[2] != kOrigin);
    }
    return 0;
  }
  // Through only with the secret, by POST, from the app's own origin.
  FUZZ_CHECK(uri.starts_with(prefix));
  FUZZ_CHECK(parts[0] == "POST");
  FUZZ_CHECK(checked->origin == kOrigin);

  const auto made = IpcTransport::make_call(*std::move(checked), headers, std::string(parts[4]), "main", "main");
  if (!made) {
    // A body that cannot be arguments is answered with a text the bridge script can parse.
    const mirevo::Answer error = transport.answer(std::unexpected(Json(made.error())));
    FUZZ_CHECK(!made.error().empty() && error.status == 400 && Json::accept(error.body));
    return 0;
  }
  const mirevo::bridge::Call& call = *made;
  FUZZ_CHECK(call.caller.origin == kOrigin);
  if (const auto* args = std::get_if<Json>(&call.args)) {
    // Nesting past the limit is refused.
    FUZZ_CHECK(depth(*args) <= mirevo::bridge::kMaxArgumentDepth + 1);
    // Any arguments echoed back make an answer the bridge script can parse.
    const mirevo::Answer answer = transport.answer(mirevo::bridge::CommandResult(*args));
    FUZZ_CHECK(answer.status == 200 && Json::accept(answer.body));
    const mirevo::Answer error = transport.answer(std::unexpected(Json(call.command)));
    FUZZ_CHECK(error.status == 400 && Json::accept(error.body));
  } else {
    FUZZ_CHECK(std::get<mirevo::bridge::Bytes>(call.args).data == parts[4]);
  }
  return 0;
}
