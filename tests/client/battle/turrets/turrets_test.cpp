// Turrets: shots credited to the tower they left, a ballista's pivot turning
// toward its target at a bounded rate, its loaded bolt hidden after a shot,
// and the crystal crown's one glow burst per shot.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <numbers>

#include "battle_helpers.h"
#include "client/battle/particles/flare.h"
#include "client/battle/scene/scene.h"
#include "client/battle/structures/building.h"
#include "client/battle/turrets/turrets.h"
#include "client/kit/components.h"
#include "engine/state.h"
#include "render/components.h"

namespace {

namespace turrets = client::battle::turrets;
using client::battle::scene::Scene;
using client::battle::scene::SceneUnit;
using client::states::AppState;
using data::model::world::ShotKind;
using protocol::frame::ProjectileView;
using protocol::frame::StructureView;
using sim::state::StructureKind;
using sim::state::Target;
using namespace battle_test;

// Checks the turret rules twice: as plain functions fed with numbers, then inside an app whose
// time moves only when a test advances a manual clock. A fixture test writes towers, units and
// projectiles into the Scene resource and calls step, which advances the clock and runs one
// update. It then reads the outcome from the Turrets resource (shots by tower id, projectile ids
// seen, yaw by pivot entity) or from components on the crown's parts. The structure id and the id
// given to build must match, since that number ties a credited shot to the crown that reacts.
constexpr float pi = std::numbers::pi_v<float>;
constexpr float inf = std::numeric_limits<float>::infinity();

TEST(TurretRules, LoadedWrapAndRecoil) {
    // The argument is the seconds since the last shot. The bolt is missing on the half-open span
    // from 0 up to 0.47. Infinity (no shot yet), a negative age (a shot time ahead of the clock)
    // and NaN all count as loaded.
    const std::pair<float, bool> shown[] = {{inf, true},   {-0.01f, true}, {0.0f, false},
                                            {0.469f, false}, {0.47f, true}, {std::nanf(""), true}};
    for (auto [since, want] : shown) EXPECT_EQ(turrets::loaded(since), want) << since;

    // Angles land in the range from -pi up to, but not including, pi, so both ends of the circle
    // map to -pi.
    EXPECT_NEAR(turrets::wrap(pi), -pi, 1e-6);
    EXPECT_NEAR(turrets::wrap(-pi), -pi, 1e-6);
    EXPECT_NEAR(turrets::wrap(3 * pi / 2), -pi / 2, 1e-5);
    EXPECT_NEAR(turrets::wrap(-7.0f), -7.0f + 2 * pi, 1e-5);

    struct Yaw {
        std::optional<float> current, aim;
        float k, limit, want;
    };
    // The result moves from the current yaw by k times the wrapped difference, with the size of
    // that move capped at limit. In the last row -3.0 - 3.1 = -6.1 wraps to about +0.18, the cap
    // cuts it to 0.14, and 3.24 is then wrapped to about -3.04.
    const Yaw yaws[] = {
        {std::nullopt, std::nullopt, 1, 1, 0.0f},  // never shot: the rest orientation
        {std::nullopt, 1.2f, 0.1f, 0.01f, 1.2f},   // the first aim is taken at once
        {0.5f, std::nullopt, 1, 1, 0.5f},          // no target: the yaw stays
        {0.0f, 1.0f, 0.5f, 1.0f, 0.5f},            // smoothed
        {0.0f, 1.0f, 1.0f, 0.14f, 0.14f},          // and capped
        {3.1f, -3.0f, 1.0f, 0.14f, 3.24f - 2 * pi},  // across +-pi, the shorter way
    };
    for (const auto& y : yaws) EXPECT_NEAR(turrets::next_yaw(y.current, y.aim, y.k, y.limit), y.want, 1e-5);

    // With no shot behind it the pose is neutral: no displacement and a scale factor of 1, so a
    // crown that has never fired keeps its rest shape.
    const auto none = turrets::recoil(inf, 2.65f);
    EXPECT_EQ(none.kick, 0.0f);
    EXPECT_EQ(none.squeeze, 1.0f);
    EXPECT_EQ(turrets::recoil(-1, 2.65f).kick, 0.0f);
    const auto shot = turrets::recoil(0, 2.65f);
    EXPECT_FLOAT_EQ(shot.kick, -0.14f);
    EXPECT_FLOAT_EQ(shot.squeeze, 1.08f);
    // The kick phase takes 0.35 s and the draw the 2.65 s after it, so the pose is fully drawn at
    // 3.0 s, just as a 3 s reload ends. That is why the draw time below is the reload less 0.35.
    const auto drawn = turrets::recoil(0.35f + 2.65f, 2.65f);
    EXPECT_FLOAT_EQ(drawn.kick, -0.06f);
    EXPECT_FLOAT_EQ(drawn.squeeze, 0.86f);
    EXPECT_FLOAT_EQ(turrets::recoil(100, 2.65f).kick, -0.06f);  // held until the next shot

    // The ballista crown reloads in 3 s; a game without one draws for 1.15 s.
    EXPECT_FLOAT_EQ(turrets::draw_time(game()), 3.0f - 0.35f);
    EXPECT_FLOAT_EQ(turrets::draw_time(client::config::Game{}), 1.15f);
}

// Hit points stay full even when standing is false, so the fallen tower case depends on the flag
// alone.
StructureView tower(float x, float y, bool standing = true) {
    StructureView s;
    s.kind = StructureKind::Tower;
    s.pos = protocol::frame::Pos::from_vec2({x, y});
    s.hp = s.max_hp = 500;
    s.standing = standing;
    return s;
}

// The default target is unit 50, the id the pivot test gives its scene unit. With no such unit in
// the scene the shot is still credited, but the pivot has nothing to aim at.
ProjectileView shot(float x, float y, ShotKind kind = ShotKind::Bolt, Target target = Target::unit(sim::ids::UnitId{50})) {
    ProjectileView p;
    p.pos = protocol::frame::Pos::from_vec2({x, y});
    p.kind = kind;
    p.target = target;
    return p;
}

class Turrets : public ::testing::Test {
protected:
    void SetUp() override {
        battle_app(app, 0);
        // The manual source goes in before the first update, so the times the tests compare depend
        // on step and not on how long the machine takes.
        app.world().resource_mut<engine::Time>()->set_source(clock.source());
        app.update();
        enter(app, AppState::InGame);
    }
    Scene& scene() { return app.world().resource_mut<Scene>().get(); }
    // Replaces the whole map, so towers from an earlier case do not linger. Entries are handed
    // over in the order of the list.
    void structures(std::vector<std::pair<std::uint32_t, StructureView>> list) {
        std::vector<protocol::frame::StructureMap::Entry> entries;
        for (auto& [id, s] : list) entries.push_back({sim::ids::StructureId{id}, s});
        scene().structures = protocol::frame::StructureMap::from_entries(entries);
    }
    // The default of 100 ms turns the limit of 1.4 rad/s into at most 0.14 rad a step.
    void step(std::chrono::milliseconds ms = std::chrono::milliseconds(100)) {
        clock.advance(ms);
        app.update();
    }
    // Narrowed to float because shot times are floats and are compared with this value for exact
    // equality.
    float now() { return static_cast<float>(app.world().resource<engine::Time>().elapsed_secs()); }
    // A reference into the live resource: tests also write through it, to forget shots, set a yaw
    // or move a shot's time.
    turrets::Turrets& state() { return app.world().resource_mut<turrets::Turrets>().get(); }

