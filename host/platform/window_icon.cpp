/*
 * Decodes each PNG in memory and hands the whole set to GTK as the default icon list. One image
 * that fails to decode stops the work with an error before GTK is given anything, and an empty
 * span leaves the default icon as it was.
 */
#include "platform/window_icon.hpp"

#include <gtk/gtk.h>

#include "platform/glib_handles.hpp"

namespace mirevo::platform {
namespace {

std::expected<GObjectPtr<GdkPixbuf>, std::string> decode_png(const IconImage& image) {
  GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type("png", nullptr));
  if (!loader) return std::unexpected(std::string("no PNG loader"));
  GErrorPtr error;
  const bool ok = gdk_pixbuf_loader_write(loader.get(), image.png.data(), image.png.size(), out(error)) &&
                  gdk_pixbuf_loader_close(loader.get(), out(error));
  if (ok) {
    if (GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader.get())) {
      // The loader owns the pixbuf, so an extra reference is taken to let it outlive the loader.
      return GObjectPtr<GdkPixbuf>(GDK_PIXBUF(g_object_ref(pixbuf)));
    }
  } else {
    gdk_pixbuf_loader_close(loader.get(), nullptr);
  }
  return std::unexpected("the " + std::to_string(image.size) +
                         " px window icon does not decode: " + (error ? error->message : "no image"));
}

}  // namespace

std::expected<void, std::string> set_default_window_icon(std::span<const IconImage> images) {
  GObjectListPtr list;
  for (const auto& image : images) {
    auto pixbuf = decode_png(image);
    if (!pixbuf) return std::unexpected(pixbuf.error());
    // Appending to an empty list yields a new head, so the handle gives the list up and takes the
    // result back.
    list.reset(g_list_append(list.release(), pixbuf->release()));
  }
  if (list) gtk_window_set_default_icon_list(list.get());
  return {};
}

}  // namespace mirevo::platform
