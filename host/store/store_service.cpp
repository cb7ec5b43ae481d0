#include "store/store_service.hpp"

#include <map>
#include <mutex>

#include "core/log.hpp"
#include "core/start_trace.hpp"
#include "bridge/permissions.hpp"
#include "store/store.hpp"
#include "data/store_file.hpp"
#include "store/store_path.hpp"

namespace mirevo::store {

using bridge::Call;
using bridge::CommandResult;

// Path -> open store. `mutex_` guards the map and is held across a whole opening (so two
// loads of one path give one store), a close and the exit save; any thread may call in.
class StoreService::Registry : public std::enable_shared_from_this<Registry> {
 public:
  Registry(bridge::HostContext& ctx, const FileCalls& calls) : ctx_(ctx), calls_(calls) {}

  // The id of the store open for `path`, opening it first when there is none.
  std::uint32_t open(const std::filesystem::path& path, bridge::ResourceTable& table) {
    std::lock_guard lock(mutex_);
    if (auto it = stores_.find(path); it != stores_.end()) return it->second.id;
    auto store = std::make_shared<Store>(ctx_, path, [weak = weak_from_this()](Store& closing) {
      if (auto registry = weak.lock()) {
        registry->close(closing);
      } else {
        closing.flush_pending();
      }
    }, calls_);
    store->open();
    start_trace("store read: " + path.filename().string());
    const std::uint32_t id = table.add(store);
    store->set_resource_id(id);
    stores_.emplace(path, Entry{id, std::move(store)});
    if (on_open_) on_open_(path);
    return id;
  }

  void set_on_open(std::function<void(const std::filesystem::path&)> on_open) {
    std::lock_guard lock(mutex_);
    on_open_ = std::move(on_open);
  }

  // Gives shared ownership, so the caller can use the store after the lock is released even if it
  // is closed meanwhile. Null when no store is open for the path.
  std::shared_ptr<Store> store_at(const std::filesystem::path& path) {
    std::lock_guard lock(mutex_);
    auto it = stores_.find(path);
    return it == stores_.end() ? nullptr : it->second.store;
  }

  // Under the registry lock, so no opening of either path runs meanwhile.
  std::expected<void, std::string> move(const std::filesystem::path& from, const std::filesystem::path& to,
                                        const Store::CopyStep& copy,
                                        const std::function<std::expected<void, std::string>()>& commit) {
    std::lock_guard lock(mutex_);
    // The map has one entry per path, so a target that is already open is refused before anything
    // is read or copied.
    if (stores_.contains(to)) return std::unexpected(std::string("that folder's store is open already"));
    auto it = stores_.find(from);
    if (it == stores_.end()) {
      // Nobody opened it yet: the file itself is copied.
      Json contents = Json::object();
      // A missing file counts as an empty object and the move goes on. Any other read error, or
      // text that does not parse, ends it before `copy` and `commit` run.
      if (auto text = data::read_store_file(from)) {
        auto parsed = data::deserialize_store(*text);
        if (!parsed) return std::unexpected("the store file cannot be read: " + parsed.error());
        contents = std::move(*parsed);
      } else if (text.error() != std::errc::no_such_file_or_directory) {
        return std::unexpected("the store file cannot be read: " + text.error().message());
      }
      auto copied = copy(contents, from, to);
      if (!copied) return std::unexpected(copied.error());
      return commit();
    }
    // If this fails, the entry stays under the old path and the store remains open there.
    if (auto moved = it->second.store->move_to(to, copy, commit); !moved) return moved;
    // The entry is taken out before the erase, which would destroy it. It keeps its id, so pages
    // go on using the one they have.
    Entry entry = std::move(it->second);
    stores_.erase(it);
    stores_.emplace(to, std::move(entry));
    if (on_open_) on_open_(to);
    return {};
  }

  std::optional<std::uint32_t> find(const std::filesystem::path& path) {
    std::lock_guard lock(mutex_);
    auto it = stores_.find(path);
    if (it == stores_.end()) return std::nullopt;
    return it->second.id;
  }

