// The island's dressing pass: its wait for the art library's props, one
// dressing per match, the ring props round every hub and the shops.
#include "client/island/props/props.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <cmath>
#include <memory>
#include <numbers>

#include "battle_helpers.h"
#include "client/island/layout.h"
#include "client/island/props/models.h"
#include "client/island/rims/rims.h"
#include "client/kit/components.h"
#include "data/model/game_data.h"
#include "engine/state.h"
#include "island_fixture.h"
#include "render/gltf/gltf.h"

namespace {

namespace island = client::island;
namespace props = client::island::props;
using client::states::AppState;
using engine::Vec3;

// Levels 1 and 2 with four islands and one, 5 with two, and a top level 6.
client::config::Game stepped() {
    // The first level is copied by value before the map is cleared, because a reference into it
    // would dangle. Keys 3 and 4 stay absent on purpose, so the levels have a gap and a lookup of
    // level 3 finds nothing. Resizing makes the island counts differ, while the rest of each level
    // comes from the same base.
    return island_test::edited([](data::model::GameData& d) {
        const auto base = d.levels.begin()->second;
        d.levels.clear();
        for (const auto [key, islands] : {std::pair{1u, 4u}, {2u, 1u}, {5u, 2u}, {6u, 3u}}) {
            auto level = base;
            level.islands.resize(islands);
            d.levels.emplace(key, level);
        }
    });
}

// Forward is +z turned by the rotation, so an unrotated transform faces +z and the result is a
// unit vector for a unit rotation.
Vec3 facing(const engine::Transform& t) { return t.rotation.rotate({0, 0, 1}); }

TEST(IslandRingProps, CountModelAndPlaceByLevel) {
    const auto game = stepped();
    // Radius on which the ring props stand, as a share of the hub radius: 1.1 × 0.82 = 0.902 of
    // it, so a 10 m hub has its props 9.02 m from the centre.
    const float r = game.world->data().map.island.centre_radius_m * 1.1f * 0.82f;
    struct Case {
        std::uint32_t key;
        bool kit;
        std::size_t count;
        const char* model;
        float scale;
        bool tinted;
    };
    // Each level is asked for with and without the asset pack, since that decides the model name,
    // and on the top level also the scale and the tint.
    for (const Case c : {Case{1, true, 0, "", 1, false}, Case{1, false, 0, "", 1, false},
                         Case{2, true, 1, "Lantern1", 1, false}, Case{2, false, 1, "lamp_post", 1, false},
                         Case{5, true, 2, "Column3B", 1, false}, Case{6, true, 0, "Column3A", 0.85f, true},
                         Case{6, false, 0, "column", 1, false}, Case{3, true, 0, "", 1, false}}) {
        SCOPED_TRACE(testing::Message() << "level " << c.key << (c.kit ? " with the pack" : " without"));
        const auto ring = props::ring(game, c.key, c.kit);
        // A count of 0 skips the size check, so such a row tests just the props that come back.
        // The top level's number depends on where its islands lie and is worked out in the next
        // test.
        if (c.count) EXPECT_EQ(ring.size(), c.count);
        const Vec3 o{0, island::layout::level_base(c.key), island::layout::level_z(game, c.key)};
        for (const auto& p : ring) {
            EXPECT_EQ(p.name, c.model);
            EXPECT_FLOAT_EQ(p.transform.scale.x, c.scale);
            EXPECT_EQ(p.tint.has_value(), c.tinted);
            // Offset from the level centre. Its horizontal length is checked to be r, which lets
            // the facing checks below use -d / r as the unit direction back to the centre without
            // normalising.
            const Vec3 d = p.transform.translation - o;
            EXPECT_NEAR(std::hypot(d.x, d.z), r, 1e-3f);
            EXPECT_FLOAT_EQ(p.transform.translation.y, o.y);
            // Each prop faces its level centre.
            const Vec3 f = facing(p.transform);
            EXPECT_NEAR(f.x, -d.x / r, 1e-4f);
            EXPECT_NEAR(f.z, -d.z / r, 1e-4f);
        }
    }
    // The one island of level 2 gets its lantern a quarter turn away.
    const auto lantern = props::ring(game, 2, true);
    // An assertion rather than an expectation, because the first element is read right after and
    // an empty ring has none.
    ASSERT_EQ(lantern.size(), 1u);
    const Vec3 o{0, island::layout::level_base(2), island::layout::level_z(game, 2)};
    const Vec3 e = props::flat_unit(island::layout::island_centre(game, 2, 0) - o);
    const Vec3 d = props::flat_unit(lantern[0].transform.translation - o);
    // Both vectors are flat and of length 1, so a dot product of 0 means a right angle. The check
    // accepts the lantern on either side of the bridge.
    EXPECT_NEAR(engine::dot(d, e), 0.0f, 1e-4f);
    EXPECT_EQ(props::ring(game, 9, true).size(), 0u) << "no such level";
}

TEST(IslandRingProps, TheTopLevelSkipsEveryColumnNearABridgeAndLevelFiveHasBrokenOnes) {
    const auto game = stepped();
    // The top level's eight columns at 22.5°, 67.5°, ... lose those within
    // acos 0.93 of one of its three islands.
    const Vec3 o{0, island::layout::level_base(6), island::layout::level_z(game, 6)};
    std::vector<Vec3> islands;
    // Directions are taken from the level centre and flattened, so a height difference between hub
    // and island can't change the angle.
    for (std::uint32_t i = 0; i < 3; ++i) islands.push_back(props::flat_unit(island::layout::island_centre(game, 6, i) - o));
    std::size_t want = 0;
    // Recomputes the expected number by angle, measured from +z toward +x. An island at 30° drops
    // the column at 22.5° (7.5° away) and keeps the one at 67.5° (37.5° away). The columns are 45°
    // apart and the cut spans 43.14°, so one island removes at most one column.
    for (int i = 0; i < 8; ++i) {
        const float phi = (static_cast<float>(i) + 0.5f) * std::numbers::pi_v<float> / 4;
        const Vec3 d{std::sin(phi), 0, std::cos(phi)};
        bool near = false;
        for (const Vec3& e : islands) near = near || std::acos(engine::dot(d, e)) < 21.57f * std::numbers::pi_v<float> / 180;
        want += near ? 0 : 1;
    }
    const auto top = props::ring(game, 6, true);
    EXPECT_EQ(top.size(), want);
    // Makes sure the test data really has a column near an island; otherwise the count above would
    // match without the skip being exercised.
    EXPECT_LT(want, 8u);
    // The same cut seen from the result: cos 21.57° is about 0.93, so a column that was kept must
    // have a dot product of at most 0.93 with each island direction.
    for (const auto& p : top)
        for (const Vec3& e : islands) EXPECT_LE(engine::dot(props::flat_unit(p.transform.translation - o), e), 0.93f);
    // Level 5 is not the top: broken columns, one per island off the bridges.
    auto five = island_test::edited([](data::model::GameData& d) {
        // Level 6 is there just to sit above level 5, since the highest key counts as the top
        // level and would get whole columns. The base is copied before the clear for the same
        // reason as in stepped().
        const auto base = d.levels.begin()->second;
        d.levels.clear();
        for (const std::uint32_t key : {5u, 6u}) d.levels.emplace(key, base);
        d.levels.at(5).islands.resize(3);
    });
    const auto broken = props::ring(five, 5, true);
    // Without this the loop over the names would pass on an empty ring.
    ASSERT_FALSE(broken.empty());
    for (const auto& p : broken) EXPECT_EQ(p.name, "Column3B");
    for (const auto& p : props::ring(five, 5, false)) EXPECT_EQ(p.name, "column_broken");
}

TEST(IslandProps, PutSpawnsAssetPackNamesAlwaysAndArtPropsOnlyOnceLoaded) {
    client::art::GltfStore store;
    client::art::Art art;
    // Three states of an art prop are set up: a model with a scene to show, a model that is in the
    // store but has no scene, and a handle whose model is not in the store.
    render::gltf::Gltf one;
    one.scenes.push_back({});
    art.props["column"] = client::art::Prop{store.add(std::move(one)), {1, 1, 1}};
    art.props["sceneless"] = client::art::Prop{store.add({}), {1, 1, 1}};
    auto pending = store.add({});
    // Taking the model out while keeping the handle imitates a load that has not finished: the
    // library lists the prop, but a lookup by its handle finds nothing.
    store.remove(pending.id());
    art.props["pending"] = client::art::Prop{pending, {1, 1, 1}};
    struct Case {
        const char* name;
        bool placed, kit;
    };
    // The first character decides the path. A capital ASCII letter goes to the asset pack, even
    // for a name like Zebra that the art library doesn't hold. Lower-case names need a loaded art
    // prop with a scene. An underscore or a byte outside ASCII in front places nothing.
    for (const Case c : {Case{"Column3A", true, true}, Case{"Zebra", true, true}, Case{"column", true, false},
                         Case{"pending", false, false}, Case{"sceneless", false, false}, Case{"missing", false, false},
                         Case{"", false, false}, Case{"_Rock", false, false}, Case{"\xc3\x84rm", false, false}}) {
        SCOPED_TRACE(c.name);
        engine::World w;
        engine::CommandQueue queue;
        {
            engine::Commands commands(w, queue);
            EXPECT_EQ(props::put(commands, art, store, c.name, props::placed({1, 2, 3}, 0.5f, 2)), c.placed);
        }
        // The spawns made through the commands are queued, so the world has to apply the queue
        // before the entities can be counted.
        queue.apply(w);
        // A placed prop is either an asset pack prop or a glTF scene, and a refused one leaves
        // neither behind.
        EXPECT_EQ(w.query<const client::kit::KitProp>().count(), c.kit ? 1u : 0u);
        EXPECT_EQ(w.query<const render::gltf::SceneRoot>().count(), c.placed && !c.kit ? 1u : 0u);
        for (auto [tf] : w.query<const engine::Transform>()) EXPECT_EQ(tf.translation, (Vec3{1, 2, 3}));
    }
}

TEST(IslandShops, FaceLevelOneBesideIt) {
    const auto& r = battle_test::game().world->data().map.island;
    // The shops stand 6 m beyond the outer edge of level 1's islands: centre distance plus island
    // radius plus 6.
    const float w = r.island_distance_m + r.island_radius_m + 6;
    const auto shops = props::shops(battle_test::game());
    EXPECT_EQ(shops[0].name, "shop_armory");
    EXPECT_EQ(shops[1].name, "shop_workshop");
    // The order of the array matters: index 0 is the armory on the negative x side, index 1 the
    // workshop on the positive side, both 8 m past the level centre at z 1500.
    EXPECT_EQ(shops[0].transform.translation, (Vec3{-w, 0, 1508}));
    EXPECT_EQ(shops[1].transform.translation, (Vec3{w, 0, 1508}));
    for (const auto& s : shops) {
        const Vec3 f = facing(s.transform);
        // From (-w, 0, 1508) the direction to the level centre is (w, 0, -8) before normalising,
        // so the left shop looks mostly along +x and slightly back along -z.
        const Vec3 want = props::flat_unit(Vec3{0, 0, 1500} - s.transform.translation);
        EXPECT_NEAR(f.x, want.x, 1e-5f);
        EXPECT_NEAR(f.z, want.z, 1e-5f);
    }
}

// A match on the default data in an app whose art library has `props`
// (those in `loaded` with a one-scene model in the store), an art root
// with the asset pack's terrain file or without it, and a game clock
// advanced by hand.
struct Match {
    engine::App app;
    // Held by a shared pointer so that the clock source can keep its own copy of it. The tests
    // move time by changing the value, and the source sees the change.
    std::shared_ptr<engine::Duration> now = std::make_shared<engine::Duration>(std::chrono::seconds(10));
    std::filesystem::path root;

