// The fog-of-war picture: its size and blank image, who sees and how far,
// the centre zone's timing, the smoothing at the borders and the upload
// that happens only when the bytes change.
#include <gtest/gtest.h>

#include <cmath>

#include "battle_helpers.h"
#include "client/battle/fog/fog.h"
#include "client/states/app_state.h"
#include "sim/rules/structures.h"

namespace {

using namespace client::battle;
using battle_test::game;

// Builds a small fog-of-war scene by hand, repaints it and checks the result at three depths: the
// unsmoothed sight and darkness in `work`, the smoothed bytes in `shown`, and the stored image.
// Bench owns the image store, scene, rotation and fog, while the game and its map are shared by
// the tests. A test places units or structures, calls repaint(), then reads texels through at();
// sim_of() goes the other way, from a texel to the match point to place things on. Explored ground
// carries over between repaints, so cases that must not affect each other take a new Bench. The
// last test drives the same painting through the app's own systems.
struct Bench {
    engine::Assets<render::Image> images;
    scene::Scene scene;
    client::view::ViewRotation rotation;
    fog::Fog fog;
    std::uint8_t seat = 0;

    Bench() {
        rotation.centre = map().centre;
        fog = fog::create(game(), images);
    }
    static const sim::map::MapGeometry& map() { return game().world->map(); }
    fog::View view() const { return {scene, game(), seat, rotation}; }
    bool repaint() { return fog::repaint(fog, view(), images); }
    // Row-major: j picks the row, i the column. Multiply by 4 for the matching RGBA byte offset in
    // the image.
    std::size_t at(std::uint32_t i, std::uint32_t j) const { return std::size_t(j) * fog.side + i; }
    // The match point under the centre of a texel.
    sim::Vec2 sim_of(std::uint32_t i, std::uint32_t j) const {
        // Applies the current rotation, so set `turns` before asking for a point.
        return rotation.to_sim(fog::texel_centre(i, j, map().size_m));
    }
    void unit(sim::Vec2 p, int owner, std::uint16_t kind) {
        scene::SceneUnit u;
        u.view = battle_test::unit_at(p.x, p.y, owner, kind);
        u.pos = p;
        // Ids count from 1 and follow the list's size, so they start over once a test clears the
        // units.
        u.id = sim::ids::UnitId{static_cast<std::uint32_t>(scene.units.size() + 1)};
        scene.units.push_back(u);
    }
    void structure(sim::Vec2 p, std::uint8_t owner, bool standing, sim::state::StructureKind kind) {
        protocol::frame::StructureView s;
        s.kind = kind;
        s.owner = owner;
        s.pos = protocol::frame::Pos::from_vec2(p);
        s.standing = standing;
        scene.structures.push_back(sim::ids::StructureId{static_cast<std::uint32_t>(scene.structures.size() + 1)}, s);
    }
};

// The upper bound keeps texels such as (100, 100) out of reach of a unit near (40, 30), which is
// over 180 m away at 2 m per texel.
std::uint16_t seeing_kind() {
    return battle_test::kind_where([](const auto& d) { return d.stats.los_m > 4.0f && d.stats.los_m < 30.0f; });
}
float los_of(std::uint16_t kind) {
    // Both lookups are dereferenced, so the kind must have a name and a definition, as those from
    // seeing_kind() do; no_kind does not qualify.
    return game().world->unit_def(std::string(*game().kinds.name(kind)))->stats.los_m;
}

TEST(Fog, TheImageHasTwoMetresPerTexelAndStartsBlank) {
    EXPECT_EQ(fog::side_for(320.0f), 160u);
    EXPECT_EQ(fog::side_for(220.0f), 110u);
    // A map of no size still gets one texel, so the side never becomes 0 here.
    EXPECT_EQ(fog::side_for(0.0f), 1u);
    const render::Image img = fog::image(160);
    ASSERT_EQ(img.width, 160u);
    ASSERT_EQ(img.height, 160u);
    ASSERT_TRUE(img.valid());
    EXPECT_EQ(img.encoding, render::Encoding::srgb);
    ASSERT_EQ(img.levels.size(), 1u);
    ASSERT_EQ(img.levels[0].size(), 160u * 160u * 4u);
    for (std::size_t k = 0; k < img.levels[0].size(); k += 4) {
        ASSERT_EQ(img.levels[0][k], 26);
        ASSERT_EQ(img.levels[0][k + 1], 36);
        ASSERT_EQ(img.levels[0][k + 2], 70);
        // Alpha 160 is the veil over ground never seen; explored ground gets 110 and ground in
        // sight 0.
        ASSERT_EQ(img.levels[0][k + 3], 160);
    }
    Bench b;
    EXPECT_EQ(b.fog.side, fog::side_for(Bench::map().size_m));
    EXPECT_EQ(b.fog.explored, std::vector<std::uint8_t>(std::size_t(b.fog.side) * b.fog.side, 0));
    // Stays empty until a repaint fills it, which the system test below uses to tell whether a
    // frame painted.
    EXPECT_TRUE(b.fog.shown.empty());
    EXPECT_FLOAT_EQ(b.fog.timer, 0.1f);
    ASSERT_NE(b.images.get(b.fog.image), nullptr);
}

TEST(Fog, ATexelExactlyAtTheSightRadiusIsSeenInEveryQuarterTurn) {
    const std::uint16_t kind = seeing_kind();
    const float los = los_of(kind);
    for (std::uint32_t turns = 0; turns < 4; ++turns) {
        Bench b;
        b.rotation.turns = turns;
        const std::uint32_t i = 40, j = 30;
        const sim::Vec2 c = b.sim_of(i, j);
        // Puts the texel's centre exactly one sight radius from the unit, so the check below fails
        // if the radius is compared exclusively.
        b.unit({c.x + los, c.y}, 0, kind);
        b.repaint();
        const auto& seen = b.fog.work.seen;
        EXPECT_TRUE(seen[b.at(i, j)]) << "turns " << turns;
        // The texel centre under the unit itself, and nothing far away.
        const engine::Vec3 w = b.rotation.to_world({c.x + los, c.y});
        // World coordinates have their origin at the map's centre: add half the size, divide by 2
        // m and truncate. On a 220 m map, x = -29 gives (-29 + 110) / 2 = 40.5, texel 40.
        const auto ui = std::uint32_t((w.x + Bench::map().size_m / 2) / 2), uj = std::uint32_t((w.z + Bench::map().size_m / 2) / 2);
        EXPECT_TRUE(seen[b.at(ui, uj)]) << "turns " << turns;
        EXPECT_FALSE(seen[b.at(100, 100)]) << "turns " << turns;
        // Exactly the texels whose centre, turned back into the match, lies
        // within the radius.
        std::size_t wrong = 0, inside = 0;
        for (std::uint32_t jj = 0; jj < b.fog.side; ++jj)
            for (std::uint32_t ii = 0; ii < b.fog.side; ++ii) {
                const sim::Vec2 t = b.sim_of(ii, jj);
                const float dx = t.x - (c.x + los), dy = t.y - c.y;
                const bool in = dx * dx + dy * dy <= los * los;
                inside += in;
                // Counts errors both ways: texels seen outside the radius and texels missed inside
                // it.
                wrong += in != bool(seen[b.at(ii, jj)]);
            }
        EXPECT_EQ(wrong, 0u) << "turns " << turns;
        // Without this, an empty circle matching an empty result would pass.
        EXPECT_GT(inside, 20u) << "turns " << turns;
    }
}

TEST(Fog, WhoSees) {
    using sim::state::StructureKind;
    const std::uint16_t kind = seeing_kind();
    struct Case {
        const char* what;
        int unit_owner;                // -2: no unit, -1: neutral
        int structure_owner;           // -1: no structure
        bool standing;
        std::uint16_t kind;
        bool seen;
    };
    const Case cases[] = {
        {"own unit", 0, -1, true, kind, true},
        {"neutral unit", -1, -1, true, kind, false},
        {"other seat's unit", 2, -1, true, kind, false},
        {"own unit of a kind without a definition", 0, -1, true, protocol::frame::no_kind, false},
        {"own standing tower", -2, 0, true, kind, true},
        {"own fallen tower", -2, 0, false, kind, false},
        {"other seat's standing tower", -2, 1, true, kind, false},
    };
    // Away from the centre zone, which any own unit in it reveals.
    for (const Case& c : cases) {
        // A new fog for each case: ground seen by an earlier one would stay explored and read 110
        // instead of 160.
        Bench b;
        const sim::Vec2 p = b.sim_of(30, 70);
        if (c.unit_owner != -2) b.unit(p, c.unit_owner, c.kind);
        if (c.structure_owner >= 0)
            b.structure(p, static_cast<std::uint8_t>(c.structure_owner), c.standing, StructureKind::Tower);
        b.repaint();
        EXPECT_EQ(bool(b.fog.work.seen[b.at(30, 70)]), c.seen) << c.what;
        EXPECT_EQ(b.fog.work.dark[b.at(30, 70)], c.seen ? 0 : 160) << c.what;
    }
    // A tower sees by its kind's sight range, from its centimetre position.
    Bench b;
    const sim::Vec2 p = b.sim_of(30, 70);
    b.structure(p, 0, true, StructureKind::Tower);
    std::vector<fog::Source> got;
    fog::sources(b.view(), got);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FLOAT_EQ(got[0].radius_m, sim::rules::structure_def(game().world->data(), StructureKind::Tower).stats.los_m);
    // Rounding to whole centimetres moves a point by up to 0.005 m; the rest is room for float
    // error.
    EXPECT_NEAR(got[0].at.x, p.x, 0.006f);
}

TEST(Fog, GroundSeenOnceStaysExploredAfterItsUnitLeft) {
    Bench b;
    b.unit(b.sim_of(20, 20), 0, seeing_kind());
    b.repaint();
    EXPECT_EQ(b.fog.work.dark[b.at(20, 20)], 0);
    b.scene.units.clear();
    // Repeated repaints must neither wear the explored mark away nor spread it to ground never
    // seen.
    for (int k = 0; k < 3; ++k) {
        b.repaint();
        EXPECT_EQ(b.fog.work.dark[b.at(20, 20)], 110);
        EXPECT_EQ(b.fog.explored[b.at(20, 20)], 1);
        EXPECT_EQ(b.fog.work.dark[b.at(90, 90)], 160);
    }
}

TEST(Fog, TheCentreZoneIsHeldClearThenFades) {
    const auto& map = Bench::map();
    // Scene time runs in ticks, so the seconds in the table are multiplied by this rate.
    const double rate = game().world->tick_rate();
    struct Case {
        double after_s;
        // At 4.25 s, 0.75 of the 1.5 s fade has passed, so s = 0.5 and the veil is 55. At 4.85 s
        // it is 1.35 / 1.5 = 0.9 of 110, which is 99.
        std::uint8_t dark;
    };
    // Full for 3.5 s, then linear to 110 at 5 s: round((1 − s) × 110).
    const Case cases[] = {{0.0, 0}, {3.5, 0}, {4.25, 55}, {4.85, 99}, {5.0, 110}, {9.0, 110}};
    for (const Case& c : cases) {
        Bench b;
        // A unit exactly on the zone's edge reveals the zone.
        b.unit({map.centre.x + map.centre_zone_radius_m, map.centre.y}, 0, protocol::frame::no_kind);
        // A start other than 0 shows that the fade runs from the last sighting, not from the
        // scene's beginning.
        b.scene.time = 1000;
        b.repaint();
        ASSERT_EQ(b.fog.centre_seen, std::optional<double>(1000)) << c.after_s;
        const std::uint32_t mid = b.fog.side / 2;
        EXPECT_EQ(b.fog.work.dark[b.at(mid, mid)], 0);
        // With the unit gone, the second repaint has just the remembered sighting to go by.
        b.scene.units.clear();
        b.scene.time = 1000 + c.after_s * rate;
        b.repaint();
        EXPECT_EQ(b.fog.work.dark[b.at(mid, mid)], c.dark) << c.after_s;
        // Outside the zone nothing was revealed.
        EXPECT_EQ(b.fog.work.dark[b.at(2, 2)], 160) << c.after_s;
    }
    // Just beyond the edge the zone is not revealed.
    Bench b;
    b.unit({map.centre.x + map.centre_zone_radius_m + 0.01f, map.centre.y}, 0, protocol::frame::no_kind);
    b.repaint();
    EXPECT_FALSE(b.fog.centre_seen);
    EXPECT_EQ(b.fog.work.dark[b.at(b.fog.side / 2, b.fog.side / 2)], 160);
}

TEST(Fog, SmoothingRepeatsTheBorderTexels) {
    Bench b;
    const std::uint32_t n = b.fog.side;
    // Marks explored ground directly, without units, so the unsmoothed picture holds just 110 and
    // 160 and the 3 × 3 averages can be worked out by hand.
    b.fog.explored[b.at(0, 0)] = 1;
    b.fog.explored[b.at(n - 1, 40)] = 1;
    ASSERT_TRUE(b.repaint());
    const auto& s = b.fog.shown;
    // The corner counts itself four times: (4 × 110 + 5 × 160) / 9, down.
    EXPECT_EQ(s[b.at(0, 0)], (4 * 110 + 5 * 160) / 9);
    // Row -1 repeats row 0, so the explored corner counts twice: 1340 / 9 = 148 in whole numbers.
    EXPECT_EQ(s[b.at(1, 0)], (2 * 110 + 7 * 160) / 9);
    EXPECT_EQ(s[b.at(1, 1)], (110 + 8 * 160) / 9);
    // The corner lies outside this texel's 3 × 3 neighbourhood.
    EXPECT_EQ(s[b.at(2, 2)], 160);
    // On the right edge the texel counts itself twice on its row.
    EXPECT_EQ(s[b.at(n - 1, 40)], (2 * 110 + 7 * 160) / 9);
    EXPECT_EQ(s[b.at(n - 2, 40)], (110 + 8 * 160) / 9);
    EXPECT_EQ(s[b.at(n - 1, 41)], (2 * 110 + 7 * 160) / 9);
    // The image carries them as alpha over the veil colour.
    const auto& px = b.images.get(b.fog.image)->levels[0];
    EXPECT_EQ(px[b.at(0, 0) * 4 + 3], s[b.at(0, 0)]);
    EXPECT_EQ(px[b.at(0, 0) * 4 + 2], 70);
}

TEST(Fog, TheSamePictureTwiceWritesTheImageOnce) {
    Bench b;
    b.unit(b.sim_of(30, 60), 0, seeing_kind());
    (void)b.images.take_events();
    EXPECT_TRUE(b.repaint());
    EXPECT_EQ(b.images.take_events().size(), 1u);
    // The scene is unchanged, so the bytes equal those in `shown` and the store sees no write.
    EXPECT_FALSE(b.repaint());
    EXPECT_TRUE(b.images.take_events().empty());
    // A change is written again; an image gone from the store is not.
    b.scene.units.clear();
    // The ground the unit saw goes from clear to explored, which changes the bytes.
    EXPECT_TRUE(b.repaint());
    EXPECT_EQ(b.images.take_events().size(), 1u);
    b.images.remove(b.fog.image.id());
    (void)b.images.take_events();
    b.unit(b.sim_of(80, 10), 0, seeing_kind());
    // The new unit would change the picture, but with no image to write to repaint() reports
    // false.
    EXPECT_FALSE(b.repaint());
    EXPECT_TRUE(b.images.take_events().empty());
}

TEST(Fog, TheSystemPaintsOnTheFirstFrameThenTenTimesASecond) {
    engine::App app;
    engine::ManualSource clock;
    // The manual clock goes in before the match is entered, so the frames below advance by exact
    // steps.
    app.world().resource_mut<engine::Time>()->set_source(clock.source());
    battle_test::battle_in_game(app);
    ASSERT_TRUE(app.world().has<fog::Fog>());
    app.update();
    // Entering the match ran the set-up; the first frame after it painted.
    EXPECT_FALSE(app.world().resource<fog::Fog>().shown.empty());
    int painted = 0;
    for (int k = 0; k < 20; ++k) {
        // Emptied as a marker: if the update repaints, it is filled again.
        app.world().resource_mut<fog::Fog>()->shown.clear();
        // Half of the 0.1 s interval, so a repaint falls due on every second frame.
        clock.advance(std::chrono::milliseconds(50));
        app.update();
        painted += !app.world().resource<fog::Fog>().shown.empty();
    }
    // 20 frames of 50 ms: one second, ten repaints.
    EXPECT_EQ(painted, 10);
}

}  // namespace
