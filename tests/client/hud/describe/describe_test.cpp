// The powers' texts: each effect's sentence with its numbers as the data
// holds them, the single-target rewording only where an area prints as 0,
// and the joins between sentences.
#include <gtest/gtest.h>

#include "client/hud/describe/describe.h"

namespace {

namespace p = data::model::progression;
using client::hud::describe::power_effect;
using client::hud::describe::power_text;

// The name "test" appears in none of the expected texts: they are built from the target and the
// effects alone.
p::Power power(p::PowerTarget target, std::vector<p::Effect> effects) {
    p::Power out;
    out.name = "test";
    out.target = target;
    out.effects = std::move(effects);
    return out;
}

TEST(PowerText, EachEffectReadsItsNumbers) {
    data::model::unit::DamageMap hack30;
    hack30.hack = 30;
    data::model::unit::DamageMap none;
    data::model::unit::DamageMap mixed;
    mixed.hack = 40;
    mixed.divine = 10;
    struct Case {
        p::Effect effect;
        const char* want;
    };
    // Shares and factors are read differently: the heal's 0.3 prints as 30%, while the attack
    // factor 1.25 prints as its gain, +25%. The heal's delay of 2 puts "After 2 s" in front, and
    // armour carries its own sign. The two raising cases differ only in the sixth value, where 1
    // instead of 0 adds the sentence about the level.
    const Case cases[] = {
        {p::AreaDamage{4, p::Affects::Enemies, hack30}, "Strikes every enemy within {area}4 m for 30 {hack}hack damage."},
        {p::AreaDamage{6, p::Affects::Enemies, mixed},
         "Strikes every enemy within {area}6 m for 40 {hack}hack + 10 {divine}divine damage."},
        {p::AreaDamage{4, p::Affects::Enemies, none}, "Strikes every enemy within {area}4 m for  damage."},
        {p::Heal{5, p::Affects::Own, 0.3f, 2}, "After {time}2 s, heals your units within {area}5 m by 30% of their {hp}health."},
        {p::ArmorBuff{5, p::Affects::Enemies, -5, 8}, "Enemies within {area}5 m get -5 {armor}armor for {time}8 s."},
        {p::ArmorBuff{5, p::Affects::Own, 5, 8}, "Your units within {area}5 m get +5 {armor}armor for {time}8 s."},
        {p::AttackBuff{5, p::Affects::Own, 1.25f, 10}, "Your units within {area}5 m deal +25% {attack}damage for {time}10 s."},
        {p::Stun{3, 1.5f}, "Stuns enemies within {area}3 m for {time}1.5 s."},
        {p::Summon{"wolf", 3, 20}, "Calls 3 {hero}allies to the target for {time}20 s."},
        {p::RaiseDead{4, "skeleton", 2, 5, 30, 0, 0},
         "Raises up to 2 {hero}skeletons from bodies that fell within {area}4 m; they fight on their own for you for "
         "{time}30 s."},
        {p::RaiseDead{4, "skeleton", 2, 5, 30, 1, 0},
         "Raises up to 2 {hero}skeletons from bodies that fell within {area}4 m; they fight on their own for you for "
         "{time}30 s. Grows with your level."},
        {p::Recall{7}, "Every idle unit of yours on the map is called to the target at once."},
        // Ties go to the even number.
        {p::Reveal{2.5f, 3.5f}, "Gives {sight}sight of everything within {area}2 m of the target for {time}4 s."},
    };
    // power_effect sees the effect without the power's target, so the area wording stands here;
    // the single-target wording needs power_text.
    for (const Case& c : cases) EXPECT_EQ(power_effect(c.effect), c.want);
}

TEST(PowerText, SingleTargetsRewordOnlyAreasOfRadiusZeroAndSentencesJoinWithOneSpace) {
    data::model::unit::DamageMap hack30;
    hack30.hack = 30;
    // Both conditions hold, a unit as the target and a radius of 0, so the area gives way to "one
    // enemy unit".
    EXPECT_EQ(power_text(power(p::PowerTarget::EnemyUnit, {p::AreaDamage{0, p::Affects::Enemies, hack30}})),
              "Strikes one enemy unit for 30 {hack}hack damage.");
    // The delay of 0 also drops the "After" opening that a delay of 2 produced above.
    EXPECT_EQ(power_text(power(p::PowerTarget::OwnUnit, {p::Heal{0, p::Affects::Own, 0.3f, 0}})),
              "Heals one of your units by 30% of their {hp}health.");
    // A unit target alone is not enough: with a radius of 2 others can be hit too, and the area
    // stays in the text.
    EXPECT_EQ(power_text(power(p::PowerTarget::EnemyUnit, {p::AreaDamage{2, p::Affects::Enemies, hack30}})),
              "Strikes every enemy within {area}2 m for 30 {hack}hack damage.");
    // A radius of 0 alone is not enough either, since a point names no unit to speak of.
    EXPECT_EQ(power_text(power(p::PowerTarget::Point, {p::AreaDamage{0, p::Affects::Enemies, hack30}})),
              "Strikes every enemy within {area}0 m for 30 {hack}hack damage.");
    EXPECT_EQ(power_text(power(p::PowerTarget::Point, {p::Stun{3, 2}, p::Enrage{4}})),
              "Stuns enemies within {area}3 m for {time}2.0 s. Your units within {area}4 m start at full {pit_rage}rage.");
    // With no effects there is nothing to join, so not even a stray space may remain.
    EXPECT_EQ(power_text(power(p::PowerTarget::Point, {})), "");
}

}  // namespace
