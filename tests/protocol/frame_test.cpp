/*
 * Tests how simulation values are squeezed into the small integers of a frame: positions, health,
 * lift, mana and status bits. Each conversion has a table with rounding cases, values beyond the
 * range and, for the float inputs, NaN, which becomes zero. A last test checks that unit views
 * compare unequal when a single field differs.
 */
#include "protocol/frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace protocol::frame {
namespace {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

TEST(Quantise, PositionsRoundToCentimetresAndSaturate) {
    struct Case {
        sim::Vec2 at;
        Pos want;
    };
    // A coordinate is multiplied by 100 and kept in 16 bits, so 655.35 is the largest exact value.
    // 700 would be 70000 and stops at 65535, and a negative coordinate stops at 0. A NaN in x
    // leaves y intact.
    const Case cases[] = {
        {{-0.3f, 12.345f}, {0, 1235}},  // 1234.5 rounds away from zero
        {{700.0f, 5.0f}, {65535, 500}},
        {{nan, 1.0f}, {0, 100}},
        {{655.35f, 0.004f}, {65535, 0}},
        {{0.005f, 3.0f}, {1, 300}},
    };
    for (const auto& c : cases) EXPECT_EQ(Pos::from_vec2(c.at), c.want) << c.at.x << ", " << c.at.y;
}

TEST(Quantise, HealthRoundsUpAndSaturates) {
    struct Case {
        float hp;
        std::uint16_t want;
    };
    // Rounding up makes 0.01 into 1, so a unit with a trace of health left does not read as 0.
    const Case cases[] = {{0.0f, 0}, {0.01f, 1}, {0.2f, 1}, {99.0f, 99}, {-5.0f, 0}, {1e9f, 65535}, {nan, 0}};
    for (const auto& c : cases) EXPECT_EQ(health(c.hp), c.want) << c.hp;
}

TEST(Quantise, LiftFollowsTheThrowsArc) {
    struct Case {
        std::uint64_t tick, start, landing;
        float peak;
        std::uint8_t want;
    };
    // The height is peak * 4 * p * (1 - p), where p is the share of the flight that has passed,
    // counted in tenths. A peak of 100 at the midpoint would give 1000 and is clamped to 255. With
    // start equal to landing there is no such share, and the result is 0.
    const Case cases[] = {
        {15, 10, 20, 2.0f, 20},    // midpoint: 2 * 4 * 0.25 * 10
        {20, 10, 20, 2.0f, 0},     // at landing
        {25, 10, 20, 2.0f, 0},     // after landing
        {10, 10, 20, 2.0f, 0},     // at the start
        {12, 10, 20, 2.0f, 13},    // 8 * 0.2 * 0.8 * 10 = 12.8
        {15, 20, 20, 2.0f, 0},     // no flight time
        {15, 10, 20, 100.0f, 255}, // clamped
        {15, 10, 20, nan, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(lift(c.tick, c.start, c.landing, c.peak), c.want) << c.tick;
}

TEST(Quantise, ManaIsAShareOf255) {
    struct Case {
        float mana, mana_s;
        std::uint8_t want;
    };
    // The share is mana / mana_s * 255. The floor of 0.001 keeps a zero mana_s from dividing by
    // zero: 0.0005 / 0.001 is one half, hence 128.
    const Case cases[] = {
        {5.0f, 10.0f, 128},  // 127.5 rounds away from zero
        {10.0f, 10.0f, 255}, {20.0f, 10.0f, 255}, {0.0f, 10.0f, 0}, {-1.0f, 10.0f, 0},
        {0.0005f, 0.0f, 128},  // mana_s counts at least 0.001
        {nan, 10.0f, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(mana(c.mana, c.mana_s), c.want) << c.mana << " / " << c.mana_s;
}

TEST(Quantise, StatusBitsOfActiveBuffs) {
    using sim::state::Buff;
    using E = sim::state::BuffEffect;
    struct Case {
        E effect;
        std::uint16_t bit;
    };
    // Factors and armour points choose between two bits by their value. The neutral values, a
    // factor of 1 and 0 points, count with the raised side: AttackFactor 1.0 gives 1 and 0.5 gives
    // 512. Lifetime has no bit.
    const Case cases[] = {
        {E{E::AttackFactor{1.0f}}, 1},   {E{E::AttackFactor{0.5f}}, 512}, {E{E::ArmorPoints{0.0f}}, 2},
        {E{E::ArmorPoints{-1.0f}}, 1024}, {E{E::SpeedFactor{1.2f}}, 4},  {E{E::SpeedFactor{0.8f}}, 8},
        {E{E::Burn{}}, 16},              {E{E::Stun{}}, 32},             {E{E::Undying{}}, 64},
        {E{E::Lifesteal{0.1f}}, 128},    {E{E::Heal{0.2f}}, 256},        {E{E::Lifetime{}}, 0},
    };
    for (const auto& c : cases) {
        // A buff counts while its end is later than the tick, so 11 is active at tick 10.
        EXPECT_EQ(status({Buff{c.effect, 11}}, 10), c.bit) << c.effect.value.index();
        EXPECT_EQ(status({Buff{c.effect, 10}}, 10), 0) << "a buff ending at the tick is over";
    }
    // Stun and Burn combine to 32 + 16. The second Burn ended at 5 and must neither add to nor
    // clear the bit of the first.
    EXPECT_EQ(status({Buff{E{E::Stun{}}, 20}, Buff{E{E::Burn{}}, 20}, Buff{E{E::Burn{}}, 5}}, 10), 48);
}

TEST(Views, DifferOnAnyField) {
    UnitView a;
    UnitView b = a;
    b.mana = 1;
    EXPECT_NE(a, b);
    b = a;
    b.swing = Swing{1, 2};
    EXPECT_NE(a, b);
}

}  // namespace
}  // namespace protocol::frame
