// Asks EGL which GL renderer the window's display offers: a throw-away context, one
// glGetString, then everything is released again before WebKit sets up its own. Or keeps
// the GL driver out of this process altogether, where the window is painted anyway.
#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <gdk/gdk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif

#include <cstdlib>

#include "platform/render_mode.hpp"

namespace mirevo::platform {
namespace {

// A variable set, or unset, for one scope and then put back as it was.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~ScopedVariable() {
    if (old_) ::setenv(name_, old_->c_str(), 1);
    else ::unsetenv(name_);
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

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

bool open_display_without_gl(const std::function<bool()>& open) {
  {
    // libglvnd reads where its EGL drivers are once, at the first EGL call of the process:
    // made here with a list that names none, every later EGL call here finds no driver.
    // The file list outranks the folders, so it is set aside too.
    ScopedVariable files("__EGL_VENDOR_LIBRARY_FILENAMES", nullptr);
    ScopedVariable folders("__EGL_VENDOR_LIBRARY_DIRS", "/dev/null");
    eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  }
  // GDK reads it as the display opens; a value the user set stands.
  std::optional<ScopedVariable> gdk_gl;
  if (std::getenv("GDK_GL") == nullptr) gdk_gl.emplace("GDK_GL", "disable");
  return open();
}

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
