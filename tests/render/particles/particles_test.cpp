// The particle system without a GPU: spawners, birth and step rules, the
// quad maths the vertex shader repeats, and the vertex data.
#include "render/particles/components.h"
#include "render/particles/effect.h"
#include "render/particles/vertex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace render::particles;
using engine::GlobalTransform;
using engine::Vec3;

// The 100 s life outlasts the runs that keep this rule, so a pool's size there is the number of
// particles born.
Effect plain(Spawner s, std::uint32_t capacity = 4096) {
    Effect e;
    e.capacity = capacity;
    e.spawner = s;
    e.birth = {birth::lifetime(100, 100)};
    return e;
}

// Holds what one emitter carries from step to step. It is an aggregate, so a test can give the
// effect alone and leave the rest at the defaults, with the emitter at the origin.
struct Emitting {
    Effect effect;
    SpawnerState spawner;
    Pool pool{1};
    GlobalTransform at;
    void frames(int n, float dt) {
        for (int i = 0; i < n; ++i) step(effect, at, nullptr, spawner, pool, dt);
    }
};

TEST(ParticleSpawners, EmitWhatTheirKindOwes) {
    struct Case {
        std::string name;
        Spawner spawner;
        std::uint32_t capacity;
        int frames;
        float dt;
        int restart_before;  // frame index, -1 none
        // Both bounds are inclusive. They are equal where the count is certain and differ by one
        // either way for 28 a second, where 60 float steps may add up to just under or over one
        // second.
        std::size_t lo, hi;
    };
    // The two interval cases straddle the second round: six come at the start, 219 steps of 0.1 s
    // stop at 21.9 s with still six, and 225 steps pass 22 s and reach twelve.
    const std::vector<Case> cases{
        {"a new burst emitter emits nothing", Spawner::burst(10), 4096, 30, 1 / 60.f, -1, 0, 0},
        {"a restart emits the burst at the next step", Spawner::burst(10), 4096, 2, 1 / 60.f, 1, 10, 10},
        {"a restart before the first step still bursts", Spawner::burst(7), 4096, 1, 1 / 60.f, 0, 7, 7},
        {"28 a second over a second at 60 frames", Spawner::steady(28), 4096, 60, 1 / 60.f, -1, 27, 29},
        {"6 every 22 s: six in the first 21.9 s", Spawner::every(6, 22), 4096, 219, 0.1f, -1, 6, 6},
        {"6 every 22 s: twelve by 22.5 s", Spawner::every(6, 22), 4096, 225, 0.1f, -1, 12, 12},
        {"the capacity caps a steady rate", Spawner::steady(1000), 16, 10, 0.1f, -1, 16, 16},
        {"the capacity caps a burst", Spawner::burst(90), 32, 2, 0.1f, 1, 32, 32},
        {"dt 0 spawns nothing", Spawner::steady(28), 4096, 100, 0.0f, -1, 0, 0},
        {"dt 0 keeps a restart waiting", Spawner::burst(5), 4096, 3, 0.0f, 0, 0, 0},
        {"a 1 s frame steps as 0.1 s", Spawner::steady(100), 4096, 1, 1.0f, -1, 10, 10},
    };
    for (const Case& c : cases) {
        Emitting r{plain(c.spawner, c.capacity)};
        for (int i = 0; i < c.frames; ++i) {
            // The restart comes before the step with the same index. With index 1 of 2 frames, the
            // first step has already run and emitted nothing.
            if (i == c.restart_before) r.spawner.restart();
            r.frames(1, c.dt);
        }
        EXPECT_GE(r.pool.size(), c.lo) << c.name;
        EXPECT_LE(r.pool.size(), c.hi) << c.name;
    }
}

TEST(ParticleSpawners, RestartsAreServedOnceAndPooledParticlesLiveOn) {
    Emitting r{plain(Spawner::burst(10))};
    r.spawner.restart();
    // Five steps after one restart, yet only one burst of 10: the first step uses the request up.
    r.frames(5, 0.01f);
    EXPECT_EQ(r.pool.size(), 10u);
    r.spawner.restart();
    r.frames(1, 0.01f);
    EXPECT_EQ(r.pool.size(), 20u);
}

