// The Keyring on the Secret Service through libsecret's asynchronous calls, each run on a
// private main context of the calling worker thread so it can be given up after a time limit.

#include <libsecret/secret.h>

#include <cstdio>
#include <memory>

#include "platform/glib_handles.hpp"
#include "platform/keyring.hpp"

namespace mirevo::platform {
namespace {

// Matches what the generic secret tools write, so `secret-tool lookup service ... account ...`
// finds the entry too. The secret itself is never an attribute or the label.
const SecretSchema kSchema = {
    "org.freedesktop.Secret.Generic",
    SECRET_SCHEMA_DONT_MATCH_NAME,
    {
        {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
        {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
        {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
    },
    0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

using AsyncResult = GObjectPtr<GAsyncResult>;
using Value = Owned<SecretValue, secret_value_unref>;

// Filled by the completion callback. Heap-held and released by that callback: when a call is
// given up its callback may never run, and then this small block is all that is left behind.
// A result that comes in after the caller gave up goes with the block.
struct Completion {
  Completion() = default;
  Completion(const Completion&) = delete;
  Completion& operator=(const Completion&) = delete;
  AsyncResult result;
};

void on_complete(GObject*, GAsyncResult* result, gpointer data) {
  auto* done = static_cast<std::shared_ptr<Completion>*>(data);
  (*done)->result.reset(G_ASYNC_RESULT(g_object_ref(result)));
  delete done;
}

gboolean on_time_limit(gpointer flag) {
  *static_cast<bool*>(flag) = true;
  return G_SOURCE_REMOVE;
}

// One libsecret call: started on a private context pushed as this thread's default, waited
// for at most `limit`, then cancelled and given a short moment to wind down.
class BoundedCall {
 public:
  explicit BoundedCall(std::chrono::milliseconds limit)
      : limit_(limit), context_(g_main_context_new()), cancellable_(g_cancellable_new()) {
    g_main_context_push_thread_default(context_.get());
  }
  BoundedCall(const BoundedCall&) = delete;
  BoundedCall& operator=(const BoundedCall&) = delete;
  // A call, finished or given up, can leave GDBus clean-up queued on this context (a signal
  // subscription's destroy notify, for one). Dropping the context with it still queued would
  // lose that memory for good, so what is ready runs first.
  ~BoundedCall() {
    while (g_main_context_iteration(context_.get(), FALSE)) {
    }
    g_main_context_pop_thread_default(context_.get());
  }

  [[nodiscard]] GCancellable* cancellable() const { return cancellable_.get(); }
  [[nodiscard]] gpointer callback_data() { return new std::shared_ptr<Completion>(completion_); }

  // The finished call's result, or null when it ran out of time. A call that finishes in
  // the short moment after the cancel is taken as it finished.
  [[nodiscard]] AsyncResult wait() {
    if (!wait_for(limit_)) {
      g_cancellable_cancel(cancellable_.get());
      if (!wait_for(std::chrono::milliseconds(250))) return nullptr;
    }
    return std::move(completion_->result);
  }

 private:
  bool wait_for(std::chrono::milliseconds span) {
    bool expired = false;
    GSourcePtr timer(g_timeout_source_new(static_cast<guint>(span.count())));
    g_source_set_callback(timer.get(), on_time_limit, &expired, nullptr);
    g_source_attach(timer.get(), context_.get());
    while (completion_->result == nullptr && !expired) g_main_context_iteration(context_.get(), TRUE);
    return completion_->result != nullptr;
  }

  std::chrono::milliseconds limit_;
  GMainContextPtr context_;
  GObjectPtr<GCancellable> cancellable_;
  std::shared_ptr<Completion> completion_ = std::make_shared<Completion>();
};

// The keyring has gone from the bus, or was never there. libsecret keeps one Secret Service
// connection for the whole process, bound to the daemon that first answered: once that daemon
// ends (a crash, a restart) every later call would go to its old name and fail for good.
bool service_gone(const GError* error) {
  return g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
         g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER) ||
         g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NO_REPLY) ||
         g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_DISCONNECTED) ||
         g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CLOSED);
}

class SecretServiceKeyring final : public Keyring {
 public:
  explicit SecretServiceKeyring(std::chrono::milliseconds limit) : limit_(limit) {}

