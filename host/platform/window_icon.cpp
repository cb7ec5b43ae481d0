#include "platform/window_icon.hpp"

#include <gtk/gtk.h>

namespace mirevo::platform {
namespace {

std::expected<GdkPixbuf*, std::string> decode_png(const IconImage& image) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
  if (loader == nullptr) return std::unexpected(std::string("no PNG loader"));
  GError* error = nullptr;
  const bool ok = gdk_pixbuf_loader_write(loader, image.png.data(), image.png.size(), &error) &&
                  gdk_pixbuf_loader_close(loader, &error);
  std::expected<GdkPixbuf*, std::string> result = std::unexpected(
      "the " + std::to_string(image.size) + " px window icon does not decode: " + (error ? error->message : "no image"));
  if (ok) {
    if (GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader)) result = GDK_PIXBUF(g_object_ref(pixbuf));
  } else {
    gdk_pixbuf_loader_close(loader, nullptr);
  }
  g_clear_error(&error);
  g_object_unref(loader);
  return result;
}

}  // namespace

std::expected<void, std::string> set_default_window_icon(std::span<const IconImage> images) {
  GList* list = nullptr;
  std::expected<void, std::string> result;
  for (const auto& image : images) {
    auto pixbuf = decode_png(image);
    if (!pixbuf) {
      result = std::unexpected(pixbuf.error());
      break;
    }
    list = g_list_append(list, *pixbuf);
  }
  if (result && list != nullptr) gtk_window_set_default_icon_list(list);
  g_list_free_full(list, g_object_unref);
  return result;
}

}  // namespace mirevo::platform
