#include "app/run.hpp"

#include <cstdio>
#include <filesystem>
#include <optional>

#include "app/autostart.hpp"
#include "app/command_line.hpp"
#include "app/litter_sweep.hpp"
#include "app/config.hpp"
#include "app/reminder_commands.hpp"
#include "app/startup_thread.hpp"
#include "assets/app_icon.hpp"
#include "bridge/events.hpp"
#include "bridge/host_context.hpp"
#include "bridge/ipc_requests.hpp"
#include "bridge/ipc_transport.hpp"
#include "bridge/router.hpp"
#include "core/exit_hooks.hpp"
#include "core/log.hpp"
#include "core/runtime.hpp"
#include "core/start_trace.hpp"
#include "data/data_commands.hpp"
#include "data/daily_backup.hpp"
#include "data/data_folder.hpp"
#include "app/build_info.hpp"
#include "http/http_proxy.hpp"
#include "leetcode/session_commands.hpp"
#include "leetcode/session_keeper.hpp"
#include "platform/desktop.hpp"
#include "platform/file_dialogs.hpp"
#include "platform/folder_watch.hpp"
#include "platform/keyring.hpp"
#include "platform/sign_in_window.hpp"
#include "protocol/app_protocol.hpp"
#include "store/ai_key_commands.hpp"
#include "data/store_file.hpp"
#include "store/store_service.hpp"
#include "store/store_sync.hpp"

