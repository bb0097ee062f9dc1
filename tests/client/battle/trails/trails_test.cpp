// Swing ribbons: which weapon samples make a strike's ribbon, its fading
// colours and geometry, and the two systems that start trails from the
// queued strikes and rebuild or remove them each frame.
#include <gtest/gtest.h>

#include <chrono>

#include "client/battle/trails/trails.h"
#include "client/battle/units/bodies.h"
#include "engine/time.h"
#include "render/components.h"

namespace {

namespace trails = client::battle::trails;
namespace blades = client::battle::blades;
using engine::Vec3;
using sim::ids::UnitId;

// A blade standing upright at x: its tip at height 2 and its middle at height 1.
blades::Sample sample(float at, float x = 0) { return {at, {x, 2, 0}, {x, 1, 0}}; }

// The window runs from 0.16 s before the strike to 0.06 s after it, both ends included; the cases
// 0.01 s outside must fall away.
TEST(SwingWindow, KeepsTheSamplesFromJustBeforeToJustAfterTheStrike) {
    const struct {
        float at;
        bool taken;
    } cases[] = {{-0.17f, false}, {-0.16f, true}, {-0.05f, true}, {0.0f, true}, {0.06f, true}, {0.07f, false}};
    std::deque<blades::Sample> samples;
    for (const auto& c : cases) samples.push_back(sample(c.at));
    const auto kept = trails::strike_samples(samples, 0.0f);
    std::vector<float> want;
    for (const auto& c : cases)
        if (c.taken) want.push_back(c.at);
    ASSERT_EQ(kept.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(kept[i].at, want[i]) << i;  // oldest first
    EXPECT_TRUE(trails::strike_samples({}, 0.0f).empty());
}

// Tip alpha is 0.8 * strength * ((i + 1) / n) squared, with the oldest sample first. For n = 4 and
// strength 0.5, sample 0 gives 0.4 / 16 = 0.025 and sample 3 the full 0.4. The middle gets 0.12 of
// its tip's alpha.
TEST(SwingWindow, ColoursFadeTowardTheTailAndTheInnerEdge) {
    const struct {
        std::size_t n;
        float strength;
        std::size_t sample;
        float tip_alpha;
    } cases[] = {{1, 1.0f, 0, 0.8f}, {4, 0.5f, 0, 0.025f}, {4, 0.5f, 3, 0.4f}, {3, 0.0f, 2, 0.0f}};
    for (const auto& c : cases) {
        const auto colours = trails::ribbon_colours(c.n, c.strength);
        ASSERT_EQ(colours.size(), 2 * c.n);
        // Each sample owns two neighbouring entries, the middle at 2i and the tip at 2i + 1, in
        // the same order as the ribbon's positions.
        const auto middle = colours[2 * c.sample], tip = colours[2 * c.sample + 1];
        EXPECT_FLOAT_EQ(tip[3], c.tip_alpha) << c.n << " " << c.sample;
        EXPECT_FLOAT_EQ(middle[3], 0.12f * c.tip_alpha) << c.n << " " << c.sample;
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(tip[k], 1.0f);
            EXPECT_EQ(middle[k], 1.0f);
        }
    }
    EXPECT_FLOAT_EQ(trails::ribbon_colours(1, 1.0f)[0][3], 0.096f);
    EXPECT_TRUE(trails::ribbon_colours(0, 1.0f).empty());
}

TEST(SwingRibbon, MiddleThenTipPerSampleAndTwoTrianglesBetweenSamples) {
    // A lone sample has no neighbour to span to, so it gives two vertices and no triangle.
    const auto one = trails::ribbon({sample(0.1f)}, 0.0f);
    EXPECT_EQ(one.positions.size(), 2u);
    EXPECT_TRUE(one.indices.empty());

    const auto three = trails::ribbon({sample(0.0f, 0), sample(0.02f, 1), sample(0.04f, 2)}, 0.15f);
    ASSERT_EQ(three.positions.size(), 6u);
    EXPECT_EQ(three.positions[2], (Vec3{1, 1, 0}));  // the second sample's middle
    EXPECT_EQ(three.positions[3], (Vec3{1, 2, 0}));  // and its tip
    // Samples 0 and 1 form the quad 0, 1, 2 and 1, 3, 2; the next pair repeats it with 2 added. In
    // general n samples give 6 * (n - 1) indices.
    EXPECT_EQ(three.indices, (std::vector<std::uint32_t>{0, 1, 2, 1, 3, 2, 2, 3, 4, 3, 5, 4}));
    // Half-way through its life the ribbon is at half strength.
    EXPECT_EQ(three.colours, trails::ribbon_colours(3, 0.5f));
    const auto mesh = trails::mesh_of(three);
    EXPECT_TRUE(mesh.valid());
    EXPECT_EQ(mesh.colors.size(), 6u);
    EXPECT_EQ(mesh.indices.size(), 12u);
}

// Drives both systems on a hand-turned clock, so ages can be placed right on a limit.
struct TrailSystems : ::testing::Test {
    engine::App app;
    engine::ManualSource clock;
    double at = 0;