  // Under the registry lock, so a new opening of the path reads the flushed file.
  void close(Store& store) {
    std::lock_guard lock(mutex_);
    store.flush_pending();
    store.set_resource_id(std::nullopt);
    // The pointer is compared as well as the path, so closing one store cannot drop the entry of
    // another. The erase may release the last owner, so `store` must not be touched after it.
    if (auto it = stores_.find(store.path()); it != stores_.end() && it->second.store.get() == &store) {
      stores_.erase(it);
    }
  }

  void save_all() {
    std::lock_guard lock(mutex_);
    for (const auto& [path, entry] : stores_) {
      // A failed save is logged and the loop goes on, so one bad file does not keep the other
      // stores from being saved.
      if (auto saved = entry.store->save(); !saved) {
        log_error("failed to save store " + path.string() + ": " + saved.error());
      }
    }
  }

 private:
  struct Entry {
    std::uint32_t id;
    std::shared_ptr<Store> store;
  };

  // Both references must outlive the registry, which the exit hook and posted commands can keep
  // alive longer than the service.
  bridge::HostContext& ctx_;
  const FileCalls& calls_;
  std::mutex mutex_;
  std::map<std::filesystem::path, Entry> stores_;
  std::function<void(const std::filesystem::path&)> on_open_;
};

namespace {

constexpr std::string_view kPrefix = "plugin:store|";

std::unexpected<bridge::Json> fail(std::string text) { return std::unexpected(bridge::Json(std::move(text))); }

// The id is looked up in the calling web view's table, and one that does not name a store there
// gives the invalid-resource error.
std::expected<std::shared_ptr<Store>, bridge::Json> store_of(bridge::HostContext& ctx, const Call& call) {
  auto id = bridge::arg<std::uint32_t>(call, "rid");
  if (!id) return fail(id.error());
  auto store = ctx.resources.webview(call.caller.webview_label).get_as<Store>(*id);
  if (!store) return fail(bridge::invalid_resource(*id));
  return store;
}

std::expected<std::filesystem::path, bridge::Json> path_of(bridge::HostContext& ctx, const Call& call) {
  auto path = bridge::arg<std::string>(call, "path");
  if (!path) return fail(path.error());
  auto resolved = resolve_store_path(ctx.store_folder(), *path);
  if (!resolved) return fail(resolved.error());
  return *resolved;
}

CommandResult ok(bridge::Json value = nullptr) { return bridge::Reply(std::move(value)); }

CommandResult run(bridge::HostContext& ctx, StoreService::Registry& registry, const Call& call) {
  // The caller must have checked the prefix, since substr throws when the command is shorter.
  // `plugin:store|set` gives `set`.
  const std::string_view name = std::string_view(call.command).substr(kPrefix.size());

  if (name == "load") {
    auto path = path_of(ctx, call);
    if (!path) return std::unexpected(path.error());
    // Accepted and not used: the tracker never sends options.
    if (auto options = bridge::optional_arg<bridge::Json::object_t>(call, "options"); !options) {
      return fail(options.error());
    }
    return ok(registry.open(*path, ctx.resources.webview(call.caller.webview_label)));
  }
  if (name == "get_store") {
    auto path = path_of(ctx, call);
    if (!path) return std::unexpected(path.error());
    auto id = registry.find(*path);
    return ok(id ? bridge::Json(*id) : bridge::Json(nullptr));
  }

  // Commands that act on one open store, built once on first use. The lambdas capture nothing,
  // which lets them convert to plain function pointers. Arguments are checked before the store is
  // touched, so a bad call changes nothing.
  static const std::map<std::string_view, CommandResult (*)(Store&, const Call&), std::less<>> kCommands = {
      {"set",
       [](Store& store, const Call& call) -> CommandResult {
         auto key = bridge::arg<std::string>(call, "key");
         if (!key) return fail(key.error());
         auto value = bridge::arg<bridge::Json>(call, "value");
         if (!value) return fail(value.error());
         store.set(*key, std::move(*value));
         return ok();
       }},
      {"get",
       [](Store& store, const Call& call) -> CommandResult {
         auto key = bridge::arg<std::string>(call, "key");
         if (!key) return fail(key.error());
         auto [value, exists] = store.get(*key);
         // The reply is a pair, so a page can tell a stored null, `[null, true]`, from a key that
         // is not there.
         return ok(bridge::Json::array({std::move(value), exists}));
       }},
      {"has",
       [](Store& store, const Call& call) -> CommandResult {
         auto key = bridge::arg<std::string>(call, "key");
         if (!key) return fail(key.error());
         return ok(store.has(*key));
       }},
      {"delete",
       [](Store& store, const Call& call) -> CommandResult {
         auto key = bridge::arg<std::string>(call, "key");
         if (!key) return fail(key.error());
         return ok(store.remove(*key));
       }},
      // No defaults are ever given, so a reset empties the store just as a clear does.
      {"clear", [](Store& store, const Call&) -> CommandResult { return store.clear(), ok(); }},
      {"reset", [](Store& store, const Call&) -> CommandResult { return store.clear(), ok(); }},
      {"keys", [](Store& store, const Call&) -> CommandResult { return ok(store.keys()); }},
      {"values", [](Store& store, const Call&) -> CommandResult { return ok(store.values()); }},
      {"entries", [](Store& store, const Call&) -> CommandResult { return ok(store.entries()); }},
      {"length", [](Store& store, const Call&) -> CommandResult { return ok(store.length()); }},
      {"reload",
       [](Store& store, const Call& call) -> CommandResult {
         auto ignore_defaults = bridge::optional_arg<bool>(call, "ignoreDefaults");
         if (!ignore_defaults) return fail(ignore_defaults.error());
         if (auto reloaded = store.reload(ignore_defaults->value_or(false)); !reloaded) return fail(reloaded.error());
         return ok();
       }},
      {"save",
       [](Store& store, const Call&) -> CommandResult {
         if (auto saved = store.save(); !saved) return fail(saved.error());
         return ok();
       }},
  };
  auto command = kCommands.find(name);
  // The name is checked before the id, so an unknown command is reported as such even when its
  // `rid` is bad too.
  if (command == kCommands.end()) return fail(bridge::not_found(call.command));
  auto store = store_of(ctx, call);
  if (!store) return std::unexpected(store.error());
  // The local shared pointer keeps the store alive through the command, even if another thread
  // closes it.
  return command->second(**store, call);
}

}  // namespace

StoreService::StoreService(bridge::HostContext& ctx, const FileCalls& calls)
    : ctx_(ctx), registry_(std::make_shared<Registry>(ctx, calls)) {
  // The hook owns a share of the registry and does not capture `this`, so the exit save works even
  // after the service is destroyed.
  ctx_.exit_hooks.add([registry = registry_] { registry->save_all(); });
}

void StoreService::set_on_open(std::function<void(const std::filesystem::path&)> on_open) {
  registry_->set_on_open(std::move(on_open));
}

data::OutsideChange StoreService::take_outside_change(const std::filesystem::path& path) {
  auto store = registry_->store_at(path);
  return store ? store->take_outside_change() : data::OutsideChange::ignore;
}

std::expected<bool, std::string> StoreService::merge_in(const std::filesystem::path& path, const Json& theirs) {
  auto store = registry_->store_at(path);
  if (!store) return std::unexpected(std::string("the store is not open"));
  // The registry lock is already released here, so a merge does not hold up the opening of other
  // stores.
  return store->merge_in(theirs);
}

std::expected<void, std::string> StoreService::move(const std::filesystem::path& from, const std::filesystem::path& to,
                                                    const Store::CopyStep& copy,
                                                    const std::function<std::expected<void, std::string>()>& commit) {
  return registry_->move(from, to, copy, commit);
}

void StoreService::handle(bridge::Call call, bridge::Responder respond) {
  if (!call.command.starts_with(kPrefix)) {
    respond(fail(bridge::not_found(call.command)));
    return;
  }
  // Calls arrive on a worker already: answered here, without a second hand-over.
  respond(run(ctx_, *registry_, call));
}

}  // namespace mirevo::store
