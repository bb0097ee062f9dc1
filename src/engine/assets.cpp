/*
 * Loads asset files on worker threads and hands the results to the main thread. A load request
 * makes an entry and a strong reference under one mutex, then queues a job; the worker reads the
 * file, runs the loader and parks the result in a finished list. Once a frame apply empties that
 * list, updates the entries and inserts the values into their stores. Dropped references report
 * their ids through drop queues, and forget then removes the entries. The worker threads never
 * touch the World themselves.
 */
#include "engine/assets.h"

#include "logging/logging.h"

#include <condition_variable>
#include <deque>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

namespace engine {

namespace detail {

// Atomic because ids are drawn both by stores adding values directly and by loads started on
// worker threads, with no lock in common.
AssetId next_asset_id() {
    // Zero is the empty handle.
    static std::atomic<AssetId> next{1};
    return next.fetch_add(1);
}

namespace {

// Runs jobs in the order they were pushed, on a fixed set of threads. Destruction waits for the
// jobs already running and discards those still queued.
class Pool {
public:
    explicit Pool(std::size_t threads) {
        // Zero threads still gives one worker; without it queued loads would stay in the loading
        // state for good.
        for (std::size_t i = 0; i < std::max<std::size_t>(threads, 1); ++i) workers_.emplace_back([this] { work(); });
    }
    ~Pool() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (auto& t : workers_) t.join();
    }
    void push(std::function<void()> job) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        wake_.notify_one();
    }

private:
    void work() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                // The condition is tested before sleeping too, so a job pushed while every worker
                // was busy is not missed.
                wake_.wait(lock, [&] { return stop_ || !jobs_.empty(); });
                if (stop_) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            // Runs with the lock released: a loader may load further assets, which pushes to this
            // same pool and would deadlock on the mutex.
            job();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stop_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace

// The state behind an AssetServer. Queued jobs keep a plain reference to it, so its address must
// not change while the pool lives.
struct ServerInner {
    struct Entry {
        std::string path;
        std::size_t type;
        LoadState state = LoadState::loading;
        // Weak, so that the bookkeeping does not keep an asset alive. It can expire some time
        // before forget removes the entry.
        std::weak_ptr<StrongRef> ref;
        std::vector<AssetId> deps;
        std::optional<std::string> error;
        std::string key;  // in by_path: the path, with the settings' key when loaded with some
    };
    // A worker's result waiting for apply. When error is set, value is null.
    struct Finished {
        AssetId id;
        std::unique_ptr<ErasedValue> value;
        std::optional<std::string> error;
    };
    struct Store {
        std::shared_ptr<DropQueue> drops;
        std::function<void(World&, AssetId, ErasedValue&)> insert;
    };
    struct LoaderEntry {
        std::size_t type;
        AssetServer::ErasedLoader fn;
    };

    ServerInner(std::filesystem::path r, std::size_t threads) : root(std::move(r)), pool(threads) {}

    std::filesystem::path root;
    // Guards the maps and the finished list. It may be held while taking the pool's mutex, as
    // load_erased does; workers let go of the pool's mutex before they take this one, so the order
    // never reverses.
    mutable std::mutex mutex;
    std::map<AssetId, Entry> entries;
    // Keyed by type as well as path, so one path requested as two types gives two separate
    // entries.
    std::map<std::pair<std::size_t, std::string>, AssetId> by_path;
    std::map<std::size_t, Store> stores;
    std::map<std::string, LoaderEntry> loaders;  // by extension
    std::vector<Finished> finished;
    // Handles of kinds with no store still need somewhere to report drops.
    std::shared_ptr<DropQueue> orphans = std::make_shared<DropQueue>();
    // Last, so that the threads stop before anything they use goes.
    Pool pool;
};

namespace {

// A path as the log shows it, control characters as \xNN.
std::string shown(const std::string& path) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (char c : path) {
        // Bytes from 0x80 up would be negative where char is signed and would be escaped; as
        // unsigned they pass unchanged, so UTF-8 names stay readable. A line feed, 0x0a, comes out
        // as \x0a.
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u != 0x7f) {
            out += c;
        } else {
            out += "\\x";
            out += hex[u >> 4];
            out += hex[u & 15];
        }
    }
    return out;
}

// A path that names a file inside the asset folder: relative, and never
// stepping up out of it. Paths come from game data and mods.
std::optional<std::string> check_path(const std::string& path) {
    if (path.empty()) return "an empty asset path";
    // The file opened would end at a NUL while the loader is picked from the
    // text after it.
    for (char c : path)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return std::string("an asset path holds a control character");
    std::filesystem::path p(path);
    // On Windows "C:a.txt" and "/a.txt" are not absolute but still leave the root when joined to
    // it, hence the two extra tests.
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) {
        return "asset path " + path + " is not relative to the asset folder";
    }
    for (const auto& part : p) {
        // Compares whole parts: "a..b.txt" passes, while "a/../b.txt" is refused even though it
        // would end up inside the folder.
        if (part == "..") return "asset path " + path + " leaves the asset folder";
    }
    return std::nullopt;
}

