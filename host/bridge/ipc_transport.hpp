#pragma once

#include <expected>
#include <string>

#include "bridge/command.hpp"
#include "protocol/app_protocol.hpp"

namespace mirevo::bridge {

// The command transport over the app scheme: every call is a POST to
// ENDPOINT + secret + "/" + percent-encoded command name, stamped by the engine with the
// calling page's Origin. Everything is checked before the body is read.
class IpcTransport {
 public:
  IpcTransport(std::string secret, std::string app_origin);

  // "mirevo://ipc/" for the scheme "mirevo".
  [[nodiscard]] static std::string endpoint_for(std::string_view scheme);
  [[nodiscard]] bool is_ipc(std::string_view uri) const { return uri.starts_with(endpoint_); }

  enum class Rejection {
    drop,    // wrong secret or method: no answer at all
    refuse,  // not from the app origin: answered as not allowed
  };
  struct Checked {
    std::string command;
    std::string origin;
  };
  struct Refusal {
    Rejection kind;
    std::string command;  // known for a refusal
    std::string origin;   // the caller's, as the engine stamped it; empty when it sent none
  };

  [[nodiscard]] std::expected<Checked, Refusal> check(std::string_view method, std::string_view uri,
                                                      const Headers& headers) const;

  // The call, once its body has been read, with the caller's option headers (sent by the
  // bridge scripts in one request header). A JSON body that does not parse, or nests deeper
  // than kMaxArgumentDepth, gives the error text the call is answered with.
  [[nodiscard]] static std::expected<Call, std::string> make_call(Checked checked, const Headers& headers,
                                                                  std::string body, std::string window_label,
                                                                  std::string webview_label);

  // The HTTP answer the bridge scripts understand: 200 with JSON or bytes, 400 with the error.
  [[nodiscard]] Answer answer(const CommandResult& result) const;

 private:
  std::string secret_;
  std::string app_origin_;
  std::string endpoint_;
};

// Deep enough for any record the pages keep; a pretty-printed save of deeper nesting grows
// with the square of the depth.
inline constexpr int kMaxArgumentDepth = 256;
// The request header that carries the caller's option headers, as percent-encoded JSON
// pairs; the name is shared with the bridge scripts.
inline constexpr std::string_view kInvokeHeaders = "Mirevo-Invoke-Headers";

// A fresh per-start secret: 32 bytes of the system's random source, hex-encoded.
[[nodiscard]] std::string make_call_secret();

// The bridge scripts with this start's secret and endpoint filled in.
[[nodiscard]] std::string bridge_script(std::string_view secret, std::string_view endpoint);

}  // namespace mirevo::bridge
