// Asks EGL which GL renderer the window's display offers: a throw-away context, one
// glGetString, then everything is released again before WebKit sets up its own.
#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <gdk/gdk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif

#include "platform/render_mode.hpp"

namespace mirevo::platform {
namespace {

// Opens EGL on the same native display GDK uses, so the answer describes the driver the window
// will get. With no GDK display, or a backend not handled here, it falls back to EGL's default
// display.
EGLDisplay display_of_gdk() {
  GdkDisplay* gdk = gdk_display_get_default();
  // Passing EGL_NO_DISPLAY queries the client extensions, which works before any display is
  // initialized. The platform call below may be used only when this one is listed.
  const bool platform_displays = epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_EXT_platform_base");
#ifdef GDK_WINDOWING_X11
  if (gdk != nullptr && GDK_IS_X11_DISPLAY(gdk)) {
    void* native = gdk_x11_display_get_xdisplay(gdk);
    if (platform_displays) return eglGetPlatformDisplayEXT(EGL_PLATFORM_X11_KHR, native, nullptr);
    return eglGetDisplay(reinterpret_cast<EGLNativeDisplayType>(native));
  }
#endif
#ifdef GDK_WINDOWING_WAYLAND
  if (gdk != nullptr && GDK_IS_WAYLAND_DISPLAY(gdk)) {
    void* native = gdk_wayland_display_get_wl_display(gdk);
    if (platform_displays) return eglGetPlatformDisplayEXT(EGL_PLATFORM_WAYLAND_KHR, native, nullptr);
    return eglGetDisplay(reinterpret_cast<EGLNativeDisplayType>(native));
  }
#endif
  return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

}  // namespace

std::optional<std::string> query_gl_renderer() {
  EGLDisplay display = display_of_gdk();
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) return std::nullopt;
  std::optional<std::string> renderer;
  const EGLint config_attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                      EGL_NONE};
  const EGLint context_attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  const EGLint surface_attributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  // eglChooseConfig can succeed with zero matches, so the count is checked as well.
  if (eglBindAPI(EGL_OPENGL_ES_API) && eglChooseConfig(display, config_attributes, &config, 1, &count) &&
      count > 0) {
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, context_attributes);
    if (context != EGL_NO_CONTEXT) {
      // A 1x1 off-screen surface is enough to make the context current without a window.
      EGLSurface surface = eglCreatePbufferSurface(display, config, surface_attributes);
      if (surface != EGL_NO_SURFACE && eglMakeCurrent(display, surface, surface, context)) {
        // Copied into the string now, because the driver owns the text. A null answer leaves the
        // result empty.
        if (const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) renderer = name;
        // Unbinds first, since EGL puts off destroying a surface or context that is still current.
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
      }
      if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
      eglDestroyContext(display, context);
    }
  }
  // Reached on success and failure alike once the display is initialized; it clears this thread's
  // EGL state, including the bound API.
  eglReleaseThread();
  eglTerminate(display);
  return renderer;
}

}  // namespace mirevo::platform
