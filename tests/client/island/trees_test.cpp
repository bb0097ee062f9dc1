// Trees on the island's discs: which discs get them, how many, where they
// stand, how they lean and the undergrowth beside them.
#include "client/island/trees/trees.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "battle_helpers.h"
#include "client/island/props/models.h"

namespace {

namespace trees = client::island::trees;
namespace ground = client::island::ground;
using battle_test::game;
using engine::Vec3;

constexpr float pi = std::numbers::pi_v<float>;

// A disc without spokes or pads, so nothing blocks a tree and the outcome depends on the kind and
// the seed alone.
ground::Disc plain_disc(ground::DiscKind kind) {
    ground::Disc d;
    d.kind = std::move(kind);
    d.centre = {0, 3, 1400};
    d.radius = 8;
    d.seed = 1234;
    return d;
}

// The shorter way round between two angles, whatever number of turns they carry. For 0.1 and 2π -
// 0.1 the difference is about 6.08, and the other way round gives 0.2.
float apart(float a, float b) {
    const float d = std::fmod(std::fabs(a - b), 2 * pi);
    return std::min(d, 2 * pi - d);
}

TEST(IslandTrees, WhichDiscsGetTreesAndHowMany) {
    struct Case {
        ground::DiscKind kind;
        std::size_t most;
        std::vector<std::string> names;
    };
    // Orcs and pirates have no trees. "Elves" next to "elves" shows that faction names are matched
    // with their case.
    const std::vector<Case> cases{
        {ground::DiscKind::island("orcs"), 0, {}},
        {ground::DiscKind::island("pirates"), 0, {}},
        {ground::DiscKind::island("Elves"), 0, {}},
        {ground::DiscKind::island("elves"), 2, {"Tree_08", "Tree_02"}},
        {ground::DiscKind::island("undead"), 1, {"Tree_Dead2"}},
        {ground::DiscKind::island("dwarves"), 2, {"Tree_05", "Tree_03"}},
        {ground::DiscKind::island("western_kingdoms"), 2, {"Tree_09", "Tree_01"}},
        {ground::DiscKind::hub(), 2, {"Tree_09", "Tree_09"}},
        {ground::DiscKind::shop(), 1, {"Tree_09"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind.faction.empty() ? "hub or shop" : c.kind.faction);
        const auto d = plain_disc(c.kind);
        const auto picked = trees::angles(d);
        // Equality is fair here because the disc is clear; on a crowded one the same kind may get
        // fewer.
        EXPECT_EQ(picked.size(), c.most);
        const auto placed = trees::plan({d});
        // The scale range and the undergrowth are read from the table, while the tree names are
        // spelt out in the cases above.
        const auto* row = client::island::props::tree_row(
            c.kind.of == ground::DiscKind::Of::hub    ? client::island::props::TreeDisc::hub
            : c.kind.of == ground::DiscKind::Of::shop ? client::island::props::TreeDisc::shop
                                                      : client::island::props::TreeDisc::island,
            c.kind.faction);
        // A kind without a row must yield no plants either, and the loop below reads through the
        // pointer.
        if (!row) {
            EXPECT_TRUE(placed.empty());
            continue;
        }
        // Each tree, then up to five plants of the row.
        std::vector<std::string> names;
        for (const auto& p : placed) {
            if (p.name.starts_with("Tree_")) {
                names.push_back(p.name);
                EXPECT_GE(p.transform.scale.x, row->from);
                EXPECT_LE(p.transform.scale.x, row->to);
            } else {
                EXPECT_NE(std::find(row->undergrowth.begin(), row->undergrowth.end(), p.name), row->undergrowth.end());
                EXPECT_GE(p.transform.scale.x, 0.55f);
                EXPECT_LE(p.transform.scale.x, 0.9f);
            }
        }
        // Compared as a list, so the order in which the trees are planned counts as well.
        EXPECT_EQ(names, c.names);
        EXPECT_LE(placed.size(), names.size() * 6);
    }
}

TEST(IslandTrees, OnTheDefaultIslandTreesStandApartOffThePathsAndLeanOutward) {
    const auto discs = ground::discs(game());
    std::size_t total = 0;
    for (const auto& d : discs) {
        const auto picked = trees::angles(d);
        // An upper bound, because spokes and pads on a real disc can leave less room than the kind
        // allows.
        if (d.kind.of == ground::DiscKind::Of::shop || d.kind.faction == "undead") EXPECT_LE(picked.size(), 1u);
        for (std::size_t a = 0; a < picked.size(); ++a) {
            // 1.1 rad is about 63° between any two trees of a disc.
            for (std::size_t b = a + 1; b < picked.size(); ++b) EXPECT_GT(apart(picked[a], picked[b]), 1.1f);
            // A spoke is a unit vector in x and z, so this is the cosine of the angle between tree
            // and path. Staying under 0.82 means at least about 35° of distance.
            for (const auto& k : d.spokes) EXPECT_LT(std::cos(picked[a]) * k[0] + std::sin(picked[a]) * k[1], 0.82f);
        }
        total += picked.size();
    }
    // Had no disc received a tree, the loops would have passed without checking anything.
    EXPECT_GT(total, 0u);
    for (const auto& p : trees::plan(discs)) {
        const ground::Disc* d = ground::holder(discs, p.transform.translation.x, p.transform.translation.z);
        ASSERT_TRUE(d) << p.name;
        for (const auto& pad : d->pads)
            EXPECT_GT(std::hypot(pad[0] - p.transform.translation.x, pad[1] - p.transform.translation.z), 1.7f) << p.name;
        // Roots go 5 cm into the ground and undergrowth 3 cm, so that neither seems to hover on
        // uneven ground.
        const float sink = p.name.starts_with("Tree_") ? 0.05f : 0.03f;
        const auto h = ground::height(discs, p.transform.translation.x, p.transform.translation.z);
        // Where the ground gives no height, the level of the disc's centre stands in.
        EXPECT_NEAR(p.transform.translation.y, h.value_or(d->centre[1]) - sink, 1e-4f) << p.name;
        if (!p.name.starts_with("Tree_")) continue;
        // The top tips away from the disc centre by 0.096 to 0.192 rad.
        const Vec3 up = p.transform.rotation.rotate({0, 1, 0});
        const Vec3 out{p.transform.translation.x - d->centre[0], 0, p.transform.translation.z - d->centre[2]};
        const float len = std::hypot(out.x, out.z);
        // Rounding in the rotation can push up.y just past 1, and acos would then return NaN.
        const float lean = std::acos(std::clamp(up.y, -1.0f, 1.0f));
        EXPECT_GE(lean, 0.096f - 1e-4f);
        EXPECT_LE(lean, 0.192f + 1e-4f);
        // The horizontal part of a unit vector tilted by lean is sin(lean) long. Having over 99%
        // of it point outward keeps the direction within about 8° of the line from the centre.
        EXPECT_GT((up.x * out.x + up.z * out.z) / len, 0.99f * std::sin(lean)) << "outward";
    }
}

TEST(IslandTrees, PathsAndPadsEverywhereLeaveNoRoomAndWithoutSpokesTheMinusZSideWins) {
    auto paths = plain_disc(ground::DiscKind::hub());
    // Eight spokes 45° apart. The best gap is 22.5° from a spoke, and its cosine of 0.92 is still
    // above the limit of 0.82.
    for (int k = 0; k < 8; ++k) paths.spokes.push_back({std::cos(k * pi / 4), std::sin(k * pi / 4)});
    EXPECT_TRUE(trees::angles(paths).empty());
    // Undergrowth comes with a tree, so a disc without trees stays bare.
    EXPECT_TRUE(trees::plan({paths}).empty());

    auto pads = plain_disc(ground::DiscKind::island("elves"));
    for (int a = 0; a < 36; ++a) {
        const float th = static_cast<float>(a) * 10 * pi / 180;
        // Pads every 10° at 86% of the distance to the rim. For a reach of 8 m they stand about
        // 1.2 m apart, closer than the 1.7 m that a tree keeps from a pad.
        const float w = 0.86f * pads.reach(th);
        pads.pads.push_back({pads.centre[0] + w * std::cos(th), pads.centre[2] + w * std::sin(th)});
    }
    EXPECT_TRUE(trees::angles(pads).empty());

    // Several seeds, so that the preferred side is shown to be a rule and not the luck of one
    // draw.
    for (const std::uint32_t seed : {1u, 77u, 708u, 4242u}) {
        auto open = plain_disc(ground::DiscKind::island("dwarves"));
        open.seed = seed;
        const auto picked = trees::angles(open);
        ASSERT_EQ(picked.size(), 2u) << seed;
        // The sine of the angle is the z part of the direction, so a negative one lies on the -z
        // side.
        for (const float th : picked) EXPECT_LT(std::sin(th), 0.0f) << seed;
    }
    // A first spoke toward −z turns the preference away from it.
    auto spoke = plain_disc(ground::DiscKind::hub());
    spoke.spokes.push_back({0, -1});
    const auto off_path = trees::angles(spoke);
    EXPECT_FALSE(off_path.empty());
    // The product with the spoke (0, -1) is -sin(th); keeping that under 0.82 is the same as
    // keeping the sine above -0.82.
    for (const float th : off_path) EXPECT_GT(std::sin(th), -0.82f);
}

}  // namespace
