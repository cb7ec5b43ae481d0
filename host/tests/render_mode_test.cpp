#include <gtest/gtest.h>

#include "platform/render_mode.hpp"
#include "test_support.hpp"

namespace mirevo::platform {
namespace {

TEST(RenderMode, SoftwareRenderersAreKnownByName) {
  // The AMD row guards against too wide a match: its name contains "LLVM 15.0.6" just as
  // llvmpipe's does, yet it is a GPU. An empty name counts as not software.
  const struct {
    const char* renderer;
    bool software;
  } cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Software Rasterizer", true},
      {"Google SwiftShader", true},
      {"Microsoft Basic Render Driver", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
      {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_software_renderer(c.renderer), c.software) << c.renderer;
}

TEST(RenderMode, TheMachineDecidesUnlessTheVariableNamesAMode) {
  const std::optional<std::string> software = "llvmpipe (LLVM 15.0.6, 256 bits)";
  const std::optional<std::string> gpu = "Mesa Intel(R) UHD Graphics 620 (KBL GT2)";
  const std::optional<std::string> no_gl;
  const struct {
    // Null stands for a variable that is not set and "" for one set to nothing; both leave the
    // decision to the renderer.
    const char* forced;
    std::optional<std::string> renderer;
    RenderMode mode;
    bool forced_flag;
    const char* reason_part;
  } cases[] = {
      {nullptr, software, RenderMode::painted, false, "software GL: llvmpipe"},
      {nullptr, gpu, RenderMode::composited, false, "GPU: Mesa Intel"},
      {nullptr, no_gl, RenderMode::painted, false, "no usable GL"},
      {"", gpu, RenderMode::composited, false, "GPU"},
      {"composited", software, RenderMode::composited, true, "MIREVO_RENDER_MODE=composited"},
      {"painted", gpu, RenderMode::painted, true, "MIREVO_RENDER_MODE=painted"},
      {"Painted", gpu, RenderMode::painted, true, "MIREVO_RENDER_MODE=painted"},
      {"gpu", software, RenderMode::painted, false, "MIREVO_RENDER_MODE=gpu ignored (use composited or painted)"},
      {"fast", gpu, RenderMode::composited, false, "ignored"},
  };
  for (const auto& c : cases) {
    // An unknown word does not force anything: "gpu" on llvmpipe still gives painted, with the
    // reason saying it was ignored. "Painted" is accepted despite its capital and reported in
    // lower case.
    const RenderChoice choice = choose_render_mode(c.forced, c.renderer);
    EXPECT_EQ(choice.mode, c.mode) << (c.forced ? c.forced : "(unset)");
    EXPECT_EQ(choice.forced, c.forced_flag) << (c.forced ? c.forced : "(unset)");
    EXPECT_NE(choice.reason.find(c.reason_part), std::string::npos) << choice.reason;
  }
}

TEST(RenderMode, AMachineWithoutAGpuDevicePaintsAndSaysWhy) {
  const RenderChoice unasked = choose_render_mode(nullptr, std::nullopt, "no GPU device");
  EXPECT_EQ(unasked.mode, RenderMode::painted);
  EXPECT_EQ(unasked.reason, "no GPU device");
  const RenderChoice misnamed = choose_render_mode("gpu", std::nullopt, "no GPU device");
  EXPECT_EQ(misnamed.mode, RenderMode::painted);
  EXPECT_EQ(misnamed.reason, "no GPU device; MIREVO_RENDER_MODE=gpu ignored (use composited or painted)");
}

TEST(RenderMode, ThePagesLearnTheModeFromAReadOnlyGlobal) {
  // The whole script is compared because writable and configurable must both be false for the page
  // to be unable to assign or redefine the value.
  EXPECT_EQ(render_mode_script(RenderMode::painted),
            "Object.defineProperty(window, '__MIREVO_RENDER_MODE__', {value: 'painted', writable: false, "
            "configurable: false});");
  EXPECT_NE(render_mode_script(RenderMode::composited).find("'composited'"), std::string::npos);
}

TEST(RenderMode, OnlyADeviceNodeOfAGpuCallsForTheGlProbe) {
  const struct {
    std::vector<const char*> nodes;  // under the device folder; a trailing slash makes a folder
    bool gpu;
  } cases[] = {
      {{}, false},
      {{"dri/"}, false},
      {{"dri/by-path/"}, false},
      {{"null", "tty0", "fb0"}, false},
      {{"dri/card0"}, true},
      {{"dri/renderD128"}, true},
      {{"nvidiactl"}, true},
  };
  for (const auto& c : cases) {
    testing::TempDir dev;
    std::string listed;
    for (const std::string node : c.nodes) {
      listed += node + " ";
      const auto path = dev.path() / node;
      if (node.ends_with('/')) {
        std::filesystem::create_directories(path);
      } else {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path).put('\n');
      }
    }
    EXPECT_EQ(has_gpu_device(dev.path()), c.gpu) << listed;
  }
  EXPECT_FALSE(has_gpu_device("/nonexistent/dev"));
}

}  // namespace
}  // namespace mirevo::platform
