// The stat summary's figures: the dominant damage type, the value texts,
// the armour cap, a mixed melee and ranged unit under its faction and
// upgrades, the subtitle with a count, and structures with and without
// upgrade targets.
#include "client/hud/selection/summary.h"

#include <gtest/gtest.h>

#include "selection_helpers.h"

namespace {

namespace sel = client::hud::selection;
using data::model::unit::Attack;
using sim::state::StructureKind;

Attack attack(float hack, float pierce, float crush, float divine, float reload = 2, float range = 5) {
    Attack a;
    a.damage = {hack, pierce, crush, divine};
    a.reload_s = reload;
    a.range_m = range;
    return a;
}

TEST(StatSummary, AttackCellsNameTheDominantTypeAndFormatTheirValues) {
    struct Case {
        Attack attack;
        float extra;
        std::string damage, icon, reload, range;
    };
    const Case cases[] = {
        {attack(10, 10, 0, 0), 0, "20", "hack", "2.0s", "5m"},       // equal keeps the earlier type
        {attack(0, 0, 0, 0), 0, "0", "hack", "2.0s", "5m"},          // nothing at all reads hack
        {attack(-5, 3, 0, 0), 0, "-2", "pierce", "2.0s", "5m"},      // negative hack counts as 0
        {attack(4, 6, 6, 0), 0, "16", "pierce", "2.0s", "5m"},       // crush must beat pierce strictly
        {attack(4, 6, 7, 7), 0, "24", "crush", "2.0s", "5m"},        // divine must beat crush strictly
        {attack(1, 1, 1, 8), 0, "11", "divine", "2.0s", "5m"},
        {attack(10, 0, 0, 0), 0.5f, "15", "hack", "2.0s", "5m"},     // the damage factor
        {attack(10, 0, 0, 0, 1.25f, 1.9f), 0, "10", "hack", "1.2s", "Melee"},
        {attack(10, 0, 0, 0, 0.35f, 2.0f), 0, "10", "hack", "0.3s", "2m"},
        {attack(10, 0, 0, 0, 3, 24.5f), 0, "10", "hack", "3.0s", "24m"},  // ties go to the even number
    };
    for (const Case& c : cases) {
        const auto stats = sel::attack_stats(c.attack, c.extra);
        ASSERT_EQ(stats.size(), 3u);
        EXPECT_EQ(stats[0].value, c.damage);
        EXPECT_EQ(stats[0].icon, c.icon) << c.damage;
        EXPECT_EQ(stats[0].paint, sel::damage_paint(c.icon));
        EXPECT_EQ(stats[0].tip, "Damage per hit");
        EXPECT_EQ(stats[1].value, c.reload);
        EXPECT_EQ(stats[1].icon, "reload");
        EXPECT_EQ(stats[2].value, c.range);
        EXPECT_EQ(stats[2].icon, "range");
        EXPECT_EQ(stats[2].paint, sel::neutral_paint());
    }
}

TEST(StatSummary, ArmourIsCappedAt99AndTintedTowardTeal) {
    const auto cells = sel::armour_stats(120, 99.4f, -3);
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0].value, "99%");
    EXPECT_EQ(cells[1].value, "99%");
    EXPECT_EQ(cells[2].value, "-3%");
    EXPECT_EQ(cells[0].icon, "hack_armor");
    EXPECT_EQ(cells[2].tip, "Armor against crush damage");
    // Hack's tint (0.9, 0.94, 1.0) a third of the way and more toward (0.01, 0.59, 0.67), in sRGB.
    EXPECT_EQ(cells[0].paint.tint, ui::Color::srgb(0.9f + 0.35f * (0.01f - 0.9f), 0.94f + 0.35f * (0.59f - 0.94f),
                                                   1.0f + 0.35f * (0.67f - 1.0f)));
    EXPECT_EQ(cells[0].paint.shade, sel::damage_paint("hack").shade);
}