  std::expected<std::optional<std::string>, std::string> read(const KeyringEntry& entry) override {
    return run<std::optional<std::string>>(
        [&](BoundedCall& call) {
          secret_password_lookup(&kSchema, call.cancellable(), on_complete, call.callback_data(), "service",
                                 entry.service.c_str(), "account", entry.account.c_str(), nullptr);
        },
        [](GAsyncResult* result, GError** error) {
          Value value(secret_password_lookup_binary_finish(result, error));
          if (!value) return std::optional<std::string>();
          gsize length = 0;
          const gchar* bytes = secret_value_get(value.get(), &length);
          return std::optional<std::string>(std::in_place, bytes, length);
        });
  }

  std::expected<void, std::string> write(const KeyringEntry& entry, std::string_view label,
                                         std::string_view secret) override {
    Value value(secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain"));
    const std::string label_text(label);
    auto done = run<bool>(
        [&](BoundedCall& call) {
          secret_password_store_binary(&kSchema, SECRET_COLLECTION_DEFAULT, label_text.c_str(), value.get(),
                                       call.cancellable(), on_complete, call.callback_data(), "service",
                                       entry.service.c_str(), "account", entry.account.c_str(), nullptr);
        },
        [](GAsyncResult* result, GError** error) { return secret_password_store_finish(result, error) != FALSE; });
    if (!done) return std::unexpected(std::move(done.error()));
    return {};
  }

  std::expected<void, std::string> remove(const KeyringEntry& entry) override {
    auto done = run<bool>(
        [&](BoundedCall& call) {
          secret_password_clear(&kSchema, call.cancellable(), on_complete, call.callback_data(), "service",
                                entry.service.c_str(), "account", entry.account.c_str(), nullptr);
        },
        // false without an error: nothing to remove
        [](GAsyncResult* result, GError** error) { return secret_password_clear_finish(result, error) != FALSE; });
    if (!done) return std::unexpected(std::move(done.error()));
    return {};
  }

 private:
  // Starts one call with `start` and reads its outcome with `finish`. When the keyring has
  // gone from the bus, the stale connection is dropped and the call tried once more on a
  // fresh one, within what is left of the time limit.
  template <typename T, typename Start, typename Finish>
  std::expected<T, std::string> run(Start start, Finish finish) {
    const auto deadline = std::chrono::steady_clock::now() + limit_;
    for (int attempt = 0;; ++attempt) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left <= std::chrono::milliseconds(0)) return std::unexpected(out_of_time());
      BoundedCall call(left);
      start(call);
      AsyncResult result = call.wait();
      if (!result) return std::unexpected(out_of_time());
      GErrorPtr error;
      T value = finish(result.get(), out(error));
      if (!error) return value;
      if (!service_gone(error.get())) return std::unexpected(cause(error.get()));
      secret_service_disconnect();
      if (attempt > 0) return std::unexpected(no_service());
    }
  }

  // Only the time limit cancels a call, so a cancelled call is one that ran out of time.
  [[nodiscard]] std::string cause(const GError* error) const {
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) return out_of_time();
    return error->message;
  }

  [[nodiscard]] static std::string no_service() {
    return "no keyring service (Secret Service) is running; install or start one, such as GNOME Keyring";
  }

  [[nodiscard]] std::string out_of_time() const {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", std::chrono::duration<double>(limit_).count());
    return "the keyring did not answer within " + std::string(seconds) +
           " seconds; make sure it is running and unlocked";
  }

  std::chrono::milliseconds limit_;
};

}  // namespace

std::unique_ptr<Keyring> make_secret_service_keyring(std::chrono::milliseconds time_limit) {
  return std::make_unique<SecretServiceKeyring>(time_limit);
}

}  // namespace mirevo::platform
