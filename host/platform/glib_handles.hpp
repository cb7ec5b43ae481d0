#pragma once

// Owning pointers for what the platform files get from GLib and the libraries built on it
// (GObject, GIO, GTK, WebKit, libsecret): each releases its value the one way its type
// wants, so no platform file releases one by hand.

#include <glib-object.h>

#include <memory>

namespace mirevo::platform {

// Any value released by one plain call: Owned<WebKitUserScript, webkit_user_script_unref>.
// Headers of the other libraries stay with the files that use their types.
template <auto Release>
struct ReleaseWith {
  template <typename T>
  void operator()(T* value) const {
    Release(value);
  }
};
template <typename T, auto Release>
using Owned = std::unique_ptr<T, ReleaseWith<Release>>;

// Every GObject, of any class: GObjectPtr<WebKitWebContext>, GObjectPtr<GFile>, ...
struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

// Text and other memory from g_malloc.
struct GFreeMemory {
  void operator()(gpointer memory) const { g_free(memory); }
};
using GCharPtr = std::unique_ptr<gchar, GFreeMemory>;

using GErrorPtr = Owned<GError, g_error_free>;
using GBytesPtr = Owned<GBytes, g_bytes_unref>;
using GVariantPtr = Owned<GVariant, g_variant_unref>;
using GMainContextPtr = Owned<GMainContext, g_main_context_unref>;

// A source taken off its context as well as released.
struct GSourceDestroy {
  void operator()(GSource* source) const {
    g_source_destroy(source);
    g_source_unref(source);
  }
};
using GSourcePtr = std::unique_ptr<GSource, GSourceDestroy>;

// A list that owns its items, each released with FreeItem: GListOf<SoupCookie, soup_cookie_free>.
template <typename Item, auto FreeItem>
struct GListFreeFull {
  void operator()(GList* list) const {
    g_list_free_full(list, +[](gpointer item) { FreeItem(static_cast<Item*>(item)); });
  }
};
template <typename Item, auto FreeItem>
using GListOf = std::unique_ptr<GList, GListFreeFull<Item, FreeItem>>;
using GObjectListPtr = GListOf<GObject, g_object_unref>;

// A list that borrows its items: only the list itself goes.
using GListPtr = Owned<GList, g_list_free>;

// Hands a C call the address of a fresh pointer (`GError**`, `gchar**`) and gives what the
// call wrote, if anything, to `owner` at the end of the full expression, so two calls in one
// expression can share an owner (the one that wrote keeps it):
//   GErrorPtr error;
//   if (!g_file_load_contents(file, nullptr, &bytes, &size, nullptr, out(error))) ...
template <typename Ptr>
class OutParam {
 public:
  explicit OutParam(Ptr& owner) : owner_(owner) {}
  OutParam(const OutParam&) = delete;
  OutParam& operator=(const OutParam&) = delete;
  ~OutParam() {
    if (raw_ != nullptr) owner_.reset(raw_);
  }
  operator typename Ptr::pointer*() { return &raw_; }

 private:
  Ptr& owner_;
  typename Ptr::pointer raw_ = nullptr;
};
template <typename Ptr>
[[nodiscard]] OutParam<Ptr> out(Ptr& owner) {
  return OutParam<Ptr>(owner);
}

}  // namespace mirevo::platform
