// The rainbows: the half-ring's mesh, the 80-second cycle and its fades,
// the spots they stand on, and the frame system that fades and turns them.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "battle_helpers.h"
#include "client/battle/camera/camera.h"
#include "client/battle/fogbanks/sites.h"
#include "client/battle/rainbows/colour.h"
#include "client/battle/rainbows/rainbows.h"
#include "render/components.h"

namespace {

namespace rainbows = client::battle::rainbows;
using client::battle::land::Land;

// The highest alpha over the vertices, which is how the tests read a ring's strength back from its
// mesh. A mesh without colours gives 0.
float peak(const render::Mesh& m) {
    float a = 0;
    for (const auto& c : m.colors) a = std::max(a, c[3]);
    return a;
}

TEST(RainbowArc, HalfARingOf533VerticesBandedOuterRedToInnerViolet) {
    render::Mesh m;
    rainbows::arc(m, 0.5f);
    // The ring is 41 columns of 13 rows, 533 vertices, stored column by column, so row r of column
    // c is at 13 * c + r. Its 40 by 12 quads take six indices each, which makes 2880.
    ASSERT_EQ(m.positions.size(), 533u);
    ASSERT_EQ(m.colors.size(), 533u);
    EXPECT_EQ(m.indices.size(), 2880u);
    EXPECT_TRUE(m.normals.empty());
    EXPECT_TRUE(m.uvs.empty());
    EXPECT_TRUE(m.valid());
    const auto& bands = rainbows::bands();
    // Column 20 is the top: outer row at 6.05 m, inner at 4.95 m.
    const auto& outer = m.positions[13 * 20], inner = m.positions[13 * 20 + 12];
    EXPECT_NEAR(outer.y, 6.05f, 1e-4);
    EXPECT_NEAR(inner.y, 4.95f, 1e-4);
    EXPECT_NEAR(m.positions[0].x, 6.05f, 1e-4);
    // Row 0 is the outer edge and row 12 the inner one, so the six bands run from the first at the
    // outside to the last at the inside.
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(m.colors[13 * 20][k], bands[0][k], 1e-6);
        EXPECT_NEAR(m.colors[13 * 20 + 12][k], bands[5][k], 1e-6);
    }
    // Row 6 lies halfway between bands 2 and 3.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(m.colors[13 * 20 + 6][k], (bands[2][k] + bands[3][k]) / 2, 1e-6);
    // Clear at both edges and both feet, fullest in the middle of the top.
    EXPECT_FLOAT_EQ(m.colors[13 * 20][3], 0);
    // Row 6 is used at both feet because the edge rows are clear anyway; only a middle row can
    // show that the ring also fades towards its ends.
    EXPECT_NEAR(m.colors[0 + 6][3], 0, 1e-6);
    EXPECT_NEAR(m.colors[13 * 40 + 6][3], 0, 1e-3);
    EXPECT_NEAR(peak(m), 0.5f, 1e-6);
    EXPECT_NEAR(m.colors[13 * 20 + 6][3], 0.5f, 1e-6);
}

TEST(RainbowCycle, EighteenSecondsShownOfEveryEighty) {
    struct Case {
        float c, strength;
    };
    // The strength climbs over the first 5 s, holds until 13 s and falls to nothing at 18 s. At
    // 15.5 s half of the fall is done, hence 0.5.
    for (const Case k : {Case{0, 0}, {2.5f, 0.5f}, {5, 1}, {9, 1}, {13, 1}, {15.5f, 0.5f}, {18, 0}, {18.01f, 0}, {50, 0}})
        EXPECT_NEAR(rainbows::strength(0, k.c), k.strength, 1e-5) << k.c;
    // The clock wraps both ways.
    EXPECT_NEAR(rainbows::strength(11, 80 + 9 - 11), 1, 1e-6);
    // Offset and clock are added and wrapped into 0 to 80, also from below: -3 + 5 is 2, and -78
    // becomes 2 as well.
    EXPECT_NEAR(rainbows::strength(-3, 5), rainbows::strength(0, 2), 1e-6);
    EXPECT_NEAR(rainbows::strength(0, -78), rainbows::strength(0, 2), 1e-5);
    EXPECT_FLOAT_EQ(rainbows::quantised(0.5f), 0.5f);
    // Strengths are rounded to the nearest fiftieth: 0.031 is 1.55 steps and becomes 0.04, while
    // 0.009 is 0.45 of a step and becomes 0.
    EXPECT_FLOAT_EQ(rainbows::quantised(0.031f), 0.04f);
    EXPECT_FLOAT_EQ(rainbows::quantised(0.009f), 0.0f);
    // The three offsets lie a third of the cycle apart, 26.67 s. A window lasts 18 s, so about
    // 8.67 s without a rainbow follow each one.
    EXPECT_FLOAT_EQ(rainbows::offset_of(0), 11.0f);
    EXPECT_FLOAT_EQ(rainbows::offset_of(1), 37.666664f);
    EXPECT_FLOAT_EQ(rainbows::offset_of(2), 64.33333f);
    // The three windows never overlap.
    for (float now = 0; now < 80; now += 0.25f) {
        int showing = 0;
        for (std::size_t i = 0; i < 3; ++i) showing += rainbows::strength(rainbows::offset_of(i), now) > 0;
        EXPECT_LE(showing, 1) << now;
    }
}

