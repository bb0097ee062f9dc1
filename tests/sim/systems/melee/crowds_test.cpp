#include "sim/systems/melee/crowds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include "sim/systems/melee/melee_helpers.h"
#include "sim/systems/melee/rule.h"

namespace {

using namespace melee_test;

// A generated fight: the first `targets` units stand at the hubs and are
// what the others attack.
struct Generated {
    State state;
    int layout = 0;
    std::uint32_t targets = 0;
};

// Crowds of every make the fight meets: one to three hubs (open ground,
// among walls, the walled pocket), tight presses and loose rings, bodies of
// every size, shooters and strangers, units standing, engaged, walking to a
// place on a ring or elsewhere, some on the very same point.
Generated generate(std::mt19937& rng) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    Generated g;
    g.layout = static_cast<int>(rng() % 2);
    const std::vector<Vec2> all_hubs{centre, centre + Vec2{9, 0}, pocket, centre + Vec2{-4, 6}};
    std::vector<Vec2> hubs;
    const std::size_t hub_count = 1 + rng() % 3;
    for (std::size_t i = 0; i < hub_count; ++i) hubs.push_back(all_hubs[(rng() + i) % all_hubs.size()]);
    const float spread = unit(rng) < 0.4f ? 1.5f + 2.0f * unit(rng) : 4.0f + 4.0f * unit(rng);
    const std::uint32_t count = 20 + static_cast<std::uint32_t>(rng() % 140);
    g.targets = 2 + static_cast<std::uint32_t>(rng() % 6);
    const auto kind = [&] {
        const float k = unit(rng);
        if (k < 0.5f) return "foot";
        if (k < 0.62f) return "big";
        if (k < 0.74f) return "small";
        if (k < 0.84f) return "archer";
        if (k < 0.92f) return "blob";
        return "ghost";
    };
    std::vector<Unit> units;
    for (std::uint32_t id = 1; id <= count; ++id) {
        const Vec2 hub = hubs[rng() % hubs.size()];
        Vec2 at;
        if (id <= g.targets) {
            at = hub + Vec2{unit(rng) - 0.5f, unit(rng) - 0.5f};
        } else if (!units.empty() && unit(rng) < 0.03f) {
            at = units[rng() % units.size()].position;  // on another's very point
        } else {
            const float a = 2.0f * std::numbers::pi_v<float> * unit(rng);
            at = hub + Vec2{std::cos(a), std::sin(a)} * (spread * std::sqrt(unit(rng)));
        }
        Unit u = unit_of(id, kind(), unit(rng) < 0.6f ? seat0 : seat1, at);
        if (id > g.targets && unit(rng) < 0.85f)
            u.target = Target::unit(UnitId{1 + static_cast<std::uint32_t>(rng() % g.targets)});
        u.engaged = unit(rng) < 0.25f;
        const float goal = unit(rng);
        if (goal < 0.3f) {
            // A place near some ring round a hub: where attackers walk to.
            const float a = 2.0f * std::numbers::pi_v<float> * unit(rng);
            u.goal = hub + Vec2{std::cos(a), std::sin(a)} * (1.2f + 3.5f * unit(rng));
        } else if (goal < 0.45f) {
            u.goal = at + Vec2{8.0f * unit(rng) - 4.0f, 8.0f * unit(rng) - 4.0f};
        }
        units.push_back(u);
    }
    g.state = field(units);
    return g;
}

}  // namespace

