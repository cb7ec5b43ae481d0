#include "platform/render_mode.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>

#include "core/log.hpp"

namespace mirevo::platform {
namespace {

constexpr const char* kDisableDmabufVariable = "WEBKIT_DISABLE_DMABUF_RENDERER";

std::string lower(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

bool has_gpu_device(const std::filesystem::path& dev) {
  std::error_code error;
  if (std::filesystem::exists(dev / "nvidiactl", error)) return true;
  for (std::filesystem::directory_iterator it(dev / "dri", error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.starts_with("card") || name.starts_with("renderD")) return true;
  }
  return false;
}

std::string_view render_mode_name(RenderMode mode) {
  return mode == RenderMode::composited ? "composited" : "painted";
}

bool is_software_renderer(std::string_view gl_renderer) {
  // Mesa's llvmpipe, softpipe and swrast, and the other well-known CPU rasterisers.
  static constexpr std::array<std::string_view, 6> kSoftware = {
      "llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader", "basic render"};
  const std::string name = lower(gl_renderer);
  return std::ranges::any_of(kSoftware, [&](std::string_view s) { return name.find(s) != std::string::npos; });
}

RenderChoice choose_render_mode(const char* forced, const std::optional<std::string>& gl_renderer,
                                std::string_view no_gl) {
  std::string note;
  if (forced != nullptr && *forced != '\0') {
    const std::string value = lower(forced);
    if (value == "composited") return {RenderMode::composited, std::string(kRenderModeVariable) + "=composited", true};
    if (value == "painted") return {RenderMode::painted, std::string(kRenderModeVariable) + "=painted", true};
    note = std::string("; ") + kRenderModeVariable + "=" + forced + " ignored (use composited or painted)";
  }
  if (!gl_renderer) return {RenderMode::painted, std::string(no_gl) + note};
  if (is_software_renderer(*gl_renderer)) return {RenderMode::painted, "software GL: " + *gl_renderer + note};
  return {RenderMode::composited, "GPU: " + *gl_renderer + note};
}

RenderHints read_render_hints() {
  RenderHints hints;
  if (const char* forced = std::getenv(kRenderModeVariable)) hints.forced = forced;
  const std::string value = lower(hints.forced.value_or(""));
  hints.forcing = value == "composited" || value == "painted";
  // A forced mode needs no GL query, and neither does a machine without a GPU: either saves
  // loading the GL driver before the first paint.
  hints.gpu_device = !hints.forcing && has_gpu_device("/dev");
  return hints;
}

bool RenderHints::painted_without_gl() const {
  return forcing ? lower(*forced) == "painted" : !gpu_device;
}

RenderChoice decide_render_mode(const RenderHints& hints) {
  RenderChoice choice = choose_render_mode(
      hints.forced ? hints.forced->c_str() : nullptr,
      hints.forcing ? std::optional<std::string>("") : hints.gpu_device ? query_gl_renderer() : std::nullopt,
      hints.gpu_device ? "no usable GL" : "no GPU device");
  // Without its DMA-BUF renderer WebKit has no way to composite here, so a variable left
  // over from a workaround would silently undo a mode the user asked for by name.
  const char* no_dmabuf = std::getenv(kDisableDmabufVariable);
  if (choice.forced && choice.mode == RenderMode::composited && no_dmabuf != nullptr && std::string_view(no_dmabuf) != "0") {
    // Before any page loads, so no worker is reading the environment yet.
    ::setenv(kDisableDmabufVariable, "0", 1);
    choice.reason += std::string("; ") + kDisableDmabufVariable + " overridden";
  }
  log_info("rendering mode: " + std::string(render_mode_name(choice.mode)) + " (" + choice.reason + ")");
  return choice;
}

std::string render_mode_script(RenderMode mode) {
  return "Object.defineProperty(window, '__MIREVO_RENDER_MODE__', {value: '" + std::string(render_mode_name(mode)) +
         "', writable: false, configurable: false});";
}

}  // namespace mirevo::platform
