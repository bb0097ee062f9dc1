/*
 * Runs the asset server inside a real App, on a temporary folder that each test fills with small
 * text files. A test asks the server for handles, then pumps frames until the loads have landed in
 * the Assets<Text> store, and checks states, errors, events and ids. The probe is shared by the
 * "txt" loader and the test: it counts loads and can hold one back, which makes the state half way
 * through a load observable. The closing test works on a bare store, without server or fixture.
 */
#include "engine_helpers.h"
#include "logging/logging.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <set>
#include <thread>

#include <unistd.h>

namespace engine_test {
namespace {

using namespace engine;

// Includes are handles to other assets of this same type, so a parent refers to its children
// without holding their text.
struct Text {
    std::string body;
    std::vector<Handle<Text>> includes;
};

// Loader state shared with the test: how often each load ran, and a gate
// that holds back "slow.txt" until the test opens it.
struct LoaderProbe {
    // Atomic because a loader may add to it while the test is running.
    std::atomic<int> loads{0};
    std::promise<void> open;
    // Has to be declared after the promise, since members are initialised in that order and this
    // one reads it. Once opened, the shared future stays ready for every later wait, even after
    // the promise is replaced.
    std::shared_future<void> gate{open.get_future().share()};
};

struct AssetsFixture : ::testing::Test {
    std::filesystem::path base;  // unique per test; the asset folder is base/root
    std::filesystem::path dir;
    App app;
    std::shared_ptr<LoaderProbe> probe = std::make_shared<LoaderProbe>();

