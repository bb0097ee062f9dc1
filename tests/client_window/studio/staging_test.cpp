// The studio's places, its questions about the frozen scene and the scene
// patches, on the game the client ships with and on hand-made scenes.
#include "client/studio/patches.h"
#include "client/studio/places.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "client/load_game.h"
#include "sim/map/geometry.h"

namespace {

using namespace client::studio;
using client::battle::scene::SceneUnit;
using protocol::frame::StructureMap;
using protocol::frame::StructureView;
using sim::Vec2;

const client::config::Game& game() {
    static const client::config::Game loaded = [] {
        auto g = client::load_game(std::filesystem::path(VARNHOLT_SOURCE_DIR) / "data", {});
        if (!g) throw std::runtime_error("cannot load the game data: " + g.error());
        return std::move(*g);
    }();
    return loaded;
}

SceneUnit unit(std::uint32_t id, Vec2 at, std::optional<std::uint8_t> seat = 0) {
    SceneUnit u;
    u.id = sim::ids::UnitId{id};
    u.pos = at;
    u.view.pos = protocol::frame::Pos::from_vec2(at);
    u.view.owner = sim::ids::Owner{seat};
    return u;
}

StructureView structure(Vec2 at, std::uint8_t seat, sim::state::StructureKind kind = sim::state::StructureKind::Tower,
                        std::uint16_t max_hp = 1000) {
    StructureView s;
    s.kind = kind;
    s.owner = seat;
    s.pos = protocol::frame::Pos::from_vec2(at);
    s.hp = max_hp;
    s.max_hp = max_hp;
    return s;
}

Scene scene_of(std::vector<SceneUnit> units, std::vector<StructureMap::Entry> structures, double tick = 100) {
    Scene s;
    s.frame = protocol::frame::Frame{};
    s.units = std::move(units);
    s.structures = StructureMap::from_entries(std::move(structures));
    s.time = tick;
    return s;
}

sim::ids::StructureId sid(std::uint32_t v) { return sim::ids::StructureId{v}; }

bool near(Vec2 a, Vec2 b) { return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f; }

TEST(StudioPlaces, EveryFormOfAPlaceNameResolvesAsTheTableSays) {
    const auto& w = *game().world;
    const auto& map = w.map();
    ASSERT_GE(map.bases.size(), 3u);
    ASSERT_FALSE(map.camps.empty());
    const Vec2 c = map.centre;
    const auto& lane = w.data().map.layout.main_corridor;
    ASSERT_FALSE(lane.empty());
    const auto turned = [&](std::array<float, 2> p) { return sim::map::geometry::rotate_quarters({p[0], p[1]}, c, 1); };
    const Vec2 a = turned(lane.front()), b = turned(lane.back());
    const struct {
        const char* name;
        std::uint8_t seat;
        Vec2 want;
    } cases[] = {
        {"gate", 1, map.bases[1].gate},
        {"wonder", 0, map.bases[0].wonder},
        {"forecourt", 2, map.bases[2].forecourt_centre},
        {"courtyard", 0, {0.4f * map.bases[0].gate.x + 0.6f * map.bases[0].wonder.x,
                          0.4f * map.bases[0].gate.y + 0.6f * map.bases[0].wonder.y}},
        {"centre", 3, c},
        {"lane", 1, {(a.x + b.x) / 2, (a.y + b.y) / 2}},
        {"gate@2", 0, map.bases[2].gate},
        {"gate@+2", 0, map.bases[2].gate},
        {"wonder@1", 3, map.bases[1].wonder},
        {"den0", 1, sim::map::geometry::rotate_quarters(map.camps[0].centre, c, 1)},
        {"12.5, -40", 0, {12.5f, -40.0f}},
        {" 12.5 ,-40 ", 0, {12.5f, -40.0f}},
        // A bad base or camp number falls through to the numbers, then the centre.
        {"gate@9", 0, c},
        {"gate@-1", 0, c},
        {"gate@2x", 0, c},
        {"den99999", 0, c},
        {"Gate", 0, c},
        {"somewhere", 0, c},
        {"1, nan", 0, c},
        {"1,2,3", 0, c},
        // A seat without a base takes the map centre for its base's points.
        {"gate", 7, c},
        {"courtyard", 7, c},
    };
    for (const auto& k : cases) {
        const Vec2 got = place(k.name, w, k.seat);
        EXPECT_TRUE(near(got, k.want)) << k.name << ": (" << got.x << ", " << got.y << ")";
    }
}

TEST(StudioPlaces, TheBrawlIsTheThickestFightAndALaterPointWinsATie) {
    // Two pairs of fighters, each aimed at a unit of the other: two clusters
    // of two targeted points each, so the later one wins.
    auto aim = [](SceneUnit u, std::uint32_t at) {
        u.view.target = sim::state::Target::unit(sim::ids::UnitId{at});
        return u;
    };
    Scene tie = scene_of({aim(unit(1, {0, 0}), 2), aim(unit(2, {1, 0}), 1), aim(unit(3, {100, 0}), 4),
                          aim(unit(4, {101, 0}), 3)},
                         {});
    auto got = brawl(tie);
    ASSERT_TRUE(got);
    EXPECT_TRUE(near(*got, {100, 0}));

    // A third fighter in the first cluster makes it the busiest.
    tie.units.push_back(aim(unit(5, {2, 0}), 1));
    EXPECT_TRUE(near(*brawl(tie), {0, 0}));

    // Nobody has a target: no point.
    EXPECT_FALSE(brawl(scene_of({unit(1, {0, 0})}, {})));
}

TEST(StudioPlaces, MendersStandOnFourSidesOfTheFirstTower) {
    Scene s = scene_of({unit(9, {0, 0}), unit(3, {1, 1}), unit(4, {2, 2}), unit(5, {3, 3}), unit(6, {4, 4}),
                        unit(7, {5, 5}, 1)},
                       {{sid(8), structure({50, 50}, 0)}, {sid(4), structure({20, 30}, 0)}, {sid(2), structure({1, 1}, 1)}});
    std::sort(s.units.begin(), s.units.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    const auto list = menders(s, 0, 2.5f);
    ASSERT_EQ(list.size(), 4u);
    const Vec2 spots[] = {{22.5f, 30}, {20, 32.5f}, {17.5f, 30}, {20, 27.5f}};
    const std::uint32_t ids[] = {3, 4, 5, 6};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(list[k].unit.value, ids[k]);
        EXPECT_EQ(list[k].structure.value, 4u);
        EXPECT_TRUE(near(list[k].spot, spots[k])) << k;
    }
    EXPECT_TRUE(menders(s, 2, 2.5f).empty());  // no tower

    // Patched: each stands at its spot, repairing, without motion.
    Mending m{list};
    s.units[0].moving = true;
    patch_menders(s, m);
    const SceneUnit* u = s.unit(sim::ids::UnitId{3});
    EXPECT_TRUE(near(u->pos, spots[0]));
    EXPECT_FALSE(u->moving);
    EXPECT_TRUE(u->view.repairing);
    ASSERT_TRUE(u->view.order);
    EXPECT_EQ(std::get<protocol::frame::OrderView::Repair>(u->view.order->value).structure, 4u);
}

TEST(StudioPlaces, TheWoodsSpotIsTheFirstCandidateWithWoodsAllAround) {
    using sim::map::grid::Kind;
    const std::uint32_t side = 100;
    std::vector<sim::map::grid::Terrain> cells(side * side, {Kind::Open, 0});
    // Woods east of x = 60 m.
    for (std::uint32_t row = 0; row < side; ++row)
        for (std::uint32_t col = 60; col < side; ++col) cells[col + row * side] = {Kind::Woods, 0};
    auto grid = sim::map::grid::Grid::from_cells(cells, side, 1.0f);
    ASSERT_TRUE(grid);
    sim::map::MapGeometry map = game().world->map();
    map.grid = *grid;
    const sim::world::World w(game().world->data(), map);

    // 12 m east is the first point whose eight neighbours 2 m away are woods too.
    const auto spot = woods_spot(w, {50, 50});
    ASSERT_TRUE(spot);
    EXPECT_TRUE(near(*spot, {62, 50}));
    // Already in the woods: the first radius, first direction.
    EXPECT_TRUE(near(*woods_spot(w, {80, 50}), {86, 50}));
    // Too far: nothing within 59 m.
    EXPECT_FALSE(woods_spot(w, {-10, 50}));

    // A speck of woods too small to hide a unit.
    std::vector<sim::map::grid::Terrain> speck(side * side, {Kind::Open, 0});
    for (std::uint32_t row = 49; row < 52; ++row)
        for (std::uint32_t col = 59; col < 62; ++col) speck[col + row * side] = {Kind::Woods, 0};
    map.grid = *sim::map::grid::Grid::from_cells(speck, side, 1.0f);
    EXPECT_FALSE(woods_spot(sim::world::World(game().world->data(), map), {50, 50}));
}

TEST(StudioPlaces, BuyEntriesChooseTheirShop) {
    const auto bought = purchases({"armory.blades", "walls", "workshop.catapult", "armoryx.a", "armory.", ".x"});
    using sim::command::Shop;
    ASSERT_EQ(bought.size(), 6u);
    const std::pair<Shop, std::string> want[] = {{Shop::Armory, "blades"}, {Shop::Workshop, "walls"},
                                                 {Shop::Workshop, "catapult"}, {Shop::Workshop, "a"},
                                                 {Shop::Armory, ""}, {Shop::Workshop, "x"}};
    for (std::size_t i = 0; i < bought.size(); ++i) {
        EXPECT_EQ(bought[i].shop, want[i].first) << i;
        EXPECT_EQ(bought[i].line, want[i].second) << i;
    }
}

TEST(StudioPatches, ALightningVolleyJumpsFromTargetToTargetAndRepeatsWhileTheMatchPlays) {
    auto zap = zap_kind("tesla");
    ASSERT_TRUE(zap);
    // A tower at (0, 0) with four units within 30 m (one of them far: 40 m).
    Scene s = scene_of({unit(1, {10, 0}), unit(2, {5, 0}), unit(3, {0, 20}, 1), unit(4, {40, 0}), unit(5, {0, -25}, std::nullopt)},
                       {{sid(7), structure({0, 0}, 0)}, {sid(9), structure({200, 0}, 0)}}, 100);
    Zapping z{zap->kind, {}, 0};
    Scene first = s;
    patch_zaps(first, z, 0);
    ASSERT_EQ(first.projectiles.size(), 3u);
    const std::uint32_t ids[] = {2, 1, 3};
    const Vec2 from[] = {{0, 0}, {5, 0}, {10, 0}};
    for (std::size_t k = 0; k < 3; ++k) {
        const auto& [number, shot] = first.projectiles[k];
        EXPECT_EQ(number, first_shot + k);
        EXPECT_EQ(std::get<sim::state::Target::Unit>(shot.target.value).id.value, ids[k]);
        EXPECT_TRUE(near(client::battle::scene::metres(shot.pos), from[k])) << k;
        EXPECT_EQ(shot.fired, 100u);
        EXPECT_EQ(shot.lands, 100u + 2 + k);
        EXPECT_EQ(shot.kind, data::model::world::ShotKind::Lightning);
        EXPECT_EQ(shot.owner, sim::ids::Owner::of_seat(0));
    }
    EXPECT_EQ(z.next, 4u);

    // Frozen: the scene tick stands still, so the same volley stays.
    Scene again = s;
    patch_zaps(again, z, 0);
    EXPECT_EQ(again.projectiles, first.projectiles);
    EXPECT_EQ(z.volleys.size(), 1u);

    // Playing: a new volley every 12 ticks, the old one dropped once landed.
    Scene playing = s;
    playing.time = 105;
    patch_zaps(playing, z, 0);
    EXPECT_EQ(playing.projectiles.size(), 3u);  // landed by 104, shown two ticks more
    playing = s;
    playing.time = 111;
    patch_zaps(playing, z, 0);
    EXPECT_TRUE(z.volleys.empty());
    EXPECT_TRUE(playing.projectiles.empty());
    Scene later = s;
    later.time = 112;
    patch_zaps(later, z, 0);
    ASSERT_EQ(z.volleys.size(), 1u);
    EXPECT_EQ(z.volleys[0].fired, 112u);
    EXPECT_EQ(later.projectiles.front().first, first_shot + 4);

    // A zap word outside the table clears the kind: nothing more is shown.
    EXPECT_FALSE(zap_kind("laser"));
    z.kind.reset();
    Scene cleared = s;
    patch_zaps(cleared, z, 0);
    EXPECT_TRUE(cleared.projectiles.empty());

    // A ballista shoots one bolt at the nearest unit, which may be the player's own.
    Zapping bolt{zap_kind("ballista")->kind, {}, 0};
    Scene one = s;
    patch_zaps(one, bolt, 0);
    ASSERT_EQ(one.projectiles.size(), 1u);
    EXPECT_EQ(std::get<sim::state::Target::Unit>(one.projectiles[0].second.target.value).id.value, 2u);
    EXPECT_EQ(one.projectiles[0].second.lands, 110u);
}

TEST(StudioPatches, WrecksConquestCrownsTraitsWoodsAndReach) {
    Scene base = scene_of({unit(1, {0, 0}), unit(2, {1, 0}), unit(3, {2, 0}), unit(4, {3, 0}), unit(5, {4, 0}),
                           unit(6, {5, 0}), unit(7, {6, 0}), unit(8, {7, 0}), unit(9, {8, 0}), unit(10, {9, 0}, 2)},
                          {{sid(1), structure({0, 0}, 0)}, {sid(2), structure({3, 0}, 0)}, {sid(3), structure({50, 0}, 2)}},
                          250);
    base.frame->players = {protocol::frame::PlayerView{}, protocol::frame::PlayerView{}};
    base.frame->players[1].seat = 2;
    base.frame->own.level = 2;
    base.frame->players[0].level = 2;

    {  // Wrecks: the nearest structure within 5 m, shares clamped; a later entry wins.
        Scene s = base;
        patch_wrecks(s, Wrecks{{{{1.4f, 0}, 0.25f}, {{2.9f, 0}, 7.0f}, {{50, 0}, -1.0f}, {{30, 0}, 0.5f}}});
        EXPECT_EQ(s.structure(sid(1))->hp, 250);
        EXPECT_TRUE(s.structure(sid(1))->standing);
        EXPECT_EQ(s.structure(sid(2))->hp, 7000);  // the share times the maximum, within what the view holds
        EXPECT_EQ(s.structure(sid(3))->hp, 0);
        EXPECT_FALSE(s.structure(sid(3))->standing);
        Scene big = base;
        patch_wrecks(big, Wrecks{{{{3, 0}, 100.0f}}});
        EXPECT_EQ(big.structure(sid(2))->hp, 65535);
    }
    {  // Conquest: the seat's units and structures go, its player is out.
        Scene s = base;
        patch_conquest(s, Conquered{{2}});
        EXPECT_EQ(s.units.size(), 9u);
        EXPECT_FALSE(s.structure(sid(3)));
        EXPECT_FALSE(s.frame->players[1].alive);
        EXPECT_TRUE(s.frame->players[0].alive);
    }
    {  // A crown at progress 1.5 is ready at once; at 0.25 a quarter built.
        Scene s = base;
        patch_crowns(s, Crowned{std::pair{std::string("gold"), 1.5f}}, 0);
        const auto& crown = *s.structure(sid(1))->crown;
        EXPECT_EQ(crown.crown, "gold");
        EXPECT_EQ(crown.ready, 250u);
        EXPECT_EQ(crown.started, 0u);
        patch_crowns(s, Crowned{std::pair{std::string("gold"), 0.25f}}, 0);
        EXPECT_EQ(s.structure(sid(1))->crown->started, 150u);
        EXPECT_EQ(s.structure(sid(1))->crown->ready, 550u);
    }
    {  // Traits: four rallied, four raging to the full, the rest untouched.
        Scene s = base;
        patch_traits(s, Traits{true}, 0);
        for (std::size_t i = 0; i < 9; ++i) {
            EXPECT_EQ(s.units[i].view.rallied, i < 4) << i;
            EXPECT_EQ(s.units[i].view.rage, i >= 4 && i < 8 ? 255 : 0) << i;
        }
        EXPECT_FALSE(s.units[9].view.rallied);
    }
    {  // Woods: three units hidden in a row at the spot.
        Scene s = base;
        s.units[0].moving = true;
        patch_woods(s, Woods{Vec2{100, 100}}, 0);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_TRUE(near(s.units[i].pos, {100 + 1.2f * i, 100})) << i;
            EXPECT_TRUE(s.units[i].view.hidden);
            EXPECT_FALSE(s.units[i].moving);
        }
        EXPECT_FALSE(s.units[3].view.hidden);
    }
    {  // Reach: the hero level becomes at least the level, never lower.
        Scene s = base;
        patch_reach(s, Reach{5}, 0);
        EXPECT_EQ(s.frame->own.level, 5u);
        EXPECT_EQ(s.frame->players[0].level, 5u);
        patch_reach(s, Reach{3}, 0);
        EXPECT_EQ(s.frame->own.level, 5u);
    }
}

}  // namespace
