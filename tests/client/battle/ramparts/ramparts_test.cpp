// Town walls: how a wall line is cut into pieces round its gate, how a
// piece is placed, and how each seat's wall follows its gate grade.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "battle_helpers.h"
#include "client/art/art.h"
#include "client/battle/basekit/frame.h"
#include "client/battle/fade/marks.h"
#include "client/battle/land/land.h"
#include "client/battle/ramparts/ramparts.h"
#include "client/battle/scene/scene.h"
#include "client/battle/scenery/scenery.h"
#include "client/kit/components.h"
#include "engine/state.h"
#include "render/gltf/gltf.h"

namespace {

namespace ramparts = client::battle::ramparts;
namespace basekit = client::battle::basekit;
using client::battle::scene::Scene;
using client::states::AppState;
using namespace battle_test;

// The unturned view for the tests that need no app. The fixture tests further down take the app's
// own ViewRotation instead, since that is the one their walls are placed with.
const client::view::ViewRotation rotation{{110, 110}, 0};

// The view direction a piece's local +x points along.
std::pair<float, float> heading(const basekit::Piece& p) {
    // Turns the local +x axis by the piece's rotation and keeps its ground part, x and z.
    const auto x = p.transform.rotation.rotate({1, 0, 0});
    return {x.x, x.z};
}

TEST(BaseKitFrame, APieceFacesItsSecondPointAndStonePiecesAreTinted) {
    const basekit::Frame frame{rotation};
    // Match +y is view -z.
    const auto p = frame.piece("Wall_wood_el2", {100, 100}, {100, 104}, 1.3f);
    // The piece stands at the first point and only looks towards the second, so the 4 m between
    // them affect neither its place nor its size.
    EXPECT_EQ(p.model, "Wall_wood_el2");
    EXPECT_EQ(p.transform.translation, rotation.to_world({100, 100}));
    EXPECT_EQ(p.transform.scale, (engine::Vec3{1.3f, 1.3f, 1.3f}));
    auto [hx, hz] = heading(p);
    EXPECT_NEAR(hx, 0, 1e-6);
    EXPECT_NEAR(hz, -1, 1e-6);
    EXPECT_FALSE(p.tint);
    EXPECT_EQ(frame.piece("Column_3", {1, 1}, {1, 1}, 1).transform.rotation, engine::Quat{});  // coincident points

    // The start of the name decides, with its case: Stone_wall1 is tinted, stone_wall1 is not, and
    // Wall_Stone_el2 is not because Stone comes later in it. An empty name is left untinted.
    const std::pair<const char*, bool> names[] = {
        {"Stone_wall1", true}, {"Stone_wall1_pillar", true}, {"Stair_el2", true}, {"Column_1", true},
        {"Block_a", true},     {"Floor_tile", true},         {"Brickwall_debris1", true},
        {"Wall_Stone_el2", false}, {"town_wall", false},     {"stone_wall1", false}, {"", false}};
    for (auto [name, tinted] : names) {
        const auto piece = frame.piece(name, {0, 0}, {1, 0}, 1);
        EXPECT_EQ(piece.tint.has_value(), tinted) << name;
        if (tinted) {
            EXPECT_EQ(*piece.tint, basekit::stone_tint());
        }
    }
}

TEST(TownWalls, StretchesAreCutIntoWholePiecesWithAPostAtEveryJoint) {
    const basekit::Frame frame{rotation};
    const auto& s = ramparts::style(0);
    // A full piece covers 2.45 * 1.3 = 3.185 m. A stretch is cut into the fewest equal pieces that
    // are no longer than that: 3.685 m needs two of 1.8425 m, each drawn at an x scale of about
    // 0.752.
    struct Case {
        float length;
        std::size_t walls;
        float x_scale;
    };
    const Case cases[] = {
        {1.0f, 1, 1.0f / 2.45f},                 // one metre: one short piece and two posts
        {0.99f, 0, 0},                           // under a metre: nothing
        {3 * (2.45f * 1.3f), 3, 1.3f},           // whole multiples are drawn at full scale
        {2.45f * 1.3f + 0.5f, 2, (2.45f * 1.3f + 0.5f) / 2 / 2.45f},
    };
    for (const auto& c : cases) {
        std::vector<basekit::Piece> out;
        ramparts::fill(out, frame, s, {50, 60}, {1, 0}, 2.0f, c.length);
        if (c.walls == 0) {
            EXPECT_TRUE(out.empty()) << c.length;
            continue;
        }
        // The walls come first and the posts after them. Neighbouring pieces share a post, so n
        // walls have n + 1.
        ASSERT_EQ(out.size(), 2 * c.walls + 1) << c.length;
        const float step = c.length / static_cast<float>(c.walls);
        for (std::size_t i = 0; i < c.walls; ++i) {
            EXPECT_EQ(out[i].model, "Wall_wood_el2");
            EXPECT_NEAR(out[i].transform.scale.x, c.x_scale, 1e-5) << c.length;
            // Only the length is squeezed to fit; the height keeps its full scale, so short pieces
            // do not look lower than their neighbours.
            EXPECT_EQ(out[i].transform.scale.y, 1.3f);
            // A piece is placed by its middle, half a step past its start. The stretch itself
            // begins 2 m along the line from x 50, so its first joint is at 52.
            const auto at = rotation.to_world({50 + 2.0f + (i + 0.5f) * step, 60});
            EXPECT_NEAR(out[i].transform.translation.x, at.x, 1e-4);
            auto [hx, hz] = heading(out[i]);
            EXPECT_NEAR(hx, 1, 1e-6);
        }
        for (std::size_t j = 0; j <= c.walls; ++j) {
            const auto& post = out[c.walls + j];
            EXPECT_EQ(post.model, "Wall_wood_el1");
            EXPECT_EQ(post.transform.scale, (engine::Vec3{1.35f, 1.35f, 1.35f}));
            EXPECT_NEAR(post.transform.translation.x, rotation.to_world({52 + j * step, 60}).x, 1e-4);
        }
    }
}

TEST(TownWalls, AGateBeyondOneEndLeavesOnlyTheOtherStretch) {
    const basekit::Frame frame{rotation};
    const float passage = 6, bastion = 2;
    // Half of the opening at tier 0: 3 + 2 + 2.1 = 7.1 m to each side of the gate.
    const float d = passage / 2 + bastion + 2.1f;
    // The gate lies off the line and past its end. It is brought onto the line and held at b, x
    // 80, so the pieces may run from 40 to 72.9 and nothing follows the gap.
    const ramparts::Line beyond_b{{40, 100}, {80, 100}, {95, 102}};
    const auto pieces = ramparts::wall(frame, beyond_b, 0, passage, bastion);
    ASSERT_FALSE(pieces.empty());
    for (const auto& p : pieces) {
        const float x = rotation.to_sim(p.transform.translation).x;
        EXPECT_GE(x, 40 - 1e-3f);
        EXPECT_LE(x, 80 - d + 1e-3f);  // the gate clamped to b: the gap ends the line
    }
    const ramparts::Line before_a{{40, 100}, {80, 100}, {30, 100}};
    // Here the gate is held at a, x 40, so the first piece can start no earlier than 47.1.
    for (const auto& p : ramparts::wall(frame, before_a, 0, passage, bastion))
        EXPECT_GE(rotation.to_sim(p.transform.translation).x, 40 + d - 1e-3f);
    // A line shorter than its gap has no pieces at all.
    EXPECT_TRUE(ramparts::wall(frame, {{40, 100}, {45, 100}, {42, 100}}, 0, passage, bastion).empty());
}

TEST(TownWalls, EveryTierFromThreeUpIsTheTownWall) {
    // The largest 64-bit value is included because any tier above 3 has to be held at 3 rather
    // than used to look up a style of its own.
    for (std::uint64_t tier : {3ull, 4ull, 200ull, ~0ull}) {
        EXPECT_EQ(ramparts::style(tier).wall, "town_wall") << tier;
        EXPECT_EQ(ramparts::style(tier).post_model, "town_tower");
        // The town wall has its own gap: 5.98 m each side with this gate, against 7.1 m for tier 2
        // below.
        EXPECT_FLOAT_EQ(ramparts::half_gap(tier, 6, 2), 3 + 2.98f);
    }
    EXPECT_FLOAT_EQ(ramparts::half_gap(2, 6, 2), 3 + 2 + 2.1f);
    EXPECT_EQ(ramparts::style(1).wall, "Wall_Stone_el2");
    EXPECT_EQ(ramparts::style(2).post_model, "Stone_wall1_pillar");

    const auto& g = game();
    const auto seats = g.world->map().bases.size();
    ASSERT_GT(seats, 0u);
    // Seats count from 0, so the number of bases is the first seat without one. It gives no pieces
    // instead of reading past the list.
    EXPECT_TRUE(ramparts::pieces(g, rotation, static_cast<std::uint8_t>(seats), 0).empty());  // no base
    std::size_t total = 0;
    for (std::size_t s = 0; s < seats; ++s) total += ramparts::pieces(g, rotation, static_cast<std::uint8_t>(s), 5).size();
    const auto all = ramparts::every(g, rotation, 5);
    EXPECT_EQ(all.size(), total);
    // Grades 5 and 3 must give the same pieces in the same order, since both stand for the town
    // wall.
    EXPECT_EQ(all, ramparts::every(g, rotation, 3));
    // At tier 2 walls and posts alike have stone names, so every piece is tinted; the wooden
    // pieces of tier 0 have none.
    for (const auto& p : ramparts::every(g, rotation, 2)) EXPECT_TRUE(p.tint) << p.model;
    for (const auto& p : ramparts::every(g, rotation, 0)) EXPECT_FALSE(p.tint) << p.model;
}

// Runs the battle app in the InGame state with a picture the test writes itself. No land is there
// at first, so a test chooses when walls can rise by calling with_land.
class Walls : public ::testing::Test {
protected:
    void SetUp() override {
        battle_app(app, 0);
        engine::init_asset<render::gltf::Gltf>(app);
        app.update();
        enter(app, AppState::InGame);
    }
    void with_land() {
        app.insert_resource(client::battle::scenery::KitLand{});
        app.insert_resource(client::battle::land::Land::flat(-150, -150, 601, 0.25f));
    }
    // Replaces all structures of the picture with this one gate, so a second call never adds a
    // gate. The id stays 20, which makes a call with a new grade look like the same gate upgraded.
    void gate(std::uint8_t seat, std::uint8_t grade) {
        protocol::frame::StructureView s;
        s.kind = sim::state::StructureKind::Gate;
        s.owner = seat;
        s.grade = grade;
        s.hp = s.max_hp = 1000;
        app.world().resource_mut<Scene>()->structures = protocol::frame::StructureMap::from_entries(
            {{sim::ids::StructureId{20}, s}});
    }
    // Adds a loaded model to the art library under a prop name.
    void prop(const char* name) {
        // The library is created on first use and then kept, so a second prop joins the first
        // instead of wiping it.
        if (!app.world().has<client::art::Art>()) app.insert_resource(client::art::Art{});
        render::gltf::Gltf g;
        g.scenes.push_back({name, {}});
        const auto handle = app.world().resource_mut<client::art::GltfStore>()->add(std::move(g));
        app.world().resource_mut<client::art::Art>()->props[name] = client::art::Prop{handle, {1, 1, 1}};
    }
    // A tally of one seat's pieces. The lowest height stays at 1e9 when the seat has none, so it
    // means something only with a total above 0.
    struct Shown {
        std::vector<std::string> kit;
        std::size_t scenes = 0;
        std::size_t tinted = 0;
        std::size_t total = 0;
        float lowest = 1e9f;
    };
    Shown shown(std::uint8_t seat) {
        Shown out;
        for (auto [e, r, tf] : app.world().query<engine::Entity, const ramparts::Rampart, const engine::Transform>()) {
            if (r.seat != seat) continue;
            ++out.total;
            // Checked on every piece counted, so each call to shown also proves that the pieces
            // can fade and will go when the state is left.
            EXPECT_TRUE(app.world().contains<client::battle::fade::Fades>(e));
            EXPECT_TRUE(app.world().contains<engine::DespawnOnExit<AppState>>(e));
            if (auto* p = app.world().get<client::kit::KitProp>(e)) out.kit.push_back(p->name);
            if (app.world().contains<render::gltf::SceneRoot>(e)) ++out.scenes;
            if (app.world().contains<client::kit::KitTint>(e)) ++out.tinted;
            out.lowest = std::fmin(out.lowest, tf.translation.y);
        }
        return out;
    }
    // An empty result means no wall has been raised for the seat, which is not the same as tier 0,
    // the wooden wall.
    std::optional<std::uint64_t> raised(std::uint8_t seat) {
        const auto& t = app.world().resource<ramparts::Raised>().tiers;
        auto it = t.find(seat);
        if (it == t.end()) return std::nullopt;
        return it->second;
    }
    engine::App app;
};

TEST_F(Walls, AWallFollowsItsGateGradeAndTheTownWallWaitsForBothModels) {
    const auto& rot = app.world().resource<client::view::ViewRotation>();
    gate(0, 0);
    app.update();
    EXPECT_EQ(shown(0).total, 0u);  // no land yet
    EXPECT_FALSE(raised(0));

    with_land();
    app.update();
    const auto wood = ramparts::pieces(game(), rot, 0, 0);
    ASSERT_FALSE(wood.empty());
    auto s = shown(0);
    EXPECT_EQ(s.total, wood.size());
    EXPECT_EQ(s.kit.size(), wood.size());
    // The pieces come with no height of their own; the land's 0.25 is added when they are raised.
    EXPECT_FLOAT_EQ(s.lowest, 0.25f);  // set on the land
    EXPECT_EQ(s.tinted, 0u);
    EXPECT_EQ(raised(0), 0u);
    EXPECT_EQ(shown(1).total, 0u);  // seat 1 has no gate in the picture
    EXPECT_FALSE(raised(1));

    gate(0, 2);
    app.update();
    s = shown(0);
    // Counting exactly the tier 2 pieces shows that the wooden ones were removed and not merely
    // joined by stone.
    EXPECT_EQ(s.total, ramparts::pieces(game(), rot, 0, 2).size());
    EXPECT_EQ(s.tinted, s.total);
    EXPECT_EQ(std::count(s.kit.begin(), s.kit.end(), "Wall_wood_el2"), 0);

    // Tier 3 (and the grades above it) wait for both town-wall models.
    gate(0, 9);
    app.update();
    // The gate is now at grade 9, but without the models the stone wall stays up whole and the
    // recorded tier remains 2, so the change is tried again on later frames.
    EXPECT_EQ(shown(0).tinted, s.total);
    EXPECT_EQ(raised(0), 2u);
    prop("town_wall");  // the town tower is missing
    app.update();
    app.update();
    EXPECT_EQ(shown(0).total, s.total);
    EXPECT_EQ(raised(0), 2u);
    prop("town_tower");
    app.update();
    s = shown(0);
    EXPECT_EQ(s.total, ramparts::pieces(game(), rot, 0, 3).size());
    EXPECT_EQ(s.scenes, s.total);
    EXPECT_TRUE(s.kit.empty());
    // Grade 9 is recorded as 3, the tier drawn, so moving between grades from 3 up would not call
    // for a new wall.
    EXPECT_EQ(raised(0), 3u);

    // The gate leaves the picture: the wall stays.
    app.world().resource_mut<Scene>()->structures = {};
    app.update();
    EXPECT_EQ(shown(0).total, s.total);

    // A new match raises afresh.
    enter(app, AppState::Results);
    EXPECT_EQ(shown(0).total, 0u);
    enter(app, AppState::InGame);
    // Leaving the battle removed the pieces, so the record of raised tiers has to go too. If it
    // stayed, a seat with the same gate grade in the next match would seem to have its wall
    // already.
    EXPECT_FALSE(raised(0));
}

TEST_F(Walls, ASeatReachingTheTownWallBeforeItsFirstWallHasNoneUntilTheModelsLoad) {
    with_land();
    gate(0, 3);
    app.update();
    EXPECT_EQ(shown(0).total, 0u);
    EXPECT_FALSE(raised(0));
    prop("town_tower");
    prop("town_wall");
    app.update();
    // The gate has not changed since; the loading of both models is enough for the next frame to
    // raise the wall.
    EXPECT_GT(shown(0).total, 0u);
}

}  // namespace
