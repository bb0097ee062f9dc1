// The animation runtime: the sampler against poses worked out by hand, the
// play head's repeat, once and negative speeds, and the cross-fade.
#include "engine/animation/player.h"
#include "engine/engine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace engine;
using namespace engine::animation;

// The values are one flat list: three floats a key for translation and scale, four for rotation. A
// cubic spline stores three such groups a key: the incoming tangent, the value and the outgoing
// tangent.
Curve curve(Property p, Interpolation i, std::vector<float> t, std::vector<float> v) {
    Curve c;
    c.property = p;
    c.interpolation = i;
    c.times = std::move(t);
    c.values = std::move(v);
    return c;
}

TEST(AnimationSampler, GivesTheHandComputedPoses) {
    const auto lin = curve(Property::translation, Interpolation::linear, {0, 1, 3}, {0, 0, 0, 2, 4, 6, 2, 0, 0});
    struct Case {
        float t;
        std::array<float, 3> want;
    };
    // Times outside the keys clamp, so -1 gives the first pose and 9 the last. Time 2 is half way
    // from key 1 to key 3, so (2, 4, 6) and (2, 0, 0) give (2, 2, 3).
    for (const Case& c : std::vector<Case>{{-1, {0, 0, 0}}, {0.5f, {1, 2, 3}}, {2, {2, 2, 3}}, {9, {2, 0, 0}}}) {
        const auto v = sample(lin, c.t);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(v[k], c.want[k], 1e-5f) << "t " << c.t;
    }
    const auto step = curve(Property::scale, Interpolation::step, {0, 1}, {1, 1, 1, 3, 3, 3});
    // A step curve holds the earlier key right up to the next one, whose own time already counts
    // as the new value.
    EXPECT_FLOAT_EQ(sample(step, 0.99f)[0], 1);
    EXPECT_FLOAT_EQ(sample(step, 1.0f)[0], 3);
    // Half way between no turn and a quarter turn about y: an eighth turn.
    const float s = std::sqrt(0.5f);
    const auto rot = curve(Property::rotation, Interpolation::linear, {0, 2}, {0, 0, 0, 1, 0, s, 0, s});
    const auto q = sample(rot, 1);
    // Quaternions are stored x, y, z, w and hold half the angle: an eighth turn is pi/4, so y is
    // sin(pi/8) and w is cos(pi/8).
    EXPECT_NEAR(q[1], std::sin(std::acos(-1.0f) / 8), 1e-5f);
    EXPECT_NEAR(q[3], std::cos(std::acos(-1.0f) / 8), 1e-5f);
    // Cubic spline with zero tangents: the smoothstep between the keys.
    const auto cub = curve(Property::translation, Interpolation::cubic_spline, {0, 1},
                           {0, 0, 0, 0, 0, 0, 0, 0, 0, /**/ 0, 0, 0, 4, 0, 0, 0, 0, 0});
    // The smoothstep 3u² - 2u³ at 0.25 is 0.15625, which times 4 gives 0.625.
    EXPECT_NEAR(sample(cub, 0.25f)[0], 4 * (3 * 0.0625f - 2 * 0.015625f), 1e-5f);
    // Tangents count in units per second of the key interval.
    const auto slope = curve(Property::translation, Interpolation::cubic_spline, {0, 2},
                             {0, 0, 0, 0, 0, 0, 1, 0, 0, /**/ 1, 0, 0, 2, 0, 0, 0, 0, 0});
    // At the middle of the interval the weights are 0.5, 0.125, 0.5 and -0.125, and each tangent
    // is multiplied by the 2 s length: 0 + 0.25 + 1 - 0.25 = 1.
    EXPECT_NEAR(sample(slope, 1)[0], 0.5f * 0 + 0.125f * 2 * 1 + 0.5f * 2 + (-0.125f) * 2 * 1, 1e-5f);
}

TEST(AnimationPlayer, RepeatsHoldsAndRunsBackwards) {
    Active loop;
    loop.repeat();
    // The second argument is the clip length: 2.5 s through a 1 s clip wraps twice and leaves 0.5.
    loop.advance(2.5f, 1.0f);
    EXPECT_NEAR(loop.seek_time(), 0.5f, 1e-5f);
    EXPECT_EQ(loop.completions(), 2u);
    Active once;
    once.advance(0.7f, 1.0f);
    once.advance(0.7f, 1.0f);
    EXPECT_TRUE(once.finished());
    EXPECT_FLOAT_EQ(once.seek_time(), 1.0f);  // the last pose is held
    once.advance(5.0f, 1.0f);
    EXPECT_FLOAT_EQ(once.seek_time(), 1.0f);
    Active back;
    back.repeat().set_speed(-1);
    // Running backwards from 0 wraps to the end of the clip, so 0.25 s back lands on 0.75.
    back.advance(0.25f, 1.0f);
    EXPECT_NEAR(back.seek_time(), 0.75f, 1e-5f);
    back.replay().seek_to(0.4f);
    EXPECT_EQ(back.completions(), 0u);
    EXPECT_FLOAT_EQ(back.seek_time(), 0.4f);
}

TEST(AnimationTransitions, FadeTheEarlierClipOutOverTheTime) {
    Player p;
    Transitions t;
    t.play(p, 1, 0.2f).repeat();
    t.play(p, 2, 0.2f).repeat();
    ASSERT_TRUE(p.is_playing(1));
    // Half of the 0.2 s fade has passed, so the old clip has weight 0.5 while the new one already
    // has its full weight.
    t.advance(p, 0.1f);
    EXPECT_NEAR(p.animation(1)->weight(), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(p.animation(2)->weight(), 1.0f);
    // The total is now 0.21 s, clearly past the fade whatever the float rounding, and the faded
    // clip is taken out of the player.
    t.advance(p, 0.11f);
    EXPECT_FALSE(p.is_playing(1));
    EXPECT_TRUE(p.is_playing(2));
}

TEST(AnimationPlayer, BlendsTwoClipsIntoTheTargetTransform) {
    World w;
    w.insert_resource(Assets<Clip>{});
    w.insert_resource(Assets<Graph>{});
    auto& clips = *w.resource_mut<Assets<Clip>>();
    Clip a, b;
    a.curves.push_back(curve(Property::translation, Interpolation::linear, {0, 1}, {0, 0, 0, 0, 0, 0}));
    b.curves.push_back(curve(Property::translation, Interpolation::linear, {0, 1}, {4, 0, 0, 4, 0, 0}));
    a.measure(), b.measure();
    Graph g;
    const auto na = g.add_clip(clips.add(a), 1, Graph::root), nb = g.add_clip(clips.add(b), 1, Graph::root);
    auto gh = w.resource_mut<Assets<Graph>>()->add(g);
    Entity bone = w.spawn(Transform{});
    Entity e = w.spawn(Player{}, Transitions{}, GraphHandle{gh}, Targets{{bone}});
    w.get_mut<Player>(e)->play(na).repeat().set_weight(1);
    w.get_mut<Player>(e)->play(nb).repeat().set_weight(1);
    animate(w, 0.1f);
    // Weights are normalised, not summed: (0 * 1 + 4 * 1) / 2 = 2. Both curves are constant, so
    // the 0.1 s step does not affect the result.
    EXPECT_NEAR(w.get<Transform>(bone)->translation.x, 2.0f, 1e-5f);
}

}  // namespace
