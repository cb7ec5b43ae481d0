/*
 * Boxes a callable on the heap so GLib can carry it as a plain pointer, run it once and delete it
 * through the destroy notify.
 */
#include "platform/main_thread.hpp"

#include <glib.h>

namespace mirevo::platform {

// Called on the thread that already owns the default context, the task runs before this returns;
// elsewhere it is queued.
void post_to_main(std::function<void()> task) {
  auto* boxed = new std::function<void()>(std::move(task));
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer p) -> gboolean {
        (*static_cast<std::function<void()>*>(p))();
        return G_SOURCE_REMOVE;
      },
      boxed, [](gpointer p) { delete static_cast<std::function<void()>*>(p); });
}

}  // namespace mirevo::platform
