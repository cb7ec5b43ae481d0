#include "bridge/ipc_requests.hpp"

#include <atomic>
#include <memory>

#include "bridge/permissions.hpp"
#include "core/log.hpp"
#include "core/start_trace.hpp"

namespace mirevo::bridge {

void IpcRequests::handle(std::string_view method, std::string_view uri, Headers headers, std::string webview_label,
                         const ReadBody& read_body, Respond respond) const {
  auto checked = ipc_.check(method, uri, headers);
  if (!checked) {
    if (checked.error().kind == IpcTransport::Rejection::drop) {
      log_warn("dropped a bridge call that did not carry this start's secret");
      return respond(Answer{0, {}, {}});
    }
    // Another origin's document holds the bridge scripts too (a sandboxed frame): say who was refused.
    const auto& refusal = checked.error();
    log_warn("refused the bridge call " + echoed(refusal.command) + " from another origin (" +
             (refusal.origin.empty() ? std::string("none") : echoed(refusal.origin, 100)) + ")");
    return respond(ipc_.answer(std::unexpected(Json(not_allowed(refusal.command)))));
  }
  // Origin, method and secret are checked: only now is the body read, piece by piece on
  // the main loop and no further than the limit.
  const std::size_t limit = body_limit_(checked->command);
  read_body(limit, [this, limit, checked = std::move(*checked), headers = std::move(headers),
                    label = std::move(webview_label), respond](std::optional<std::string> body) mutable {
    if (!body) {
      return respond(ipc_.answer(std::unexpected(
          Json("invalid args for command `" + echoed(checked.command) + "`: the arguments are larger than " +
               std::to_string(limit / (1024 * 1024)) + " MiB, the most one call may carry, or could not be read"))));
    }
    start_trace("call body read");
    // The arguments are parsed on the worker: the main thread draws the window.
    runtime_.post([this, checked = std::move(checked), headers = std::move(headers), body = std::move(*body),
                   label = std::move(label), respond = std::move(respond)]() mutable {
      start_trace("call at a worker");
      auto call = IpcTransport::make_call(std::move(checked), headers, std::move(body), "main", label);
      if (!call) return respond(ipc_.answer(std::unexpected(Json(call.error()))));
      auto answered = std::make_shared<std::atomic<bool>>(false);
      router_.dispatch(std::move(*call), [this, respond, answered](CommandResult result) {
        if (answered->exchange(true)) return;  // exactly one answer per call
        respond(ipc_.answer(result));
      });
    });
  });
}

}  // namespace mirevo::bridge
