// Assets: values shared by handle, loaded in the background.
//
// Handle<T> is strong (keeps the asset) or weak (only names it). Ids are
// 64-bit and never reused in a run. Assets<T> stores the values and tells of
// every addition, modification and removal through AssetEvent<T> messages;
// an asset whose last strong handle is dropped is removed. The AssetServer
// loads by path through loaders registered per file extension, on a small
// pool of threads, one asset per path; finished loads enter their store on
// the main thread. Add AssetPlugin before calling init_asset.
#pragma once

#include "engine/app.h"

#include <core/result.h>

#include <any>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace engine {

using AssetId = std::uint64_t;

namespace detail {

// Ids of assets whose last strong handle went; any thread may push.
class DropQueue {
public:
    void push(AssetId id) {
        std::lock_guard lock(mutex_);
        ids_.push_back(id);
    }
    std::vector<AssetId> take() {
        std::lock_guard lock(mutex_);
        return std::exchange(ids_, {});
    }

private:
    std::mutex mutex_;
    std::vector<AssetId> ids_;
};

struct StrongRef {
    StrongRef(AssetId i, std::shared_ptr<DropQueue> q) : id(i), queue(std::move(q)) {}
    ~StrongRef() { queue->push(id); }
    AssetId id;
    std::shared_ptr<DropQueue> queue;
};

AssetId next_asset_id();

}  // namespace detail

template <class T>
class Handle {
public:
    Handle() = default;
    static Handle strong(std::shared_ptr<detail::StrongRef> ref) {
        Handle h;
        h.id_ = ref->id;
        h.strong_ = std::move(ref);
        return h;
    }
    AssetId id() const { return id_; }
    bool is_strong() const { return strong_ != nullptr; }
    explicit operator bool() const { return id_ != 0; }
    Handle weak() const {
        Handle h;
        h.id_ = id_;
        return h;
    }
    const std::shared_ptr<detail::StrongRef>& strong_ref() const { return strong_; }
    friend bool operator==(const Handle& a, const Handle& b) { return a.id_ == b.id_; }

private:
    AssetId id_ = 0;
    std::shared_ptr<detail::StrongRef> strong_;
};

enum class AssetEventKind { added, modified, removed };

template <class T>
struct AssetEvent {
    AssetEventKind kind;
    AssetId id;
    friend bool operator==(const AssetEvent&, const AssetEvent&) = default;
};

template <class T>
class Assets {
public:
    Assets() : drops_(std::make_shared<detail::DropQueue>()) {}

    Handle<T> add(T value) {
        AssetId id = detail::next_asset_id();
        auto h = Handle<T>::strong(std::make_shared<detail::StrongRef>(id, drops_));
        insert(id, std::move(value));
        return h;
    }
    // Stores a value under an id handed out elsewhere (by the server).
    void insert(AssetId id, T value) {
        auto [it, fresh] = values_.insert_or_assign(id, std::move(value));
        events_.push_back({fresh ? AssetEventKind::added : AssetEventKind::modified, id});
    }
    const T* get(AssetId id) const {
        auto it = values_.find(id);
        return it == values_.end() ? nullptr : &it->second;
    }
    const T* get(const Handle<T>& h) const { return get(h.id()); }
    // Write access: tells readers the asset was modified.
    T* get_mut(AssetId id) {
        auto it = values_.find(id);
        if (it == values_.end()) return nullptr;
        events_.push_back({AssetEventKind::modified, id});
        return &it->second;
    }
    T* get_mut(const Handle<T>& h) { return get_mut(h.id()); }
    bool contains(AssetId id) const { return values_.count(id) != 0; }
    std::size_t size() const { return values_.size(); }
    // Every asset, in id order.
    template <class F>
    void for_each(F&& f) const {
        for (const auto& [id, v] : values_) f(id, v);
    }
    std::optional<T> remove(AssetId id) {
        auto it = values_.find(id);
        if (it == values_.end()) return std::nullopt;
        std::optional<T> out(std::move(it->second));
        values_.erase(it);
        events_.push_back({AssetEventKind::removed, id});
        return out;
    }

    const std::shared_ptr<detail::DropQueue>& drops() const { return drops_; }
    std::vector<AssetEvent<T>> take_events() { return std::exchange(events_, {}); }

private:
    std::map<AssetId, T> values_;
    std::vector<AssetEvent<T>> events_;
    std::shared_ptr<detail::DropQueue> drops_;
};

enum class LoadState { not_loaded, loading, loaded, failed };

struct LoadCounts {
    std::size_t total = 0;
    std::size_t loading = 0;
    std::size_t loaded = 0;
    std::size_t failed = 0;
};

class AssetServer;
namespace detail {
struct ServerInner;
std::shared_ptr<StrongRef> load_erased(ServerInner& server, std::size_t type, const std::string& path, AssetId parent,
                                       const std::string& settings_key = {}, std::any settings = {});
}  // namespace detail

// What a loader gets: the path and the file's bytes, and a way to load the
// assets this one depends on.
class LoadContext {
public:
    LoadContext(detail::ServerInner& server, AssetId id, std::string path, std::string bytes, std::any settings = {})
        : server_(&server), id_(id), path_(std::move(path)), bytes_(std::move(bytes)), settings_(std::move(settings)) {}
    const std::string& path() const { return path_; }
    const std::string& bytes() const { return bytes_; }
    // What AssetServer::load_with asked of the loader; empty for a plain load.
    const std::any& settings() const { return settings_; }
    template <class U>
    Handle<U> load(const std::string& path);

private:
    detail::ServerInner* server_;
    AssetId id_;
    std::string path_;
    std::string bytes_;
    std::any settings_;
};