    TrailSystems() {
        engine::init_asset<render::Mesh>(app);
        engine::init_asset<render::StandardMaterial>(app);
        // The source has to be set before the first update, so that engine time starts from the
        // manual clock and frame_at can count from 0.
        w().resource_mut<engine::Time>()->set_source(clock.source());
        app.insert_resource(trails::Strikes{});
        app.insert_resource(
            trails::TrailLook{w().resource_mut<engine::Assets<render::StandardMaterial>>()->add(trails::material())});
        // Chained so that a trail started in a frame is also drawn in it; the tests look at meshes
        // straight after the strike's own frame.
        app.add_systems(engine::Update,
                        engine::group(ENGINE_SYSTEM(trails::start), ENGINE_SYSTEM(trails::draw)).chain());
        app.update();  // engine time 0
    }
    engine::World& w() { return app.world(); }
    // One frame at engine time t (seconds), the given strikes queued.
    void frame_at(double t, std::vector<std::uint32_t> strikers = {}) {
        for (auto id : strikers) trails::note_strike(*w().resource_mut<trails::Strikes>(), UnitId{id});
        // The clock moves by differences while t is absolute: 0.65 after 0.5 advances it by 0.15
        // s. Calls within a test must therefore go forward in time.
        clock.advance(std::chrono::duration_cast<engine::Duration>(std::chrono::duration<double>(t - at)));
        at = t;
        app.update();
    }
    engine::Entity body(std::uint32_t unit, std::deque<blades::Sample> samples) {
        return w().spawn(client::battle::units::UnitBody{UnitId{unit}}, blades::Blade{std::move(samples), {}, {}});
    }
    // Returns copies, so a trail taken here can still be used after its entity is gone. The tests
    // find trails by unit and birth time, not by position in the list.
    std::vector<trails::Trail> live() {
        std::vector<trails::Trail> out;
        for (auto [t] : w().query<const trails::Trail>()) out.push_back(t);
        return out;
    }
    // Null once the mesh has been removed from the store.
    const render::Mesh* mesh(const trails::Trail& t) {
        return w().resource<engine::Assets<render::Mesh>>().get(t.mesh.id());
    }
};

TEST_F(TrailSystems, AUnitsStrikesMakeOneTrailWithinASixthOfASecond) {
    body(1, {sample(0.45f), sample(0.5f), sample(0.55f)});
    body(2, {sample(0.45f)});
    frame_at(0.5, {1});
    frame_at(0.65, {1});  // 0.15 s on: the first trail stands for it
    EXPECT_EQ(live().size(), 1u);
    frame_at(0.66, {1, 2});  // 0.16 s on: a second trail, and one for unit 2
    const auto all = live();
    ASSERT_EQ(all.size(), 3u);
    // The queue is emptied each frame, including strikes that made no trail of their own.
    EXPECT_TRUE(w().resource<trails::Strikes>().waiting.empty());
    // The first trail holds the samples of its window: three, six vertices.
    for (const auto& t : all)
        if (t.unit == UnitId{1} && t.born == 0.5f) {
            // The window round 0.5 is 0.34 to 0.56, which holds all three samples. Comparing born
            // with == works because 0.5 is exact in binary.
            ASSERT_TRUE(mesh(t));
            EXPECT_EQ(mesh(t)->positions.size(), 6u);
            EXPECT_EQ(mesh(t)->indices.size(), 12u);
        }
}

TEST_F(TrailSystems, TheTwentyFifthStrikeIsDroppedWhileTwentyFourLive) {
    std::vector<std::uint32_t> ids;
    for (std::uint32_t i = 1; i <= 25; ++i) body(i, {sample(0.5f)}), ids.push_back(i);
    frame_at(0.5, ids);
    EXPECT_EQ(live().size(), 24u);
    body(30, {sample(0.6f)});
    // The first 24 are 0.1 s old here, well short of their 0.3 s, so no place is free. The new
    // strike is thrown away, not kept for later, as the empty queue below shows.
    frame_at(0.6, {30});
    EXPECT_EQ(live().size(), 24u);
    for (const auto& t : live()) EXPECT_NE(t.unit, UnitId{30});
    EXPECT_TRUE(w().resource<trails::Strikes>().waiting.empty());
}

TEST_F(TrailSystems, ATrailWithoutSamplesLivesItsTimeAndIsRebuiltOnceAtFadeZero) {
    // The window for a strike at 0.5 opens at 0.34, so this sample gives no ribbon, yet the trail
    // and its empty mesh still exist.
    body(1, {sample(0.1f)});  // long before the window
    frame_at(0.5, {1});
    ASSERT_EQ(live().size(), 1u);
    const auto trail = live()[0];
    EXPECT_TRUE(mesh(trail)->positions.empty());
    frame_at(0.7);
    EXPECT_EQ(live().size(), 1u);

    // Now with samples: at age exactly 0.3 the ribbon is there, invisible.
    for (auto [b] : w().query<blades::Blade>()) b->samples = {sample(0.45f), sample(0.5f)};
    frame_at(0.8);
    ASSERT_EQ(live().size(), 1u);
    ASSERT_EQ(mesh(trail)->colors.size(), 4u);
    for (const auto& c : mesh(trail)->colors) EXPECT_EQ(c[3], 0.0f);
    // Age 0.31 is past the 0.3 s life. Removal needs an age above the limit, not equal to it.
    frame_at(0.81);
    EXPECT_TRUE(live().empty());
    EXPECT_FALSE(mesh(trail));  // its mesh went with it
}

TEST_F(TrailSystems, ATrailGoesWithItsUnit) {
    const auto e = body(1, {sample(0.5f)});
    frame_at(0.5, {1});
    ASSERT_EQ(live().size(), 1u);
    w().despawn(e);
    // At 0.05 s old the trail would have had most of its life left; the missing body alone ends
    // it.
    frame_at(0.55);
    EXPECT_TRUE(live().empty());
    // A strike of a unit without a body lasts one frame.
    frame_at(0.6, {7});
    EXPECT_TRUE(live().empty());
}

// The ribbon's vertex colours are white with only alpha varying, so the warm tint comes wholly
// from this base colour. Its components lie above 1, brighter than plain white. Both sides are
// drawn because a swing can be seen from either.
TEST(TrailLook, UnlitAdditiveBothSidesWarmWhite) {
    const auto m = trails::material();
    EXPECT_TRUE(m.unlit);
    EXPECT_EQ(m.alpha_mode, render::AlphaMode::premultiplied_additive);
    EXPECT_TRUE(m.double_sided);
    EXPECT_FLOAT_EQ(m.base_color.r, 2.2f);
    EXPECT_FLOAT_EQ(m.base_color.g, 2.1f);
    EXPECT_FLOAT_EQ(m.base_color.b, 1.9f);
}

}  // namespace
