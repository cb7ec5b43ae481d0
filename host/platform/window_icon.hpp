#pragma once

#include <expected>
#include <span>
#include <string>

#include "core/app_config.hpp"

namespace mirevo::platform {

// Makes these images the icon of every window the app opens (the window manager picks the
// size it shows). Call after the toolkit is initialised; the error names an image that
// would not decode.
[[nodiscard]] std::expected<void, std::string> set_default_window_icon(std::span<const IconImage> images);

}  // namespace mirevo::platform