template <class T>
using Loader = std::function<core::Result<T, std::string>(LoadContext&)>;

namespace detail {

struct ErasedValue {
    virtual ~ErasedValue() = default;
};
template <class T>
struct Boxed final : ErasedValue {
    explicit Boxed(T v) : value(std::move(v)) {}
    T value;
};

}  // namespace detail

class AssetServer {
public:
    // Paths are relative to root and may not leave it.
    explicit AssetServer(std::filesystem::path root, std::size_t threads = 2);
    ~AssetServer();
    AssetServer(AssetServer&&) noexcept;
    AssetServer& operator=(AssetServer&&) noexcept;

    // extensions without the dot: {"txt", "text"}
    template <class T>
    void register_loader(std::vector<std::string> extensions, Loader<T> loader);

    // The same path gives the same asset while a strong handle to it lives.
    template <class T>
    Handle<T> load(const std::string& path);
    // The same with settings for the loader (LoadContext::settings), named
    // by `key`: the same path with another key is another asset, so one
    // file can be loaded two ways (a texture as colour and as data).
    template <class T>
    Handle<T> load_with(const std::string& path, const std::string& key, std::any settings);

    LoadState load_state(AssetId id) const;
    // The state of the asset and of everything it depends on: failed if any
    // of them failed, loading if any is still loading, else loaded.
    LoadState dependency_state(AssetId id) const;
    // Loaded or failed, with everything it depends on.
    bool settled(AssetId id) const;
    std::optional<std::string> error(AssetId id) const;
    // The path an asset was loaded from, for messages about it.
    std::optional<std::string> path(AssetId id) const;
    LoadCounts counts() const;

    // Main thread, once a frame: moves finished loads into their stores and
    // drops the bookkeeping of removed assets.
    void apply(World& world);

    // For init_asset: how the server reaches the store of T.
    void register_store(std::size_t type, std::shared_ptr<detail::DropQueue> drops,
                        std::function<void(World&, AssetId, detail::ErasedValue&)> insert);
    void forget(AssetId id);

    using ErasedLoader = std::function<core::Result<std::unique_ptr<detail::ErasedValue>, std::string>(LoadContext&)>;

private:
    void add_loader(std::size_t type, std::vector<std::string> extensions, ErasedLoader loader);

    std::unique_ptr<detail::ServerInner> inner_;
};

template <class T>
void AssetServer::register_loader(std::vector<std::string> extensions, Loader<T> loader) {
    add_loader(detail::type_index<T>(), std::move(extensions),
               [loader = std::move(loader)](LoadContext& ctx) -> core::Result<std::unique_ptr<detail::ErasedValue>, std::string> {
                   auto r = loader(ctx);
                   if (!r) return core::unexpected(std::move(r).error());
                   return std::unique_ptr<detail::ErasedValue>(std::make_unique<detail::Boxed<T>>(std::move(*r)));
               });
}

template <class T>
Handle<T> AssetServer::load(const std::string& path) {
    return Handle<T>::strong(detail::load_erased(*inner_, detail::type_index<T>(), path, 0));
}

template <class T>
Handle<T> AssetServer::load_with(const std::string& path, const std::string& key, std::any settings) {
    return Handle<T>::strong(detail::load_erased(*inner_, detail::type_index<T>(), path, 0, key, std::move(settings)));
}

template <class U>
Handle<U> LoadContext::load(const std::string& path) {
    return Handle<U>::strong(detail::load_erased(*server_, detail::type_index<U>(), path, id_));
}

// Inserts the asset server (root folder, loader threads) and moves finished
// loads into their stores at the start of every frame.
struct AssetPlugin : Plugin {
    AssetPlugin() = default;
    explicit AssetPlugin(std::filesystem::path r, std::size_t t = 2) : root(std::move(r)), threads(t) {}
    std::filesystem::path root = "assets";
    std::size_t threads = 2;
    void build(App& app) override;
};

void apply_loaded_assets(World& world);

template <class T>
void maintain_assets(ResMut<Assets<T>> assets, OptResMut<AssetServer> server, MessageWriter<AssetEvent<T>> events) {
    for (AssetId id : assets.read().drops()->take()) {
        assets->remove(id);
        if (server) server->forget(id);
    }
    for (const auto& e : assets->take_events()) events.write(e);
}

// Registers the store of T, its notices and its upkeep.
template <class T>
void init_asset(App& app) {
    if (app.world().has<Assets<T>>()) return;
    app.insert_resource(Assets<T>{});
    app.add_message<AssetEvent<T>>();
    if (auto server = app.world().get_resource_mut<AssetServer>()) {
        server->register_store(detail::type_index<T>(), app.world().resource<Assets<T>>().drops(),
                               [](World& w, AssetId id, detail::ErasedValue& v) {
                                   w.resource_mut<Assets<T>>()->insert(id, std::move(static_cast<detail::Boxed<T>&>(v).value));
                               });
    }
    auto upkeep = ENGINE_SYSTEM(maintain_assets<T>);
    if (app.world().has<AssetServer>()) upkeep.after(ENGINE_SYSTEM(apply_loaded_assets));
    app.add_systems(PreUpdate, upkeep);
    app.add_systems(Last, ENGINE_SYSTEM(maintain_assets<T>));
}

}  // namespace engine