namespace mirevo {
namespace {

constexpr int kFatalStatus = 101;
// The largest call body read: far above any tracker record, far below a memory problem.
constexpr std::size_t kMaxCallBody = 16 * 1024 * 1024;

// A store command carries a whole tracker value, which may be as large as the store file the
// host reads and writes: a store it took in, it can always save again.
std::size_t call_body_limit(std::string_view command) {
  return command.starts_with("plugin:store|") ? static_cast<std::size_t>(data::kStoreFileLimit) : kMaxCallBody;
}

int fatal(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  return kFatalStatus;
}

void close_resource(bridge::ResourceTables& resources, bridge::Call call, bridge::Responder respond) {
  auto rid = bridge::arg<std::uint32_t>(call, "rid");
  if (!rid) return respond(std::unexpected(bridge::Json(rid.error())));
  if (!resources.close(*rid, call.caller.window_label, call.caller.webview_label)) {
    return respond(std::unexpected(bridge::Json(bridge::invalid_resource(*rid))));
  }
  respond(bridge::Json(nullptr));
}

}  // namespace

int run(std::span<const std::string> args) {
  if (platform::debug_messages_wanted()) enable_start_trace();
  const auto line = parse_command_line(args, build_info::kTestBuild);
  // A bad option fails like any other start-up failure: one line, status 101.
  if (!line) return fatal("the generated application context failed during creation: " + line.error());
  if (line->action == CommandLine::Action::print_version) {
    std::fputs(version_text(build_info::kProductName, build_info::kVersion).c_str(), stdout);
    return 0;
  }
  if (line->action == CommandLine::Action::print_help) {
    std::fputs(help_text(build_info::kProductName, build_info::kTestBuild).c_str(), stdout);
    return 0;
  }

  std::optional<std::expected<AppConfig, std::string>> built;
  if (auto started = run_on_startup_thread([&] {
        try {
          built = build_config(line->automation, embedded_assets(), app_icon_images());
        } catch (const std::exception& e) {
          built = std::unexpected(std::string(e.what()));
        }
      });
      !started) {
    return fatal("unable to create thread with 8MiB stack: " + started.error());
  }
  if (!built || !*built) {
    return fatal("the generated application context failed during creation: " +
                 (built ? built->error() : std::string("no configuration")));
  }
  AppConfig started_config = std::move(**built);
  started_config.start_hidden = line->background;
  const AppConfig config = std::move(started_config);
  start_trace("configuration built");

  // Lifetimes, first made last gone: what answers refer to (the transport, the router, the
  // event table) is made before any service that answers through it, so nothing answers
  // through a destroyed object; the services are stopped in `stopping` below anyway.
  const bridge::IpcTransport ipc(config.call_secret, config.origin);
  bridge::Router router(config.origin);
  Runtime runtime;
  ExitHooks exit_hooks;
  bridge::ResourceTables resources;
  bridge::Events events(platform::run_script);
  // Where the store file lives: the per-app data folder or the one the user moved it to.
  data::DataFolder data_folder(platform::app_data_dir(config.identifier),
                               std::filesystem::path(platform::user_config_dir()) / config.identifier / "data-folder.json");
  bridge::HostContext context{runtime,
                              resources,
                              exit_hooks,
                              platform::app_data_dir(config.identifier),
                              platform::app_cache_dir(config.identifier),
                              [&events](const std::string& event, const bridge::OrderedJson& payload,
                                        const bridge::Json& target) { events.emit(event, payload, target); },
                              [&events](const std::string& event, const std::string& key,
                                        const bridge::OrderedJson& payload) { events.publish(event, key, payload); },
                              [&data_folder] { return data_folder.current().string(); }};

  router.add_group("event", [&events](bridge::Call call, bridge::Responder respond) {
    events.handle(std::move(call), std::move(respond));
  });
  router.add_group("resources", [&resources](bridge::Call call, bridge::Responder respond) {
    close_resource(resources, std::move(call), std::move(respond));
  });

  // Services in registration order: the store, then the HTTP proxy; then the AI key commands.
  store::StoreService store_service(context);
  router.add_group("store", [&store_service](bridge::Call call, bridge::Responder respond) {
    store_service.handle(std::move(call), std::move(respond));
  });
  const auto keyring = platform::make_secret_service_keyring();
  // The signed-in LeetCode session goes only to the GraphQL service, and only from the host.
  leetcode::SessionKeeper leetcode_session(*keyring, config);
  auto http = http::HttpProxy::create(
      context, config,
      {{std::string(build_info::kProblemSearchBase) + "/*", "", {}},
                {build_info::kLeetcodeGraphql, build_info::kLeetcodeSite,
                 [&leetcode_session](bool wait, std::function<void(http::HeaderList)> then) {
                   leetcode_session.headers(wait, std::move(then));
                 }}});
  if (!http) return fatal(http.error());
  router.add_group("http", [&proxy = **http](bridge::Call call, bridge::Responder respond) {
    proxy.handle(std::move(call), std::move(respond));
  });
  store::AiKeyCommands ai_key(context, *keyring, config);
  router.add_app_command("get_ai_key", [&ai_key](bridge::Call call, bridge::Responder respond) {
    ai_key.handle_get(std::move(call), std::move(respond));
  });
  router.add_app_command("set_ai_key", [&ai_key](bridge::Call call, bridge::Responder respond) {
    ai_key.handle_set(std::move(call), std::move(respond));
  });

  leetcode::SessionCommands leetcode_commands(
      context, leetcode_session, {build_info::kLeetcodeSite, build_info::kLeetcodeGraphql, config.user_agent()},
      {platform::open_sign_in_window, platform::close_sign_in_window});
  using LeetcodeHandler = void (leetcode::SessionCommands::*)(bridge::Call, bridge::Responder);
  for (const auto& [name, handler] : {std::pair<const char*, LeetcodeHandler>{"leetcode_sign_in", &leetcode::SessionCommands::handle_sign_in},
                                      {"leetcode_session_status", &leetcode::SessionCommands::handle_status},
                                      {"leetcode_set_session", &leetcode::SessionCommands::handle_set_session},
                                      {"leetcode_sign_out", &leetcode::SessionCommands::handle_sign_out}}) {
    router.add_app_command(name, [&leetcode_commands, handler](bridge::Call call, bridge::Responder respond) {
      (leetcode_commands.*handler)(std::move(call), std::move(respond));
    });
  }

  store::StoreSync store_sync(context, store_service, data_folder, platform::gio_folder_watch());
  data::DataCommands data_commands(
      context, platform::gtk_file_dialogs(),
      data::FolderMoves{[&data_folder] { return data_folder.previous(); },
                        [&store_sync](const std::filesystem::path& folder) { return store_sync.move_to(folder); }});
  for (const char* name : {"backup_data", "data_info", "export_file", "import_file", "move_data_back",
                           "move_data_folder", "open_data_folder", "restore_backup"}) {
    router.add_app_command(name, [&data_commands](bridge::Call call, bridge::Responder respond) {
      data_commands.handle(std::move(call), std::move(respond));
    });
  }

  // The login entry starts this very binary; where it was started from, not a guess.
  std::error_code no_link;
  const auto executable = std::filesystem::read_symlink("/proc/self/exe", no_link);
  ReminderCommands reminders(context, config.product_name, config.identifier, platform::user_config_dir(),
                             no_link ? std::string("mirevo") : executable.string());
  router.add_app_command("send_reminder", [&reminders](bridge::Call call, bridge::Responder respond) {
    reminders.handle_send(std::move(call), std::move(respond));
  });
  router.add_app_command("set_background_mode", [&reminders](bridge::Call call, bridge::Responder respond) {
    reminders.handle_background(std::move(call), std::move(respond));
  });
  router.add_app_command("set_start_at_login", [&reminders](bridge::Call call, bridge::Responder respond) {
    reminders.handle_start_at_login(std::move(call), std::move(respond));
  });

  const bridge::IpcRequests ipc_requests(ipc, router, runtime, call_body_limit);
  auto on_scheme = [&](platform::SchemeRequest request, platform::Respond respond) {
    if (start_trace_enabled()) {
      // The call's name only: an ipc address carries this start's secret before it.
      std::string what = ipc.is_ipc(request.uri) ? "call " + request.uri.substr(request.uri.rfind('/') + 1)
                                                 : "asset " + request.uri;
      start_trace(what + " asked");
      respond = [what = std::move(what), respond = std::move(respond)](Answer answer) {
        start_trace(what + " answered");
        respond(std::move(answer));
      };
    }
    if (!ipc.is_ipc(request.uri)) {
      runtime.post([&config, uri = std::move(request.uri), respond = std::move(respond)] {
        respond(answer_asset_request(*config.assets, uri, config.origin));
      });
      return;
    }
    ipc_requests.handle(request.method, request.uri, std::move(request.headers), std::move(request.webview_label),
                        request.read_body, std::move(respond));
  };

  // The loop has ended but the main thread still owns it: stop every thread that answers
  // (their last answers wait for the main thread), then save, then let go of the resources.
  auto stopping = [&] {
    (*http)->stop();
    ai_key.stop();
    leetcode_session.stop();
    runtime.join();
    exit_hooks.run();
    resources.close_all();
  };

  // Temporary files a killed save left: swept by the process that runs the app, before
  // anything of its own writes there.
  auto started = [&] {
    const std::filesystem::path store_path = data_folder.store_path();
    const std::filesystem::path config_folder = std::filesystem::path(platform::user_config_dir()) / config.identifier;
    const LitterPlaces places{
        {data::backup_folder(store_path), config_folder},
        {std::filesystem::path(context.cache_dir) / ".cookies",
         autostart_path(platform::user_config_dir(), config.identifier)},
    };
    if (const auto removed = sweep_litter(places); removed > 0) {
      log_warn("removed " + std::to_string(removed) + " temporary file(s) that interrupted saves left");
    }
  };
  start_trace("services made");
  platform::DesktopHooks hooks{on_scheme, started,
                               [&events](const std::string& label) { events.forget_webview(label); }, stopping};
  if (auto ran = platform::run_desktop(config, std::move(hooks)); !ran) {
    return fatal("failed to run application: " + ran.error());
  }
  // A launch that handed over to the running instance never ran `stopping`: it saves
  // nothing, so its start-time copies overwrite nothing.
  return 0;
}

}  // namespace mirevo