// Switched off, a spawner owes nothing, not even for the time it was off,
// while the particles alive live out their lives; on again, it resumes.
TEST(ParticleSpawners, ASpawnerSwitchedOffLetsTheLivingFinish) {
    Emitting r{plain(Spawner::steady(10))};
    r.effect.birth = {birth::lifetime(0.5f, 0.5f)};
    // One second at 10 a second with a 0.5 s life leaves about five alive. Four is the floor
    // because rounding can shift a birth or a death by one step.
    r.frames(10, 0.1f);
    const std::size_t alive = r.pool.size();
    EXPECT_GE(alive, 4u);
    r.spawner.active = false;
    // One step without births: the oldest particles end while the younger ones remain, so the pool
    // shrinks but is not empty.
    r.frames(1, 0.1f);
    EXPECT_GT(r.pool.size(), 0u);
    EXPECT_LT(r.pool.size(), alive);
    // Five more steps of 0.1 s carry even the youngest past its 0.5 s.
    r.frames(5, 0.1f);
    EXPECT_EQ(r.pool.size(), 0u);
    // A burst asked for while off is spent, not kept for later.
    Emitting b{plain(Spawner::burst(7))};
    b.spawner.active = false;
    b.spawner.restart();
    b.frames(2, 0.05f);
    EXPECT_EQ(b.pool.size(), 0u);
    // Switching on must not bring the spent burst back; only the new restart below gives the 7.
    b.spawner.active = true;
    b.frames(2, 0.05f);
    EXPECT_EQ(b.pool.size(), 0u);
    b.spawner.restart();
    b.frames(1, 0.05f);
    EXPECT_EQ(b.pool.size(), 7u);
    r.spawner.active = true;
    r.frames(10, 0.1f);
    EXPECT_GE(r.pool.size(), 4u);
}

// A stir within the spread on each axis plus a drift along one direction
// at a speed within its range.
TEST(ParticleRules, AStirredVelocityKeepsToItsSpreadAndDrift) {
    const std::vector<Property> none;
    Random rng(5);
    Birth b(rng, none, nullptr);
    const Vec3 along{0.91f, 0, 0.41f};
    const BirthRule rule = birth::stirred({0.12f, 0.2f, 0.12f}, along, 0.12f, 0.32f);
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 2000; ++i) {
        Particle p;
        rule(p, b);
        EXPECT_LE(std::fabs(p.velocity.y), 0.2f);
        // Across the drift only the stir is left.
        const float across = p.velocity.x * 0.41f - p.velocity.z * 0.91f;
        // The drift cancels in this product, as 0.91 * 0.41 - 0.41 * 0.91 = 0. What is left is at
        // most 0.12 * 1.32, about 0.158.
        EXPECT_LE(std::fabs(across), 0.12f * (0.41f + 0.91f) + 1e-5f);
        const float forward = p.velocity.x * 0.91f + p.velocity.z * 0.41f;
        lo = std::min(lo, forward);
        hi = std::max(hi, forward);
    }
    // The stir can take up to 0.158 off the forward speed, more than the slowest drift of 0.12, so
    // this bound lies slightly below zero, near -0.039.
    EXPECT_GT(lo, 0.12f * 0.9982f - 0.12f * 1.32f - 1e-4f);
    EXPECT_LT(hi, 0.32f * 0.9962f + 0.12f * 1.32f + 1e-4f);
    // The drift alone spans about 0.2, so a range above 0.3 shows that the stir is added to it.
    EXPECT_GT(hi - lo, 0.3f);
}

TEST(ParticleRules, GradientKeysInterpolateLinearly) {
    const Gradient g{{{0, {1, 1, 1, 0}}, {0.12f, {1, 1, 1, 1}}, {0.7f, {1, 1, 1, 0.8f}}, {1, {1, 1, 1, 0}}}};
    // Times between keys are midpoints: 0.06 lies halfway from 0 to 0.12 and gives 0.5, 0.41
    // halfway from 0.12 to 0.7 and gives 0.9. Times before the first key or after the last, such
    // as -1 and 2, take the end key's value.
    const std::vector<std::pair<float, float>> alpha{{-1, 0},  {0, 0},      {0.06f, 0.5f}, {0.12f, 1},
                                                     {0.41f, 0.9f}, {0.7f, 0.8f}, {0.85f, 0.4f}, {1, 0}, {2, 0}};
    for (auto [t, a] : alpha) EXPECT_NEAR(g.at(t)[3], a, 1e-5) << t;
    EXPECT_FLOAT_EQ(g.at(0.5f)[0], 1);
}