    // A tower's building at a match point with its crown and one tagged part.
    struct Crown {
        engine::Entity building, crown, part;
    };
    // Spawns a three-level hierarchy: the building at its world position, the crown 3 above it and
    // the tagged part 0.5 above that. The tag decides how the part is animated, and crystal picks
    // the kind of crown.
    Crown build(std::uint32_t id, sim::Vec2 at, bool crystal, const char* tag) {
        const auto& rot = app.world().resource<client::view::ViewRotation>();
        client::battle::structures::Building b;
        b.id = id;
        b.kind = 0;
        // As the building synchroniser would have built it for the scene's
        // tower, so that it keeps it.
        b.visible = true;
        b.standing = true;
        auto& w = app.world();
        const auto building = w.spawn(b, engine::Transform::from_translation(rot.to_world(at)));
        const auto crown = w.spawn(turrets::Turret{crystal}, engine::Transform::from_translation({0, 3, 0}),
                                   client::kit::KitProp{crystal ? "Tow_Crystal1" : "Tow_Crossbow1"});
        w.set_parent(crown, building);
        // The same rest pose goes into the KitNode and the Transform. The animated pose is built
        // on the rest pose, so the crystal's bob is later measured from this height of 0.5.
        const engine::Transform rest{{0, 0.5f, 0}, {}, {1, 1, 1}};
        const auto part = w.spawn(client::kit::KitNode{tag, rest}, rest);
        w.set_parent(part, crown);
        return {building, crown, part};
    }
    // NaN stands for a pivot with no entry. It compares unequal to everything, so a missing yaw
    // cannot pass for a yaw of 0.
    float yaw_of(engine::Entity pivot) {
        auto it = state().yaw.find(pivot);
        return it == state().yaw.end() ? std::nanf("") : it->second;
    }
    engine::App app;
    engine::ManualSource clock;
};

TEST_F(Turrets, AShotIsCreditedToTheFirstStandingTowerWithinThreeMetres) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::uint32_t, StructureView>> towers;
        ProjectileView projectile;
        std::optional<std::uint32_t> credited;
    };
    // The 3 m limit is inclusive. With two towers each 1 m away the lower id wins although it is
    // listed second. Arrows are credited to no tower, and a fallen tower is passed over even at
    // distance 0, leaving the shot to tower 8 at 2 m.
    const Case cases[] = {
        {"3.0 m", {{4, tower(100, 100)}}, shot(103, 100), 4},
        {"3.01 m", {{4, tower(100, 100)}}, shot(103.01f, 100), std::nullopt},
        {"two in range", {{6, tower(101, 100)}, {2, tower(99, 100)}}, shot(100, 100), 2},
        {"orb", {{4, tower(100, 100)}}, shot(100, 101, ShotKind::Orb), 4},
        {"arrow", {{4, tower(100, 100)}}, shot(100, 100, ShotKind::Arrow), std::nullopt},
        {"fallen tower", {{3, tower(100, 100, false)}, {8, tower(102, 100)}}, shot(100, 100), 8},
    };
    std::uint32_t pid = 100;
    for (const auto& c : cases) {
        state().fired.clear();
        structures(c.towers);
        // Each case needs a fresh projectile id: one still remembered from the step before would
        // count as the same shot and nothing would be credited.
        scene().projectiles = {{++pid, c.projectile}};
        step();
        if (!c.credited) {
            EXPECT_TRUE(state().fired.empty()) << c.what;
            continue;
        }
        // Exactly one entry, so a shot within reach of two towers is not credited to both.
        ASSERT_EQ(state().fired.size(), 1u) << c.what;
        const auto it = state().fired.find(*c.credited);
        ASSERT_NE(it, state().fired.end()) << c.what;
        EXPECT_EQ(it->second.target, c.projectile.target) << c.what;
        EXPECT_EQ(it->second.at_s, now()) << c.what;
    }
}

