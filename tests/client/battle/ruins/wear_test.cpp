// Ruins: the damage stage rule, the placement hash, and the rubble and
// scorch disc a structure gets as it is seen losing hit points.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "battle_helpers.h"
#include "client/battle/land/land.h"
#include "client/battle/ruins/ruins.h"
#include "client/battle/scene/scene.h"
#include "client/battle/scenery/scenery.h"
#include "client/kit/components.h"
#include "engine/state.h"
#include "render/components.h"

namespace {

namespace ruins = client::battle::ruins;
using client::battle::scene::Scene;
using client::states::AppState;
using protocol::frame::StructureView;
using sim::state::StructureKind;
using namespace battle_test;

// Tests the rubble a damaged structure leaves, first on the bare stage rule and hash, then through
// a whole app driven by a manual clock. In the app tests the fixture writes structure views
// straight into the Scene resource, runs a frame, and reads the outcome back from the spawned
// entities and the Worn resource. The structure id links the two sides, as spawned rubble carries
// it in ruins::Wear. Changes made by show() or with_land() take effect only when step() runs the
// next frame. A last test checks the circle mesh by itself.
constexpr float level = 0.5f;  // the flat land's height

// The defaults describe a structure that stands and is in view, so a test spells out only the flag
// it is about.
StructureView structure(StructureKind kind, float x, float y, std::uint16_t hp, std::uint16_t max_hp,
                        bool standing = true, bool visible = true) {
    StructureView s;
    s.kind = kind;
    s.pos = protocol::frame::Pos::from_vec2({x, y});
    s.hp = hp;
    s.max_hp = max_hp;
    s.standing = standing;
    s.visible = visible;
    return s;
}

TEST(RuinStage, SharesAtTheThresholdsAndAZeroMaximum) {
    struct Case {
        std::uint16_t hp, max_hp;
        bool standing;
        std::uint8_t stage;
    };
    // The share is hp over max_hp, and each threshold belongs to the healthier stage: 65/100 =
    // 0.65 is below 0.66 and gives stage 1. With a maximum of 0, 1/0 is read as 1/1 = 1.0, hence
    // whole, and 0/0 as 0/1 = 0, hence stage 2.
    const Case cases[] = {
        {100, 100, true, 0}, {66, 100, true, 0},  // exactly 0.66 is still whole
        {65, 100, true, 1},  {33, 100, true, 1},  // exactly 0.33 is the first stage
        {32, 100, true, 2},  {0, 100, true, 2},   {100, 100, false, 2},  // fallen at any health
        {0, 0, true, 2},     {1, 0, true, 0},     // a maximum of 0 counts as 1
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ruins::rubble_stage(structure(StructureKind::Tower, 0, 0, c.hp, c.max_hp, c.standing)), c.stage)
            << c.hp << "/" << c.max_hp << " standing " << c.standing;
    }
    EXPECT_EQ(ruins::stage_of(0.66f), 0);
    // nextafter towards 0 gives the largest float below the threshold, so these checks fail if the
    // comparison changes from "at least" to "more than" or the reverse.
    EXPECT_EQ(ruins::stage_of(std::nextafter(0.66f, 0.0f)), 1);
    EXPECT_EQ(ruins::stage_of(0.33f), 1);
    EXPECT_EQ(ruins::stage_of(std::nextafter(0.33f, 0.0f)), 2);
}

TEST(RuinStage, TheHashWrapsOnThirtyTwoBitWords) {
    EXPECT_EQ(ruins::u(0, 0), 0.0f);
    EXPECT_FLOAT_EQ(ruins::u(1, 0), 0.9392f);
    EXPECT_FLOAT_EQ(ruins::u(0xFFFFFFFFu, 0x12345678u), 0.6503f);
    EXPECT_EQ(ruins::u(7, 9), ruins::u(9, 7));  // only a xor b counts
    // The product overflows early in the loop, which is well defined for unsigned words and
    // spreads the inputs over the whole 32-bit range.
    for (std::uint32_t i = 0; i < 2000; ++i) {
        const float v = ruins::u(i * 0x9E3779B1u, i);
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 0.9999f);
    }
}

