#pragma once

#include <functional>

namespace mirevo::platform {

// Runs `task` on the thread of the default main context (the UI thread), whichever thread
// calls this; GTK, WebKit and GIO's monitors may only be touched there.
void post_to_main(std::function<void()> task);

}  // namespace mirevo::platform
