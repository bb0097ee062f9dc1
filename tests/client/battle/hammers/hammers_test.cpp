// Repair hammers: who hammers and where, the beat of the taps, and the one
// test of who may repair.
#include <gtest/gtest.h>

#include <cmath>

#include "battle_helpers.h"
#include "client/battle/hammers/hammers.h"
#include "engine/state.h"
#include "engine/time.h"

namespace {

namespace hm = client::battle::hammers;
using client::battle::scene::Scene;
using client::battle::scene::SceneUnit;
using protocol::frame::OrderView;
using sim::ids::StructureId;
using namespace battle_test;

// A unit with a repair order. The order and the repairing flag are set apart, so a test can have
// one without the other; structure 5 is the one that site() builds.
SceneUnit repairer(std::uint32_t id, sim::Vec2 at, std::uint32_t structure = 5, bool repairing = true) {
    SceneUnit u;
    u.id = sim::ids::UnitId{id};
    u.view = unit_at(at.x, at.y);
    u.pos = at;
    u.view.order = OrderView{OrderView::Repair{structure}};
    u.view.repairing = repairing;
    return u;
}

// A scene with a single structure, number 5 at (100, 100), and the given units around it.
Scene site(std::vector<SceneUnit> units) {
    Scene s;
    protocol::frame::StructureView v;
    v.pos = protocol::frame::Pos::from_vec2({100, 100});
    s.structures = protocol::frame::StructureMap::from_entries({{StructureId{5}, v}});
    s.units = std::move(units);
    return s;
}

TEST(HammerPoints, OnlyRepairingUnitsAtAStructureInTheSceneHammerOnTheSideFacingThem) {
    SceneUnit walking = repairer(2, {90, 100});
    walking.view.order = OrderView{OrderView::Move{}};
    // Unit 2 has the flag but a move order, unit 3 the order but no flag, and unit 4 repairs a
    // structure the scene lacks. That leaves units 1 and 6, in scene order.
    const Scene scene = site({repairer(1, {96, 100}), walking, repairer(3, {90, 100}, 5, false),
                              repairer(4, {100, 104}, 77), repairer(6, {100, 100})});
    // The match points stay the same while the view turns, so the taps must turn with it.
    for (std::uint32_t q = 0; q < 4; ++q) {
        client::view::ViewRotation r;
        r.centre = {110, 110};
        r.turns = q;
        const auto list = hm::hammerers(scene, r);
        ASSERT_EQ(list.size(), 2u) << q;
        EXPECT_EQ(list[0].id, 1u);
        // The tap lies 0.9 m from the unit towards the structure, so (96, 100) gives (96.9, 100),
        // with 3.1 of the 4 m left to the centre.
        const engine::Vec3 want = r.to_world_at({96.9f, 100}, 0.9f);
        const auto& p = list[0].tap.position;
        EXPECT_NEAR(p[0], want.x, 1e-4f) << q;
        EXPECT_EQ(p[1], 0.9f);
        EXPECT_NEAR(p[2], want.z, 1e-4f) << q;
        // The tap lies between the unit and the structure in the world too.
        const engine::Vec3 u = r.to_world({96, 100}), c = r.to_world({100, 100});
        EXPECT_NEAR(std::hypot(p[0] - u.x, p[2] - u.z), 0.9f, 1e-4f);
        EXPECT_NEAR(std::hypot(p[0] - c.x, p[2] - c.z), 3.1f, 1e-4f);
        // Standing on the centre: its own place.
        const engine::Vec3 own = r.to_world_at({100, 100}, 0.9f);
        // Unit 6 has no direction to step in, as its distance to the centre is zero, so the tap
        // gets no offset.
        EXPECT_NEAR(list[1].tap.position[0], own.x, 1e-4f);
        EXPECT_NEAR(list[1].tap.position[2], own.z, 1e-4f);
    }
}

// Runs a battle app on a clock moved by hand, so that tap times depend only on the frame lengths a
// test picks.
struct Beat : ::testing::Test {
    Beat() {
        battle_in_game(app);
        app.world().resource_mut<engine::Time>()->set_source(clock.source());
        frame(0.01);
        // Reads past whatever the first frame wrote, so a test counts only its own taps.
        taps_seen();
    }
    void frame(double s) {
        // The clock must move before the update, or the systems would see the time of the frame
        // before.
        clock.advance(std::chrono::duration_cast<engine::Duration>(std::chrono::duration<double>(s)));
        app.update();
    }
    float now() { return static_cast<float>(app.world().resource<engine::Time>().elapsed_secs()); }
    // The reader is made anew on each call but keeps its place in cursor, so a call counts only
    // the taps written since the last one.
    std::size_t taps_seen() {
        engine::MessageReader<hm::Tap> r(&app.world().resource<engine::Messages<hm::Tap>>(), &cursor);
        std::size_t n = 0;
        while (r.next()) ++n;
        return n;
    }
    // The times of the taps of `frames` frames of `dt` seconds each.
    std::vector<float> run(int frames, double dt) {
        std::vector<float> at;
        for (int i = 0; i < frames; ++i) {
            frame(dt);
            // Taps are collected after each frame, so all that fall in one frame get that frame's
            // time.
            for (std::size_t n = taps_seen(); n > 0; --n) at.push_back(now());
        }
        return at;
    }
    // Replaces the whole scene, to be seen from the next frame on. An empty list leaves the
    // structure with nobody hammering.
    void hammer(std::vector<SceneUnit> units) { *app.world().resource_mut<Scene>() = site(std::move(units)); }
    engine::App app;
    engine::ManualSource clock;
    std::uint64_t cursor = 0;
};

TEST_F(Beat, TheFirstTapFallsOnTheUnitsPhaseAndThenEveryBeat) {
    hammer({repairer(14, {96, 100})});  // 14 mod 7 = 0: at once
    // The scene is first read in the coming frame, 0.01 s from now, so the phase counts from
    // there.
    const float start = now() + 0.01f;
    auto at = run(120, 0.01);
    ASSERT_GE(at.size(), 2u);
    EXPECT_NEAR(at[0], start, 1e-4f);
    // A tap waits for the first frame at or after its due time, so a gap may exceed 0.9 s by up to
    // one frame of 0.01 s.
    for (std::size_t i = 1; i < at.size(); ++i) EXPECT_NEAR(at[i] - at[i - 1], 0.9f, 0.0101f);

    hammer({});
    run(1, 0.01);
    // Who stops hammering is forgotten within one frame, so a later start gets a fresh phase, not
    // an old due time.
    EXPECT_TRUE(app.world().resource<hm::Hammering>().next.empty());
    hammer({repairer(10, {96, 100})});  // 10 mod 7 = 3: 0.3857 s later
    const float begun = now() + 0.01f;
    at = run(60, 0.01);
    ASSERT_FALSE(at.empty());
    EXPECT_NEAR(at[0] - begun, 3.0f / 7.0f * 0.9f, 0.0101f);
    EXPECT_FLOAT_EQ(hm::first_delay(10), 3.0f / 7.0f * 0.9f);
}

TEST_F(Beat, AtFourFramesASecondTapsComeEverySecondAndAPauseStartsAFreshPhase) {
    hammer({repairer(7, {96, 100})});
    auto at = run(12, 0.25);
    ASSERT_GE(at.size(), 3u);
    // A beat of 0.9 s falls due between frames and waits for the one at 1.0 s. The next beat
    // counts from that frame: counted from the due time instead, the third would fall due at 2.7 s
    // and come at 2.75 s, a gap of 0.75 s.
    for (std::size_t i = 1; i < at.size(); ++i) EXPECT_NEAR(at[i] - at[i - 1], 1.0f, 1e-3f);
    // One frame without the repairing flag: the beat restarts from the
    // frame it resumes.
    hammer({repairer(7, {96, 100}, 5, false)});
    EXPECT_TRUE(run(1, 0.1).empty());
    hammer({repairer(7, {96, 100})});
    at = run(1, 0.1);
    EXPECT_EQ(at.size(), 1u);  // phase 0: at once
}

TEST(HammerRule, WhoMayRepair) {
    const auto& g = game();
    const auto& data = g.world->data();
    // The names come from the unit table, so the test holds no unit names of its own: the first
    // unit without a faction, and the first of a faction with and without the repair trait.
    std::string with_trait, without_trait, neutral;
    for (const auto& [name, def] : data.units) {
        const auto* f = data.faction_of(def);
        if (!f && neutral.empty()) neutral = name;
        if (f && f->repair && with_trait.empty()) with_trait = name;
        if (f && !f->repair && without_trait.empty()) without_trait = name;
    }
    // Only the kind that may repair is required. The other two add their cases just when the table
    // has such a unit.
    ASSERT_FALSE(with_trait.empty());
    struct Case {
        std::string kind;
        bool can;
    };
    // A name the table lacks must give a plain no.
    std::vector<Case> cases{{"no such kind", false}, {with_trait, true}};
    if (!neutral.empty()) cases.push_back({neutral, false});
    if (!without_trait.empty()) cases.push_back({without_trait, false});
    for (const Case& c : cases) EXPECT_EQ(hm::can_repair(g, c.kind), c.can) << c.kind;
    // Without a match world nobody repairs.
    client::config::Game none;
    EXPECT_FALSE(hm::can_repair(none, with_trait));
}

}  // namespace