// The test framework builds a new fixture for each test, so no rubble, clock time or Worn entry
// passes from one test to the next.
class Ruins : public ::testing::Test {
protected:
    void SetUp() override {
        battle_app(app, 0);
        // The manual source goes in before the first update, so game time moves only by what
        // step() advances and the start times of the falls can be compared with now().
        app.world().resource_mut<engine::Time>()->set_source(clock.source());
        app.update();
        enter(app, AppState::InGame);
    }
    // Kept out of SetUp because one test needs frames without land. Leaving a match drops the
    // land, so a test that enters a second match has to call this again.
    void with_land() {
        app.insert_resource(client::battle::scenery::KitLand{});
        app.insert_resource(client::battle::land::Land::flat(-150, -150, 601, level));
    }
    // Replaces the whole structure map: a structure missing from the list is gone from the scene,
    // and the list then stands until the next call.
    void show(std::vector<std::pair<std::uint32_t, StructureView>> list) {
        std::vector<protocol::frame::StructureMap::Entry> entries;
        for (auto& [id, s] : list) entries.push_back({sim::ids::StructureId{id}, s});
        app.world().resource_mut<Scene>()->structures = protocol::frame::StructureMap::from_entries(entries);
    }
    void step(std::chrono::milliseconds ms = std::chrono::milliseconds(100)) {
        // The clock moves before the update, so the systems of this frame already see the new
        // time.
        clock.advance(ms);
        app.update();
    }
    float now() { return static_cast<float>(app.world().resource<engine::Time>().elapsed_secs()); }

    // Holds copies of the components, so a list taken from the world can still be read after later
    // frames have changed it.
    struct Piece {
        std::string name;
        ruins::Fall fall;
        engine::Transform tf;
    };
    // Finds fallen pieces by requiring KitProp and Fall beside Wear, which leaves the scorch disc
    // out. The order is whatever the query yields, so tests compare counts or look at each piece
    // alone.
    std::vector<Piece> pieces(std::uint32_t id) {
        std::vector<Piece> out;
        for (auto [w, prop, f, tf] : app.world().query<const ruins::Wear, const client::kit::KitProp,
                                                       const ruins::Fall, const engine::Transform>())
            if (w.id == id) out.push_back({prop.name, f, tf});
        return out;
    }
    // The disc is told from the pieces by carrying Mesh3d on the same entity as Wear.
    std::size_t discs(std::uint32_t id) {
        std::size_t n = 0;
        for (auto [w, mesh] : app.world().query<const ruins::Wear, const render::Mesh3d>())
            if (w.id == id) ++n;
        return n;
    }
    // No value means that the structure has no entry, which tests keep apart from a recorded stage
    // 0.
    std::optional<std::uint8_t> worn(std::uint32_t id) {
        const auto& stages = app.world().resource<ruins::Worn>().stages;
        auto it = stages.find(id);
        if (it == stages.end()) return std::nullopt;
        return it->second;
    }

    engine::App app;
    engine::ManualSource clock;
};

