// Health-bar facts: a unit's share, size and mana row, which structures
// carry a bar and at what height, and the saturating shares they draw.
#include <gtest/gtest.h>

#include <limits>

#include "battle_helpers.h"
#include "client/battle/healthbars/facts.h"

namespace {

namespace healthbars = client::battle::healthbars;
using client::battle::scene::Scene;
using client::battle::scene::SceneUnit;
using protocol::frame::StructureView;
using sim::state::StructureKind;

// Takes any pair of health values, including a zero maximum and health above the maximum. Mana is
// fixed at 51, which the caster's check below reads as 0.2, that is 51 of 255.
SceneUnit unit(std::uint32_t id, std::uint16_t hp, std::uint16_t max, std::uint16_t kind = protocol::frame::no_kind) {
    SceneUnit u;
    u.id = sim::ids::UnitId{id};
    u.view = battle_test::unit_at(10, 20, 1, kind);
    u.view.hp = hp;
    u.view.max_hp = max;
    u.view.mana = 51;
    u.pos = {10, 20};
    return u;
}

TEST(HealthBarFacts, UnitShareSizeAndManaRow) {
    const auto& game = battle_test::game();
    Scene scene;
    // Both kinds are picked from the game's table by a property, not by name. A radius of at least
    // 1.2 gives a size (twice the radius) of at least 2.4, so the width's floor of 1 can't hide
    // it.
    const std::uint16_t caster = battle_test::kind_where([](const auto& d) { return d.secondary.has_value(); });
    const std::uint16_t big = battle_test::kind_where([](const auto& d) { return d.stats.radius_m >= 1.2f; });
    // Unit 2 has more health than its maximum and its share stays 1.5, since capping is left to
    // `drawn_share`. Unit 3 has a maximum of 0 and must read as share 0, not as the result of a
    // division by zero.
    scene.units = {unit(1, 50, 200), unit(2, 300, 200), unit(3, 0, 0), unit(4, 1, 1), unit(5, 20, 40, caster),
                   unit(6, 10, 10, big)};
    const struct {
        std::uint32_t id;
        float health;
    } shares[] = {{1, 0.25f}, {2, 1.5f}, {3, 0.0f}, {4, 1.0f}};
    for (const auto& c : shares) {
        const auto f = healthbars::read(scene, game, healthbars::unit_bar, c.id);
        // Stops the test here on an empty result, before `f` is dereferenced.
        ASSERT_TRUE(f) << c.id;
        EXPECT_FLOAT_EQ(f->health, c.health) << c.id;
        // A kind the table lacks: size 1, lift 0.85.
        EXPECT_FLOAT_EQ(f->height, 2 * 1 * 0.85f + 0.6f);
        EXPECT_FLOAT_EQ(f->width, 1.05f);  // max(size, 1) × 1.05
        EXPECT_FALSE(f->mana_row);
        EXPECT_EQ(f->position, (sim::Vec2{10, 20}));
        EXPECT_EQ(f->owner, 1);
    }
    const auto c = healthbars::read(scene, game, healthbars::unit_bar, 5);
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->mana_row);
    EXPECT_FLOAT_EQ(c->mana, 0.2f);
    const auto b = healthbars::read(scene, game, healthbars::unit_bar, 6);
    ASSERT_TRUE(b);
    const float r = game.world->unit_def(std::string(*game.kinds.name(big)))->stats.radius_m;
    // A listed kind of this size is lifted by 1.5 times its size, not 0.85. A radius of 1.2 would
    // give a height of 7.8 and a width of 2.52.
    EXPECT_FLOAT_EQ(b->height, 2 * 2 * r * 1.5f + 0.6f);
    EXPECT_FLOAT_EQ(b->width, 2 * r * 1.05f);
    // No unit 7 is in the scene, so the read comes back empty.
    EXPECT_FALSE(healthbars::read(scene, game, healthbars::unit_bar, 7));
}

// The maximum is always 1000, so 999 is the smallest possible damage. `standing` and `visible`
// keep their defaults, and cases that need them false change the returned view.
StructureView structure(StructureKind kind, std::uint8_t owner, std::uint16_t hp, std::uint8_t grade = 0) {
    StructureView s;
    s.kind = kind;
    s.owner = owner;
    s.hp = hp;
    s.max_hp = 1000;
    s.grade = grade;
    s.pos = protocol::frame::Pos::from_vec2({30, 40});
    return s;
}

