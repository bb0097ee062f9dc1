// The rims along the island's edges: how many pieces a ring has, its
// openings, which piece gets ivy or a hanging rock, where each stands, and
// the floating rocks' bobbing on the real clock.
#include "client/island/rims/rims.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>

#include "client/battle/camera/camera.h"
#include "client/island/camps/camps.h"
#include "client/island/props/models.h"
#include "client/island/trees/trees.h"

namespace {

namespace rims = client::island::rims;
using engine::Vec3;

constexpr float pi = std::numbers::pi_v<float>;

// The three hashes of the dressing, each against a value worked out apart
// from the code: rotations of 11, 7 and 13 bits, their own salts.
TEST(IslandDressingHashes, EachFamilyKeepsItsOwnRotationAndSalts) {
    struct Case {
        float got, want;
    };
    // The tolerance of 1e-6 demands the four decimals exactly, not a value that rounds to them.
    // The first two pairs of arguments go to both the rim and the tree hash and must give
    // different results, which shows the families are not mixed up. The last seed is 17 × 3 + 131
    // × 2 + 4 = 317.
    for (const Case c : {Case{rims::value(0x9e3779b9u, 198677742u), 0.4003f},
                         Case{rims::value(12345u, 2445500261u), 0.4534f},
                         Case{client::island::trees::value(0x9e3779b9u, 198677742u), 0.0242f},
                         Case{client::island::trees::value(12345u, 2445500261u), 0.0152f},
                         Case{client::island::trees::jitter(97u, 5u), 0.2779f},
                         Case{client::island::trees::jitter(708u, 35u), 0.9171f},
                         Case{client::island::camps::yaw_value(131u), 0.7476f},
                         Case{client::island::camps::yaw_value(17u * 3u + 131u * 2u + 4u), 0.2294f}})
        EXPECT_NEAR(c.got, c.want, 1e-6f);
}

// What a test reads back from a placed piece, since the plan itself returns just names and
// transforms.
struct Kind {
    enum What { main, ivy, hanging } what;
    std::uint32_t index;  // ring position
};

// A piece's role and ring position on a rim around `c` without ground
// (main pieces sink 0.02 or 0.12 m, hanging rocks at least 0.55 m).
Kind classify(const client::island::props::Piece& p, Vec3 c, std::uint32_t count) {
    // The angle runs from +x toward +z and is moved from (-π, π] to [0, 2π) before it is divided
    // into ring positions. With 25 positions, 355° gives 24.65, which rounds to 25, and the
    // remainder brings it back to 0.
    const Vec3 d = p.transform.translation - c;
    float theta = std::atan2(d.z, d.x);
    if (theta < 0) theta += 2 * pi;
    const auto index = static_cast<std::uint32_t>(std::lround(theta / (2 * pi) * static_cast<float>(count))) % count;
    // The name is tested before the height, so ivy counts as ivy however low it hangs. The -0.5 m
    // line then falls between the deepest main piece and the highest hanging rock.
    if (p.name.starts_with("Ivy")) return {Kind::ivy, index};
    if (d.y < -0.5f) return {Kind::hanging, index};
    return {Kind::main, index};
}

TEST(IslandRims, PositionsOpeningsIvyAndHangingRocks) {
    // The centre is away from the origin on all three axes, so a plan that left out part of it
    // would fail.
    const Vec3 c{10, 3, 1400};
    struct Case {
        std::vector<Vec3> openings;
        bool undead;
    };
    // No opening, one toward +x, and one toward +z beside a zero vector. The zero vector has a dot
    // product of 0 with every direction and so must not open anything.
    for (const auto& t : {Case{{}, false}, Case{{{1, 0, 0}}, false}, Case{{{0, 0, 1}, {}}, true}}) {
        SCOPED_TRACE(testing::Message() << t.openings.size() << " openings" << (t.undead ? ", undead" : ""));
        const auto rim = rims::plan(c, 3, 41, t.openings, {}, t.undead);
        const std::uint32_t count = 25;  // floor(2π × 3 / 0.75)
        std::vector<bool> open(count, true);
        for (std::uint32_t i = 0; i < count; ++i) {
            const float th = static_cast<float>(i) * 2 * pi / count;
            // Here true means that a piece stands at the position. The opening toward +x removes
            // positions 0, 1 and 24, since cos 14.4° is about 0.97, and keeps 2 and 23 at 28.8°,
            // where the cosine is about 0.88. That leaves 22 main pieces.
            for (const Vec3& o : t.openings) open[i] = open[i] && std::cos(th) * o.x + std::sin(th) * o.z <= 0.93f;
        }
        std::size_t mains = 0;
        std::vector<int> ivy(count, 0), hanging(count, 0);
        for (const auto& p : rim.pieces) {
            const Kind k = classify(p, c, count);
            EXPECT_TRUE(open[k.index]) << "piece " << k.index << " inside an opening";
            if (k.what == Kind::main) {
                ++mains;
                // Decals lie further in than every other main piece.
                client::island::ground::Disc edge;
                // The edge is not a plain circle: its reach depends on seed and angle. The disc
                // needs the same seed and radius as the plan, or the shares below would be
                // measured against another outline.
                edge.seed = 41;
                edge.radius = 3;
                const Vec3 d = p.transform.translation - c;
                const float share = std::hypot(d.x, d.z) / edge.reach(static_cast<float>(k.index) * 2 * pi / count);
                EXPECT_NEAR(share, p.name.starts_with("Ground_Decal") ? 0.68f : 0.95f, 1e-4f) << p.name;
                // An undead rim takes its main pieces from the rocks and the undead ground pieces
                // alone.
                if (t.undead) {
                    const auto& rocks = client::island::props::rim_rocks();
                    const auto& ground = client::island::props::rim_undead();
                    EXPECT_TRUE(std::find(rocks.begin(), rocks.end(), p.name) != rocks.end() ||
                                std::find(ground.begin(), ground.end(), p.name) != ground.end())
                        << p.name;
                }
            }
            if (k.what == Kind::ivy) ++ivy[k.index];
            if (k.what == Kind::hanging) ++hanging[k.index];
        }
        std::size_t want_mains = 0;
        for (std::uint32_t i = 0; i < count; ++i) {
            want_mains += open[i] ? 1 : 0;
            // Ivy belongs to positions 1, 4, 7 and so on, hanging rocks to 3, 7, 11 and so on, so
            // position 7 can have both. Comparing counts instead of flags also catches a piece
            // placed twice.
            EXPECT_EQ(ivy[i], open[i] && !t.undead && i % 3 == 1 ? 1 : 0) << i;
            EXPECT_EQ(hanging[i], open[i] && i % 4 == 3 ? 1 : 0) << i;
        }
        EXPECT_EQ(mains, want_mains);
        EXPECT_EQ(rim.floaters.size(), 4u);
    }
    // A hub rim has a gap toward each of its islands.
    const auto gaps = rims::plan(c, 3, 41, {{1, 0, 0}, {-1, 0, 0}}, {}, false);
    const auto one = rims::plan(c, 3, 41, {{1, 0, 0}}, {}, false);
    EXPECT_LT(gaps.pieces.size(), one.pieces.size());
}

TEST(IslandRims, ARingWithoutRadiusKeepsItsFloatingRocksBelowItsCentre) {
    const Vec3 c{-4, 6, 1300};
    for (const float radius : {0.0f, -1.0f, std::nanf("")}) {
        const auto rim = rims::plan(c, radius, 97, {}, {}, false);
        EXPECT_TRUE(rim.pieces.empty());
        // For a negative radius and for NaN just the absence of edge pieces is checked; the rest
        // applies to radius 0. NaN compares unequal to 0 and so is skipped as well.
        if (!(radius == 0)) continue;
        ASSERT_EQ(rim.floaters.size(), 4u);
        for (const auto& [piece, f] : rim.floaters) {
            // The rocks' distance is a multiple of the radius, so at radius 0 they all hang under
            // the centre, 1.5 to 4.5 m down.
            EXPECT_FLOAT_EQ(f.home[0], c.x);
            EXPECT_FLOAT_EQ(f.home[2], c.z);
            EXPECT_LE(f.home[1], c.y - 1.5f);
            EXPECT_GE(f.home[1], c.y - 4.5f);
            // The piece is spawned at the floater's home, so the first bob starts from where the
            // rock was placed.
            EXPECT_EQ(piece.transform.translation, (Vec3{f.home[0], f.home[1], f.home[2]}));
            EXPECT_GE(f.phase, 0.0f);
            EXPECT_LT(f.phase, 2 * pi);
        }
    }
    // Floating rocks stand 1.3 to 1.9 radii out.
    for (const auto& [piece, f] : rims::plan(c, 8, 97, {}, {}, false).floaters) {
        const float d = std::hypot(f.home[0] - c.x, f.home[2] - c.z);
        // For radius 8 the range is 10.4 to 15.2 m, with a millimetre of slack for rounding.
        EXPECT_GE(d, 1.3f * 8 - 1e-3f);
        EXPECT_LE(d, 1.9f * 8 + 1e-3f);
    }
}

TEST(IslandRims, FloatersBobOnTheRealClockOnlyWhileTheIslandIsShown) {
    engine::App app;
    auto now = std::make_shared<engine::Duration>(std::chrono::seconds(0));
    app.world().resource_mut<engine::Time>()->set_source([now] { return *now; });
    // Home position and phase. The home is kept apart from the transform because the transform is
    // overwritten as the rock bobs.
    const rims::Floater f{{1, -2, 3}, 0.5f};
    const auto rock = app.world().spawn(f, engine::Transform::from_translation({1, -2, 3}));
    const auto camera = app.world().spawn(client::battle::camera::RtsCamera{});
    app.add_systems(engine::Update, ENGINE_SYSTEM(rims::bob));
    app.update();
    *now = std::chrono::seconds(4);
    app.world().resource_mut<engine::Time>()->pause();  // the game clock stands; the real one does not
    app.update();
    // The camera starts on the battlefield, so the rock must stand still although four real
    // seconds have passed.
    EXPECT_EQ(app.world().get<engine::Transform>(rock)->translation, (Vec3{1, -2, 3})) << "the battle is shown";
    app.world().get_mut<client::battle::camera::RtsCamera>(camera)->on_island = true;
    for (const int t : {7, 12}) {
        *now = std::chrono::seconds(t);
        app.update();
        const Vec3 at = app.world().get<engine::Transform>(rock)->translation;
        // The height comes from home, phase and total real time, not from adding up steps, so time
        // spent hidden causes no drift. At 7 s the angle is 0.5 + 4.2 = 4.7 and the rock is near
        // its lowest, -2.25; at 12 s it is 7.7, giving about -1.75.
        EXPECT_NEAR(at.y, -2 + 0.25f * std::sin(0.5f + 0.6f * static_cast<float>(t)), 1e-5f) << t;
        EXPECT_EQ(at.x, 1.0f);
        EXPECT_EQ(at.z, 3.0f);
    }
    // Back on the battlefield the rock keeps its last place.
    const Vec3 kept = app.world().get<engine::Transform>(rock)->translation;
    app.world().get_mut<client::battle::camera::RtsCamera>(camera)->on_island = false;
    *now = std::chrono::seconds(20);
    app.update();
    // Compared exactly: the system must leave the transform alone, not write a freshly computed
    // height.
    EXPECT_EQ(app.world().get<engine::Transform>(rock)->translation, kept);
}

}  // namespace
