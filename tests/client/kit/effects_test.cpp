// The kit's particle recipes run on the particle system's own step: the
// shared fade, the flame's flipbook rows, drifts that stay put or keep one
// colour, the small life (frogs hopping once, flat growing ripples, birds in
// bursts that follow their emitter's heading) and the images drawn in code.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>

#include "client/kit/coals/coals.h"
#include "client/kit/effects/builders.h"
#include "client/kit/life/life.h"
#include "render/particles/components.h"
#include "render/particles/vertex.h"

namespace {

namespace rp = render::particles;
namespace builders = client::kit::effects::builders;
namespace life = client::kit::life;
namespace coals = client::kit::coals;
using engine::GlobalTransform;
using engine::Quat;
using engine::Transform;
using engine::Vec3;

// An emitter of `e` stepped for `seconds` in steps of `dt`, with `each`
// called after every step.
struct Stepped {
    rp::SpawnerState spawner;
    rp::Pool pool{7};
    GlobalTransform at;
    template <class F>
    void go(const rp::Effect& e, float seconds, float dt, F each) {
        for (float t = 0; t < seconds; t += dt) {
            rp::step(e, at, nullptr, spawner, pool, dt);
            each(pool.particles());
        }
    }
    void go(const rp::Effect& e, float seconds, float dt = 0.05f) {
        go(e, seconds, dt, [](const std::vector<rp::Particle>&) {});
    }
};

float length(Vec3 v) { return std::sqrt(engine::dot(v, v)); }

TEST(KitBuilders, TheFadeRisesHoldsAndFallsToItsPeak) {
    const auto f = builders::fade(0.3f);
    const std::pair<float, float> keys[] = {{0.0f, 0.0f}, {0.2f, 0.3f}, {0.7f, 0.24f}, {1.0f, 0.0f}, {0.1f, 0.15f}, {0.85f, 0.12f}};
    for (auto [t, alpha] : keys) {
        const auto c = f.at(t);
        EXPECT_NEAR(c[3], alpha, 1e-6f) << "at " << t;
        EXPECT_EQ(c[0], 1.0f);
    }
}

TEST(KitBuilders, AFlamePlaysOneRowOfEightFramesAndNeverANinth) {
    const rp::Effect e = builders::flame(9, 1.2f, 1.8f, 0.12f);
    EXPECT_EQ(e.capacity, 256u);
    EXPECT_EQ(e.facing, rp::Facing::camera_rotated);
    EXPECT_EQ(e.texture, rp::TextureUse::multiply);
    Stepped run;
    std::set<float> rows;
    run.go(e, 6.0f, 0.05f, [&](const std::vector<rp::Particle>& ps) {
        for (const rp::Particle& p : ps) rows.insert(p.scalar);
    });
    EXPECT_EQ(rows, (std::set<float>{0, 8, 16, 24}));
    for (float row : rows) {
        // At birth the row's first frame; the last instant of life its eighth.
        EXPECT_EQ(rp::flipbook_cell(e.flipbook, row, 0.0f), std::uint32_t(row));
        EXPECT_EQ(rp::flipbook_cell(e.flipbook, row, std::nextafter(1.0f, 0.0f)), std::uint32_t(row) + 7);
        EXPECT_EQ(rp::flipbook_cell(e.flipbook, row, 0.5f), std::uint32_t(row) + 3);
    }
    for (const rp::Particle& p : run.pool.particles()) {
        EXPECT_GE(p.lifetime, 1.0f);
        EXPECT_LE(p.lifetime, 1.6f);
        EXPECT_GE(p.size.x, 1.2f);
        EXPECT_LE(p.size.x, 1.8f);
        EXPECT_GE(p.velocity.y, 0.25f);
        EXPECT_LE(p.velocity.y, 0.45f);
    }
}

TEST(KitBuilders, ADriftWithoutRiseOrSpreadStaysInItsSphereInOneColour) {
    builders::Drift d{{1.2f, 0.7f, 0.35f, 1.0f}, {1.2f, 0.7f, 0.35f, 1.0f}, 2.0f, 3.0f, 0.5f, 0.6f, 30, 0.4f, 0.0f, 0.0f, 0.45f};
    const rp::Effect e = builders::drift(d);
    Stepped run;
    run.at = GlobalTransform::from(Transform::from_translation({5, 1, -2}));
    std::size_t seen = 0;
    run.go(e, 4.0f, 0.05f, [&](const std::vector<rp::Particle>& ps) {
        for (const rp::Particle& p : ps) {
            ++seen;
            EXPECT_LE(length(p.position - Vec3{5, 1, -2}), 0.4f + 1e-4f);
            EXPECT_EQ(p.colour, (rp::Float4{1.2f, 0.7f, 0.35f, 1.0f}));
        }
    });
    EXPECT_GT(seen, 100u);
    // With rise the motes leave it.
    d.rise = 1.0f;
    Stepped rising;
    rising.go(builders::drift(d), 3.0f);
    float highest = 0;
    for (const rp::Particle& p : rising.pool.particles()) highest = std::fmax(highest, p.position.y);
    EXPECT_GT(highest, 1.0f);
}

TEST(KitBuilders, AShaftIsALongBeamAlongItsSlowRise) {
    const rp::Effect e = builders::shaft(4, {9, 1.0f, 1.8f}, {0.7f, 1.2f, 3.4f, 0.8f});
    EXPECT_EQ(e.capacity, 64u);
    EXPECT_EQ(e.facing, rp::Facing::velocity);
    Stepped run;
    run.go(e, 3.0f);
    ASSERT_FALSE(run.pool.particles().empty());
    for (const rp::Particle& p : run.pool.particles()) {
        EXPECT_EQ(p.size.x, 9.0f);
        EXPECT_GE(p.size.y, 1.0f);
        EXPECT_LE(p.size.y, 1.8f);
        EXPECT_EQ(p.velocity, (Vec3{0, 0.05f, 0}));
    }
}

TEST(KitLife, AFrogHopsOnceAndLandsAtTheEndOfItsLife) {
    const rp::Effect e = life::effect(life::LifeKind::Frogs);
    // Follow one frog from its birth until it falls back to its height.
    rp::SpawnerState spawner;
    rp::Pool pool(3);
    const GlobalTransform at;
    const float dt = 0.002f;
    float t = 0;
    while (pool.particles().empty() && t < 10) rp::step(e, at, nullptr, spawner, pool, dt), t += dt;
    ASSERT_EQ(pool.particles().size(), 1u);
    const rp::Particle born = pool.particles()[0];
    EXPECT_NEAR(born.velocity.y, 2.3f, 0.2f + 1e-5f);
    float air = 0;
    while (!pool.particles().empty() && pool.particles()[0].position.y >= born.position.y && air < 2) {
        rp::step(e, at, nullptr, spawner, pool, dt);
        air += dt;
    }
    // 2 x 2.3 / 9.8 s, within the spread of its take-off speed; its life
    // (0.42 to 0.5 s) ends about then, so it never hops twice.
    EXPECT_NEAR(air, 0.47f, 0.05f);
}

TEST(KitLife, RipplesLieFlatAndGrowAndTheOthersFaceTheCamera) {
    for (life::LifeKind k : life::all_kinds) {
        const rp::Effect e = life::effect(k);
        const bool ripples = k == life::LifeKind::Ripples;
        EXPECT_EQ(e.facing, ripples ? rp::Facing::ground : rp::Facing::camera) << int(k);
        EXPECT_EQ(e.texture, rp::TextureUse::red_opacity);
        EXPECT_TRUE(e.rotate_velocity);
    }
    const rp::Effect ripple = life::effect(life::LifeKind::Ripples);
    EXPECT_EQ(ripple.blend, rp::Blend::additive);
    EXPECT_EQ(ripple.size.at(0).x, 0.15f);
    EXPECT_EQ(ripple.size.at(1).x, 1.3f);
    EXPECT_NEAR(ripple.size.at(0.5f).y, 0.725f, 1e-6f);
    EXPECT_EQ(life::effect(life::LifeKind::Frogs).blend, rp::Blend::alpha);
    // The wing beats: 29, 13 and 81 keys, the even ones wide open.
    const std::tuple<life::LifeKind, std::size_t, float, float> beats[] = {
        {life::LifeKind::Butterflies, 29, 0.17f, 0.04f},
        {life::LifeKind::Leaves, 13, 0.2f, 0.08f},
        {life::LifeKind::Birds, 81, 0.7f, 0.35f},
    };
    for (auto [k, n, high, low] : beats) {
        const auto c = life::size_curve(k);
        ASSERT_EQ(c.keys.size(), n);
        EXPECT_EQ(c.keys[0].second.y, high);
        EXPECT_EQ(c.keys[1].second.y, low);
        EXPECT_EQ(c.keys[n - 1].second.y, high);
        EXPECT_EQ(c.keys[n - 1].first, 1.0f);
        EXPECT_EQ(c.keys[1].second.z, 1.0f);
    }
    EXPECT_EQ(life::size_curve(life::LifeKind::Dragonflies).keys.size(), 1u);
}

TEST(KitLife, BirdsComeSixAtATimeEvery22SecondsAlongTheirEmittersHeading) {
    const rp::Effect e = life::effect(life::LifeKind::Birds);
    struct Case {
        const char* what;
        Quat turn;
        Vec3 heading;
    };
    const Case cases[] = {
        {"unturned", Quat{}, {6.5f, 0, 2.0f}},
        // A quarter turn about +y takes +x to -z and +z to +x.
        {"a quarter turn", Quat::from_axis_angle({0, 1, 0}, std::numbers::pi_v<float> / 2), {2.0f, 0, -6.5f}},
    };
    for (const Case& c : cases) {
        Stepped run;
        run.at = GlobalTransform::from(Transform{{10, 0, 10}, c.turn, {1, 1, 1}});
        std::vector<std::size_t> counts;
        run.go(e, 23.0f, 0.1f, [&](const std::vector<rp::Particle>& ps) { counts.push_back(ps.size()); });
        EXPECT_EQ(counts.front(), 6u) << c.what;
        EXPECT_EQ(counts[100], 6u) << c.what;
        // Every bird lives 20 to 22 s: the first six are gone before the
        // next six come at 22 s.
        EXPECT_EQ(run.pool.particles().size(), 6u) << c.what;
        for (const rp::Particle& p : run.pool.particles()) {
            const Vec3 off = p.velocity - c.heading;
            EXPECT_LE(std::fabs(off.x), 0.25f + 1e-4f) << c.what;
            EXPECT_LE(std::fabs(off.z), 0.25f + 1e-4f) << c.what;
            EXPECT_NEAR(length(p.velocity), 6.8f, 0.35f) << c.what;
        }
    }
}

std::uint8_t at(const render::Image& img, std::uint32_t x, std::uint32_t y, int channel = 0) {
    return img.levels[0][(std::size_t(y) * img.width + x) * 4 + std::size_t(channel)];
}

TEST(KitImages, TheLifeShapesHaveTheirSizesAndTheRingItsPeak) {
    const auto ring = life::ring(), leaf = life::leaf(), bird = life::bird();
    const std::tuple<const char*, const render::Image*, std::uint32_t, std::uint32_t> sizes[] = {
        {"ring", &ring, 64, 64}, {"leaf", &leaf, 64, 64}, {"bird", &bird, 64, 32}};
    for (auto [what, img, w, h] : sizes) {
        EXPECT_EQ(img->width, w) << what;
        EXPECT_EQ(img->height, h) << what;
        ASSERT_EQ(img->levels.size(), 1u) << what;
        EXPECT_EQ(img->levels[0].size(), std::size_t(w) * h * 4) << what;
        EXPECT_EQ(img->encoding, render::Encoding::linear) << what;
    }
    std::uint8_t peak = 0;
    for (std::uint8_t b : ring.levels[0]) peak = std::max(peak, b);
    EXPECT_EQ(peak, 192);
    // Grey in all four channels; the ring's middle is empty, the leaf's
    // middle (off the midrib) full, and its midrib darker.
    EXPECT_EQ(at(ring, 32, 32), 0);
    EXPECT_EQ(at(leaf, 24, 32), 255);
    EXPECT_EQ(at(leaf, 24, 32, 3), 255);
    EXPECT_EQ(at(leaf, 31, 32), 165);
    // The bird is flat and solid at its middle (row 6 of 32 holds y = -0.59
    // ... the stroke is at y = -0.25: row 12), empty at its tips.
    EXPECT_GT(at(bird, 32, 12), 200);
    EXPECT_EQ(at(bird, 0, 12), 0);
}

TEST(KitImages, TheCoalsAreTheSameEveryRunOpaqueInsideAndClearAtTheCorners) {
    const auto a = coals::image(), b = coals::image();
    ASSERT_EQ(a.width, 128u);
    ASSERT_EQ(a.height, 128u);
    EXPECT_EQ(a.encoding, render::Encoding::srgb);
    EXPECT_EQ(a.levels, b.levels);
    for (auto [x, y] : {std::pair{0u, 0u}, {127u, 0u}, {0u, 127u}, {127u, 127u}}) EXPECT_EQ(at(a, x, y, 3), 0);
    EXPECT_EQ(at(a, 64, 64, 3), 255);
    EXPECT_EQ(at(a, 63, 63, 3), 255);

    const auto embers = coals::embers();
    ASSERT_EQ(embers.size(), 22u);
    for (const auto& e : embers) {
        EXPECT_LE(std::hypot(e.x, e.y), 0.92f + 1e-5f);
        EXPECT_GE(e.heat, 0.0f);
        EXPECT_LT(e.heat, 1.0f);
    }
    // On the border of two lumps, the hottest colour; deep in a cool lump,
    // the ash, stored as (18, 11, 9).
    const std::vector<coals::Ember> two{{-0.5f, 0, 0.3f}, {0.5f, 0, 0.3f}};
    const auto border = coals::shade(0, 0, two);
    EXPECT_NEAR(border[0], 1.0f, 1e-6f);
    EXPECT_NEAR(border[1], 0.82f, 1e-6f);
    EXPECT_NEAR(border[2], 0.45f, 1e-6f);
    EXPECT_EQ(border[3], 1.0f);
    const auto ash = coals::shade(-0.5f, 0, two);
    EXPECT_NEAR(ash[0], 0.07f, 1e-6f);
    bool ash_bytes = false;
    for (std::size_t i = 0; i + 3 < a.levels[0].size(); i += 4)
        ash_bytes |= a.levels[0][i] == 18 && a.levels[0][i + 1] == 11 && a.levels[0][i + 2] == 9 && a.levels[0][i + 3] == 255;
    EXPECT_TRUE(ash_bytes);
}

}  // namespace