TEST(HealthBarFacts, StructuresAndTheirGate) {
    const auto& game = battle_test::game();
    Scene scene;
    // Replaces the scene's whole structure map, so nothing from an earlier call remains.
    auto put = [&](std::vector<std::pair<std::uint32_t, StructureView>> list) {
        std::vector<protocol::frame::StructureMap::Entry> entries;
        for (auto& [id, s] : list) entries.push_back({sim::ids::StructureId{id}, s});
        scene.structures = protocol::frame::StructureMap::from_entries(entries);
    };
    // Owner 0 has a standing gate and owner 1 has none, which is what separates the full pillars 2
    // and 7.
    put({{1, structure(StructureKind::Gate, 0, 1000)},
         {2, structure(StructureKind::Pillar, 0, 1000)},
         {3, structure(StructureKind::Pillar, 0, 999)},
         {4, structure(StructureKind::GateTower, 0, 800, 2)},
         {5, structure(StructureKind::GateTower, 0, 800, 3)},
         {6, structure(StructureKind::Wonder, 0, 1000)},
         {7, structure(StructureKind::Pillar, 1, 1000)}});
    // Reads the scene by reference, so it sees the latest `put`. -1 stands for no bar.
    auto height = [&](std::uint32_t id) {
        const auto f = healthbars::read(scene, game, healthbars::structure_bar, id);
        return f ? f->height : -1.0f;
    };
    EXPECT_FLOAT_EQ(height(1), 6.0f);
    EXPECT_FLOAT_EQ(height(2), -1.0f);  // a full pillar while its gate stands
    EXPECT_FLOAT_EQ(height(3), 5.5f);   // damaged
    EXPECT_FLOAT_EQ(height(4), 6.5f);
    EXPECT_FLOAT_EQ(height(5), 12.5f);  // from tier 3
    // At full health behind a standing gate, yet it has a bar, unlike pillar 2.
    EXPECT_FLOAT_EQ(height(6), 13.0f);
    EXPECT_FLOAT_EQ(height(7), 5.5f);   // its owner has no gate
    const auto f = healthbars::read(scene, game, healthbars::structure_bar, 3);
    EXPECT_FLOAT_EQ(f->width, 3.4f);
    EXPECT_FLOAT_EQ(f->health, 0.999f);
    EXPECT_EQ(f->position, (sim::Vec2{30, 40}));
    EXPECT_FALSE(f->mana_row);
    // The gate rule asked directly must agree with the bars above: only the full pillar behind its
    // gate is not exposed.
    EXPECT_TRUE(healthbars::exposed(scene, *scene.structure(sim::ids::StructureId{1})));
    EXPECT_FALSE(healthbars::exposed(scene, *scene.structure(sim::ids::StructureId{2})));
    EXPECT_TRUE(healthbars::exposed(scene, *scene.structure(sim::ids::StructureId{3})));
    EXPECT_TRUE(healthbars::exposed(scene, *scene.structure(sim::ids::StructureId{7})));

    // The gate falls: the full pillar gets its bar back.
    put({{1, [] { auto g = structure(StructureKind::Gate, 0, 0); g.standing = false; return g; }()},
         {2, structure(StructureKind::Pillar, 0, 1000)}});
    // The gate is still in the map with `standing` false, so its presence alone must not hold back
    // the pillar's bar.
    EXPECT_FLOAT_EQ(height(2), 5.5f);
    EXPECT_FLOAT_EQ(height(1), -1.0f);  // fallen
    // Out of sight: no bar.
    put({{8, [] { auto t = structure(StructureKind::Tower, 2, 10); t.visible = false; return t; }()}});
    // The tower is badly damaged, at 10 of 1000, so only `visible` being false withholds its bar.
    EXPECT_FLOAT_EQ(height(8), -1.0f);
}

TEST(HealthBarFacts, DrawnSharesSaturate) {
    const struct {
        float share, drawn;
    } cases[] = {
        {0, 0},       {1, 1},    {0.5f, 0.5f}, {1.0f / 4095, 1.0f / 4095},
        {1.5f, 1},    {7, 1},    // a heal past the maximum never wraps
        {-0.5f, 0},   {-1, 0},   {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), 1},
    };
    // Compared exactly, so shares within 0 to 1 must come back unchanged. NaN needs its own care,
    // because comparisons with it are false and a plain clamp would let it through.
    for (const auto& c : cases) EXPECT_EQ(healthbars::drawn_share(c.share), c.drawn) << c.share;
}

}  // namespace