TEST_F(Turrets, AProjectileSeenAgainAfterAGapCountsAsANewShot) {
    structures({{4, tower(100, 100)}});
    scene().projectiles = {{9, shot(100, 100)}};
    step();
    const float first = state().fired.at(4).at_s;
    step();  // still in flight: the same shot
    EXPECT_EQ(state().fired.at(4).at_s, first);
    EXPECT_TRUE(state().seen.contains(9));
    // An id is remembered only while its projectile is in the scene. One step without it forgets
    // the id, so its return below stamps a later time.
    scene().projectiles.clear();
    step();
    EXPECT_FALSE(state().seen.contains(9));
    scene().projectiles = {{9, shot(100, 100)}};
    step();
    EXPECT_GT(state().fired.at(4).at_s, first);
}

TEST_F(Turrets, APivotTurnsTheShorterWayAtMostOnePointFourRadiansASecondAndKeepsItsYaw) {
    structures({{4, tower(100, 100)}});
    const auto c = build(4, {100, 100}, false, "Pivot");
    step();
    step();
    // An entry of 0 must exist here, since yaw_of would give NaN for a pivot that was not tracked.
    EXPECT_EQ(yaw_of(c.part), 0.0f);  // never shot: its rest orientation
    EXPECT_EQ(app.world().get<engine::Transform>(c.part)->rotation, engine::Quat{});

    // A target straight along view +x, a quarter turn away.
    scene().units = {SceneUnit{}};
    scene().units[0].id = sim::ids::UnitId{50};
    scene().units[0].pos = {110, 100};
    // The projectile stays in the scene from here on, so it counts as one shot. The pivot goes on
    // following the target stored with that shot.
    scene().projectiles = {{1, shot(100, 100)}};
    float last = 0;
    // Eight steps of at most 0.14 rad cover 1.12 rad, short of the quarter turn of about 1.57, so
    // the yaw must still be growing at every step.
    for (int i = 0; i < 8; ++i) {
        step();
        const float e = yaw_of(c.part);
        EXPECT_GT(e, last);
        EXPECT_LE(e - last, 1.4f * 0.1f + 1e-5f) << i;
        last = e;
    }
    // The node's pose is the yaw after its rest turn, pulled back along it.
    const auto* tf = app.world().get<engine::Transform>(c.part);
    // Turning +z by the node's rotation and taking atan2(x, z) recovers the yaw about the vertical
    // axis.
    const auto fwd = tf->rotation.rotate({0, 0, 1});
    EXPECT_NEAR(std::atan2(fwd.x, fwd.z), last, 1e-4);
    // The shot fell on the first of the eight steps, so 0.7 s have passed and the 0.35 s kick is
    // over.
    EXPECT_LT(tf->scale.x, 1.0f);  // drawing back after the kick

    // The target dies: the pivot holds where it was.
    scene().units.clear();
    step();
    step();
    EXPECT_EQ(yaw_of(c.part), last);

    // From 3.1 rad toward -3.1 rad: across +-pi, not back through 0.
    state().yaw[c.part] = 3.1f;
    scene().units = {SceneUnit{}};
    scene().units[0].id = sim::ids::UnitId{50};
    // View direction (sin -3.1, cos -3.1) from the crown: match (x + dx, y - dz).
    scene().units[0].pos = {100 + 10 * std::sin(-3.1f), 100 - 10 * std::cos(-3.1f)};
    step();
    // The shorter way is only about 0.083 rad and pi lies about 0.042 ahead, so the smoothed first
    // step has to stop short of pi: beyond it the yaw would wrap to a negative value.
    EXPECT_GT(yaw_of(c.part), 3.1f);
    EXPECT_LE(yaw_of(c.part), 3.1f + 0.14f);
    for (int i = 0; i < 20; ++i) step();
    EXPECT_NEAR(yaw_of(c.part), -3.1f, 0.01f);
}

