// The wonder grounds, shop yards and gate approach of a base, the order of
// the pieces, and the default map's whole list seen from every seat.
#include "client/battle/basekit/pieces.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "base_fixture.h"
#include "battle_helpers.h"
#include "client/battle/basekit/courtyard.h"
#include "client/battle/mine/mine.h"
#include "default_content.h"

namespace {

namespace basekit = client::battle::basekit;
using basekit::Piece;
using basekit_test::names;
using basekit_test::plain_base;
using basekit_test::plain_frame;

// Appends only what grounds makes to an empty list, so indexes into the result count from the
// first wonder step. The default k of 2 is the team the banner check below expects, and the side
// distances of the stake rows rest on the 3.5 passed here.
std::vector<Piece> grounds_of(const sim::map::Base& base, std::size_t k = 2) {
    std::vector<Piece> out;
    basekit::grounds(plain_frame(), base, k, 3.5f, out);
    return out;
}

std::vector<std::string> repeated(std::initializer_list<std::string> what, int times) {
    std::vector<std::string> out;
    for (int i = 0; i < times; ++i) out.insert(out.end(), what.begin(), what.end());
    return out;
}

void add(std::vector<std::string>& to, const std::vector<std::string>& more) { to.insert(to.end(), more.begin(), more.end()); }

// The twelve names of the first shop's yard in placing order. Lists are compared whole, so
// swapping two names here fails the test just as a missing one does. The lantern and banner that
// close a yard are added by the test itself.
const std::vector<std::string> first_yard{"Tent1",      "Prop_Chest1", "Prop_Chest2",      "Prop_Barrel",
                                          "Prop_Cargo1", "Prop_Cargo2", "Prop_Sword",       "Prop_shield",
                                          "Lumber",      "pxl_barrel_drink", "pxl_jug",     "pxl_basket"};
const std::vector<std::string> later_yard{"Lumber",     "Lumber",      "Wagon_pickaxe", "Prop_Chest3", "Barricade1",
                                          "Prop_Barrel", "pxl_potatoes", "pxl_barrel",  "pxl_basket"};

// The names of sections 1 to 5 of a base without pads.
std::vector<std::string> wonder_names() {
    // The first 8 steps come before the 25 of the arcs, so the first arc step is piece 8 and the
    // first brazier piece 33. With 12 brazier pieces, 2 banners and 4 lanterns the section ends at
    // 51, and tests below index by these counts.
    std::vector<std::string> n = repeated({"Stair_el2"}, 8 + 25);
    add(n, repeated({"Jar1A", "Stair_el2", "Stair_el2"}, 4));
    add(n, repeated({"Banner"}, 2));
    add(n, repeated({"Lantern1"}, 4));
    return n;
}

std::vector<std::string> approach_names() {
    std::vector<std::string> n;
    // Each side gives one brazier and 13 stakes, 14 pieces in all. The approach is therefore the
    // last 28 pieces of a base, with its braziers at size - 28 and size - 14.
    for (int side = 0; side < 2; ++side) {
        n.push_back("Jar2B");
        add(n, repeated({"Barricade1_stake"}, 13));
    }
    return n;
}

// Compares names only, in full order. No shop gives 51 + 28 = 79 pieces, one shop adds 14 for 93,
// and three shops add another 2 * 25 for 143.
TEST(BasekitGrounds, PiecesInSectionOrderForNoneOneAndThreeShops) {
    std::vector<std::string> mine_names;
    for (const Piece& p : client::battle::mine::dressing({})) mine_names.push_back(p.model);
    // The count matters beyond this test: the mine gate test steps back exactly 13 pieces from a
    // gate to find its dressing.
    ASSERT_EQ(mine_names.size(), 13u);
    struct Case {
        std::size_t shops;
        std::vector<std::string> yards;
    };
    std::vector<std::string> one = first_yard, three = first_yard;
    one.insert(one.end(), {"Lantern1", "Banner"});
    three.insert(three.end(), {"Lantern1", "Banner"});
    // Shops after the first take the other yard: 9 goods, 13 dressing pieces, then the gate with
    // its lantern and banner, 25 pieces each.
    for (int j = 1; j < 3; ++j) {
        add(three, later_yard);
        add(three, mine_names);
        three.insert(three.end(), {"Wagon_gate1", "Lantern1", "Banner"});
    }
    const Case cases[] = {{0, {}}, {1, one}, {3, three}};
    for (const Case& c : cases) {
        sim::map::Base base = plain_base();
        for (std::size_t j = 0; j < c.shops; ++j)
            base.shops.push_back({{40.0f + 15.0f * static_cast<float>(j), 55}, 3});
        std::vector<std::string> want = wonder_names();
        add(want, c.yards);
        add(want, approach_names());
        EXPECT_EQ(names(grounds_of(base)), want) << c.shops << " shops";
    }
}

TEST(BasekitGrounds, MineGatesCarryTheirDressingBeforeThem) {
    sim::map::Base base = plain_base();
    base.shops = {{{40, 55}, 3}, {{80, 55}, 3}};
    const auto out = grounds_of(base);
    // Only the second shop has a mine gate, so the first match is the one at (80, 55). It lies at
    // index 51 + 14 + 9 + 13 = 87, which leaves room for the step back below.
    const auto gate = std::find_if(out.begin(), out.end(), [](const Piece& p) { return p.model == "Wagon_gate1"; });
    ASSERT_NE(gate, out.end());
    const auto want = plain_frame().piece("Wagon_gate1", {80, 55}, base.wonder, 1.25f);
    EXPECT_EQ(*gate, want);
    // The dressing is built from the gate's own transform, so equality shows that it follows the
    // gate's place, turn and scale as well as standing directly before it in the list.
    const auto dressing = client::battle::mine::dressing(want.transform);
    EXPECT_TRUE(std::equal(dressing.begin(), dressing.end(), gate - 13));
    // The yards' banners and the wonder's wear the base's index.
    for (const Piece& p : out) {
        if (p.model == "Banner") { EXPECT_EQ(p.team, std::optional<std::size_t>{2}); }
        else { EXPECT_FALSE(p.team) << p.model; }
    }
}

// With the gate on the wonder there is no direction from one to the other. The list must keep its
// full length and order, and each piece needs a defined place and turn instead of a NaN.
TEST(BasekitGrounds, GateOnTheWonderCollapsesOntoIt) {
    sim::map::Base base = plain_base();
    base.gate = base.wonder;
    const auto out = grounds_of(base);
    ASSERT_EQ(names(out), [] {
        auto n = wonder_names();
        add(n, approach_names());
        return n;
    }());
    const auto& view = plain_frame().rotation;
    // The arcs centre on bearing 0: the first step of the first arc lies at
    // -1.35 radians, turned a quarter further.
    const float theta = -1.35f;
    // At -1.35 radians the cosine is about 0.219 and the sine about -0.976, so the step lies some
    // 2.5 m along x and -11.1 m along y from the wonder.
    const sim::Vec2 a = base.wonder + 11.4f * sim::Vec2{std::cos(theta), std::sin(theta)};
    EXPECT_EQ(out[8], [&] {
        auto p = plain_frame().piece("Stair_el2", a,
                                     a + sim::Vec2{std::cos(theta + 3.14159265f / 2), std::sin(theta + 3.14159265f / 2)}, 1);
        // The frame places pieces at height 0, so the sunk height is set by hand before the whole
        // piece is compared.
        p.transform.translation.y = -0.12f;
        return p;
    }());
    // Braziers, their steps, the banners and the lanterns stand on the
    // wonder, unturned.
    const engine::Vec3 w = view.to_world(base.wonder);
    // Runs from 33 to 50, past the steps and arcs and up to the approach. Heights are not compared
    // here, only the turn and the ground position.
    for (std::size_t i = 33; i < 33 + 12 + 2 + 4; ++i) {
        EXPECT_EQ(out[i].transform.rotation, engine::Quat::identity()) << i << " " << out[i].model;
        EXPECT_EQ(out[i].transform.translation.x, w.x) << i;
        EXPECT_EQ(out[i].transform.translation.z, w.z) << i;
    }
    // The forecourt braziers stand on its centre.
    for (std::size_t i : {out.size() - 28, out.size() - 14}) {
        EXPECT_EQ(out[i].model, "Jar2B");
        EXPECT_EQ(out[i].transform.rotation, engine::Quat::identity());
        EXPECT_EQ(out[i].transform.translation, view.to_world(base.forecourt_centre));
    }
}

TEST(BasekitGrounds, APadAtExactlySevenPointTwoMetresBlocksAnArcStep) {
    const sim::map::Base plain = plain_base();
    const sim::Vec2 u{0, 1};
    // Wonder to gate is +y, so phi is a quarter turn and theta about 0.22. The step's position is
    // compared exactly below, so reordering this arithmetic can change its last bits and lose the
    // match.
    const float phi = std::atan2(u.y, u.x), theta = 2 * (0 * 1.35f) + (phi - 1.35f);
    const sim::Vec2 a = plain.wonder + 11.4f * sim::Vec2{std::cos(theta), std::sin(theta)};
    const engine::Vec3 at = plain_frame().rotation.to_world(a);
    auto has_step = [&](const std::vector<Piece>& out) {
        return std::any_of(out.begin(), out.end(), [&](const Piece& p) {
            return p.model == "Stair_el2" && p.transform.translation == engine::Vec3{at.x, -0.12f, at.z};
        });
    };
    // Shows that the step is found when no pad is near. Without this a wrong position would let
    // the blocked cases pass for the wrong reason.
    ASSERT_TRUE(has_step(grounds_of(plain)));
    struct Case {
        float r;
        // The limit itself blocks: a step stays only when its pad is farther than 7.2 m, as 7.2001
        // m is.
        bool kept;
    } cases[] = {{7.2f, false}, {7.2001f, true}, {7.0f, false}};
    for (const Case& c : cases) {
        sim::map::Base base = plain;
        const sim::Vec2 pad = basekit_test::at_distance(a, c.r);
        // A case on the limit means something only if the measured distance is exactly c.r after
        // rounding, so that is checked before the pad is used.
        ASSERT_EQ(sim::map::geometry::length(pad - a), c.r);
        base.spawn_pads = {pad};
        EXPECT_EQ(has_step(grounds_of(base)), c.kept) << c.r;
        EXPECT_EQ(basekit::clear_of_pads(base, a, 7.2f), c.kept) << c.r;
    }
}

TEST(BasekitGrounds, StakeRowsRunAcrossTheGateRoadOutsideTheBastions) {
    const sim::map::Base base = plain_base();
    const auto out = grounds_of(base);
    const auto& view = plain_frame().rotation;
    std::size_t stakes = 0;
    for (const Piece& p : out) {
        if (p.model != "Barricade1_stake") continue;
        ++stakes;
        EXPECT_FALSE(p.team || p.effect || p.light || p.tint);
        // The gate road runs along +y from the gate at y = 70: the rows
        // stand 3.2 m and 5.2 m beyond it, 3.5 m and more to either side.
        const sim::Vec2 m = view.to_sim(p.transform.translation);
        // The bounds leave room for the rows' scatter: a side offset of up to 0.3 m puts stakes
        // between about 72.9 and 75.5.
        EXPECT_GT(m.y, 72.5f);
        EXPECT_LT(m.y, 76.0f);
        EXPECT_GT(std::fabs(m.x - 60), 1.5f);
    }
    EXPECT_EQ(stakes, 26u);
}

// The default map's pieces seen from every seat stand at the same match
// points: every choice is made in match coordinates.
TEST(BasekitPieces, EverySeatSeesTheSamePiecesAtTheSameMatchPoints) {
    // Each seat's list is turned back to match points and compared piece by piece with the
    // unturned one. A choice made from view coordinates would show up as another model, count or
    // place.
    const auto& data = sim_test::default_data();
    const sim::Vec2 centre{data.map.size_m * 0.5f, data.map.size_m * 0.5f};
    const client::view::ViewRotation own{centre, 0};
    const auto base = basekit::pieces(data, own);
    ASSERT_GT(base.size(), 1000u);
    for (std::uint32_t turns = 1; turns < 4; ++turns) {
        const client::view::ViewRotation view{centre, turns};
        const auto seen = basekit::pieces(data, view);
        ASSERT_EQ(seen.size(), base.size()) << turns;
        for (std::size_t i = 0; i < seen.size(); ++i) {
            ASSERT_EQ(seen[i].model, base[i].model) << turns << " " << i;
            const sim::Vec2 a = view.to_sim(seen[i].transform.translation), b = own.to_sim(base[i].transform.translation);
            // Turning there and back rounds, so ground positions get 2 mm of slack. Height and
            // scale take no part in the turn and must be equal exactly.
            ASSERT_NEAR(a.x, b.x, 2e-3f) << turns << " " << i << " " << seen[i].model;
            ASSERT_NEAR(a.y, b.y, 2e-3f) << turns << " " << i;
            ASSERT_EQ(seen[i].transform.translation.y, base[i].transform.translation.y) << i;
            ASSERT_EQ(seen[i].transform.scale, base[i].transform.scale) << i;
            ASSERT_EQ(seen[i].team, base[i].team) << i;
        }
    }
}

TEST(BasekitPieces, EveryBaseIsDressedWithItsOwnTeam) {
    const auto& data = sim_test::default_data();
    const auto out = basekit::pieces(data, {{data.map.size_m * 0.5f, data.map.size_m * 0.5f}, 0});
    std::array<std::size_t, 4> banners{};
    for (const Piece& p : out)
        if (p.team) {
            // Must stay an ASSERT: it leaves the test before an index past the array is used on
            // the next line.
            ASSERT_LT(*p.team, 4u);
            ++banners[*p.team];
        }
    for (std::size_t k = 0; k < 4; ++k) EXPECT_EQ(banners[k], banners[0]) << k;
    // Two banners at the wonder and one in each shop's yard, so a base with a single shop already
    // has three.
    EXPECT_GE(banners[0], 3u);
    // The bases are the built map's.
    const auto& map = battle_test::game().world->map();
    // Ties the two entry points together: the list made from the data alone must equal the one
    // made from the bases of the loaded world, given the same gate half width, centre and turn.
    EXPECT_EQ(basekit::pieces_of(map.bases, data.map.layout.gate_bastion_m + 0.5f * data.map.gate_passage_m,
                                 basekit::Frame{{map.centre, 0}}),
              out);
    // No base without players to lay out.
    auto none = data;
    none.rules.match.players = 3;
    EXPECT_TRUE(basekit::pieces(none, {}).empty());
    EXPECT_TRUE(basekit::pieces_of({}, 3, plain_frame()).empty());
}

// The default map's list as text: model, view position and scale to the
// millimetre, team. Guards against unintended changes only.
std::string snapshot_text(const std::vector<Piece>& pieces) {
    std::ostringstream s;
    // Rounds to the nearest thousandth, so 1.25 is written as 1250 and -0.12 as -120. Differences
    // well below a millimetre mostly leave the text unchanged.
    auto mm = [](float v) { return static_cast<long>(std::lround(v * 1000)); };
    for (const Piece& p : pieces) {
        const auto& t = p.transform;
        // Of the scale only x is written, and of the rotation only y and w, in thousandths. A
        // piece without a team gets -1, which no index can equal. Effect, light and tint are not
        // part of the text.
        s << p.model << ' ' << mm(t.translation.x) << ' ' << mm(t.translation.y) << ' ' << mm(t.translation.z) << ' '
          << mm(t.scale.x) << ' ' << mm(t.rotation.y) << ' ' << mm(t.rotation.w) << ' '
          << (p.team ? static_cast<long>(*p.team) : -1L) << '\n';
    }
    return s.str();
}

TEST(BasekitPieces, DefaultMapSnapshot) {
    const auto& data = sim_test::default_data();
    const auto text = snapshot_text(basekit::pieces(data, {{data.map.size_m * 0.5f, data.map.size_m * 0.5f}, 0}));
    const std::string path = std::string(VARNHOLT_FIXTURES) + "/basekit/default_pieces.txt";
    // Setting the variable to any value rewrites the snapshot. The temporary stream closes at the
    // end of this statement, so the read below sees the new text.
    if (std::getenv("VARNHOLT_WRITE_SNAPSHOTS")) std::ofstream(path) << text;
    std::ifstream in(path);
    ASSERT_TRUE(in) << "no snapshot at " << path << "; run once with VARNHOLT_WRITE_SNAPSHOTS=1";
    std::stringstream want;
    want << in.rdbuf();
    // Line by line, so that a change names its first piece.
    std::istringstream a(text), b(want.str());
    std::string la, lb;
    // The snapshot drives the loop, so a list that is too short fails inside it and one that is
    // too long is caught after it.
    for (std::size_t line = 1; std::getline(b, lb); ++line) {
        ASSERT_TRUE(std::getline(a, la)) << "the list ends before line " << line;
        ASSERT_EQ(la, lb) << "line " << line;
    }
    EXPECT_FALSE(std::getline(a, la)) << "the list is longer than the snapshot";
}

}  // namespace