TEST(ParticleRules, AccelerationThenDragFollowTheClosedFormOverOneSecond) {
    for (float drag : {0.0f, 2.0f}) {
        Effect e = plain(Spawner::burst(1));
        e.acceleration = {0, -9, 0};
        e.drag = drag;
        e.birth.push_back(birth::velocity({3, 1.5f, 0}, {}));
        Emitting r{e};
        r.spawner.restart();
        // The step that bears a particle neither moves nor ages it, so the 60 steps that follow
        // make exactly one second.
        r.frames(1, 1 / 60.f);  // born at the origin
        r.frames(60, 1 / 60.f);
        ASSERT_EQ(r.pool.size(), 1u);
        const Particle& p = r.pool.particles()[0];
        const Vec3 v0{3, 1.5f, 0}, a{0, -9, 0};
        const float t = 1;
        Vec3 x, v;
        // The drag formula divides by the drag, so no drag needs its own branch.
        if (drag > 0) {
            const float k = drag, ek = std::exp(-k * t);
            // The speed that drag and acceleration settle at: -9 / 2 = -4.5 in y. From 1.5 the
            // particle reaches -4.5 + 6 * exp(-2), about -3.69, after one second.
            const Vec3 lim = a * (1 / k);
            v = lim + (v0 - lim) * ek;
            x = lim * t + (v0 - lim) * ((1 - ek) / k);
        } else {
            v = v0 + a * t;
            x = v0 * t + a * (0.5f * t * t);
        }
        // The tolerance is too tight for plain Euler steps: at 60 a second without drag they would
        // miss y by about 9 * 0.5 / 60 = 0.075.
        EXPECT_NEAR(p.velocity.x, v.x, 1e-3) << drag;
        EXPECT_NEAR(p.velocity.y, v.y, 1e-3) << drag;
        EXPECT_NEAR(p.position.x, x.x, 1e-3) << drag;
        EXPECT_NEAR(p.position.y, x.y, 1e-3) << drag;
        EXPECT_NEAR(p.age, 1.0f, 1e-4);
    }
}

TEST(ParticleRules, ParticlesStayInTheWorldAndOnlyVelocityTurnsWhenAsked) {
    for (bool turn : {false, true}) {
        Effect e = plain(Spawner::burst(1));
        e.rotate_velocity = turn;
        e.birth.push_back(birth::velocity({6.5f, 0, 2}, {}));
        // A birth rule may be any callable. This place, off the centre, would land at (10, 0, -3)
        // if the emitter's turn and scale applied to it, rather than at (11, 0, 0).
        e.birth.push_back([](Particle& p, Birth&) { p.position = {1, 0, 0}; });
        Emitting r{e};
        // A quarter turn about +y, scaled by 3, at (10, 0, 0).
        r.at.x_axis = {0, 0, -3};
        r.at.y_axis = {0, 3, 0};
        r.at.z_axis = {3, 0, 0};
        r.at.translation = {10, 0, 0};
        r.spawner.restart();
        r.frames(1, 0.01f);
        ASSERT_EQ(r.pool.size(), 1u);
        // A copy, because the second step below moves the particle in the pool.
        const Particle p = r.pool.particles()[0];
        // Translation only: neither scale nor rotation moves the birth place.
        EXPECT_NEAR(p.position.x, 11, 1e-5);
        EXPECT_NEAR(p.position.z, 0, 1e-5);
        if (turn) {
            // The turn takes +x to -z and +z to +x, so (6.5, 0, 2) becomes (2, 0, -6.5). The scale
            // of 3 must drop out, or x would be 6.
            EXPECT_NEAR(p.velocity.x, 2, 1e-5);
            EXPECT_NEAR(p.velocity.z, -6.5f, 1e-5);
        } else {
            EXPECT_NEAR(p.velocity.x, 6.5f, 1e-5);
            EXPECT_NEAR(p.velocity.z, 2, 1e-5);
        }
        // Moving the emitter leaves the living particle where it was.
        r.at.translation = {-50, 7, 3};
        r.frames(1, 0.1f);
        const Particle q = r.pool.particles()[0];
        EXPECT_NEAR(q.position.x, p.position.x + p.velocity.x * 0.1f, 1e-4);
        EXPECT_NEAR(q.position.y, p.position.y, 1e-4);
    }
}

TEST(ParticleRules, TheFlipbookFactorNeverReachesANinthFrame) {
    // The sheet has 8 * 4 = 32 cells, numbered row by row. The factor stays just under 8: at the
    // end of life 7.99 rounds down to frame 7, while 8 would step into the next row.
    const Flipbook book{8, 4, 7.99f};
    for (float row : {0.0f, 8.0f, 16.0f, 24.0f}) {
        std::uint32_t last = 0;
        // The range includes 1000 so that the last pass asks for exactly 1, the end of life.
        for (int i = 0; i <= 1000; ++i) {
            const std::uint32_t c = flipbook_cell(book, row, float(i) / 1000.0f);
            EXPECT_GE(c, std::uint32_t(row));
            EXPECT_LE(c, std::uint32_t(row) + 7);
            last = c;
        }
        EXPECT_EQ(last, std::uint32_t(row) + 7);  // at the very end of life
        // A 1.6 s life shows each frame for 1.6 / 7.99 s.
        EXPECT_EQ(flipbook_cell(book, row, 0.19f / 1.6f), std::uint32_t(row));
        // 0.21 / 1.6 * 7.99 is about 1.05, frame 1, whereas 0.19 s gives about 0.95 and is still
        // frame 0.
        EXPECT_EQ(flipbook_cell(book, row, 0.21f / 1.6f), std::uint32_t(row) + 1);
    }
    EXPECT_EQ(flipbook_cell(book, 500, 0.5f), 31u);  // clamped to the sheet
}

