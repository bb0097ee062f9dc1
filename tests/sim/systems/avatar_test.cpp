/*
 * Builds small states by hand, passes them through the avatar system's advance and compares the
 * returned state and events with exact values. The helpers fix the tick and give each seat one
 * avatar value, so a result depends on how that value's end tick compares with the state's tick. A
 * due walk becomes standing and reports an arrival, while a due hold becomes standing silently.
 */
#include "sim/systems/avatar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

namespace avatar = sim::systems::avatar;
using sim::event::Event;
using sim::map::island::Spot;
using sim::state::AvatarState;
using sim::state::PlayerState;
using sim::state::State;
using Where = decltype(AvatarState{}.value);

Spot pedestal(std::uint32_t level, std::uint64_t index) { return Spot{Spot::Pedestal{level, index}}; }
Spot centre(std::uint32_t level) { return Spot{Spot::Centre{level}}; }

// Seat numbers equal the vector index, so players[i] is seat i. The stroll point gets a value so
// that a change to it would show in a whole-state comparison.
State with_avatars(std::uint64_t tick, const std::vector<Where>& avatars) {
    State s;
    s.tick = tick;
    for (std::size_t i = 0; i < avatars.size(); ++i) {
        PlayerState p;
        p.seat = static_cast<std::uint8_t>(i);
        p.avatar.value = avatars[i];
        p.stroll_point = sim::Vec2{1.0f, 2.0f};
        s.players.push_back(p);
    }
    return s;
}

TEST(Avatar, WalksAndHoldsEndWhenTheirTickHasCome) {
    const auto walk = [](std::uint64_t arrives) {
        return AvatarState::Walking{centre(1), pedestal(2, 7), arrives, sim::Vec2{0.5f, 0.5f}};
    };
    struct Case {
        const char* name;
        Where before;
        Where after;
        bool arrived;
    };
    // The state's tick is 100, and an end tick at or below it counts as come: 100 and 3 finish,
    // 101 stays as it was.
    const std::vector<Case> cases = {
        {"walk arriving now", walk(100), AvatarState::Standing{pedestal(2, 7)}, true},
        {"walk arriving earlier", walk(3), AvatarState::Standing{pedestal(2, 7)}, true},
        {"walk arriving next tick", walk(101), walk(101), false},
        {"hold ending now", AvatarState::Held{3, 100}, AvatarState::Standing{centre(3)}, false},
        {"hold ending next tick", AvatarState::Held{3, 101}, AvatarState::Held{3, 101}, false},
        {"standing", AvatarState::Standing{pedestal(1, 0)}, AvatarState::Standing{pedestal(1, 0)}, false},
    };
    for (const Case& c : cases) {
        const State before = with_avatars(100, {c.before});
        const auto out = avatar::advance(before);
        EXPECT_EQ(out.state.players[0].avatar.value, c.after) << c.name;
        const std::vector<Event> want =
            c.arrived ? std::vector<Event>{Event::AvatarArrived{0, pedestal(2, 7)}} : std::vector<Event>{};
        EXPECT_EQ(out.events, want) << c.name;
        // Nothing but the avatar moves; the free point is left alone.
        State rest = out.state;
        // Putting the old avatar back lets one equality cover the rest of the state, including the
        // tick, which advance leaves at 100.
        rest.players[0].avatar = before.players[0].avatar;
        EXPECT_EQ(rest, before) << c.name;
    }
}

TEST(Avatar, ArrivalsAreReportedInSeatOrder) {
    // At tick 50 seats 0 and 3 arrive. Seat 3 was due first, at 49, yet is reported second,
    // because seats and not due ticks set the order.
    const State before = with_avatars(
        50, {AvatarState::Walking{centre(1), centre(2), 50, std::nullopt}, AvatarState::Held{2, 10},
             AvatarState::Walking{pedestal(1, 1), pedestal(1, 4), 60, std::nullopt},
             AvatarState::Walking{pedestal(2, 0), pedestal(1, 3), 49, std::nullopt}});
    const auto out = avatar::advance(before);
    EXPECT_EQ(out.events,
              (std::vector<Event>{Event::AvatarArrived{0, centre(2)}, Event::AvatarArrived{3, pedestal(1, 3)}}));
    EXPECT_EQ(out.state.players[1].avatar.value, Where{AvatarState::Standing{centre(2)}});
    EXPECT_EQ(out.state.players[2].avatar, before.players[2].avatar);
    EXPECT_EQ(out.state.players[3].avatar.value, Where{AvatarState::Standing{pedestal(1, 3)}});
}

}  // namespace
