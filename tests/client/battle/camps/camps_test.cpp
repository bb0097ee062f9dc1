// The camps: which way a camp faces (toward its den's path, the map centre
// without one, nowhere when the path never leaves the clearing centre), the
// supplies of small and large clearings, four camps per den with the camp
// counter running across the quarters, no team colours, and the default
// map's camps at the same match points from every seat.
#include "client/battle/camps/camps.h"

#include <gtest/gtest.h>

#include <cmath>

#include "battle_helpers.h"
#include "data/model/game_data.h"

namespace {

namespace camps = client::battle::camps;
using client::battle::basekit::Piece;
using client::kit::effects::KitEffect;
using client::view::ViewRotation;
using data::model::world::Den;

const ViewRotation straight{{110, 110}, 0};

data::model::GameData with_dens(std::vector<Den> dens) {
    data::model::GameData game = battle_test::game().world->data();
    game.map.layout.dens = std::move(dens);
    return game;
}

Den den(std::vector<data::model::world::Point> path, data::model::world::Point centre, float radius) {
    Den d;
    d.path = std::move(path);
    d.clearing = {centre, radius};
    return d;
}

float yaw_of(const engine::Quat& q) { return 2 * std::atan2(q.y, q.w); }

std::size_t per_camp(float radius) { return radius >= 6 ? 26 : 16; }

TEST(CampPieces, NoDensNoCamps) { EXPECT_TRUE(camps::pieces(with_dens({}), straight).empty()); }

TEST(CampPieces, ACampFacesItsDensPathOrTheMapCentre) {
    struct Case {
        Den den;
        engine::Vec3 toward;  // the view direction of the camp's local +x
    } cases[] = {
        // No path: toward the map centre (the view origin) from (150, 110).
        {den({}, {150, 110}, 7), {-1, 0, 0}},
        // A path leading off +y in match coordinates is -z in the view.
        {den({{130, 150}, {130, 180}}, {130, 130}, 7), {0, 0, -1}},
        // The path begins on the clearing centre: its next point leads.
        {den({{130, 130}, {100, 130}}, {130, 130}, 7), {-1, 0, 0}},
    };
    for (const auto& c : cases) {
        const auto pieces = camps::pieces(with_dens({c.den}), straight);
        ASSERT_EQ(pieces.size(), 4 * per_camp(7));
        const auto centre = straight.to_world({c.den.clearing.centre[0], c.den.clearing.centre[1]});
        const auto& fire = pieces[0];
        EXPECT_EQ(fire.model, "Campfire");
        EXPECT_NEAR(fire.transform.translation.x, centre.x + 0.3f * c.toward.x, 1e-4f);
        EXPECT_NEAR(fire.transform.translation.z, centre.z + 0.3f * c.toward.z, 1e-4f);
        // The tent's local +z toward the fire.
        const auto& tent = pieces[1];
        EXPECT_EQ(tent.model, "Tent1");
        const auto z = tent.transform.rotation.rotate({0, 0, 1});
        const float dx = fire.transform.translation.x - tent.transform.translation.x;
        const float dz = fire.transform.translation.z - tent.transform.translation.z;
        const float l = std::hypot(dx, dz);
        EXPECT_NEAR(z.x, dx / l, 1e-4f);
        EXPECT_NEAR(z.z, dz / l, 1e-4f);
    }
}

TEST(CampPieces, APathThatNeverLeavesTheClearingCentreFacesNowhere) {
    for (const auto& path : {std::vector<data::model::world::Point>{{130, 130}},
                             std::vector<data::model::world::Point>{{130, 130}, {130, 130}}}) {
        const auto pieces = camps::pieces(with_dens({den(path, {130, 130}, 8)}), straight);
        ASSERT_EQ(pieces.size(), 4 * per_camp(8));
        // The first quarter's camp: every piece on the centre, the fixed
        // offsets too; the tent turned a quarter, the supplies by their
        // jitter alone.
        const auto centre = straight.to_world({130, 130});
        for (std::size_t i = 0; i < per_camp(8); ++i) {
            EXPECT_EQ(pieces[i].transform.translation, (engine::Vec3{centre.x, 0, centre.z})) << pieces[i].model;
        }
        EXPECT_NEAR(yaw_of(pieces[1].transform.rotation), 1.5707964f, 1e-6f);
        for (std::size_t row = 0; row < 22; ++row) {
            const float jitter = (camps::camp_hash(31 + static_cast<std::uint32_t>(row), 2) - 0.5f) * 1.2f;
            EXPECT_NEAR(yaw_of(pieces[2 + row].transform.rotation), jitter, 1e-5f) << row;
        }
    }
}

TEST(CampPieces, LargeClearingsHoldTheSecondTenSupplies) {
    struct Case {
        float radius;
        std::size_t rows;
    } cases[] = {{5.99f, 12}, {6.0f, 22}, {NAN, 12}, {0, 12}, {12, 22}};
    for (const auto& c : cases) {
        const auto pieces = camps::pieces(with_dens({den({{150, 90}}, {160, 90}, c.radius)}), straight);
        ASSERT_EQ(pieces.size(), 4 * (c.rows + 4)) << c.radius;
        EXPECT_EQ(pieces[1 + c.rows].model, c.rows == 12 ? "pxl_mushroom_1" : "pxl_jug");
        EXPECT_EQ(pieces[2 + c.rows].model, "Lantern1");
        EXPECT_EQ(pieces[3 + c.rows].model, "Floor6");
    }
}

TEST(CampPieces, FourCampsPerDenTheCounterRunningAcrossQuarters) {
    const auto game = with_dens({den({{190, 100}, {163, 100}}, {190, 100}, 8), den({{126, 28}, {126, 57}}, {126, 28}, 5)});
    const auto pieces = camps::pieces(game, straight);
    ASSERT_EQ(pieces.size(), 4 * (26 + 16));
    std::size_t at = 0;
    for (std::uint32_t quarter = 0; quarter < 4; ++quarter) {
        for (std::uint32_t d = 0; d < 2; ++d) {
            const std::uint32_t k = 2 * quarter + d;
            const Piece& fire = pieces[at];
            ASSERT_EQ(fire.model, "Campfire");
            EXPECT_NEAR(yaw_of(fire.transform.rotation), camps::camp_hash(k + 1, 1) * 6.2831855f, 1e-4f) << k;
            ASSERT_TRUE(fire.effect && fire.light);
            EXPECT_EQ(fire.effect->first, KitEffect::Campfire);
            EXPECT_EQ(fire.light->intensity, 280000.0f);
            EXPECT_EQ(fire.light->range, 10.0f);
            // The supplies' jitter counts on from 31 (k + 1).
            const Piece& chest = pieces[at + 2];
            EXPECT_EQ(chest.model, "Prop_Chest1");
            const Piece& anchor = pieces[at + (d == 0 ? 25 : 15)];
            EXPECT_EQ(anchor.model, "Floor6");
            EXPECT_EQ(anchor.transform.scale, (engine::Vec3{0.01f, 0.01f, 0.01f}));
            ASSERT_TRUE(anchor.effect);
            EXPECT_EQ(anchor.effect->first, KitEffect::Fireflies);
            EXPECT_EQ(anchor.effect->second, (engine::Vec3{0, 1.2f, 0}));
            EXPECT_FALSE(anchor.light);
            at += d == 0 ? 26 : 16;
        }
    }
    // No piece has a team colour or a tint: the banner is the camp's own.
    for (const Piece& p : pieces) EXPECT_FALSE(p.team || p.tint) << p.model;
    EXPECT_EQ(pieces[2 + 16].model, "Banner");
}

TEST(CampPieces, TheDefaultMapsCampsStandAtTheSameMatchPointsFromEverySeat) {
    const auto& game = battle_test::game().world->data();
    const auto centre = battle_test::game().world->map().centre;
    const auto first = camps::pieces(game, ViewRotation{centre, 0});
    ASSERT_FALSE(first.empty());
    for (std::uint32_t turns = 1; turns < 4; ++turns) {
        const ViewRotation view{centre, turns};
        const auto seen = camps::pieces(game, view);
        ASSERT_EQ(seen.size(), first.size());
        for (std::size_t i = 0; i < seen.size(); ++i) {
            ASSERT_EQ(seen[i].model, first[i].model);
            const auto a = ViewRotation{centre, 0}.to_sim(first[i].transform.translation);
            const auto b = view.to_sim(seen[i].transform.translation);
            EXPECT_NEAR(a.x, b.x, 1e-3f) << i << " " << turns;
            EXPECT_NEAR(a.y, b.y, 1e-3f) << i << " " << turns;
        }
    }
    // The camps are spread round their clearings, not stacked on one spot.
    EXPECT_GT(std::hypot(first[0].transform.translation.x - first[1].transform.translation.x,
                         first[0].transform.translation.z - first[1].transform.translation.z),
              3.0f);
}

}  // namespace