TEST(MeleeCrowds, EverySlotAndAnswerIsTheRulesOnGeneratedCrowds) {
    // The shared crowds gather once what the rule gathers per question, cut
    // their lists by distance, prove rings taken and attackers walled in
    // without testing points, and keep answers: none of it may change a
    // slot or an answer, whoever asks first.
    int spots = 0, full = 0, centres = 0, waits = 0, straight_at = 0;
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        std::mt19937 rng(seed);
        const Generated g = generate(rng);
        const State& s = g.state;
        const sim::world::World& w = world(g.layout);
        const Fight fight(s, w);
        SCOPED_TRACE(::testing::Message() << "seed " << seed);

        const melee::Assignment plain = melee::assign(w, s, fight.bodies);
        for (const bool asked_first : {false, true}) {
            melee::Crowds crowds(w, s, fight.bodies);
            if (asked_first) {
                for (const auto& [id, a] : s.units)
                    if (id.value % 3 == 0) crowds.open_spot(a, Target::unit(UnitId{1 + id.value % g.targets}));
            }
            ASSERT_EQ(crowds.assign(), plain) << "asked first " << asked_first;
        }
        for (const auto& [id, placed] : plain) {
            if (std::holds_alternative<Slot::Wait>(placed.slot.value)) ++waits;
            else if (!std::get<Slot::Spot>(placed.slot.value).approach &&
                     std::get<Slot::Spot>(placed.slot.value).spot == s.units.at(std::get<Target::Unit>(placed.target.value).id).position)
                ++straight_at;
        }

        melee::Crowds crowds(w, s, fight.bodies);
        for (const auto& [id, a] : s.units) {
            if ((id.value + seed) % 3 != 0) continue;
            for (std::uint32_t t = 1; t <= g.targets; ++t) {
                SCOPED_TRACE(::testing::Message() << "attacker " << id.value << " target " << t);
                const Target target = Target::unit(UnitId{t});
                const auto p = targets::profile(w, s, target);
                ASSERT_EQ(crowds.profile(target), p);
                if (!p) {
                    EXPECT_FALSE(crowds.open_spot(a, target));
                    continue;
                }
                const auto want = melee::open_spot(w, s, fight.bodies, a, target, *p);
                ASSERT_EQ(crowds.open_spot(a, target), want);
                // Asked again, the kept answer; from a step away or with
                // another goal, a fresh one.
                ASSERT_EQ(crowds.open_spot(a, target), want);
                Unit moved = a;
                moved.position = a.position + Vec2{0.45f, -0.3f};
                ASSERT_EQ(crowds.open_spot(moved, target), melee::open_spot(w, s, fight.bodies, moved, target, *p));
                Unit redirected = a;
                redirected.goal = p->position + Vec2{0.0f, ring + 0.1f};
                ASSERT_EQ(crowds.open_spot(redirected, target),
                          melee::open_spot(w, s, fight.bodies, redirected, target, *p));
                if (!want) ++full;
                else if (*want == p->position) ++centres;
                else ++spots;
            }
        }
    }
    // Every outcome is met often.
    EXPECT_GT(spots, 500);
    EXPECT_GT(full, 500);
    EXPECT_GT(centres, 50);
    EXPECT_GT(waits, 100);
    EXPECT_GT(straight_at, 5);
}

TEST(MeleeCrowds, SharedCrowdsAnswerAsThePlainSearchRoundPackedRings) {
    // Targets ringed by standing bodies, some of them attackers asking
    // themselves, and by spots claimed on the ring: most searches find the
    // ring taken all round, and the shared search then tests no points, but
    // must still give every attacker the plain answer, its own body, claim
    // and kept goal left out or tried as the plain search does.
    int spots = 0, full = 0;
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        std::vector<Unit> units{unit_of(1, "foot", seat1, centre), unit_of(2, "foot", seat1, centre + Vec2{9, 0})};
        std::uint32_t id = 10;
        for (const Vec2 target : {centre, centre + Vec2{9, 0}}) {
            // Six to thirteen bodies: a ring that is closed, closed only
            // by some of them, or left open here and there.
            const int count = 6 + static_cast<int>(unit(rng) * 8);
            for (int i = 0; i < count; ++i) {
                const float a = (static_cast<float>(i) + 0.3f * unit(rng)) * 6.2831853f / static_cast<float>(count);
                Unit u = attacker(id++, target + Vec2{std::cos(a), std::sin(a)} * (ring + 0.2f * (unit(rng) - 0.5f)),
                                  target == centre ? 1 : 2);
                const float pick = unit(rng);
                if (pick < 0.2f) {
                    u.engaged = true;
                } else if (pick < 0.35f) {
                    // Walking to a spot on the ring, or keeping one it stands at.
                    const float b = a + 0.4f * (unit(rng) - 0.5f);
                    u.goal = target + Vec2{std::cos(b), std::sin(b)} * (ring + 0.56f * (unit(rng) - 0.5f));
                }
                units.push_back(u);
            }
        }
        for (int i = 0; i < 30; ++i) {
            const float a = 6.2831853f * unit(rng);
            const Vec2 target = i % 2 == 0 ? centre : centre + Vec2{9, 0};
            Unit u = attacker(id++, target + Vec2{std::cos(a), std::sin(a)} * (3.0f + 5.0f * unit(rng)),
                              i % 2 == 0 ? 1 : 2);
            // A goal kept on the ring may lie up to 0.3 m off it.
            if (unit(rng) < 0.3f) u.goal = target + Vec2{std::cos(a), std::sin(a)} * (ring + 0.56f * (unit(rng) - 0.5f));
            units.push_back(u);
        }
        const State s = field(units);
        const Fight fight(s);
        melee::Crowds crowds(world(), s, fight.bodies);
        for (const std::uint32_t t : {1u, 2u}) {
            const Target target = Target::unit(UnitId{t});
            const targets::Profile p = *targets::profile(world(), s, target);
            for (const auto& [uid, a] : s.units) {
                if (uid.value <= 2) continue;
                SCOPED_TRACE(::testing::Message() << "seed " << seed << " attacker " << uid.value << " target " << t);
                const auto plain = melee::open_spot(world(), s, fight.bodies, a, target, p);
                ASSERT_EQ(crowds.open_spot(a, target), plain);
                // The same unit from a step away asks again.
                Unit moved = a;
                moved.position = a.position + Vec2{0.3f, 0.2f};
                ASSERT_EQ(crowds.open_spot(moved, target),
                          melee::open_spot(world(), s, fight.bodies, moved, target, p));
                (plain ? spots : full) += 1;
            }
        }
    }
    EXPECT_GT(spots, 40);
    EXPECT_GT(full, 600);
}