    Match(const std::vector<std::string>& props, const std::vector<std::string>& loaded, bool pack) {
        // The process id keeps test processes that run at the same time out of each other's
        // folders, and the suffix separates the two variants.
        root = std::filesystem::temp_directory_path() /
               ("varnholt_props_" + std::to_string(::getpid()) + (pack ? "_kit" : "_plain"));
        std::filesystem::create_directories(root / "moba" / "terrain");
        // The temporary stream is closed at the end of the statement, so the file is complete on
        // disk before the app looks for it.
        if (pack) std::ofstream(root / "moba" / "terrain" / "terrain.json") << "{}";
        app.world().resource_mut<engine::Time>()->set_source([now = now] { return *now; });
        battle_test::battle_app(app, 0);
        app.insert_resource(client::art::ArtRoot{root});
        // The glTF assets have to be registered before the store is fetched from the world two
        // lines below.
        engine::init_asset<render::gltf::Gltf>(app);
        client::art::Art art;
        auto& store = *app.world().resource_mut<client::art::GltfStore>();
        for (const auto& name : props) {
            render::gltf::Gltf g;
            g.scenes.push_back({});
            auto h = store.add(std::move(g));
            // A name outside `loaded` keeps its handle and its library entry but loses its model,
            // which to the dressing pass looks like a prop still loading.
            if (std::find(loaded.begin(), loaded.end(), name) == loaded.end()) store.remove(h.id());
            art.props[name] = client::art::Prop{h, {1, 1, 1}};
        }
        // The library goes in before the plugin and before a match is entered, so the dressing
        // pass finds the full list of props to wait for.
        app.insert_resource(std::move(art));
        app.add_plugin(island::IslandPlugin{});
    }
    ~Match() { std::filesystem::remove_all(root); }