// An app with the rainbows spawned on flat land and the shine system run by a hand-moved clock.
// The number passed is the height of that land: at 0 no spot is found, at -1 there are more than
// three.
struct Bows {
    engine::App app;
    engine::ManualSource clock;
    std::size_t spawned = 0;
    explicit Bows(float water_level) {
        engine::init_asset<render::Mesh>(app);
        engine::init_asset<render::StandardMaterial>(app);
        app.insert_resource(rainbows::ForceBows{});
        app.insert_resource(engine::Time(clock.source()));
        app.add_systems(engine::Update, ENGINE_SYSTEM(rainbows::shine));
        auto& w = app.world();
        const auto& game = battle_test::game();
        const client::view::ViewRotation rot{game.world->map().centre, 0};
        const Land land = Land::flat(-60, -60, 241, water_level);
        engine::CommandQueue queue;
        {
            // Commands only queue the spawns, so the count is known here but the entities exist
            // only after the queue is applied below.
            engine::Commands commands(w, queue);
            spawned = rainbows::spawn(commands, *w.resource_mut<engine::Assets<render::Mesh>>(),
                                      *w.resource_mut<engine::Assets<render::StandardMaterial>>(), game, rot, land);
        }
        queue.apply(w);
    }
    engine::World& w() { return app.world(); }
    void frame(int ms) {
        clock.advance(std::chrono::milliseconds(ms));
        app.update();
    }
    std::vector<engine::Entity> bows() {
        std::vector<engine::Entity> out;
        for (auto [e, b] : w().query<engine::Entity, const rainbows::Bow>()) out.push_back(e);
        return out;
    }
};

TEST(RainbowSpawn, NoSpotNoRainbowAndAtMostThree) {
    EXPECT_EQ(Bows(0.0f).spawned, 0u);
    Bows wet(-1.0f);
    const auto& game = battle_test::game();
    // Asks for the spots with the same rotation and land the fixture used, so the coordinates can
    // be compared exactly.
    const auto spots = client::battle::fogbanks::mist_spots(
        game, {game.world->map().centre, 0}, Land::flat(-60, -60, 241, -1.0f));
    ASSERT_GT(spots.size(), 3u);
    EXPECT_EQ(wet.spawned, 3u);
    const auto bows = wet.bows();
    ASSERT_EQ(bows.size(), 3u);
    for (const engine::Entity e : bows) {
        const auto* b = wet.w().get<rainbows::Bow>(e);
        // Bows start hidden with nothing shown; it is the shine system that makes them visible.
        EXPECT_EQ(*wet.w().get<engine::Visibility>(e), engine::Visibility::hidden);
        EXPECT_FLOAT_EQ(b->shown, 0);
        const auto& t = wet.w().get<engine::Transform>(e)->translation;
        bool on_a_spot = false;
        for (std::size_t i = 0; i < 3; ++i) on_a_spot = on_a_spot || (t.x == spots[i].x && t.z == spots[i].z);
        EXPECT_TRUE(on_a_spot);
        // The height is fixed at -0.45 and does not follow the land, which lies at -1 here.
        EXPECT_FLOAT_EQ(t.y, -0.45f);
    }
}

