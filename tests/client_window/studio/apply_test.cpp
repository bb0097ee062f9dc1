// The studio's plugin in a windowless app, and staging requests into a
// world that holds what the battle and the HUD would.
#include "client/battle/camera/camera.h"
#include "client/battle/units/selection.h"
#include "client/island/motion.h"
#include "client/studio/apply.h"
#include "client/studio/places.h"
#include "client/studio/plugin.h"
#include "client/studio/staging.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "client/config/game.h"
#include "client/load_game.h"
#include "client/net/match_info.h"
#include "client/net/resources.h"
#include "engine/engine.h"

namespace {

namespace fs = std::filesystem;
using namespace client::studio;
using client::battle::scene::Scene;
using client::battle::scene::SceneUnit;

// The lambda runs on the first call and the static keeps its result, so the tests share one load
// and the reference stays valid between them. If the load throws, the next call tries again.
const client::config::Game& game() {
    static const client::config::Game loaded = [] {
        auto g = client::load_game(fs::path(VARNHOLT_SOURCE_DIR) / "data", {});
        if (!g) throw std::runtime_error("cannot load the game data: " + g.error());
        return std::move(*g);
    }();
    return loaded;
}

SceneUnit unit(std::uint32_t id, sim::Vec2 at, std::optional<std::uint8_t> seat) {
    SceneUnit u;
    u.id = sim::ids::UnitId{id};
    u.pos = at;
    u.view.owner = sim::ids::Owner{seat};
    return u;
}

protocol::frame::StructureView tower(sim::Vec2 at, std::uint8_t seat, sim::state::StructureKind kind) {
    protocol::frame::StructureView s;
    s.kind = kind;
    s.owner = seat;
    s.pos = protocol::frame::Pos::from_vec2(at);
    return s;
}

// A world with the player on seat 1, three of its units, a stranger, its
// tower and wonder, and a battle camera.
void world_with_scene(engine::World& w) {
    w.insert_resource(game());
    client::net::MatchInfo info;
    info.seat = 1;
    w.insert_resource(info);
    Scene s;
    s.frame = protocol::frame::Frame{};
    // Id 2 has no seat and is the stranger; 3, 5 and 8 belong to the player, and "one" is expected
    // to pick the lowest of them.
    s.units = {unit(2, {0, 0}, std::nullopt), unit(3, {1, 0}, 1), unit(5, {2, 0}, 1), unit(8, {3, 0}, 1)};
    using sim::state::StructureKind;
    // The wonder has the lowest id, 4, so a search for the first tower must look at the kind to
    // reach 6, and must stop there rather than go on to 9.
    s.structures = protocol::frame::StructureMap::from_entries(
        {{sim::ids::StructureId{4}, tower({10, 10}, 1, StructureKind::Wonder)},
         {sim::ids::StructureId{6}, tower({20, 10}, 1, StructureKind::Tower)},
         {sim::ids::StructureId{9}, tower({30, 10}, 1, StructureKind::Tower)}});
    w.insert_resource(std::move(s));
    w.insert_resource(client::battle::units::Selection{});
    w.spawn(client::battle::camera::RtsCamera{});
}

TEST(StudioStaging, SelectKeywordsReplaceTheSelection) {
    engine::World w;
    world_with_scene(w);
    using client::battle::units::Selection;
    // Every call works on the same world, so each result also shows that the previous selection
    // was cleared. The copy returned stays as it was when the next call changes the resource.
    const auto selected = [&](const char* keyword) {
        Request r;
        r.select = keyword;
        apply(w, r);
        return *w.get_resource<Selection>();
    };
    EXPECT_EQ(selected("army").picked, (std::set<sim::ids::UnitId>{{3}, {5}, {8}}));
    EXPECT_EQ(selected("one").picked, (std::set<sim::ids::UnitId>{{3}}));
    const Selection t = selected("tower");
    EXPECT_TRUE(t.picked.empty());  // emptied first
    EXPECT_EQ(t.building, sim::ids::StructureId{6});
    EXPECT_EQ(selected("wonder").building, sim::ids::StructureId{4});
    EXPECT_EQ(selected("pillar").pillars, (std::set<std::uint64_t>{0}));
    EXPECT_EQ(selected("pillars").pillars, (std::set<std::uint64_t>{0, 1}));
    EXPECT_EQ(selected("stranger").watched_unit, sim::ids::UnitId{2});
    // An unknown word still clears: the stranger watched just before is gone.
    EXPECT_EQ(selected("everyone"), Selection{});

    // "tower" without a focus also frames the first tower.
    const auto* cam = [&] {
        // Points into the world's own component, so it shows the camera as the last request left
        // it; the keywords after "tower" must not have moved it.
        for (auto [c] : w.query<const client::battle::camera::RtsCamera>()) return &c;
        return static_cast<const client::battle::camera::RtsCamera*>(nullptr);
    }();
    ASSERT_TRUE(cam);
    const auto* rotation = w.get_resource<client::view::ViewRotation>();
    // Without a rotation the map's y turns into -z, so (20, 10) is looked for at (20, 0, -10).
    const engine::Vec3 want = rotation ? rotation->to_world(sim::Vec2{20, 10}) : engine::Vec3{20, 0, -10};
    EXPECT_NEAR(cam->focus.x, want.x, 0.01f);
    EXPECT_NEAR(cam->focus.z, want.z, 0.01f);
}

TEST(StudioStaging, MendingWithTheArmySelectedAndCumulativeStaging) {
    engine::World w;
    world_with_scene(w);
    // The bare world has no plugin to set these up, so the test adds the lists and the event queue
    // that the requests write to.
    w.insert_resource(Mending{});
    w.insert_resource(Wrecks{});
    w.insert_resource(Conquered{});
    w.insert_resource(engine::Messages<client::net::GameEvent>{});
    auto r = client::studio::read_request(R"({"select": "army", "mend": true, "wreck": [20, 10, 0.5]})");
    ASSERT_TRUE(r);
    apply(w, *r);
    EXPECT_EQ(w.get_resource<client::battle::units::Selection>()->picked.size(), 3u);
    const auto& list = w.get_resource<Mending>()->list;
    // One entry for each picked unit, which needs the selection of the same request to be applied
    // before its mending. The target is tower 6, the first of the player's.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].structure, sim::ids::StructureId{6});

    // A later request keeps what it does not mention and appends to the lists.
    auto again = client::studio::read_request(R"({"conquer": 2, "wreck": [30, 10, 0]})");
    apply(w, *again);
    apply(w, *client::studio::read_request(R"({"conquer": 2})"));
    EXPECT_EQ(w.get_resource<Mending>()->list.size(), 3u);
    EXPECT_EQ(w.get_resource<Wrecks>()->list.size(), 2u);
    // Conquering seat 2 twice lists it twice; repeats are not merged.
    EXPECT_EQ(w.get_resource<Conquered>()->seats, (std::vector<std::uint8_t>{2, 2}));
    // Each conquest writes the elimination and the player's spoils.
    const auto& events = *w.get_resource<engine::Messages<client::net::GameEvent>>();
    ASSERT_EQ(events.size(), 4u);
    // Messages are read by sequence number, in pairs: the elimination first, the spoils right
    // after it. Two conquests give the four events.
    for (std::uint64_t i = events.oldest(); i < events.next_sequence(); i += 2) {
        EXPECT_EQ(std::get<sim::event::Event::PlayerEliminated>(events.at(i).event.value).seat, 2);
        const auto& spoils = std::get<sim::event::Event::Spoils>(events.at(i + 1).event.value);
        EXPECT_EQ(spoils.seat, 1);
        EXPECT_EQ(spoils.from, 2);
        EXPECT_EQ(spoils.gold, 1240u);
    }
}

TEST(StudioStaging, TheCameraGoesToTheIslandAndBackToTheBattle) {
    engine::World w;
    world_with_scene(w);
    using client::battle::camera::RtsCamera;
    const auto camera = [&] {
        RtsCamera out;
        for (auto [c] : w.query<const RtsCamera>()) out = c;
        return out;
    };
    const auto& island = game().world->data().map.island;
    // The expected camera distance, 2.6 * s, and the step between levels, 2 * s + 6, both follow
    // from this sum.
    const float s = island.island_distance_m + island.island_radius_m;
    for (const char* text : {R"({"island": 0})", R"({"island": 1})"}) {
        apply(w, *client::studio::read_request(text));
        const RtsCamera c = camera();
        EXPECT_TRUE(c.on_island) << text;
        EXPECT_NEAR(c.focus.z, 1500.0f, 1e-3f) << text;  // the lowest level either way
        EXPECT_NEAR(c.distance, 2.6f * s, 1e-3f);
        EXPECT_NEAR(c.pitch, 0.8028514f, 1e-6f);
    }
    apply(w, *client::studio::read_request(R"({"island": 3, "pitch_deg": 30, "lift": 2})"));
    // Level 3 is two steps above the lowest: z falls by 2 * (2 * s + 6), while y rises by 3 for
    // each step and by the lift of 2, giving 8.
    EXPECT_NEAR(camera().focus.z, 1500.0f - (2 * s + 6) * 2, 1e-2f);
    EXPECT_NEAR(camera().focus.y, 3.0f * 2 + 2, 1e-4f);
    EXPECT_NEAR(camera().pitch, 30 * 0.017453292f, 1e-6f);

    apply(w, *client::studio::read_request(R"({"place": "gate"})"));
    const RtsCamera back = camera();
    EXPECT_FALSE(back.on_island);
    // The request names no angles, so the 30 degrees set on the island must give way to the
    // battle's 52, with a field of view of 35.
    EXPECT_NEAR(back.pitch, 0.9075712f, 1e-6f);
    EXPECT_NEAR(back.fov, 0.6108652f, 1e-6f);
    const sim::Vec2 gate = place("gate", *game().world, 1);
    const auto* rotation = w.get_resource<client::view::ViewRotation>();
    const engine::Vec3 want = rotation ? rotation->to_world(gate) : engine::Vec3{gate.x, 0, -gate.y};
    EXPECT_NEAR(back.focus.x, want.x, 0.01f);
    EXPECT_NEAR(back.focus.z, want.z, 0.01f);
}

TEST(StudioPlugin, IdleWithoutTheOptionAndAPrivateFolderWithIt) {
    {
        engine::App app;
        app.insert_resource(client::config::Launch{});
        app.add_plugin(StudioPlugin{});
        app.update();
        // Without the option there is no Studio, yet the staging resources exist, so code that
        // reads them need not check for the option.
        EXPECT_FALSE(app.world().has<Studio>());
        EXPECT_TRUE(app.world().has<Wrecks>());
        EXPECT_TRUE(app.world().has<Conquered>());
        EXPECT_TRUE(app.world().has<Mending>());
        EXPECT_TRUE(app.world().has<Crowned>());
        EXPECT_TRUE(app.world().has<Zapping>());
        EXPECT_TRUE(app.world().has<Traits>());
        EXPECT_TRUE(app.world().has<Woods>());
        EXPECT_TRUE(app.world().has<Reach>());
        EXPECT_TRUE(app.world().has<Unlabelled>());
    }
    // The process id keeps test runs side by side apart; a folder left by an earlier process with
    // the same id is removed first.
    const fs::path dir = fs::temp_directory_path() / ("studio-plugin-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    {
        engine::App app;
        client::config::Launch launch;
        // Neither folder exists yet, so the plugin has to create the parent too.
        launch.studio = dir / "deep" / "studio";
        app.insert_resource(launch);
        app.add_plugin(StudioPlugin{});
        app.update();
        ASSERT_TRUE(app.world().has<Studio>());
        // The mask drops bits beyond the ordinary permissions; what is left must be read, write
        // and search for the owner and nothing for group or others.
        EXPECT_EQ(fs::status(dir / "deep" / "studio").permissions() & fs::perms::all, fs::perms::owner_all);
        EXPECT_TRUE(std::holds_alternative<Launching>(app.world().get_resource<Studio>()->stage));
    }
    fs::remove_all(dir);
}

TEST(StudioPlugin, HiddenLabelsWhileUnlabelledIsOn) {
    engine::World w;
    const engine::Entity a = w.spawn(client::island::Label{}, engine::Visibility::inherited);
    // Has no Label, so it must keep its visibility; this catches a pass that hides everything.
    const engine::Entity b = w.spawn(engine::Visibility::inherited);
    w.insert_resource(Unlabelled{true});
    unlabel(w);
    EXPECT_EQ(*w.get<engine::Visibility>(a), engine::Visibility::hidden);
    EXPECT_EQ(*w.get<engine::Visibility>(b), engine::Visibility::inherited);
}

}  // namespace
