#pragma once

// How WebKit draws the window: composited through GL (cheap with a GPU, and it draws the
// glass panels' backdrop blur) or painted in software without compositing (far cheaper on
// a machine whose GL is a software renderer, without the blur). Chosen once, before the
// web view exists.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace mirevo::platform {

enum class RenderMode { composited, painted };

struct RenderChoice {
  RenderMode mode = RenderMode::painted;
  std::string reason;  // why, for the start-up log line
  bool forced = false;  // by the variable below
};

// The variable that forces a mode: "composited" or "painted".
inline constexpr const char* kRenderModeVariable = "MIREVO_RENDER_MODE";

[[nodiscard]] std::string_view render_mode_name(RenderMode mode);

// A renderer string such as "llvmpipe (LLVM 15.0.6, 256 bits)" names a software renderer.
[[nodiscard]] bool is_software_renderer(std::string_view gl_renderer);

// The choice from the forcing variable's value (null when unset) and the GL renderer
// (nullopt when no GL could be asked, for the reason `no_gl`). A value other than the two
// names is not followed: the reason says so and the machine decides.
[[nodiscard]] RenderChoice choose_render_mode(const char* forced, const std::optional<std::string>& gl_renderer,
                                              std::string_view no_gl = "no usable GL");

// Whether the device folder `dev` ("/dev") holds a GPU's node: a DRM card or render node, or
// NVIDIA's control node. Without one every GL is a software renderer, so the GL probe (which
// loads the GL driver into this process, tens of MiB and ms) can be left out.
[[nodiscard]] bool has_gpu_device(const std::filesystem::path& dev);

// The GL renderer of the display the window opens on, asked through EGL; nullopt when
// there is no usable GL. Needs the display open (after gtk_init).
[[nodiscard]] std::optional<std::string> query_gl_renderer();

// What the environment says before the display opens: the forcing variable's value, whether
// it names a mode, and, when it does not, whether the machine has a GPU device. Read once.
struct RenderHints {
  std::optional<std::string> forced;
  bool forcing = false;
  bool gpu_device = false;
  // Painted whatever GL would say: then nothing in this process draws with GL.
  [[nodiscard]] bool painted_without_gl() const;
};
[[nodiscard]] RenderHints read_render_hints();

// Opens the display through `open` (gtk_init) with the GL driver kept out of this process,
// for a window that is painted whatever GL says. Opening the display (GDK's GLX set-up) and
// WebKit's own start each load the driver, though a painted window never draws with it; with
// software GL that is LLVM, some 25 MiB and tens of ms before the first paint. Call before
// anything asks EGL. The environment is put back once the display is open, so the web
// process, which cannot run without EGL, still finds its driver.
[[nodiscard]] bool open_display_without_gl(const std::function<bool()>& open);

// Everything above put together, from the hints and the display, and the environment WebKit
// reads made to match; call before the first web context exists. Logs the choice.
[[nodiscard]] RenderChoice decide_render_mode(const RenderHints& hints);

// The document-start script that tells the pages which mode draws them, so the glass
// panels can use the fill that reads as glass without the blur.
[[nodiscard]] std::string render_mode_script(RenderMode mode);

}  // namespace mirevo::platform