TEST(MeleeCrowds, SharedCrowdsAnswerAsThePlainSearchInAPress) {
    // A press of standing bodies, packed so tight that most of them stand
    // walled in by their neighbours, or overlapping one: every way out of
    // the press is blocked, though the rings round the targets have room,
    // and the shared search may conclude so without trying the ring. Loose
    // patches and walkers (which block nothing) leave ways open here and
    // there. Every slot and answer must be the plain one, for attackers
    // from the press and from a step outside it, at targets near and far.
    int none = 0, spots = 0;
    std::size_t slots = 0;
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> jitter(-0.12f, 0.12f);
        std::uniform_int_distribution<int> pick(0, 99);
        const float spacing = seed % 2 == 0 ? 1.0f : 1.08f;
        std::vector<Unit> units;
        std::uint32_t id = 1;
        for (int row = -6; row <= 6; ++row) {
            for (int col = -6; col <= 6; ++col) {
                if (pick(rng) < 6) continue;  // a gap
                const Vec2 at = centre + Vec2{col * spacing + jitter(rng), row * spacing + jitter(rng)};
                Unit u = unit_of(id++, "foot", col < 0 ? seat0 : seat1, at);
                const int what = pick(rng);
                if (what < 40) {
                    u.engaged = true;
                } else if (what < 50) {
                    u.goal = at + Vec2{jitter(rng), 1.0f};  // walking: no obstacle
                }
                u.target = Target::unit(UnitId{1 + static_cast<std::uint32_t>(pick(rng)) % 9});
                units.push_back(u);
            }
        }
        const State s = field(units);
        {
            const Fight fight(s);
            melee::Crowds crowds(world(), s, fight.bodies);
            // The placing of every attacker of the press first, as the
            // fight does it, then the questions.
            const melee::Assignment placed = melee::assign(world(), s, fight.bodies);
            ASSERT_EQ(crowds.assign(), placed);
            slots += placed.size();
            for (const auto& [aid, a] : s.units) {
                if (aid.value % 3 != seed % 3) continue;
                for (const std::uint32_t t : {1u, 5u, 40u, 80u, 120u, 160u}) {
                    const Target target = Target::unit(UnitId{t});
                    const auto p = targets::profile(world(), s, target);
                    if (!p || UnitId{t} == aid) continue;
                    SCOPED_TRACE(::testing::Message() << "seed " << seed << " attacker "
                                                      << aid.value << " target " << t);
                    const auto plain = melee::open_spot(world(), s, fight.bodies, a, target, *p);
                    ASSERT_EQ(crowds.open_spot(a, target), plain);
                    (plain ? spots : none) += 1;
                    // The same unit half a body away, in or out of the press.
                    Unit moved = a;
                    moved.position = a.position + Vec2{0.45f, -0.3f};
                    ASSERT_EQ(crowds.open_spot(moved, target),
                              melee::open_spot(world(), s, fight.bodies, moved, target, *p));
                }
            }
        }
    }
    EXPECT_GT(none, 150);
    EXPECT_GT(spots, 25);
    EXPECT_GT(slots, 150u);
}

TEST(MeleeCrowds, AKeptGoalOffTheRingIsTriedWhenTheRingIsTakenAllRound) {
    // Eight bodies 1.05 m from the target's centre take every point of the
    // melee ring (1.95 m) but none 0.28 m beyond it, where attacker 11 keeps
    // its goal between two of them.
    std::vector<Unit> units{unit_of(1, "foot", seat1, centre)};
    for (int k = 0; k < 8; ++k) {
        const float a = static_cast<float>(k) * std::numbers::pi_v<float> / 4.0f;
        units.push_back(unit_of(100 + static_cast<std::uint32_t>(k), "foot", seat0,
                                centre + Vec2{std::cos(a), std::sin(a)} * 1.05f));
    }
    const float between = std::numbers::pi_v<float> / 8.0f;
    const Vec2 bearing{std::cos(between), std::sin(between)};
    units.push_back(attacker(10, centre + Vec2{-6, 0}));
    Unit keeper = attacker(11, centre + bearing * 6.0f);
    keeper.goal = centre + bearing * (ring + 0.28f);
    units.push_back(keeper);
    const State s = field(units);
    const Fight fight(s);
    const Target target = Target::unit(UnitId{1});
    const targets::Profile p = *targets::profile(world(), s, target);
    // Both orders: after another attacker's search found the ring full, the
    // shared search knows it is taken all round.
    for (const bool other_first : {false, true}) {
        SCOPED_TRACE(other_first);
        melee::Crowds crowds(world(), s, fight.bodies);
        if (other_first) {
            EXPECT_FALSE(crowds.open_spot(s.units.at(UnitId{10}), target));
        }
        EXPECT_EQ(crowds.open_spot(s.units.at(UnitId{11}), target), keeper.goal);
        EXPECT_EQ(melee::open_spot(world(), s, fight.bodies, s.units.at(UnitId{11}), target, p), keeper.goal);
    }
}