TEST(StatSummary, AMixedUnitShowsItsMeleeAttackWithTheRangedFlavourAndUpgrades) {
    const auto game = selection_test::game();
    // Two weapon tiers (+10 % attack) and one armour tier (+2 points).
    const sel::Levels levels{{"armory.weapons", 2}, {"armory.armor", 1}};
    const auto s = sel::unit_summary(game, "t_archer", 3, 90, 120, levels);
    ASSERT_TRUE(s);
    ASSERT_EQ(s->stats.size(), 8u);
    // 4 hack x 1.1 upgrades x 1.2 faction x 1.5 ranged = 7.92.
    EXPECT_EQ(s->stats[0].value, "8");
    EXPECT_EQ(s->stats[0].icon, "hack");
    EXPECT_EQ(s->stats[1].value, "1.5s");
    EXPECT_EQ(s->stats[2].value, "4m");  // 1 m melee + 3 m of ranged reach
    EXPECT_EQ(s->stats[3].value, "4%");  // 1 + 1 faction + 2 upgrade
    EXPECT_EQ(s->stats[4].value, "4%");
    EXPECT_EQ(s->stats[5].value, "5%");
    EXPECT_EQ(s->stats[6].value, "5.5");
    EXPECT_EQ(s->stats[6].icon, "speed");
    EXPECT_EQ(s->stats[7].value, "20");
    EXPECT_EQ(s->stats[7].tip, "Line of sight");
    EXPECT_EQ(s->name, "Test Archer");
    EXPECT_EQ(s->subtitle, "Test Folk  x3");
    EXPECT_EQ((std::tuple{s->hp, s->max_hp, s->count}), (std::tuple{90u, 120u, std::uint64_t{3}}));
    EXPECT_FALSE(s->face);

    const auto one = sel::unit_summary(game, "t_archer", 1, 1, 1, {});
    EXPECT_EQ(one->subtitle, "Test Folk");
    EXPECT_EQ(one->stats[0].value, "7");  // 4 x 1.2 x 1.5 = 7.2
    // A unit without attacks has five cells; a faction the data lacks is named by its key.
    const auto giant = sel::unit_summary(game, "t_giant", 1, 1, 1, {});
    EXPECT_EQ(giant->stats.size(), 5u);
    EXPECT_EQ(giant->subtitle, "nowhere");
    EXPECT_FALSE(sel::unit_summary(game, "no_such_kind", 1, 1, 1, {}));
    EXPECT_TRUE(sel::unit_stats(game, "no_such_kind").empty());
    EXPECT_EQ(sel::unit_stats(game, "t_archer"), one->stats);
}

TEST(StatSummary, StructuresTakeTheirTargetsBonusAndOnlyTowersAndGatesHaveAFace) {
    const auto game = selection_test::game();
    const auto& data = game.world->data().structures;
    const sel::Levels levels{{"workshop.tower_works", 2}, {"workshop.gate_works", 1}, {"armory.armor", 5}};
    struct Case {
        StructureKind kind;
        float armour_bonus;
        std::optional<std::string_view> face;
        const data::model::world::Structure& def;
    };
    const Case cases[] = {
        {StructureKind::Tower, 6, "tower", data.tower},
        {StructureKind::Gate, 4, "gate", data.gate},
        {StructureKind::GateTower, 4, "tower", data.gate_tower},
        {StructureKind::Wonder, 0, std::nullopt, data.wonder},
        {StructureKind::Pillar, 0, std::nullopt, data.pillar},
    };
    for (const Case& c : cases) {
        const auto s = sel::structure_summary(game, c.kind, 700, 1000, levels);
        SCOPED_TRACE(c.def.name);
        EXPECT_EQ(s.name, c.def.name);
        EXPECT_EQ(s.subtitle, "Structure");
        EXPECT_EQ(s.face, c.face);
        EXPECT_EQ((std::tuple{s.hp, s.max_hp, s.count}), (std::tuple{700u, 1000u, std::uint64_t{1}}));
        const std::size_t attack = c.def.stats.attack ? 3 : 0;
        ASSERT_EQ(s.stats.size(), attack + 3);
        const auto& a = c.def.stats.armor;
        EXPECT_EQ(s.stats[attack].value, sel::armour_stats(a.hack + c.armour_bonus, 0, 0)[0].value);
        EXPECT_EQ(s.stats[attack + 2].value, sel::armour_stats(0, 0, a.crush + c.armour_bonus)[2].value);
    }
    // The tower's attack takes the tower works' +30 %.
    if (data.tower.stats.attack) {
        const auto s = sel::structure_summary(game, StructureKind::Tower, 1, 1, levels);
        EXPECT_EQ(s.stats[0].value, sel::attack_stats(*data.tower.stats.attack, 0.3f)[0].value);
    }
}

}  // namespace