// Looks at the file name alone, so dots in folder names do not count. "x/b.tar.gz" gives "gz",
// "README" gives an empty string and ".txt" gives "txt".
std::string extension_of(const std::string& path) {
    std::string name = std::filesystem::path(path).filename().string();
    std::size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

// Runs on a worker and takes the server's mutex only to hand in the result, since the loader may
// itself call load, which locks it.
void run_load(ServerInner& s, AssetId id, std::string path, AssetServer::ErasedLoader loader, std::any settings) {
    ServerInner::Finished done{id, nullptr, std::nullopt};
    std::ifstream in(s.root / path, std::ios::binary);
    if (!in) {
        done.error = "could not read the file";
    } else {
        std::ostringstream bytes;
        bytes << in.rdbuf();
        LoadContext ctx(s, id, path, bytes.str(), std::move(settings));
        // An exception leaving a thread's function would end the program, so it is turned into a
        // failed load.
        try {
            auto r = loader(ctx);
            if (r) done.value = std::move(*r);
            else done.error = r.error();
        } catch (const std::exception& e) {
            done.error = e.what();
        }
    }
    std::lock_guard lock(s.mutex);
    s.finished.push_back(std::move(done));
}

// Walks the dependencies depth first; the caller holds the mutex. The seen set ends cycles and
// skips repeats, whose state was already counted on the first visit. An id without an entry counts
// as loaded, so a forgotten dependency does not hold its parent back.
LoadState combined(const ServerInner& s, AssetId id, std::set<AssetId>& seen) {
    auto it = s.entries.find(id);
    if (it == s.entries.end() || !seen.insert(id).second) return LoadState::loaded;
    LoadState out = it->second.state;
    if (out == LoadState::failed) return out;
    for (AssetId d : it->second.deps) {
        LoadState ds = combined(s, d, seen);
        if (ds == LoadState::failed) return ds;
        // Keeps scanning, because a later dependency may have failed: one loading and one failed
        // give failed.
        if (ds == LoadState::loading) out = LoadState::loading;
    }
    return out;
}

}  // namespace

// Returns a reference even when the load is refused; the failure is then read from the entry. A
// parent of 0 means no asset asked for this one, otherwise the new id joins the parent's
// dependencies.
std::shared_ptr<StrongRef> load_erased(ServerInner& s, std::size_t type, const std::string& path, AssetId parent,
                                       const std::string& settings_key, std::any settings) {
    std::lock_guard lock(s.mutex);
    auto add_dep = [&](AssetId id) {
        if (auto p = s.entries.find(parent); parent != 0 && p != s.entries.end()) p->second.deps.push_back(id);
    };
    // A load with settings is keyed by them too; a line break cannot be in a
    // path the server accepts, so no plain path meets such a key.
    const std::string key = settings_key.empty() ? path : path + '\n' + settings_key;
    if (auto it = s.by_path.find({type, key}); it != s.by_path.end()) {
        if (auto e = s.entries.find(it->second); e != s.entries.end()) {
            // An expired reference means the old asset is on its way out, so the path gets a new
            // id and by_path is pointed at it. A failed entry is shared like any other: no retry
            // happens while a handle to it lives.
            if (auto ref = e->second.ref.lock()) {
                add_dep(ref->id);
                return ref;
            }
        }
    }
    AssetId id = next_asset_id();
    auto store = s.stores.find(type);
    auto ref = std::make_shared<StrongRef>(id, store != s.stores.end() ? store->second.drops : s.orphans);
    ServerInner::Entry entry{path, type, LoadState::loading, ref, {}, std::nullopt, key};
    add_dep(id);
    s.by_path[{type, key}] = id;

    std::optional<std::string> problem = check_path(path);
    auto loader = s.loaders.find(extension_of(path));
    if (!problem && store == s.stores.end()) problem = "no store for this kind of asset";
    if (!problem && loader == s.loaders.end()) problem = "no loader for files ending ." + extension_of(path);
    // The loader iterator may be read here only because the test before has already set a problem
    // when none was found.
    if (!problem && loader->second.type != type) problem = "the loader for ." + extension_of(path) + " makes another kind of asset";
    if (problem) {
        entry.state = LoadState::failed;
        entry.error = problem;
        logging::warn("engine::assets", "could not load " + shown(path) + ": " + *problem);
    } else {
        // The loader is copied into the job, as the map's entry may be replaced once the lock is
        // released.
        s.pool.push([&s, id, path, fn = loader->second.fn, settings = std::move(settings)]() mutable {
            run_load(s, id, path, fn, std::move(settings));
        });
    }
    // The job may already be running, but it needs the mutex held here to hand in its result or to
    // add dependencies, so it always finds this entry in place.
    s.entries.emplace(id, std::move(entry));
    return ref;
}

}  // namespace detail

