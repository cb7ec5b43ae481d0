#pragma once

#include <span>

#include "core/app_config.hpp"

namespace mirevo {

// The application's icon compiled into the binary: PNG images rendered at build time from
// the same picture as the page icon and the installed icons (packaging/icons/).
[[nodiscard]] std::span<const IconImage> app_icon_images();

}  // namespace mirevo