TEST_F(Turrets, TheLoadedBoltHidesForPointFourSevenSecondsAfterAShot) {
    structures({{4, tower(100, 100)}});
    const auto c = build(4, {100, 100}, false, "Pivot");
    const auto crystal = build(5, {130, 100}, true, "Crystal");
    step();
    engine::Entity bolt;
    int bolts = 0;
    // The query also asks for a parent, a visibility and a mesh, so a bolt lacking one of them is
    // not counted and the ASSERT below fails before the entity is used.
    for (auto [e, p, vis, mesh] : app.world().query<engine::Entity, const engine::Parent, const engine::Visibility,
                                                    const render::Mesh3d>().with<turrets::Loaded>()) {
        ++bolts;
        bolt = e;
        EXPECT_EQ(p.entity, c.part);  // only the ballista's pivot is nocked
        EXPECT_EQ(vis, engine::Visibility::inherited);
        const auto* tf = app.world().get<engine::Transform>(e);
        EXPECT_EQ(tf->translation, (engine::Vec3{0, 0.2f, 0.3f}));
        EXPECT_EQ(tf->scale, (engine::Vec3{0.6f, 0.6f, 0.6f}));
        EXPECT_NEAR(tf->rotation.rotate({0, 1, 0}).z, 1.0f, 1e-5);  // the bolt's +y to +z
    }
    ASSERT_EQ(bolts, 1);
    EXPECT_TRUE(app.world().contains<turrets::Nocked>(c.part));
    EXPECT_FALSE(app.world().contains<turrets::Nocked>(crystal.part));
    step();
    int again = 0;
    // Counts by the marker alone, so a second bolt would show up even without a mesh.
    for (auto [e] : app.world().query<engine::Entity>().with<turrets::Loaded>()) (void)e, ++again;
    EXPECT_EQ(again, 1);  // nocked once

    auto vis = [&] { return *app.world().get<engine::Visibility>(bolt); };
    scene().projectiles = {{1, shot(100, 100)}};
    step();
    const float t = state().fired.at(4).at_s;
    EXPECT_EQ(vis(), engine::Visibility::hidden);  // from the frame of the shot
    // 0.4 s after the shot is still inside the 0.47 s span; the next 100 ms bring it to 0.5 s,
    // past the end.
    step(std::chrono::milliseconds(400));
    EXPECT_LT(now() - t, 0.47f);
    EXPECT_EQ(vis(), engine::Visibility::hidden);
    step(std::chrono::milliseconds(100));
    EXPECT_EQ(vis(), engine::Visibility::inherited);

    // A shot time in the future leaves it shown.
    state().fired[4].at_s = now() + 5;
    step();
    EXPECT_EQ(vis(), engine::Visibility::inherited);
}

