/*
 * Turns a request on the app scheme into a Call and a CommandResult back into an HTTP answer.
 * check looks only at the method, the address and the headers; its Checked result goes into
 * make_call together with the body, and answer formats what the command gave. The secret compared
 * in check is the one that the page scripts must be given through bridge_script, so both have to
 * come from the same make_call_secret value.
 */
#include "bridge/ipc_transport.hpp"

#include <sys/random.h>

#include <algorithm>
#include <stdexcept>

#include "bridge/permissions.hpp"
#include "bridge_script_source.hpp"
#include "protocol/request_name.hpp"

namespace mirevo::bridge {
namespace {

// Names match without regard to case and the first match wins. An absent header and an empty one
// look the same to the caller. The view points into `headers`, which must outlive it.
std::string_view header(const Headers& headers, std::string_view name) {
  for (const auto& [key, value] : headers) {
    if (std::ranges::equal(key, name, [](char a, char b) { return std::tolower(a) == std::tolower(b); })) return value;
  }
  return {};
}

// Compares without an early exit, so timing says nothing about the secret.
bool same_secret(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;  // the length is no secret: always 64
  unsigned diff = 0;
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

// The search resumes behind the inserted text, so a `to` that contains `from` is not replaced
// again. `from` must not be empty, or the loop would not end.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

IpcTransport::IpcTransport(std::string secret, std::string app_origin)
    : secret_(std::move(secret)), app_origin_(std::move(app_origin)) {
  endpoint_ = endpoint_for(app_origin_.substr(0, app_origin_.find(':')));
}

std::string IpcTransport::endpoint_for(std::string_view scheme) { return std::string(scheme) + "://ipc/"; }

std::expected<IpcTransport::Checked, IpcTransport::Refusal> IpcTransport::check(std::string_view method,
                                                                                std::string_view uri,
                                                                                const Headers& headers) const {
  // substr throws when it starts past the end, hence the min for addresses shorter than the
  // endpoint. Whether the address really begins with the endpoint is tested below, before anything
  // is taken from `rest`.
  std::string_view rest = uri.substr(std::min(uri.size(), endpoint_.size()));
  // Cut before decoding, so an encoded "%3F" stays part of the command name while a literal "?"
  // starts a query that is ignored.
  if (const auto cut = rest.find_first_of("?#"); cut != std::string_view::npos) rest = rest.substr(0, cut);
  const auto slash = rest.find('/');
  const std::string_view secret = rest.substr(0, slash);
  // All four failures give the same empty refusal, so the caller cannot tell which one it was.
  if (!is_ipc(uri) || slash == std::string_view::npos || !same_secret(secret, secret_) || method != "POST") {
    return std::unexpected(Refusal{Rejection::drop, {}, {}});
  }
  // The origin is judged only after the secret matched. The command is decoded first because a
  // refusal names it.
  Checked checked{percent_decode(rest.substr(slash + 1)), std::string(header(headers, "Origin"))};
  if (checked.origin != app_origin_) {
    return std::unexpected(Refusal{Rejection::refuse, std::move(checked.command), std::move(checked.origin)});
  }
  return checked;
}

std::expected<Call, std::string> IpcTransport::make_call(Checked checked, const Headers& headers, std::string body,
                                                         std::string window_label, std::string webview_label) {
  Call call;
  call.command = std::move(checked.command);
  call.caller = {std::move(window_label), std::move(webview_label), std::move(checked.origin)};
  auto refuse = [&call](std::string_view cause) {
    return std::unexpected("invalid args for command `" + echoed(call.command) + "`: " + std::string(cause));
  };
  if (const std::string_view carried = header(headers, kInvokeHeaders); !carried.empty()) {
    // Parsing with exceptions off yields a discarded value on bad text, which the next line tests.
    Json pairs = Json::parse(percent_decode(carried), nullptr, false);
    if (pairs.is_discarded() || !pairs.is_array()) return refuse("the option headers are not a list of pairs");
    for (const auto& pair : pairs) {
      // The tests run left to right: indexing is reached only for an array of exactly two
      // elements. [["Accept","text/plain"]] passes and adds one header; order and duplicates are
      // kept.
      if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
        return refuse("the option headers are not a list of pairs");
      }
      call.headers.emplace_back(pair[0].get<std::string>(), pair[1].get<std::string>());
    }
  }
  // A raw body is taken as it is and skips the JSON and depth checks. An absent content type falls
  // through to JSON.
  if (header(headers, "Content-Type").starts_with("application/octet-stream")) {
    call.args = Bytes{std::move(body)};
    return call;
  }
  // The bridge scripts always send a JSON text. Nesting is capped so that a later
  // pretty-printed save cannot explode in size.
  bool too_deep = false;
  Json parsed;
  try {
    parsed = Json::parse(body, [&too_deep](int depth, Json::parse_event_t, Json&) {
      // Once the flag is set the callback rejects every later value, so the tree stops growing
      // while the parser reads on. A syntax error further along is still thrown and reported
      // instead of the depth.
      if (depth > kMaxArgumentDepth) too_deep = true;
      return !too_deep;
    });
  } catch (const Json::parse_error& error) {
    std::string_view what = error.what();
    // Drops the library's "[json.exception...] " tag, so the page sees only the description.
    if (const auto cut = what.find("] "); what.starts_with("[json.exception") && cut != std::string_view::npos) {
      what.remove_prefix(cut + 2);
    }
    if (what.find("surrogate") != std::string_view::npos) {
      return refuse("a text holds a lone surrogate (half of a UTF-16 pair), which no UTF-8 text can carry");
    }
    return refuse("the arguments are not valid JSON: " + echoed(what, 300));
  } catch (const Json::out_of_range& error) {
    // A number beyond a double's range: valid JSON text, but no value can hold it.
    std::string_view what = error.what();
    const auto quoted = what.find('\'');
    // Keeps what stands between the first quote and the closing one: a message ending in '1e999'
    // becomes 1e999.
    if (quoted != std::string_view::npos && what.ends_with('\'')) what = what.substr(quoted + 1, what.size() - quoted - 2);
    return refuse("a number is too large to hold: " + echoed(what, 60));
  }
  // Must come before `parsed` is used, as the callback has pruned it by then.
  if (too_deep) return refuse("the arguments nest deeper than " + std::to_string(kMaxArgumentDepth) + " levels");
  call.args = std::move(parsed);
  return call;
}

Answer IpcTransport::answer(const CommandResult& result) const {
  Answer answer;
  // Every answer names the app origin, refusals included, so under CORS a page of another origin
  // cannot read the body.
  answer.headers = {{"Access-Control-Allow-Origin", app_origin_}, {"Vary", "Origin"}, {"Cache-Control", "no-store"}};
  if (!result) {
    answer.status = 400;
    answer.headers.emplace_back("Content-Type", "application/json");
    answer.body = result.error().dump(-1, ' ', false, Json::error_handler_t::replace);
  } else if (const auto* bytes = std::get_if<Bytes>(&*result)) {
    answer.headers.emplace_back("Content-Type", "application/octet-stream");
    answer.body = bytes->data;
  } else {
    answer.headers.emplace_back("Content-Type", "application/json");
    answer.body = std::visit(
        [](const auto& json) -> std::string {
          // std::visit needs a result for each alternative, so Bytes is covered here although the
          // branch above has already taken it.
          if constexpr (std::is_same_v<std::decay_t<decltype(json)>, Bytes>) {
            return json.data;
          } else {
            return json.dump(-1, ' ', false, Json::error_handler_t::replace);
          }
        },
        *result);
  }
  return answer;
}

std::string make_call_secret() {
  unsigned char bytes[32];
  size_t filled = 0;
  // getrandom may return fewer bytes than asked for, so the loop goes on until all 32 are filled.
  while (filled < sizeof bytes) {
    const ssize_t n = getrandom(bytes + filled, sizeof bytes - filled, 0);
    if (n < 0) throw std::runtime_error("the system's random source failed");
    filled += static_cast<size_t>(n);
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string secret;
  for (unsigned char b : bytes) {
    // High half first: the byte 0xA7 becomes "a7", and 32 bytes give the 64 characters that
    // same_secret expects.
    secret.push_back(kHex[b >> 4]);
    secret.push_back(kHex[b & 15]);
  }
  return secret;
}

std::string bridge_script(std::string_view secret, std::string_view endpoint) {
  // Works on a copy of the script source. Both values go in unescaped, so they must not hold
  // characters that would break the script around them.
  std::string script = kBridgeScriptSource;
  replace_all(script, "__MIREVO_SECRET__", secret);
  replace_all(script, "__MIREVO_ENDPOINT__", endpoint);
  return script;
}

}  // namespace mirevo::bridge
