// Missiles: the flight path of each shot kind, the numbers a projectile's
// spawn draws from its id and the scene, and the system that spawns, flies
// and lands them.
#include <gtest/gtest.h>

#include <cmath>

#include "battle_helpers.h"
#include "client/battle/bolts/bolts.h"
#include "client/battle/grades/measures.h"
#include "client/battle/missiles/missiles.h"
#include "client/battle/models/models.h"
#include "client/battle/quiver/landed.h"
#include "engine/state.h"
#include "engine/time.h"
#include "render/components.h"

namespace {

namespace ms = client::battle::missiles;
using client::battle::scene::Scene;
using data::model::world::ShotKind;
using engine::Vec3;
using protocol::frame::ProjectileView;
using protocol::frame::StructureView;
using sim::ids::StructureId;
using sim::state::StructureKind;
using sim::state::Target;
using namespace battle_test;

// The view is centred on the real map's centre, the same as in the running battle, so paths
// computed here can be compared with those of the system. `quarters` must not be negative, as it
// is cast to unsigned.
client::view::ViewRotation turn(int quarters = 0) {
    client::view::ViewRotation r;
    r.centre = game().world->map().centre;
    r.turns = static_cast<std::uint32_t>(quarters);
    return r;
}

// Also serves as a length when the second argument is `{}`. Callers that divide by it must pass a
// vector that is not zero.
float dist(Vec3 a, Vec3 b) {
    const Vec3 d = a - b;
    return std::sqrt(engine::dot(d, d));
}

// Missiles point along their own +Y, so where a rotation sends +Y is the direction of flight.
Vec3 up_of(const engine::Quat& q) { return q.rotate({0, 1, 0}); }

// The base shot of the path tests: 20 ticks long, so tick 20 is its middle, and with the scatter
// added it ends at (120.5, 109.75), 2 m up. Tests change single fields of it.
ms::Missile flight(ShotKind kind) {
    ms::Missile m;
    m.kind = kind;
    m.from = {100, 100};
    m.aim = {120, 110};
    m.scatter = {0.5f, -0.25f};
    m.start_height = 1.2f;
    m.end_height = 2.0f;
    m.launched = 10;
    m.lands = 30;
    return m;
}

TEST(MissilePaths, AnArrowLeavesOnItsTangentAndLandsOnItsScatteredPoint) {
    // Several view turns are tried, since the path is computed in world space after the map has
    // been turned; start, tangent and end must turn together.
    for (int q : {0, 1, 3}) {
        const auto r = turn(q);
        const ms::Missile m = flight(ShotKind::Arrow);
        const auto start = ms::place(r, m.kind, m, 0, 0);
        EXPECT_LT(dist(start.translation, r.to_world_at(m.from, 1.2f)), 1e-4f) << q;
        // The tangent at launch: toward the path a little way on.
        const Vec3 ahead = ms::path_at(r, m.kind, m, 0.02f) - start.translation;
        // `ahead` is brought to length one first, so the dot product is the cosine of the angle
        // between nose and path; above 0.9999 means less than one degree apart.
        EXPECT_GT(engine::dot(up_of(start.rotation), ahead * (1.0f / dist(ahead, {}))), 0.9999f) << q;
        const auto end = ms::place(r, m.kind, m, 1, 0);
        EXPECT_LT(dist(end.translation, r.to_world_at({120.5f, 109.75f}, 2.0f)), 1e-4f) << q;
        EXPECT_EQ(end.scale, (Vec3{1, 1, 1}));
    }
}

TEST(MissilePaths, AStoneArcsFiveMetresAndOrbsAndMagicFlyStraightAndUnturned) {
    const auto r = turn();
    ms::Missile stone = flight(ShotKind::Stone);
    // Halfway, the straight line between the two heights is at (1.2 + 2.0) / 2 = 1.6 m, and the
    // arc adds its full 5 m there, giving 6.6 m.
    const Vec3 mid = ms::place(r, stone.kind, stone, 0.5f, 0).translation;
    const float line = (1.2f + 2.0f) / 2;
    EXPECT_NEAR(mid.y, line + 5.0f, 1e-4f);
    for (ShotKind k : {ShotKind::Orb, ShotKind::Magic}) {
        const ms::Missile m = flight(k);
        for (float p : {0.0f, 0.3f, 0.5f, 0.9f, 1.0f}) {
            // The last argument is the time in seconds that drives the spin. A value other than
            // zero shows that orbs and magic ignore it.
            const auto t = ms::place(r, k, m, p, 2.5f);
            EXPECT_EQ(t.rotation, engine::Quat::identity());
            EXPECT_NEAR(t.translation.y, 1.2f + 0.8f * p, 1e-4f);  // no arc
        }
    }
    // The axe turns three times a second about its own x axis.
    const ms::Missile axe = flight(ShotKind::Axe);
    // Progress is the same in both calls, so only the spin differs: three turns a second for a
    // sixth of a second is half a turn, which points +Y the opposite way.
    const auto a0 = ms::place(r, axe.kind, axe, 0.5f, 0), a1 = ms::place(r, axe.kind, axe, 0.5f, 1.0f / 6.0f);
    EXPECT_LT(engine::dot(up_of(a0.rotation), up_of(a1.rotation)), -0.999f);  // half a turn
}

TEST(MissilePaths, ALightningShotSpansAtLeastAFifthOfItsWayAndNeverFlattens) {
    const auto r = turn();
    ms::Missile m = flight(ShotKind::Lightning);
    // Equal heights keep the path level, and they also let the case further down shrink to a path
    // of exactly no length.
    m.start_height = m.end_height = 1.2f;
    const Vec3 s = ms::path_at(r, m.kind, m, 0);
    const Vec3 whole = ms::path_at(r, m.kind, m, 1) - s;
    const auto t = ms::place(r, m.kind, m, 0.02f, 0);
    // At progress 0.02 the piece already covers 0.05 of the way, with its middle at 0.025, so it
    // reaches from the source to 0.05 and does not stick out behind the shooter.
    EXPECT_NEAR(t.scale.y, 0.05f * dist(whole, {}), 1e-3f);
    EXPECT_LT(dist(t.translation, s + whole * 0.025f), 1e-3f);
    EXPECT_GT(engine::dot(up_of(t.rotation), whole * (1.0f / dist(whole, {}))), 0.9999f);
    // A shot at its own source: no length, the floor of 0.1 and +Y.
    m.aim = m.from;
    m.scatter = {};
    const auto still = ms::place(r, m.kind, m, 0.5f, 0);
    // With no length there is no direction to normalise and a scale of zero would flatten the
    // model, so both fall back to fixed values.
    EXPECT_EQ(still.scale.y, 0.1f);
    EXPECT_EQ(still.rotation, engine::Quat::identity());
}

TEST(MissilePaths, ProgressRunsOverTheFlightAndALandingBeforeTheLaunchTakesOneTick) {
    ms::Missile m = flight(ShotKind::Arrow);
    // Progress is clamped at both ends: tick 5 lies before the launch at 10 and tick 40 after the
    // landing at 30. Tick 20 gives (20 - 10) / 20 = 0.5.
    EXPECT_EQ(ms::progress(m, 5), 0.0f);
    EXPECT_EQ(ms::progress(m, 20), 0.5f);
    EXPECT_EQ(ms::progress(m, 40), 1.0f);
    // Landing tick before the launch tick: one tick, not an unsigned wrap
    // that would never land.
    m.launched = 50;
    // The ticks are unsigned, so 40 - 50 would be a huge number. With the length taken as one
    // tick, 50.5 is halfway and 51 has landed.
    m.lands = 40;
    EXPECT_EQ(ms::progress(m, 50.5), 0.5f);
    EXPECT_TRUE(ms::landed_at(ms::progress(m, 51)));
    // Launch and landing in the same tick also count as one tick, which keeps the division from
    // being by zero.
    m.lands = 50;
    EXPECT_TRUE(ms::landed_at(ms::progress(m, 51)));
    EXPECT_FALSE(ms::landed_at(0.9999f));
}

TEST(MissilePaths, TheTurnFromUpPointsAlongAnyDirection) {
    // Straight down is the hard one: it is opposite to +Y, so the cross product that normally
    // gives the turning axis is zero. The other directions are not all of length one, so the
    // caller need not normalise.
    for (const Vec3 d : {Vec3{1, 0, 0}, Vec3{0, -1, 0}, Vec3{0, 1, 0}, Vec3{0.3f, -0.2f, -0.9f}, Vec3{-2, 5, 1}}) {
        const Vec3 u = up_of(ms::turn_from_up(d));
        EXPECT_GT(engine::dot(u, d * (1.0f / dist(d, {}))), 0.9999f) << d.x << " " << d.y << " " << d.z;
    }
    EXPECT_EQ(ms::turn_from_up({0, 0, 0}), engine::Quat::identity());
    // A NaN must not get into the rotation, as it would spread to everything computed from the
    // transform.
    EXPECT_EQ(ms::turn_from_up({NAN, 0, 0}), engine::Quat::identity());
}

// --- spawning numbers

StructureView building(StructureKind kind, sim::Vec2 at, std::uint8_t grade = 0, std::uint8_t owner = 0) {
    // `standing` is left at its default; a test that needs a fallen building clears it on its own
    // copy.
    StructureView s;
    s.kind = kind;
    s.owner = owner;
    s.pos = protocol::frame::Pos::from_vec2(at);
    s.grade = grade;
    return s;
}

Scene with(std::vector<std::pair<StructureId, StructureView>> structures) {
    Scene s;
    s.structures = protocol::frame::StructureMap::from_entries(std::move(structures));
    return s;
}

TEST(MissileSpawns, OneIdGivesOneScatterAndLandingHeightWithinItsBounds) {
    // The ids include 0 and one close to the top of the 32-bit range, so the draw has to hold over
    // the whole range. It depends on the id alone, which lets a shot be recomputed without storing
    // its numbers.
    for (std::uint32_t id : {0u, 1u, 77u, 4000000000u}) {
        const auto a = ms::scatter_of(id, 1.4f, 1.5f, 4.0f), b = ms::scatter_of(id, 1.4f, 1.5f, 4.0f);
        EXPECT_EQ(a.offset, b.offset);
        EXPECT_EQ(a.end_height, b.end_height);
        EXPECT_LE(std::hypot(a.offset.x, a.offset.y), 1.4f);
        EXPECT_GE(a.end_height, 1.5f);
        // The height range is half open: the low end can be drawn, the high end cannot.
        EXPECT_LT(a.end_height, 4.0f);
    }
    EXPECT_NE(ms::scatter_of(1, 1.4f, 1.5f, 4).offset, ms::scatter_of(2, 1.4f, 1.5f, 4).offset);
    // A structure target scatters 1.4 m between 1.5 and 4 m; a unit of no kind 0.3 m at 0.7 to 1.45 m.
    Scene scene;
    // The scene is empty here, so the spread for a structure follows from the target being a
    // structure and needs no lookup of the building.
    const auto s = ms::spread_of(game(), scene, Target::structure(StructureId{3}));
    EXPECT_EQ(s.radius, 1.4f);
    EXPECT_EQ(s.high, 4.0f);
    client::battle::scene::SceneUnit u;
    u.id = sim::ids::UnitId{5};
    u.view = unit_at(10, 10);
    scene.units = {u};
    // The unit is in the scene but its kind has no entry, so fixed values stand in for the body
    // radius and model scale.
    const auto none = ms::spread_of(game(), scene, Target::unit(sim::ids::UnitId{5}));
    EXPECT_EQ(none.radius, 0.3f);
    EXPECT_EQ(none.low, 0.7f);
    // A real kind: its body radius and model scale.
    const std::uint16_t kind = kind_where([](const auto&) { return true; });
    scene.units[0].view.kind = kind;
    const std::string name(*game().kinds.name(kind));
    const auto real = ms::spread_of(game(), scene, Target::unit(sim::ids::UnitId{5}));
    // Shots at a unit scatter within 0.6 of its body radius, and the height band grows with the
    // model's scale, so that large units are hit higher up.
    EXPECT_FLOAT_EQ(real.radius, game().world->unit_radius(name) * 0.6f);
    EXPECT_FLOAT_EQ(real.high, 1.45f * client::battle::models::scale_of(game(), name));
}

TEST(MissileSpawns, ShotsBesideHeldBuildingsStartAtTheirTops) {
    const auto& g = game();
    // The expected heights are built from the game's own tower data, so a change of the tower's
    // radius does not break the test. Grade 0 matches the default of `building`.
    const float width = g.world->data().structures.tower.radius_m * 2.6f;
    const float top0 = client::battle::grades::tower_top(width, 0).first;
    const Scene scene = with({{StructureId{1}, building(StructureKind::Tower, {50, 50})},
                              {StructureId{2}, building(StructureKind::Wonder, {80, 80})}});
    struct Case {
        sim::Vec2 from;
        ShotKind kind;
        float height;
    };
    // Distance decides whether a shot is the tower's: 3 m away still counts, 3.5 m does not, so
    // that arrow starts at 1.2 m. The kind then adds its own lift above the top, such as 2.6 m for
    // lightning. A shot beside the wonder gets no lift at all.
    const Case cases[] = {
        {{51, 52}, ShotKind::Arrow, top0},       {{51, 52}, ShotKind::Bolt, top0 + 1.0f},
        {{50, 53}, ShotKind::Lightning, top0 + 2.6f}, {{52, 50}, ShotKind::Orb, top0 + 1.5f},
        {{50, 53.5f}, ShotKind::Arrow, 1.2f},    {{81, 81}, ShotKind::Stone, 1.2f},
        {{10, 10}, ShotKind::Bolt, 1.2f},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(ms::launch_height(g, scene, c.from, c.kind), c.height) << c.from.x;
    EXPECT_TRUE(ms::from_tower(scene, {53, 50}));
    EXPECT_FALSE(ms::from_tower(scene, {81, 80}));
    // A fallen tower holds nothing.
    Scene fallen = scene;
    // The entries are copied out, changed and built into a new map. The tower has the lowest id
    // and is listed first, so it is element 0.
    auto views = fallen.structures.entries();
    std::vector<std::pair<StructureId, StructureView>> copy(views.begin(), views.end());
    copy[0].second.standing = false;
    fallen.structures = protocol::frame::StructureMap::from_entries(copy);
    EXPECT_FALSE(ms::from_tower(fallen, {51, 50}));
    EXPECT_FLOAT_EQ(ms::launch_height(g, fallen, {51, 52}, ShotKind::Arrow), 1.2f);
}

TEST(MissileSpawns, WeaponResearchSetsTheLookTier) {
    // The steps checked are 0 for tier 1, 1 and 2 for tier 2, 3 and 5 for tier 3, 6 and 8 for tier
    // 4, 9 for tier 5, and from 10 on tier 6, which is never exceeded.
    const std::pair<std::uint32_t, std::uint8_t> table[] = {{0, 1}, {1, 2}, {2, 2}, {3, 3}, {5, 3}, {6, 4},
                                                            {8, 4}, {9, 5}, {10, 6}, {40, 6}};
    for (auto [w, tier] : table) EXPECT_EQ(ms::tier_of(w), tier) << w;
}

TEST(MissileSpawns, LightningHopsCountFromTheirVolleysFirstLanding) {
    Scene scene;
    auto shot = [](std::uint64_t fired, std::uint64_t lands, std::uint8_t seat, ShotKind k = ShotKind::Lightning) {
        ProjectileView v;
        v.fired = fired;
        v.lands = lands;
        v.owner = sim::ids::Owner::of_seat(seat);
        v.kind = k;
        return v;
    };
    // A volley is the lightning of one owner fired in one tick. Shots 1 and 2 form one, first
    // landing at 14, so shot 2 is 16 - 14 = 2 hops on. Shot 3 has another owner and shot 4 another
    // tick, so both start at 0. The arrow lands at 12, yet must not count as the first landing, or
    // shot 1 would get 2.
    scene.projectiles = {{1, shot(10, 14, 0)}, {2, shot(10, 16, 0)}, {3, shot(10, 15, 1)}, {4, shot(11, 20, 0)},
                         {5, shot(10, 12, 0, ShotKind::Arrow)}};
    const auto h = ms::hops(scene);
    EXPECT_EQ(h, (std::map<std::uint32_t, std::uint32_t>{{1, 0}, {2, 2}, {3, 0}, {4, 0}}));
    // Without any chain in the data the base is 1, so raising it to a hop count dims nothing.
    EXPECT_EQ(ms::falloff_base(data::model::GameData{}), 1.0f);
    data::model::GameData d;
    d.structures.crowns["b_storm"].shot = ShotKind::Lightning;
    d.structures.crowns["b_storm"].chain = data::model::world::Chain{3, 4, 0.5f};
    d.structures.crowns["c_storm"].shot = ShotKind::Lightning;
    d.structures.crowns["c_storm"].chain = data::model::world::Chain{3, 4, 0.9f};
    // This crown has lightning but no chain, and its name sorts before the others, so it must be
    // passed over and not end the search. The result is then 0.5 from "b_storm", not 0.9 from
    // "c_storm".
    d.structures.crowns["a_plain"].shot = ShotKind::Lightning;
    EXPECT_EQ(ms::falloff_base(d), 0.5f);
}

// --- the system

struct Flight : ::testing::Test {
    Flight() {
        battle_in_game(app);
        // Real time is replaced by a clock that moves only in `frame`, so a slow machine does not
        // change the outcome.
        app.world().resource_mut<engine::Time>()->set_source(clock.source());
        auto& scene = *app.world().resource_mut<Scene>();
        protocol::frame::Frame f;
        protocol::frame::PlayerView p;
        p.seat = 0;
        // Seat 0, the default owner of `shot`, has three weapon levels, which is tier 3 in the
        // look table.
        p.upgrades = protocol::FlatMap<std::string, std::uint32_t>::from_entries({{"armory.weapons", 3}});
        f.players = {p};
        scene.frame = f;
        scene.structures = protocol::frame::StructureMap::from_entries(
            {{StructureId{1}, building(StructureKind::Tower, {60, 60})},
             {StructureId{2}, building(StructureKind::Wonder, {120, 120})}});
        scene.time = 100;
    }
    // Two times are set apart here: the play head in ticks, which decides progress and landing,
    // and the clock, which moves 20 ms however far the play head jumps. The play head must be
    // written before the update that reads it.
    void frame(double play_head) {
        app.world().resource_mut<Scene>()->time = play_head;
        clock.advance(std::chrono::duration_cast<engine::Duration>(std::chrono::duration<double>(0.02)));
        app.update();
    }
    // Replaces the whole list, so a projectile left out counts as gone from the scene.
    void list(std::vector<std::pair<std::uint32_t, ProjectileView>> views) {
        app.world().resource_mut<Scene>()->projectiles = std::move(views);
    }
    // Shots aim at the wonder, id 2, unless told otherwise, and a negative seat makes the owner
    // neutral.
    static ProjectileView shot(ShotKind kind, sim::Vec2 from, std::uint64_t fired, std::uint64_t lands,
                               std::uint32_t at = 2, int seat = 0) {
        ProjectileView v;
        v.kind = kind;
        v.pos = protocol::frame::Pos::from_vec2(from);
        v.fired = fired;
        v.lands = lands;
        v.target = Target::structure(StructureId{at});
        v.owner = seat < 0 ? sim::ids::Owner::neutral() : sim::ids::Owner::of_seat(static_cast<std::uint8_t>(seat));
        return v;
    }
    std::vector<std::pair<engine::Entity, ms::Missile>> flying() {
        std::vector<std::pair<engine::Entity, ms::Missile>> out;
        // Missiles are copied out of the world, so a test can still use one after its entity has
        // been removed.
        for (auto [e, m] : app.world().query<engine::Entity, const ms::Missile>()) out.emplace_back(e, m);
        return out;
    }
    std::size_t landed() {
        std::size_t n = 0;
        for (auto [l] : app.world().query<const client::battle::quiver::Landed>()) (void)l, ++n;
        return n;
    }
    std::vector<client::battle::bolts::Bolt> bolts() {
        std::vector<client::battle::bolts::Bolt> out;
        for (auto [b] : app.world().query<const client::battle::bolts::Bolt>()) out.push_back(b);
        return out;
    }
    engine::App app;
    engine::ManualSource clock;
};

TEST_F(Flight, AProjectileFliesFromItsFirstListingLandsOnceAndIsForgottenWhenGone) {
    list({{7, shot(ShotKind::Arrow, {100, 100}, 100, 110)}});
    frame(100);
    auto f = flying();
    ASSERT_EQ(f.size(), 1u);
    const ms::Missile m = f[0].second;
    EXPECT_EQ(m.id, 7u);
    // The aim is the position of the target building, looked up in the scene by id; the scatter is
    // kept apart and added only along the path.
    EXPECT_EQ(m.aim, (sim::Vec2{120, 120}));
    const auto sc = ms::scatter_of(7, 1.4f, 1.5f, 4.0f);
    EXPECT_EQ(m.scatter, sc.offset);
    EXPECT_EQ(m.end_height, sc.end_height);
    EXPECT_EQ(m.start_height, 1.2f);
    EXPECT_FALSE(m.from_tower);
    // Weapons 3: look tier 3, one shared look per (kind, tier).
    const auto& arsenal = app.world().resource<ms::Arsenal>();
    ASSERT_EQ(arsenal.looks.size(), 1u);
    EXPECT_TRUE(arsenal.looks.contains({ShotKind::Arrow, 3}));
    ASSERT_NE(app.world().get<render::Mesh3d>(f[0].first), nullptr);

    frame(105);
    const auto* t = app.world().get<engine::Transform>(f[0].first);
    ASSERT_NE(t, nullptr);
    // Tick 105 is halfway between 100 and 110. The entity must stand where the path function puts
    // the copy taken at the spawn, which shows that the numbers are drawn once and then kept.
    EXPECT_LT(dist(t->translation, ms::place(turn(), ShotKind::Arrow, m, 0.5f, 0).translation), 1e-4f);

    // Landed: handed over and settled in the same frame (an arrow shot at a
    // building does not stick); still listed, never again.
    frame(110);
    EXPECT_TRUE(flying().empty());
    EXPECT_EQ(landed(), 0u);
    EXPECT_FALSE(app.world().alive(f[0].first));
    // The id stays remembered while the projectile is still listed; otherwise the next frame would
    // take it for a new one and launch it again.
    EXPECT_TRUE(app.world().resource<ms::Arsenal>().landed.contains(7));
    frame(111);
    EXPECT_EQ(landed(), 0u);
    EXPECT_TRUE(flying().empty());
    // Once the projectile leaves the scene its id is forgotten.
    list({});
    // Forgetting takes a frame with the id absent from the list, which keeps the set from growing
    // over a match.
    frame(112);
    EXPECT_TRUE(app.world().resource<ms::Arsenal>().landed.empty());
}

TEST_F(Flight, ATargetMissingFromTheSceneWaitsAndAWrappedFlightStillLands) {
    // No structure 99 exists, so there is no point to aim at and nothing is spawned, not even a
    // missile flying to a default position.
    list({{8, shot(ShotKind::Stone, {100, 100}, 100, 140, 99)}});
    frame(100);
    EXPECT_TRUE(flying().empty());
    // Landing tick before the launch tick: one tick of flight.
    list({{9, shot(ShotKind::Stone, {100, 100}, 100, 90)}});
    // Launch 100 and landing 90 are taken as one tick of flight, so the stone is halfway at 100.5
    // and lands at 101.
    frame(100.5);
    ASSERT_EQ(flying().size(), 1u);
    const engine::Entity stone = flying()[0].first;
    frame(101);
    EXPECT_TRUE(flying().empty());
    // Handed over and, being a stone, gone at once.
    EXPECT_TRUE(app.world().resource<ms::Arsenal>().landed.contains(9));
    EXPECT_EQ(landed(), 0u);
    EXPECT_FALSE(app.world().alive(stone));
}

TEST_F(Flight, TowerShotsStartAtTheTopAndLightningStrikesBoltsDimmedByTheirHop) {
    data::model::GameData d = game().world->data();
    // The base comes from the real game data, so the expected brightness follows any change to the
    // crowns.
    const float falloff = ms::falloff_base(d);
    // Two hops of one volley from beside the tower, two ticks apart.
    list({{20, shot(ShotKind::Lightning, {61, 60}, 100, 104)}, {21, shot(ShotKind::Lightning, {61, 60}, 100, 106)},
          {22, shot(ShotKind::Magic, {10, 10}, 100, 120, 2, -1)}});
    frame(100);
    const auto f = flying();
    ASSERT_EQ(f.size(), 3u);
    const float width = d.structures.tower.radius_m * 2.6f;
    for (const auto& [e, m] : f) {
        // The magic shot is checked at the end; it starts far from the tower and belongs to no
        // player.
        if (m.kind != ShotKind::Lightning) continue;
        EXPECT_FLOAT_EQ(m.start_height, client::battle::grades::tower_top(width, 0).first + 2.6f);
        EXPECT_TRUE(m.from_tower);
        // The lightning missile only carries the flight data. It is hidden and has no mesh,
        // because the Bolt components checked below are what shows the strike.
        EXPECT_EQ(*app.world().get<engine::Visibility>(e), engine::Visibility::hidden);
        EXPECT_EQ(app.world().get<render::Mesh3d>(e), nullptr);
    }
    auto b = bolts();
    ASSERT_EQ(b.size(), 2u);
    // The order in which a query returns entities is not something to rely on, so the bolts are
    // sorted by seed, which is the projectile's id.
    std::sort(b.begin(), b.end(), [](const auto& x, const auto& y) { return x.seed < y.seed; });
    EXPECT_EQ(b[0].seed, 20u);
    EXPECT_EQ(b[0].brightness, 1.0f);
    // The second shot lands two ticks after the first, 106 - 104, so the base is applied twice.
    // The first has hop 0 and keeps full brightness.
    EXPECT_FLOAT_EQ(b[1].brightness, falloff * falloff);
    // The magic shot carries its violet glow.
    for (const auto& [e, m] : f)
        if (m.kind == ShotKind::Magic) {
            const auto* kids = app.world().get<engine::Children>(e);
            ASSERT_NE(kids, nullptr);
            EXPECT_EQ(kids->entities.size(), 1u);
        }
}

}  // namespace