TEST_F(Turrets, ACrystalSendsOneFlarePerShotAndSpinsAndBobs) {
    structures({{5, tower(130, 100)}});
    const auto crystal = build(5, {130, 100}, true, "Crystal");
    const auto ring = app.world().spawn(client::kit::KitNode{"Ring", {}}, engine::Transform{});
    app.world().set_parent(ring, crystal.crown);
    step();
    // Compares sequence numbers, so the difference is the number of flares sent in between. The
    // value read before a shot is also the number its flare will get, which the lookup below uses.
    auto sent = [&] { return app.world().resource<engine::Messages<client::battle::particles::Flare>>().next_sequence(); };
    const auto before = sent();
    step();
    EXPECT_EQ(sent(), before);  // no shot, no burst

    scene().projectiles = {{1, shot(130, 100, ShotKind::Orb)}};
    step();
    ASSERT_EQ(sent(), before + 1);
    const auto& flares = app.world().resource<engine::Messages<client::battle::particles::Flare>>();
    const auto flare = flares.at(before);
    EXPECT_EQ(flare.tint, turrets::flare_tint);
    const auto* world = app.world().get<engine::GlobalTransform>(crystal.part);
    // The tolerance is wider than the 0.11 bob, so the check does not hinge on the exact phase at
    // which the position was taken.
    EXPECT_NEAR(flare.at[0], world->translation.x, 0.2f);
    EXPECT_NEAR(flare.at[1], world->translation.y, 0.2f);
    // Swollen at the shot; the ring spins the other way and does not bob.
    EXPECT_NEAR(app.world().get<engine::Transform>(crystal.part)->scale.x, 1.3f, 1e-4);
    step();
    step();
    EXPECT_EQ(sent(), before + 1);  // one per shot

    // One turn takes 4.125 s, and spin and bob share this phase. At 0.5 s it is about 0.76 rad,
    // lifting the crystal by about 0.076.
    const float s = now() / 4.125f * 2 * pi;
    const auto* c = app.world().get<engine::Transform>(crystal.part);
    const auto* r = app.world().get<engine::Transform>(ring);
    EXPECT_NEAR(c->translation.y, 0.5f + 0.11f * std::sin(s), 1e-4);
    EXPECT_EQ(r->translation.y, 0.0f);
    const auto cf = c->rotation.rotate({0, 0, 1}), rf = r->rotation.rotate({0, 0, 1});
    // The phase grows without bound while atan2 stays within one turn, hence the wrap before
    // comparing.
    EXPECT_NEAR(std::atan2(cf.x, cf.z), turrets::wrap(s), 1e-3);
    EXPECT_NEAR(std::atan2(rf.x, rf.z), turrets::wrap(-s), 1e-3);
}

}  // namespace