TEST(RainbowShine, ForcedBowsShowAtPeakAlphaWhateverTheClock) {
    Bows b(-1.0f);
    b.w().resource_mut<rainbows::ForceBows>()->on = true;
    b.frame(16);
    for (const engine::Entity e : b.bows()) {
        EXPECT_EQ(*b.w().get<engine::Visibility>(e), engine::Visibility::inherited);
        const auto* bow = b.w().get<rainbows::Bow>(e);
        EXPECT_FLOAT_EQ(bow->shown, 1);
        // Full strength still means an alpha of peak_alpha, not 1: shown scales that peak.
        EXPECT_NEAR(peak(*b.w().resource<engine::Assets<render::Mesh>>().get(bow->mesh)), rainbows::peak_alpha, 1e-6);
    }
    b.w().resource_mut<rainbows::ForceBows>()->on = false;
    b.frame(10000);
    // Unforced at t = 10 s the cycles read 21, 47.7 and 74.3: all hidden.
    for (const engine::Entity e : b.bows()) EXPECT_EQ(*b.w().get<engine::Visibility>(e), engine::Visibility::hidden);
}

// One camera turns the rings to face it; none or two leave them turned as
// they were, while the fading goes on.
TEST(RainbowShine, OnlyOneCameraTurnsThem) {
    // Forcing keeps the rings shown, so the check that they stay unturned without a camera is made
    // on visible ones.
    Bows b(-1.0f);
    b.w().resource_mut<rainbows::ForceBows>()->on = true;
    b.frame(16);
    for (const engine::Entity e : b.bows())
        EXPECT_EQ(b.w().get<engine::Transform>(e)->rotation, engine::Quat::identity());
    engine::GlobalTransform at;
    at.translation = {40, 30, 50};
    const engine::Entity cam = b.w().spawn(client::battle::camera::RtsCamera{}, at);
    b.frame(16);
    std::vector<engine::Quat> turned;
    for (const engine::Entity e : b.bows()) {
        const auto& t = *b.w().get<engine::Transform>(e);
        turned.push_back(t.rotation);
        // The ring's face (+z) looks at the camera across the ground.
        const auto face = t.rotation.rotate({0, 0, 1});
        // Only x and z enter the expected direction, so the camera's height of 30 must not tilt
        // the ring.
        const float dx = 40 - t.translation.x, dz = 50 - t.translation.z, l = std::hypot(dx, dz);
        EXPECT_NEAR(face.x, dx / l, 1e-4);
        EXPECT_NEAR(face.z, dz / l, 1e-4);
    }
    engine::GlobalTransform other;
    other.translation = {-40, 30, -50};
    b.w().spawn(client::battle::camera::RtsCamera{}, other);
    b.w().resource_mut<rainbows::ForceBows>()->on = false;
    // With two cameras the rotations must stay exactly as recorded, yet the rings must still go
    // hidden, which proves the system did not simply stop early.
    b.frame(10000);
    std::size_t i = 0;
    for (const engine::Entity e : b.bows()) {
        // The comparison by index relies on bows() giving the entities in the same order as in the
        // loop that recorded them.
        EXPECT_EQ(b.w().get<engine::Transform>(e)->rotation, turned[i++]);
        EXPECT_EQ(*b.w().get<engine::Visibility>(e), engine::Visibility::hidden);
    }
    b.w().despawn(cam);
}

// Through one whole cycle the first rainbow shows only in its window and
// its mesh is rebuilt only as its quantised strength steps.
TEST(RainbowShine, TheMeshIsRebuiltOnlyAsTheStrengthSteps) {
    Bows b(-1.0f);
    const engine::Entity first = b.bows().front();
    float last = -1;
    std::size_t rebuilds = 0, frames_shown = 0;
    // 1600 frames of 50 ms make one whole cycle of 80 s.
    for (int i = 0; i < 80 * 20; ++i) {
        b.frame(50);
        const float shown = b.w().get<rainbows::Bow>(first)->shown;
        // A change in shown stands for a rebuild. Starting last at -1 makes the first frame count
        // as one, so a full cycle comes to about 1 + 50 + 50.
        if (shown != last) ++rebuilds;
        last = shown;
        frames_shown += *b.w().get<engine::Visibility>(first) == engine::Visibility::inherited;
    }
    // Fifty steps up and fifty down, give or take the start.
    EXPECT_GE(rebuilds, 90u);
    EXPECT_LE(rebuilds, 102u);
    // At 20 frames a second the 18 s window gives at most 360 frames. A few are lost at its ends,
    // where the strength rounds to 0 and the ring stays hidden.
    EXPECT_GE(frames_shown, 17u * 20);
    EXPECT_LE(frames_shown, 18u * 20);
}

}  // namespace
