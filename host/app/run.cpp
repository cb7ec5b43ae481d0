#include "app/run.hpp"

#include <cstdio>
#include <optional>

#include "app/exit_hooks.hpp"
#include "app/runtime.hpp"
#include "app/startup_thread.hpp"
#include "platform/desktop.hpp"
#include "protocol/app_protocol.hpp"

namespace mirevo {
namespace {

constexpr int kFatalStatus = 101;

int fatal(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  return kFatalStatus;
}

}  // namespace

int run(std::span<const std::string> args) {
  std::optional<std::expected<AppConfig, std::string>> built;
  if (auto started = run_on_startup_thread([&] { built = build_config(args, embedded_assets()); }); !started) {
    return fatal("unable to create thread with 8MiB stack: " + started.error());
  }
  if (!built || !*built) {
    return fatal("the generated application context failed during creation: " +
                 (built ? built->error() : std::string("no configuration")));
  }
  const AppConfig config = std::move(**built);

  Runtime runtime;
  ExitHooks exit_hooks;

  auto handler = [&config, &runtime](platform::SchemeRequest request, platform::Respond respond) {
    runtime.post([&config, uri = std::move(request.uri), respond = std::move(respond)] {
      respond(answer_asset_request(*config.assets, uri, config.origin));
    });
  };

  if (auto ran = platform::run_desktop(config, handler); !ran) {
    return fatal("failed to run application: " + ran.error());
  }
  exit_hooks.run();
  runtime.join();
  return 0;
}

}  // namespace mirevo
