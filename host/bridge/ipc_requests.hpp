#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/ipc_transport.hpp"
#include "bridge/router.hpp"
#include "core/runtime.hpp"
#include "protocol/app_protocol.hpp"

namespace mirevo::bridge {

// Takes each bridge call as the scheme handler hands it over: origin, method and secret
// are checked before any body is read; the body is read no further than the call's limit;
// the call then goes to the router on the worker pool and is answered exactly once.
// Threads: handle() runs on the main thread (reading the body needs it); answers come from
// any thread. The transport, router and runtime outlive every call.
class IpcRequests {
 public:
  // Reads the request body (see platform::SchemeRequest::read_body).
  using ReadBody = std::function<void(std::size_t limit, std::function<void(std::optional<std::string>)> done)>;
  using Respond = std::function<void(Answer)>;
  // The most bytes a command's body may carry.
  using BodyLimit = std::function<std::size_t(std::string_view command)>;

  IpcRequests(const IpcTransport& ipc, const Router& router, Runtime& runtime, BodyLimit body_limit)
      : ipc_(ipc), router_(router), runtime_(runtime), body_limit_(std::move(body_limit)) {}

  // A request to the transport's endpoint (IpcTransport::is_ipc), from the web view `webview_label`.
  void handle(std::string_view method, std::string_view uri, Headers headers, std::string webview_label,
              const ReadBody& read_body, Respond respond) const;

 private:
  const IpcTransport& ipc_;
  const Router& router_;
  Runtime& runtime_;
  BodyLimit body_limit_;
};

}  // namespace mirevo::bridge