AssetServer::AssetServer(std::filesystem::path root, std::size_t threads)
    : inner_(std::make_unique<detail::ServerInner>(std::move(root), threads)) {}
AssetServer::~AssetServer() = default;
// Moving passes on the pointer alone, so jobs that refer to the inner state stay valid when the
// server is moved into the World.
AssetServer::AssetServer(AssetServer&&) noexcept = default;
AssetServer& AssetServer::operator=(AssetServer&&) noexcept = default;

void AssetServer::add_loader(std::size_t type, std::vector<std::string> extensions, ErasedLoader loader) {
    std::lock_guard lock(inner_->mutex);
    // An extension has one loader: registering it again replaces the earlier one, even for another
    // type.
    for (auto& ext : extensions) inner_->loaders[ext] = {type, loader};
}

void AssetServer::register_store(std::size_t type, std::shared_ptr<detail::DropQueue> drops,
                                 std::function<void(World&, AssetId, detail::ErasedValue&)> insert) {
    std::lock_guard lock(inner_->mutex);
    inner_->stores[type] = {std::move(drops), std::move(insert)};
}

void AssetServer::forget(AssetId id) {
    std::lock_guard lock(inner_->mutex);
    auto it = inner_->entries.find(id);
    if (it == inner_->entries.end()) return;
    auto key = std::make_pair(it->second.type, it->second.key);
    // The path may already belong to a newer load. If id 5 was dropped and the path reloaded as 9,
    // forgetting 5 must leave the mapping to 9.
    if (auto p = inner_->by_path.find(key); p != inner_->by_path.end() && p->second == id) inner_->by_path.erase(p);
    inner_->entries.erase(it);
}

// A load stays in the loading state until apply has run, even when its worker is done.
LoadState AssetServer::load_state(AssetId id) const {
    std::lock_guard lock(inner_->mutex);
    auto it = inner_->entries.find(id);
    return it == inner_->entries.end() ? LoadState::not_loaded : it->second.state;
}

LoadState AssetServer::dependency_state(AssetId id) const {
    std::lock_guard lock(inner_->mutex);
    // Checked here because combined would report an unknown id as loaded.
    if (!inner_->entries.count(id)) return LoadState::not_loaded;
    std::set<AssetId> seen;
    return detail::combined(*inner_, id, seen);
}

bool AssetServer::settled(AssetId id) const {
    LoadState s = dependency_state(id);
    return s == LoadState::loaded || s == LoadState::failed;
}

std::optional<std::string> AssetServer::error(AssetId id) const {
    std::lock_guard lock(inner_->mutex);
    auto it = inner_->entries.find(id);
    return it == inner_->entries.end() ? std::nullopt : it->second.error;
}

std::optional<std::string> AssetServer::path(AssetId id) const {
    std::lock_guard lock(inner_->mutex);
    auto it = inner_->entries.find(id);
    return it == inner_->entries.end() ? std::nullopt : std::optional<std::string>(it->second.path);
}

LoadCounts AssetServer::counts() const {
    std::lock_guard lock(inner_->mutex);
    LoadCounts c;
    for (const auto& [id, e] : inner_->entries) {
        ++c.total;
        if (e.state == LoadState::loading) ++c.loading;
        else if (e.state == LoadState::loaded) ++c.loaded;
        else if (e.state == LoadState::failed) ++c.failed;
    }
    return c;
}

void AssetServer::apply(World& world) {
    std::vector<detail::ServerInner::Finished> done;
    {
        std::lock_guard lock(inner_->mutex);
        done = std::exchange(inner_->finished, {});
    }
    // These handles were made without a store, so no store's upkeep will forget their ids.
    for (AssetId id : inner_->orphans->take()) forget(id);
    for (auto& f : done) {
        std::function<void(World&, AssetId, detail::ErasedValue&)> insert;
        std::string path;
        {
            std::lock_guard lock(inner_->mutex);
            auto it = inner_->entries.find(f.id);
            // Nobody holds it any more: the result is not wanted.
            if (it == inner_->entries.end() || it->second.ref.expired()) continue;
            path = it->second.path;
            if (f.error) {
                it->second.state = LoadState::failed;
                it->second.error = f.error;
            } else {
                it->second.state = LoadState::loaded;
                // Copied out so that it runs without the mutex. The lookup cannot miss: a load is
                // queued only if its store exists, and stores are not removed.
                insert = inner_->stores.at(it->second.type).insert;
            }
        }
        if (f.error) logging::warn("engine::assets", "could not load " + path + ": " + *f.error);
        else insert(world, f.id, *f.value);
    }
}

void apply_loaded_assets(World& world) {
    if (auto server = world.get_resource_mut<AssetServer>()) server->apply(world);
}

void AssetPlugin::build(App& app) {
    app.insert_resource(AssetServer(root, threads));
    app.add_systems(PreUpdate, ENGINE_SYSTEM(apply_loaded_assets));
}

}  // namespace engine