TEST(ParticleRules, OneSeedGivesTheSameParticlesTwice) {
    Effect e = plain(Spawner::steady(200));
    e.birth = {birth::in_ball(2), birth::velocity({0, 1, 0}, {0.5f, 0.5f, 0.5f}), birth::lifetime(1, 2),
               birth::colour_mix({1, 0, 0, 1}, {0, 0, 1, 1}), birth::size(0.1f, 0.3f)};
    auto run = [&](std::uint64_t seed) {
        // Each run starts with a new spawner and a new pool, so the seed is all that differs
        // between runs.
        Emitting r{e, {}, Pool(seed)};
        r.frames(30, 1 / 60.f);
        return r.pool.particles();
    };
    const auto a = run(5), b = run(5), c = run(6);
    ASSERT_EQ(a.size(), b.size());
    // 200 a second for half a second bears about 100, and none ends before 1 s. The check also
    // keeps the loop below from passing on an empty pool.
    ASSERT_GT(a.size(), 50u);
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Compared exactly: the same seed must repeat the same draws and the same arithmetic,
        // without a tolerance.
        EXPECT_EQ(a[i].position, b[i].position);
        EXPECT_EQ(a[i].colour, b[i].colour);
    }
    EXPECT_NE(a[0].position, c[0].position);
}

TEST(ParticleRules, BirthPlacesKeepToTheirShapeScaledByTheReachProperty) {
    const std::vector<Property> defaults{{"reach", {1, 0, 0, 0}}};
    EffectProperties own;
    own.set("reach", 2.0f);
    Random rng(3);
    // The values are passed by address, so the emitter's properties must outlive this object.
    Birth b(rng, defaults, &own.values);
    const Vec3 centre{0, 1.5f, 0};
    const BirthRule ball = birth::in_ball(1, centre, "reach"), disc = birth::on_disc(1, centre, "reach"),
                    ring = birth::on_circle(1, centre, "reach"), spin = birth::tangential(2, 3);
    float widest_ball = 0, widest_disc = 0;
    for (int i = 0; i < 500; ++i) {
        // One particle goes through all four rules in turn. The order matters at the end: the
        // tangential rule reads the position that the circle rule has just set.
        Particle p;
        ball(p, b);
        const Vec3 d = p.position - centre;
        widest_ball = std::max(widest_ball, std::sqrt(dot(d, d)));
        disc(p, b);
        EXPECT_FLOAT_EQ(p.position.y, 1.5f);
        widest_disc = std::max(widest_disc, std::hypot(p.position.x, p.position.z));
        ring(p, b);
        EXPECT_NEAR(std::hypot(p.position.x, p.position.z), 2.0f, 1e-5);
        spin(p, b);
        const float speed = std::sqrt(dot(p.velocity, p.velocity));
        // The speed keeps to its own range of 2 to 3; the reach of 2 scales places only.
        EXPECT_GE(speed, 2.0f);
        EXPECT_LE(speed, 3.0f);
        // A zero product with the position means that the velocity runs at right angles to the
        // radius.
        EXPECT_NEAR(p.velocity.x * p.position.x + p.velocity.z * p.position.z, 0, 1e-4);
        EXPECT_FLOAT_EQ(p.velocity.y, 0);
    }
    EXPECT_LE(widest_ball, 2.0f);
    // Reaching past 1.8 shows that the emitter's reach of 2 is in use, since the default of 1
    // would stop at 1.
    EXPECT_GT(widest_ball, 1.8f);
    EXPECT_LE(widest_disc, 2.0f);
    EXPECT_GT(widest_disc, 1.8f);
    // The emitter's value wins over the default; an unknown name reads 0.
    EXPECT_FLOAT_EQ(b.scalar("reach"), 2.0f);
    EXPECT_FLOAT_EQ(b.scalar("missing"), 0.0f);
}