TEST_F(Ruins, AStructureFirstSeenFallenGetsTheDiscAndFourteenPiecesInTheNameCycle) {
    with_land();
    const float x = 90, y = 120;
    show({{7, structure(StructureKind::Tower, x, y, 0, 800, false)}});
    step();
    // Read after the step, so it is the time of the very frame that dropped the pieces; their
    // start times are spread over the 0.4 s after it.
    const float t0 = now();
    const auto list = pieces(7);
    ASSERT_EQ(list.size(), 14u);
    EXPECT_EQ(discs(7), 1u);
    EXPECT_EQ(worn(7), 2);

    // Stage 0's seven pieces take names 0..6 of the cycle, stage 1's start
    // at name 1: the multiset of names says both stages were dropped.
    std::map<std::string, int> want, got;
    // By index the tally is 3, 4, 3, 2, 2 for names 0 to 4, 14 in all. Had stage 1 also started at
    // name 0, it would be 4, 4, 2, 2, 2, so the comparison catches a lost offset.
    for (std::uint32_t s = 0; s < 2; ++s)
        for (std::uint32_t j = 0; j < 7; ++j) ++want[std::string(ruins::rubble_names[(s + j) % 5])];
    for (const auto& p : list) ++got[p.name];
    EXPECT_EQ(got, want);

    const auto& g = game();
    // Half of 2.6 radii plus 0.8: a radius of 2 m would give 3.4 m, and the pieces would lie
    // between 1.87 m and 3.4 m from the centre.
    const float spread = 2.6f * g.world->data().structures.tower.radius_m * 0.5f + 0.8f;
    // Transforms are in the turned world of the local seat, so the structure's map position has to
    // go through the same rotation before distances are taken.
    const auto centre = app.world().resource<client::view::ViewRotation>().to_world({x, y});
    for (const auto& p : list) {
        EXPECT_EQ(p.fall.from_y, level + 4.5f);
        EXPECT_EQ(p.fall.to_y, level);
        EXPECT_GE(p.fall.start_s, t0);
        EXPECT_LT(p.fall.start_s, t0 + 0.4f);
        EXPECT_GE(p.tf.scale.x, 0.55f);
        EXPECT_LE(p.tf.scale.x, 1.0f);
        EXPECT_EQ(p.tf.scale.x, p.tf.scale.z);
        // Only the distance along the ground counts, since the height belongs to the fall.
        const float d = std::hypot(p.tf.translation.x - centre.x, p.tf.translation.z - centre.z);
        EXPECT_GE(d, 0.55f * spread - 1e-3f);
        EXPECT_LE(d, spread + 1e-3f);
    }

    // The disc lies flat under the tower, 4 cm above the ground, 0.9 of
    // the spread across, in a translucent near-black.
    for (auto [w, mesh, mat, tf] : app.world().query<const ruins::Wear, const render::Mesh3d,
                                                     const render::MeshMaterial<render::StandardMaterial>,
                                                     const engine::Transform>()) {
        EXPECT_NEAR(tf.translation.x, centre.x, 1e-4);
        EXPECT_NEAR(tf.translation.z, centre.z, 1e-4);
        EXPECT_FLOAT_EQ(tf.translation.y, level + 0.04f);
        // The circle mesh faces +z, so the disc's rotation has to carry +z to straight up for it
        // to lie face up on the ground.
        EXPECT_NEAR(tf.rotation.rotate({0, 0, 1}).y, 1.0f, 1e-5);
        const auto* m = app.world().resource<engine::Assets<render::Mesh>>().get(mesh.handle);
        ASSERT_TRUE(m);
        // The largest x of a circle's bounds is its radius, so 0.9 of the spread is measured from
        // the centre to the rim.
        EXPECT_NEAR(m->bounds()->max.x, 0.9f * spread, 1e-4);
        const auto* material = app.world().resource<engine::Assets<render::StandardMaterial>>().get(mat.handle);
        ASSERT_TRUE(material);
        EXPECT_EQ(material->alpha_mode, render::AlphaMode::blend);
        EXPECT_EQ(material->base_color.a, 0.7f);
        EXPECT_EQ(material->perceptual_roughness, 1.0f);
    }

    // Nothing more on later frames: the stage only grows.
    step();
    EXPECT_EQ(pieces(7).size(), 14u);
    EXPECT_EQ(discs(7), 1u);
}

TEST_F(Ruins, RubbleFollowsTheStagesOnceEachAndStaysAfterARepair) {
    with_land();
    struct Step {
        std::uint16_t hp;
        bool standing;
        std::size_t pieces;
        std::uint8_t worn;
    };
    // The rows are one history of the same structure and depend on their order: 0.65 drops the
    // first seven pieces, 0.50 is still the same stage, and 0.32 adds the second seven.
    const Step steps[] = {
        {100, true, 0, 0},  // whole: nothing, and no entry
        {65, true, 7, 1},   {50, true, 7, 1}, {32, true, 14, 2},
        {0, false, 14, 2},  // fallen after the second stage: nothing new
        {100, true, 14, 2},  // repaired or rebuilt: the rubble stays
    };
    for (const auto& s : steps) {
        show({{3, structure(StructureKind::Gate, 100, 100, s.hp, 100, s.standing)}});
        step();
        EXPECT_EQ(pieces(3).size(), s.pieces) << s.hp;
        // The disc comes with the first rubble, and the second stage adds no other.
        EXPECT_EQ(discs(3), s.pieces ? 1u : 0u) << s.hp;
        // A 0 in the table stands for "no entry at all", not for an entry holding 0.
        if (s.worn) {
            EXPECT_EQ(worn(3), s.worn) << s.hp;
        } else {
            EXPECT_FALSE(worn(3)) << s.hp;
        }
    }
}