    // One frame `seconds` after the last.
    void frame(double seconds) {
        *now += std::chrono::duration_cast<engine::Duration>(std::chrono::duration<double>(seconds));
        // The clock has moved already, so this update sees the whole step as its delta.
        app.update();
    }
    void enter(AppState s) { battle_test::enter(app, s); }
    const props::IslandDressed& dressed() { return app.world().resource<props::IslandDressed>(); }
    std::size_t count_kit() { return app.world().query<const client::kit::KitProp>().count(); }
    // Counts just the scenes tied to the app state, which are the ones that must go when the match
    // is left.
    std::size_t count_scenes() { return app.world().query<const render::gltf::SceneRoot>().with<engine::DespawnOnExit<AppState>>().count(); }
    std::size_t boxes() { return app.world().query<const island::scenery::ShopBox>().count(); }
};

TEST(IslandDressing, WithEveryPropLoadedTheFirstRunDressesAndASecondMatchDressesAgain) {
    Match m({"shop_armory", "shop_workshop", "column", "lamp_post"}, {"shop_armory", "shop_workshop", "column", "lamp_post"},
            false);
    m.enter(AppState::InGame);
    // Entering the match builds the island but does not dress it; that is left to the next frame.
    EXPECT_FALSE(m.dressed().done);
    m.frame(0.1);
    EXPECT_TRUE(m.dressed().done);
    // The frame that dresses still adds its own delta to the wait, even when there was nothing to
    // wait for.
    EXPECT_FLOAT_EQ(m.dressed().waited, static_cast<float>(m.app.world().resource<engine::Time>().delta_secs()));
    EXPECT_EQ(m.boxes(), 0u) << "the shop models replace the boxes";
    // Without the pack: art props only, the shops and the top's eight
    // columns less those near its islands.
    const auto& data = battle_test::game().world->data();
    std::size_t ring = 0;
    // The expected ring is summed over all levels with the pack off, matching the app built above.
    for (const auto& [key, level] : data.levels) ring += props::ring(battle_test::game(), key, false).size();
    EXPECT_EQ(m.count_kit(), 0u);
    const std::size_t first = m.count_scenes();
    // A lower bound, since the two shops and the ring props are not the whole of what the dressing
    // may place as art scenes.
    EXPECT_GE(first, ring + 2);
    m.frame(0.1);
    EXPECT_EQ(m.count_scenes(), first) << "once per match";

    m.enter(AppState::Menu);
    EXPECT_EQ(m.count_scenes(), 0u);
    m.enter(AppState::InGame);
    // Entering again puts the record back to its default. If `done` stayed set from the first
    // match, the second island would never be dressed.
    EXPECT_EQ(m.dressed(), props::IslandDressed{});
    m.frame(0.25);
    EXPECT_TRUE(m.dressed().done);
    EXPECT_FLOAT_EQ(m.dressed().waited, 0.25f) << "the second match starts from 0";
    EXPECT_EQ(m.count_scenes(), first);
}

TEST(IslandDressing, APropThatNeverLoadsCostsFifteenSecondsOfGameTime) {
    Match m({"shop_armory", "shop_workshop", "column"}, {"shop_workshop", "column"}, false);
    m.enter(AppState::InGame);
    float waited = m.dressed().waited;
    int frames = 0;
    // The limit of 100 frames ends the loop if the dressing never happens, and the assertion after
    // it then fails.
    while (!m.dressed().done && frames < 100) {
        m.frame(1.0);
        ++frames;
        if (!m.dressed().done) {
            // Keeps the last wait seen before the dressing. With one-second frames counted from 0,
            // that is 14, and the next frame reaches 15 and dresses.
            waited = m.dressed().waited;
            EXPECT_LT(waited, 15.0f);
            // Nothing is placed early: the workshop and the column are loaded from the start but
            // wait with the armory.
            EXPECT_EQ(m.count_scenes(), 0u);
        }
    }
    ASSERT_TRUE(m.dressed().done);
    EXPECT_GE(m.dressed().waited, 15.0f);
    EXPECT_LT(waited, 15.0f);
    // The workshop stands, the armory (never loaded) does not, and the
    // boxes go since one shop model was placed.
    std::size_t shops = 0;
    // The shops are picked out by their exact z. A positive x then tells that the one found is the
    // workshop.
    for (auto [tf, root] : m.app.world().query<const engine::Transform, const render::gltf::SceneRoot>())
        if (tf.translation.z == 1508.0f) {
            ++shops;
            EXPECT_GT(tf.translation.x, 0.0f);
        }
    EXPECT_EQ(shops, 1u);
    EXPECT_EQ(m.boxes(), 0u);

    // A frozen game clock keeps the next match waiting.
    m.enter(AppState::Menu);
    // The pause comes before the match is entered, so no game time can slip into the new wait. The
    // twenty seconds that follow are more than the limit, but the paused clock passes none of them
    // on.
    m.app.world().resource_mut<engine::Time>()->pause();
    m.enter(AppState::InGame);
    for (int i = 0; i < 20; ++i) m.frame(1.0);
    EXPECT_FALSE(m.dressed().done);
    EXPECT_EQ(m.dressed().waited, 0.0f);
}

TEST(IslandDressing, WithThePackButNoShopModelsTheBoxesStay) {
    Match m({}, {}, true);
    m.enter(AppState::InGame);
    m.frame(0.1);
    ASSERT_TRUE(m.dressed().done);
    // An empty library has no shop models to put in their place, and no prop to wait for either,
    // so a single short frame was enough.
    EXPECT_EQ(m.boxes(), 2u);
    // Rims, camps and trees are asset-pack props; the floating rocks bob.
    EXPECT_GT(m.count_kit(), 1000u);
    std::size_t floaters = 0, tinted = 0;
    for (auto [f] : m.app.world().query<const island::rims::Floater>()) { (void)f; ++floaters; }
    for (auto [t] : m.app.world().query<const client::kit::KitTint>()) { (void)t; ++tinted; }
    const auto& data = battle_test::game().world->data();
    std::size_t rims = 0;
    // One rim for the level's hub and one for each of its islands; each rim has four floating
    // rocks whatever its size.
    for (const auto& [key, level] : data.levels) rims += 1 + level.islands.size();
    EXPECT_EQ(floaters, 4 * rims);
    // The top level's ring is the one source of tinted props, so the two counts must agree. The
    // last key of the ordered levels is the top one.
    EXPECT_EQ(tinted, props::ring(battle_test::game(), data.levels.rbegin()->first, true).size());
    // The undead graves and pumpkins are art props, missing here.
    EXPECT_EQ(m.count_scenes(), 0u);
}

TEST(IslandDressing, WithoutAnArtLibraryTheIslandIsDressedAtOnce) {
    engine::App app;
    battle_test::battle_app(app, 0);
    app.add_plugin(island::IslandPlugin{});
    battle_test::enter(app, AppState::InGame);
    app.update();
    EXPECT_TRUE(app.world().resource<props::IslandDressed>().done);
    // With neither a library nor an art root there are no models at all, so both boxes stay and no
    // asset pack prop appears.
    EXPECT_EQ(app.world().query<const island::scenery::ShopBox>().count(), 2u);
    EXPECT_EQ(app.world().query<const client::kit::KitProp>().count(), 0u);
}

}  // namespace