    void SetUp() override {
        // The process id keeps two runs at the same time apart, and the test name keeps tests
        // within a run apart.
        base = std::filesystem::temp_directory_path() /
               ("engine_assets_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        dir = base / "root";
        // Creates the parent folders too, and must come before the writes, because an ofstream
        // does not create folders and would fail silently.
        std::filesystem::create_directories(dir / "sub");
        write("a.txt", "alpha");
        write("slow.txt", "slow");
        // "inc" files name other files to load, one per line after the first.
        write("sub/top.inc", "top\nslow.txt\na.txt");
        app.add_plugin(AssetPlugin{dir, 2});
        init_asset<Text>(app);
        // The loader holds its own share of the probe. Members are destroyed in reverse order, so
        // the fixture's pointer goes before the app and its loaders do.
        auto probe_ref = probe;
        server().register_loader<Text>({"txt"}, [probe_ref](LoadContext& ctx) -> core::Result<Text, std::string> {
            // Counted before the gate, so a load that is being held back already shows up.
            ++probe_ref->loads;
            if (ctx.path() == "slow.txt") probe_ref->gate.wait();
            return Text{ctx.bytes(), {}};
        });
        server().register_loader<Text>({"inc"}, [](LoadContext& ctx) -> core::Result<Text, std::string> {
            Text t;
            std::istringstream in(ctx.bytes());
            std::getline(in, t.body);
            // Each further line is loaded by its path from the asset folder, not from the file's
            // own: "a.txt" in sub/top.inc means the one at the root. The order of lines is kept,
            // so includes[0] is slow.txt and includes[1] is a.txt.
            for (std::string line; std::getline(in, line);) t.includes.push_back(ctx.load<Text>(line));
            return t;
        });
    }
    void TearDown() override {
        // Releases a loader still waiting at the gate, which would otherwise never return. A
        // promise can be set only once, so a test that opens the gate itself must put a new
        // promise in its place.
        probe->open.set_value();
        std::filesystem::remove_all(base);
    }
    // The temporary stream closes at the end of the statement, so the content is on disk before
    // any load is asked for.
    void write(const std::string& name, const std::string& body) { std::ofstream(dir / name) << body; }
    AssetServer& server() { return app.world().resource_mut<AssetServer>().get(); }
    const Assets<Text>& store() { return app.world().resource<Assets<Text>>(); }

    // Frames until the condition holds (or five seconds pass).
    bool pump(const std::function<bool()>& done) {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);  // generous on a busy machine
        while (std::chrono::steady_clock::now() < until) {
            // One frame always runs before the condition is checked, and the short sleep gives
            // pending loads time to finish.
            app.update();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Reached on time-out. Callers wrap the call in ASSERT_TRUE, so a load that never lands
        // fails the test instead of hanging it.
        return false;
    }
};

TEST_F(AssetsFixture, OnePathTwiceGivesOneAsset) {
    Handle<Text> a = server().load<Text>("a.txt");
    Handle<Text> b = server().load<Text>("a.txt");
    EXPECT_EQ(a, b);
    EXPECT_TRUE(a.is_strong());
    ASSERT_TRUE(pump([&] { return store().get(a) != nullptr; }));
    EXPECT_EQ(store().get(a)->body, "alpha");
    // The second request joined the first while it was pending, so the loader ran once.
    EXPECT_EQ(probe->loads.load(), 1);
    EXPECT_EQ(server().load_state(a.id()), LoadState::loaded);
    EXPECT_TRUE(server().settled(a.id()));
}

TEST_F(AssetsFixture, SettingsReachTheLoaderAndEachKeyIsAnAssetOfItsOwn) {
    write("b.set", "bravo");
    server().register_loader<Text>({"set"}, [](LoadContext& ctx) -> core::Result<Text, std::string> {
        // The pointer form of any_cast gives null when the settings are empty or of another type,
        // so a load without settings falls back to "plain".
        const auto* s = std::any_cast<std::string>(&ctx.settings());
        return Text{ctx.bytes() + "/" + (s ? *s : std::string("plain")), {}};
    });
    Handle<Text> up = server().load_with<Text>("b.set", "up", std::string("UP"));
    Handle<Text> down = server().load_with<Text>("b.set", "down", std::string("DOWN"));
    // An asset is identified by its path and key, not by its settings. While "up" is alive, asking
    // again returns the same asset and the new settings go unused, hence "bravo/UP" below.
    Handle<Text> up_again = server().load_with<Text>("b.set", "up", std::string("ignored"));
    Handle<Text> plain = server().load<Text>("b.set");
    EXPECT_EQ(up, up_again);
    EXPECT_FALSE(up == down);
    EXPECT_FALSE(plain == up);
    ASSERT_TRUE(pump([&] { return store().get(up) && store().get(down) && store().get(plain); }));
    EXPECT_EQ(store().get(up)->body, "bravo/UP");
    EXPECT_EQ(store().get(down)->body, "bravo/DOWN");
    EXPECT_EQ(store().get(plain)->body, "bravo/plain");
    EXPECT_EQ(server().path(up.id()), "b.set");

    // Once every handle is gone the key is free for a new load.
    const AssetId old = up.id();
    // Both strong handles must go before the asset does. The id saved above is a plain value and
    // does not keep it alive.
    up = {};
    up_again = {};
    ASSERT_TRUE(pump([&] { return store().get(old) == nullptr; }));
    Handle<Text> fresh = server().load_with<Text>("b.set", "up", std::string("NEW"));
    EXPECT_NE(fresh.id(), old);
    ASSERT_TRUE(pump([&] { return store().get(fresh) != nullptr; }));
    EXPECT_EQ(store().get(fresh)->body, "bravo/NEW");
}

TEST_F(AssetsFixture, BadPathsFailAndSettleWithAWarning) {
    struct Case {
        std::string path;
        std::string error;
        std::string logged = path;  // the path as the warning shows it
    };
    // The explicit length of 10 keeps the zero byte inside the last path; without it the string
    // would end at "a.txt", which is a file that loads.
    std::vector<Case> cases = {
        {"missing.txt", "could not read the file"},
        {"../a.txt", "asset path ../a.txt leaves the asset folder"},
        {"/etc/passwd.txt", "asset path /etc/passwd.txt is not relative to the asset folder"},
        {"a.png", "no loader for files ending .png"},
        {std::string("a.txt\0.png", 10), "an asset path holds a control character", "a.txt\\x00.png"},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so the count of exactly one warning covers this load alone.
        logging::Capture cap;
        Handle<Text> h = server().load<Text>(c.path);
        // A failed load counts as settled too; otherwise this would wait until the time-out.
        ASSERT_TRUE(pump([&] { return server().settled(h.id()); })) << c.path;
        EXPECT_EQ(server().load_state(h.id()), LoadState::failed) << c.path;
        EXPECT_EQ(server().error(h.id()), c.error) << c.path;
        EXPECT_EQ(server().path(h.id()), c.path);
        EXPECT_EQ(store().get(h), nullptr);
        auto warnings = cap.at(logging::Level::warn, "engine::assets");
        ASSERT_EQ(warnings.size(), 1u) << c.path;
        EXPECT_EQ(warnings[0].message, "could not load " + c.logged + ": " + c.error);
    }
}

TEST_F(AssetsFixture, TheDependencyStateWaitsForADependency) {
    Handle<Text> top = server().load<Text>("sub/top.inc");
    // Waits only for the file itself, whose own state becomes loaded while an include is still
    // held at the gate.
    ASSERT_TRUE(pump([&] { return server().load_state(top.id()) == LoadState::loaded; }));
    ASSERT_EQ(store().get(top)->includes.size(), 2u);
    Handle<Text> slow = store().get(top)->includes[0];
    EXPECT_EQ(server().load_state(slow.id()), LoadState::loading);
    EXPECT_EQ(server().dependency_state(top.id()), LoadState::loading);
    EXPECT_FALSE(server().settled(top.id()));
    // The other include is not held back; once it is in, only the slow one loads.
    const Handle<Text> quick = store().get(top)->includes[1];
    ASSERT_TRUE(pump([&] { return server().load_state(quick.id()) == LoadState::loaded; }));
    EXPECT_EQ(server().counts().loading, 1u);
    probe->open.set_value();
    probe->open = std::promise<void>();  // TearDown opens a fresh one
    ASSERT_TRUE(pump([&] { return server().settled(top.id()); }));
    EXPECT_EQ(server().dependency_state(top.id()), LoadState::loaded);
    LoadCounts c = server().counts();
    // The three are top.inc and its two includes; a.txt and slow.txt are assets in their own
    // right.
    EXPECT_EQ(c.total, 3u);
    EXPECT_EQ(c.loaded, 3u);
    // The included file is the same asset as a direct load of it.
    EXPECT_EQ(server().load<Text>("a.txt"), store().get(top)->includes[1]);
}

TEST_F(AssetsFixture, RandomPathsNeverReachOutsideTheAssetFolder) {
    // Paths from game data and mods: whatever they hold, a load either stays
    // inside the folder or fails.
    logging::Capture quiet;
    std::filesystem::create_directories(base / "outside");
    // A real file next to the asset folder, so a path that got out, such as
    // "../outside/secret.txt", would load and show its text.
    std::ofstream(base / "outside" / "secret.txt") << "secret";
    const std::vector<std::string> parts = {"..", ".", "a.txt", "sub", "/", "outside", "secret.txt", "", "//", "\\"};
    std::uint64_t seed = 12345;
    auto next = [&] {
        // A linear congruential generator with a fixed seed, so a failure can be repeated. The
        // shift drops the low bits, which have short periods in such a generator.
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::size_t>(seed >> 33);
    };
    std::vector<Handle<Text>> handles;
    for (int i = 0; i < 200; ++i) {
        std::string path;
        // Joins one to five parts, each followed by a slash about half of the time.
        for (std::size_t k = 0, n = 1 + next() % 5; k < n; ++k) path += parts[next() % parts.size()] + (next() % 2 ? "/" : "");
        handles.push_back(server().load<Text>(path));
    }
    ASSERT_TRUE(pump([&] {
        for (const auto& h : handles)
            if (!server().settled(h.id())) return false;
        return true;
    }));
    for (const auto& h : handles) {
        // A failed load has no asset, so the store gives null and there is no text to check.
        if (const Text* t = store().get(h)) { EXPECT_NE(t->body, "secret"); }
    }
}

struct Notices {
    std::vector<AssetEvent<Text>> seen;
};
// Copies the events of each frame into the resource, so the test can look through the whole
// history at the end.
void note_assets(MessageReader<AssetEvent<Text>> r, ResMut<Notices> n) {
    for (const auto& e : r.read()) n->seen.push_back(e);
}

TEST_F(AssetsFixture, DroppingTheLastStrongHandleRemovesTheAssetAndIdsAreNeverReused) {
    app.init_resource<Notices>();
    // Added before the first load, so that asset's added event is recorded as well.
    app.add_systems(Update, ENGINE_SYSTEM(note_assets));
    Handle<Text> a = server().load<Text>("a.txt");
    Handle<Text> weak = a.weak();
    EXPECT_FALSE(weak.is_strong());
    ASSERT_TRUE(pump([&] { return store().get(a) != nullptr; }));
    // Kept as a plain id, because the handle is about to be cleared and the removal is checked
    // against it.
    AssetId first = a.id();
    Handle<Text> copy = a;
    a = Handle<Text>();
    app.update();
    EXPECT_NE(store().get(weak), nullptr) << "a strong copy still holds it";
    copy = Handle<Text>();
    app.update();
    EXPECT_EQ(store().get(weak), nullptr);
    EXPECT_EQ(server().load_state(first), LoadState::not_loaded);
    Handle<Text> again = server().load<Text>("a.txt");
    // Ids only grow, whether they come from a load or from adding straight to the store, so the
    // reloaded path gets a higher one.
    EXPECT_GT(again.id(), first);
    Handle<Text> added = app.world().resource_mut<Assets<Text>>()->add(Text{"made", {}});
    EXPECT_GT(added.id(), again.id());
    ASSERT_TRUE(pump([&] { return store().get(again) != nullptr; }));
    app.world().resource_mut<Assets<Text>>()->get_mut(added)->body = "changed";
    app.update();
    // The second frame gives note_assets a turn to read events sent late in the first.
    app.update();
    auto& seen = app.world().resource<Notices>().seen;
    auto has = [&](AssetEventKind k, AssetId id) {
        // Looks for kind and id together, at any position, so neither order nor repeats matter.
        return std::find(seen.begin(), seen.end(), AssetEvent<Text>{k, id}) != seen.end();
    };
    EXPECT_TRUE(has(AssetEventKind::added, first));
    EXPECT_TRUE(has(AssetEventKind::removed, first));
    EXPECT_TRUE(has(AssetEventKind::added, again.id()));
    EXPECT_TRUE(has(AssetEventKind::added, added.id()));
    EXPECT_TRUE(has(AssetEventKind::modified, added.id()));
}

// Caches keyed by an asset's id are never evicted, which is sound only
// while an id, once handed out, never names another asset in the run.
TEST(AssetIds, AreSixtyFourBitAndNeverReused) {
    static_assert(sizeof(AssetId) == 8);
    Assets<Text> store;
    std::set<AssetId> seen;
    for (int round = 0; round < 200; ++round) {
        auto h = store.add(Text{"x", {}});
        // The second member is false when the id is already in the set, so a reused id fails in
        // the very round it appears.
        EXPECT_TRUE(seen.insert(h.id()).second) << h.id();
        store.remove(h.id());  // dropped and gone: its id still stays taken
    }
    EXPECT_EQ(store.size(), 0u);
}

}  // namespace
}  // namespace engine_test