TEST_F(Ruins, OutOfSightNothingThenCaughtUpAtOnce) {
    with_land();
    show({{5, structure(StructureKind::Wonder, 110, 80, 0, 100, false, false)}});
    step();
    step();
    EXPECT_TRUE(pieces(5).empty());
    EXPECT_FALSE(worn(5));
    // Only the visible flag differs from before. As nothing was recorded while the structure was
    // hidden, both stages are still due and drop in this one frame.
    show({{5, structure(StructureKind::Wonder, 110, 80, 0, 100, false, true)}});
    step();
    EXPECT_EQ(pieces(5).size(), 14u);
    EXPECT_EQ(discs(5), 1u);
}

TEST_F(Ruins, WithoutLandNothingUntilItComesAndOnlyTowersGatesAndWonders) {
    // The tower's share of 0.10 is already past both thresholds. The pillar and the gate tower
    // have fallen, so only their kind can keep them without rubble.
    show({{1, structure(StructureKind::Tower, 100, 100, 10, 100)},
          {2, structure(StructureKind::Pillar, 120, 100, 0, 100, false)},
          {4, structure(StructureKind::GateTower, 140, 100, 0, 100, false)}});
    step();
    EXPECT_TRUE(pieces(1).empty());
    // Worn has to stay empty while there is no land: a stage recorded now would count as shown,
    // and the rubble would be missing once the land comes.
    EXPECT_TRUE(app.world().resource<ruins::Worn>().stages.empty());
    with_land();
    step();
    EXPECT_EQ(pieces(1).size(), 14u);
    EXPECT_TRUE(pieces(2).empty());
    EXPECT_TRUE(pieces(4).empty());
    EXPECT_EQ(app.world().resource<ruins::Worn>().stages.size(), 1u);

    // A new match starts with nothing shown: the old rubble leaves with the
    // old match (and its land), and the same structure gets its rubble again
    // once the new match's land is there.
    enter(app, AppState::Results);
    EXPECT_TRUE(pieces(1).empty());
    enter(app, AppState::InGame);
    EXPECT_TRUE(app.world().resource<ruins::Worn>().stages.empty());
    step();
    EXPECT_TRUE(pieces(1).empty());
    // No show() is needed here, since the scene still holds the structures given at the start of
    // the test.
    with_land();
    step();
    EXPECT_EQ(pieces(1).size(), 14u);
    EXPECT_EQ(discs(1), 1u);
}

TEST(RuinShapes, TheCircleIsAFlatDiscFacingPlusZ) {
    const auto m = render::Mesh::circle(2.0f);
    ASSERT_TRUE(m.valid());
    const auto b = m.bounds();
    ASSERT_TRUE(b);
    EXPECT_NEAR(b->max.x, 2.0f, 1e-5);
    EXPECT_NEAR(b->min.y, -2.0f, 1e-3);
    EXPECT_EQ(b->min.z, 0.0f);
    EXPECT_EQ(b->max.z, 0.0f);
    for (const auto& n : m.normals) EXPECT_EQ(n, (engine::Vec3{0, 0, 1}));
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const auto a = m.positions[m.indices[i]], c = m.positions[m.indices[i + 1]], d = m.positions[m.indices[i + 2]];
        // The test is strict, so it also rules out triangles without area, whose cross product
        // would be 0.
        EXPECT_GT(engine::cross(c - a, d - a).z, 0.0f);  // counter-clockwise from the front
    }
}

}  // namespace
