/*
 * Keeps the listeners that pages register and turns each emitted event into scripts that run in
 * the pages. A call enters through handle, which checks the event name before it looks at the
 * command. The listener list, the id counter and the recorded states share one mutex. Scripts are
 * built while it is held and run after it is released.
 */
#include "bridge/events.hpp"

#include "bridge/permissions.hpp"

#include <algorithm>
#include <cctype>

namespace mirevo::bridge {
namespace {

constexpr std::string_view kBadEventName =
    "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.";

// A label that is absent or not a string reads as empty. find on a JSON value that is no object
// finds nothing, so neither this nor kind_of throws on a malformed target.
std::string label_of(const Json& target) {
  auto it = target.find("label");
  return it != target.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string kind_of(const Json& target) {
  auto it = target.find("kind");
  return it != target.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Returns the cause of the refusal, which handle wraps with invalid_args, or nothing when the
// target is usable. Kinds are compared with their exact case.
std::optional<std::string> check_target(const Json& target) {
  static const std::vector<std::string> kKinds{"Any", "AnyLabel", "App", "Window", "Webview", "WebviewWindow"};
  const std::string kind = kind_of(target);
  if (!target.is_object() || std::ranges::find(kKinds, kind) == kKinds.end()) {
    return "unknown event target kind";
  }
  // "Any" and "App" address no particular label, so only the other four kinds must carry one.
  if (kind != "Any" && kind != "App" && !target.contains("label")) return "missing field `label`";
  return std::nullopt;
}

}  // namespace

bool Events::valid_event_name(std::string_view name) {
  return !name.empty() && std::ranges::all_of(name, [](unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '/' || c == ':' || c == '_';
  });
}

// The order of the tests matters: "Any" on either side wins before labels are looked at. An emit
// to {"kind":"Window","label":"main"} reaches listeners on Window "main" and AnyLabel "main", but
// not Webview "main".
bool Events::selects(const Json& emit_target, const Listener& listener) {
  const std::string emit_kind = kind_of(emit_target);
  const std::string listen_kind = kind_of(listener.target);
  if (emit_kind == "Any" || listen_kind == "Any") return true;
  const std::string label = label_of(emit_target);
  // Also matches where the listener lives, so a listener registered for "App" from the web view
  // "main" hears an emit to AnyLabel "main".
  if (emit_kind == "AnyLabel") {
    return label == listener.webview_label || label == listener.window_label || label == label_of(listener.target);
  }
  if (emit_kind == "App") return listen_kind == "App";
  if (listen_kind == "AnyLabel") return label_of(listener.target) == label;
  return listen_kind == emit_kind && label_of(listener.target) == label;
}

void Events::handle(Call call, Responder respond) {
  const std::string& cmd = call.command;
  auto fail = [&](std::string text) { respond(std::unexpected(Json(std::move(text)))); };
  auto event = arg<std::string>(call, "event");
  if (!event) return fail(event.error());
  if (!valid_event_name(*event)) return fail(std::string(kBadEventName));

  if (cmd == "plugin:event|listen") {
    auto target = arg<Json>(call, "target");
    if (!target) return fail(target.error());
    if (auto bad = check_target(*target)) return fail(invalid_args(cmd, "target", *bad));
    auto handler = arg<std::uint32_t>(call, "handler");
    if (!handler) return fail(handler.error());
    std::uint32_t id = 0;
    std::vector<std::string> states;
    {
      // The id, the listener and the copy of the recorded states are taken under one lock. A
      // concurrent publish therefore either has its state in this copy or finds the listener when
      // it emits; if registration falls between its two steps, both happen.
      std::lock_guard lock(mutex_);
      id = next_id_++;
      listeners_.push_back({*event, id, *target, *handler, call.caller.window_label, call.caller.webview_label});
      if (auto it = states_.find(*event); it != states_.end()) {
        for (const auto& [key, payload] : it->second) states.push_back(delivery(*event, payload, id));
      }
    }
    respond(Json(id));
    // The page holds deliveries for an id it has not recorded yet, so these may overtake the answer.
    for (auto& script : states) run_script_(call.caller.webview_label, std::move(script));
    return;
  }
  if (cmd == "plugin:event|unlisten") {
    auto event_id = arg<std::uint32_t>(call, "eventId");
    if (!event_id) return fail(event_id.error());
    {
      std::lock_guard lock(mutex_);
      // Name and id must both match. An unknown id removes nothing and is still answered with
      // null.
      std::erase_if(listeners_, [&](const Listener& l) { return l.event == *event && l.id == *event_id; });
    }
    return respond(Json(nullptr));
  }
  // An absent payload is sent as null. The arguments were parsed into Json, which sorts members by
  // name, so the ordered copy keeps that sorted order, not the page's.
  const OrderedJson payload(call.json_args().value("payload", Json(nullptr)));
  if (cmd == "plugin:event|emit") {
    emit(*event, payload, Json{{"kind", "Any"}});
    return respond(Json(nullptr));
  }
  if (cmd == "plugin:event|emit_to") {
    auto target = arg<Json>(call, "target");
    if (!target) return fail(target.error());
    if (auto bad = check_target(*target)) return fail(invalid_args(cmd, "target", *bad));
    emit(*event, payload, *target);
    return respond(Json(nullptr));
  }
  fail(not_found(cmd));
}

void Events::emit(const std::string& event, const OrderedJson& payload, const Json& target) {
  // Labels and scripts are copied out so that run_script_ is called without the lock; the mutex is
  // not recursive, and a callback that came back into this class would deadlock. The copies also
  // stay valid if a listener is removed meanwhile.
  std::vector<std::pair<std::string, std::string>> scripts;
  {
    std::lock_guard lock(mutex_);
    for (const auto& listener : listeners_) {
      if (listener.event != event || !selects(target, listener)) continue;
      scripts.emplace_back(listener.webview_label, delivery(event, payload, listener.id));
    }
  }
  for (auto& [label, script] : scripts) run_script_(label, std::move(script));
}

std::string Events::delivery(const std::string& event, const OrderedJson& payload, std::uint32_t id) {
  const OrderedJson data{{"event", event}, {"payload", payload}, {"id", id}};
  // ASCII-only JSON is also a valid script literal; bad UTF-8 is replaced, not thrown.
  const std::string literal = data.dump(-1, ' ', true, Json::error_handler_t::replace);
  // The leading test makes the script do nothing in a page that has no such object. Event "a" with
  // a null payload for id 3 ends in deliver(3,{"event":"a","payload":null,"id":3});
  return "window.__MIREVO_EVENTS__&&window.__MIREVO_EVENTS__.deliver(" + std::to_string(id) + "," + literal + ");";
}

// The state is recorded before it is emitted; in the reverse order a listener registering in
// between would miss it. No method removes a state, so each distinct key stays in memory for the
// life of this object.
void Events::publish(const std::string& event, const std::string& key, const OrderedJson& payload) {
  {
    std::lock_guard lock(mutex_);
    states_[event][key] = payload;
  }
  emit(event, payload, Json{{"kind", "Any"}});
}

// Recorded states stay, so the new document gets them when it listens again. The id counter is not
// reset either, which keeps late scripts for old ids from hitting new listeners.
void Events::forget_webview(const std::string& webview_label) {
  std::lock_guard lock(mutex_);
  std::erase_if(listeners_, [&](const Listener& l) { return l.webview_label == webview_label; });
}

}  // namespace mirevo::bridge