TEST(ParticleQuads, TheFourFacingsPutTheCornersWhereTheShaderDoes) {
    struct Case {
        std::string name;
        Facing facing;
        Vec3 to_camera, direction;
        float rotation;
        Vec3 corner_pp;  // corner (+1, +1) of a 2 x 1 quad
    };
    const float quarter = 1.5707964f;
    // Unturned, the corner is half the size, (1, 0.5). Seen from +x the quad's width runs along
    // -z, and a quarter turn takes (1, 0.5) to (-0.5, 1). Along a velocity the width follows its
    // direction, and the speed of 3 does not stretch it.
    const std::vector<Case> cases{
        {"camera", Facing::camera, {0, 0, 5}, {}, 0, {1, 0.5f, 0}},
        {"camera from the side", Facing::camera, {5, 0, 0}, {}, 0, {0, 0.5f, -1}},
        {"camera turned a quarter", Facing::camera_rotated, {0, 0, 5}, {}, quarter, {-0.5f, 1, 0}},
        {"along the velocity", Facing::velocity, {0, 0, 5}, {0, 3, 0}, 0, {-0.5f, 1, 0}},
        {"along no velocity faces the camera", Facing::velocity, {0, 0, 5}, {}, 0, {1, 0.5f, 0}},
        {"flat on the ground", Facing::ground, {0, 5, 1}, {}, 0, {1, 0, 0.5f}},
    };
    for (const Case& c : cases) {
        const Vec3 o = corner_offset(c.facing, c.to_camera, {0, 1, 0}, c.direction, c.rotation, 2, 1, 1, 1);
        EXPECT_NEAR(o.x, c.corner_pp.x, 1e-5) << c.name;
        EXPECT_NEAR(o.y, c.corner_pp.y, 1e-5) << c.name;
        EXPECT_NEAR(o.z, c.corner_pp.z, 1e-5) << c.name;
    }
    // Whatever the camera, a facing quad lies across the line of sight and
    // keeps its size.
    for (Vec3 cam : {Vec3{3, 4, 5}, Vec3{-2, 8, 0.5f}, Vec3{0.1f, -3, -7}}) {
        for (Facing f : {Facing::camera, Facing::camera_rotated}) {
            // The two corners differ only in the sign across the width, so the edge between them
            // must be as long as the quad is wide, 2.
            const Vec3 a = corner_offset(f, cam, {0, 1, 0}, {}, 0.7f, 2, 1, 1, 1);
            const Vec3 b = corner_offset(f, cam, {0, 1, 0}, {}, 0.7f, 2, 1, -1, 1);
            EXPECT_NEAR(dot(a, cam), 0, 1e-4);
            EXPECT_NEAR(dot(b, cam), 0, 1e-4);
            const Vec3 edge = a - b;
            EXPECT_NEAR(std::sqrt(dot(edge, edge)), 2, 1e-4);
        }
    }
}

TEST(ParticleVertices, FourCornersCarryTheColourOverAgeAndTheSizeCurve) {
    Effect e;
    e.colour = Gradient{{{0, {1, 1, 1, 0}}, {1, {1, 0.5f, 1, 1}}}};
    e.size = Curve3{{{0, {1.4f, 1.4f, 1.4f}}, {1, {4.2f, 4.2f, 4.2f}}}};
    e.flipbook = {8, 4, 7.99f};
    Particle p;
    p.position = {1, 2, 3};
    // Half of the life, so the gradient and the curve are both read halfway between their two
    // keys.
    p.age = 0.5f;
    p.lifetime = 1;
    p.colour = {2, 2, 2, 0.5f};
    p.scalar = 8;
    // Four vertices to a particle; the buffer must have room for them before the call.
    std::vector<Vertex> out(4);
    // The result counts particles, not vertices: one particle gives 1.
    ASSERT_EQ(write_vertices(e, std::span(&p, 1), out.data()), 1u);
    // The corners come row by row, lower left first, and not round the quad's edge.
    const float signs[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(out[i].position[1], 2);
        EXPECT_FLOAT_EQ(out[i].colour[0], 2);
        // The particle's own colour multiplies the gradient's: 2 * 0.75 = 1.5 here, and 0.5 * 0.5
        // = 0.25 for the alpha.
        EXPECT_FLOAT_EQ(out[i].colour[1], 1.5f);
        EXPECT_FLOAT_EQ(out[i].colour[3], 0.25f);
        // The size curve's midpoint is (1.4 + 4.2) / 2 = 2.8.
        EXPECT_FLOAT_EQ(out[i].corner[0], signs[i][0] * 2.8f);
        EXPECT_FLOAT_EQ(out[i].corner[1], signs[i][1] * 2.8f);
        EXPECT_FLOAT_EQ(out[i].corner[3], 11);  // row 1, fourth frame
    }
}

}  // namespace
