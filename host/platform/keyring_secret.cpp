// The Keyring on the Secret Service through libsecret's asynchronous calls, each run on a
// private main context of the calling worker thread so it can be given up after a time limit.

#include <libsecret/secret.h>

#include <cstdio>
#include <memory>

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

struct ObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
struct ContextUnref {
  void operator()(GMainContext* context) const { g_main_context_unref(context); }
};
struct ErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
struct ValueUnref {
  void operator()(SecretValue* value) const { secret_value_unref(value); }
};
struct SourceDestroy {
  void operator()(GSource* source) const {
    g_source_destroy(source);
    g_source_unref(source);
  }
};
using Cancellable = std::unique_ptr<GCancellable, ObjectUnref>;
using AsyncResult = std::unique_ptr<GAsyncResult, ObjectUnref>;
using Context = std::unique_ptr<GMainContext, ContextUnref>;
using Error = std::unique_ptr<GError, ErrorFree>;
using Value = std::unique_ptr<SecretValue, ValueUnref>;
using Source = std::unique_ptr<GSource, SourceDestroy>;

// Filled by the completion callback. Heap-held and released by that callback: when a call is
// given up its callback may never run, and then this small block is all that is left behind.
struct Completion {
  GAsyncResult* result = nullptr;
};

void on_complete(GObject*, GAsyncResult* result, gpointer data) {
  auto* done = static_cast<std::shared_ptr<Completion>*>(data);
  (*done)->result = G_ASYNC_RESULT(g_object_ref(result));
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
  ~BoundedCall() { g_main_context_pop_thread_default(context_.get()); }

  [[nodiscard]] GCancellable* cancellable() const { return cancellable_.get(); }
  [[nodiscard]] gpointer callback_data() { return new std::shared_ptr<Completion>(completion_); }

  // The finished call's result, or null when it ran out of time. A call that finishes in
  // the short moment after the cancel is taken as it finished.
  [[nodiscard]] AsyncResult wait() {
    if (!wait_for(limit_)) {
      g_cancellable_cancel(cancellable_.get());
      if (!wait_for(std::chrono::milliseconds(250))) return nullptr;
    }
    AsyncResult result(completion_->result);
    completion_->result = nullptr;
    return result;
  }

 private:
  bool wait_for(std::chrono::milliseconds span) {
    bool expired = false;
    Source timer(g_timeout_source_new(static_cast<guint>(span.count())));
    g_source_set_callback(timer.get(), on_time_limit, &expired, nullptr);
    g_source_attach(timer.get(), context_.get());
    while (completion_->result == nullptr && !expired) g_main_context_iteration(context_.get(), TRUE);
    return completion_->result != nullptr;
  }

  std::chrono::milliseconds limit_;
  Context context_;
  Cancellable cancellable_;
  std::shared_ptr<Completion> completion_ = std::make_shared<Completion>();
};

class SecretServiceKeyring final : public Keyring {
 public:
  explicit SecretServiceKeyring(std::chrono::milliseconds limit) : limit_(limit) {}

  std::expected<std::optional<std::string>, std::string> read(const KeyringEntry& entry) override {
    BoundedCall call(limit_);
    secret_password_lookup(&kSchema, call.cancellable(), on_complete, call.callback_data(), "service",
                           entry.service.c_str(), "account", entry.account.c_str(), nullptr);
    AsyncResult result = call.wait();
    if (!result) return std::unexpected(out_of_time());
    GError* raw_error = nullptr;
    Value value(secret_password_lookup_binary_finish(result.get(), &raw_error));
    if (Error error{raw_error}) return std::unexpected(cause(error.get()));
    if (!value) return std::optional<std::string>();
    gsize length = 0;
    const gchar* bytes = secret_value_get(value.get(), &length);
    return std::optional<std::string>(std::in_place, bytes, length);
  }

  std::expected<void, std::string> write(const KeyringEntry& entry, std::string_view label,
                                         std::string_view secret) override {
    BoundedCall call(limit_);
    Value value(secret_value_new(secret.data(), static_cast<gssize>(secret.size()), "text/plain"));
    const std::string label_text(label);
    secret_password_store_binary(&kSchema, SECRET_COLLECTION_DEFAULT, label_text.c_str(), value.get(),
                                 call.cancellable(), on_complete, call.callback_data(), "service",
                                 entry.service.c_str(), "account", entry.account.c_str(), nullptr);
    AsyncResult result = call.wait();
    if (!result) return std::unexpected(out_of_time());
    GError* raw_error = nullptr;
    secret_password_store_finish(result.get(), &raw_error);
    if (Error error{raw_error}) return std::unexpected(cause(error.get()));
    return {};
  }

  std::expected<void, std::string> remove(const KeyringEntry& entry) override {
    BoundedCall call(limit_);
    secret_password_clear(&kSchema, call.cancellable(), on_complete, call.callback_data(), "service",
                          entry.service.c_str(), "account", entry.account.c_str(), nullptr);
    AsyncResult result = call.wait();
    if (!result) return std::unexpected(out_of_time());
    GError* raw_error = nullptr;
    secret_password_clear_finish(result.get(), &raw_error);  // false without an error: nothing to remove
    if (Error error{raw_error}) return std::unexpected(cause(error.get()));
    return {};
  }

 private:
  // Only the time limit cancels a call, so a cancelled call is one that ran out of time.
  [[nodiscard]] std::string cause(const GError* error) const {
    if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) return out_of_time();
    return error->message;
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
