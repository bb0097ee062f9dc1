// The scripted client's orders per frame.
#include "netclient/scripted/scripted.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "scene.h"
#include "scripted_frames.h"

namespace netclient::scripted {
namespace {

using sim::command::Command;
using test::data_at;
using test::frame_at;
using test::seat;

// Runs plan() over short sequences of frames and checks which orders come out and when a kind may
// come again. The steps of a row share one pacing value: what a plan returns goes into the next
// call, so the order of the steps matters. Each plan's orders are reduced to a string of words for
// comparison, and a closing check looks at the last plan's pacing or at the contents of its order.
protocol::frame::UnitMap units(std::uint32_t first, std::uint32_t count, std::uint8_t owner) {
    std::vector<protocol::frame::UnitMap::Entry> e;
    for (std::uint32_t i = 0; i < count; ++i) {
        protocol::frame::UnitView v;
        v.owner = sim::ids::Owner::of_seat(owner);
        e.push_back({sim::ids::UnitId{first + i}, v});
    }
    return protocol::frame::UnitMap::from_entries(std::move(e));
}

// Each order adds one word with a trailing space, so the result shows count and order: two cards
// would read "card card ", and no orders give "".
std::string kinds(const std::vector<Command>& commands) {
    std::string out;
    for (const auto& c : commands) {
        out += std::visit(
            [](const auto& v) -> std::string {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, Command::ChooseCard>) return "card ";
                if constexpr (std::is_same_v<T, Command::WalkAvatar>) return "walk ";
                if constexpr (std::is_same_v<T, Command::LevelUp>) return "level ";
                if constexpr (std::is_same_v<T, Command::AttackMove>) return "attack ";
                return "other ";
            },
            c.value);
    }
    return out;
}

TEST(Plan, Table) {
    const auto ten = data_at(10);
    const float xp_for_2 = static_cast<float>(ten.levels.at(2).xp_required);
    struct Step {
        protocol::frame::Frame frame;
        std::string want;  // kinds of the orders, in order
    };
    // The data is held by reference, so the objects named in the rows must outlive them; ten and
    // zero are locals declared before the table.
    struct Row {
        const char* name;
        const data::model::GameData& data;
        std::vector<Step> steps;
        std::function<void(const Plan&)> check_last;
    };
    // The frame comes in by value, so each step edits its own copy.
    auto with = [](protocol::frame::Frame f, auto edit) {
        edit(f);
        return f;
    };
    // At rate 0 the two-second level-up pause becomes 2 ticks: an order at tick 10 gives 10 + 2 =
    // 12, and tick 11 stays silent.
    const auto zero = data_at(0);
    const Row rows[] = {
        {"a pending card is answered in every frame, with option 0",
         ten,
         {{with(frame_at(5), [](auto& f) { f.own.pending = 2; }), "card "},
          {with(frame_at(6), [](auto& f) { f.own.pending = 2; }), "card "},
          {frame_at(7), ""}},
         [](const Plan& p) { EXPECT_EQ(p.pacing, Pacing{}); }},
        {"a level-up is not repeated for 20 ticks at 10 Hz",
         ten,
         {{with(frame_at(100), [&](auto& f) { f.own.xp = xp_for_2; }), "level "},
          {with(frame_at(119), [&](auto& f) { f.own.xp = xp_for_2; }), ""},
          {with(frame_at(120), [&](auto& f) { f.own.xp = xp_for_2; }), "level "}},
         [](const Plan& p) { EXPECT_EQ(p.pacing.next_level_up, 140u); }},
        {"not enough experience: no level-up",
         ten,
         {{with(frame_at(100), [&](auto& f) { f.own.xp = xp_for_2 - 1; }), ""}},
         [](const Plan& p) { EXPECT_EQ(p.pacing.next_level_up, 0u); }},
        {"standing at a level's centre: a walk to pedestal 0, every 3 s",
         ten,
         {{with(frame_at(50),
                [](auto& f) {
                    // Three seconds at 10 Hz are 30 ticks, so a walk at tick 50 sets the next one
                    // to 80 and tick 79 is the last silent one.
                    f.own.avatar.value = sim::state::AvatarState::Standing{{sim::map::island::Spot::Centre{1}}};
                }),
           "walk "},
          {with(frame_at(79),
                [](auto& f) {
                    f.own.avatar.value = sim::state::AvatarState::Standing{{sim::map::island::Spot::Centre{1}}};
                }),
           ""}},
         [](const Plan& p) { EXPECT_EQ(p.pacing.next_walk, 80u); }},
        {"no attack-move without own units or outside the battle phase",
         ten,
         {{with(frame_at(10), [](auto& f) { f.units = units(1, 5, seat + 1); }), ""},
          {with(frame_at(11),
                [](auto& f) {
                    // These units belong to the seat, so only the phase can hold the attack back
                    // here; the step before has the battle phase but another seat's units.
                    f.units = units(1, 5, seat);
                    f.phase.value = sim::state::Phase::Opening{100};
                }),
           ""}},
         [](const Plan& p) { EXPECT_EQ(p.pacing.next_attack, 0u); }},
        {"300 own units: the attack-move carries the 256 smallest ids, to the map centre",
         ten,
         {{with(frame_at(10), [](auto& f) { f.units = units(1, 300, seat); }), "attack "}},
         [&](const Plan& p) {
             const auto& a = std::get<Command::AttackMove>(p.commands.at(0).value);
             // A wrong size must stop this check at once, because front() and back() need a
             // non-empty list.
             ASSERT_EQ(a.units.size(), 256u);
             EXPECT_EQ(a.units.front().value, 1u);
             EXPECT_EQ(a.units.back().value, 256u);
             EXPECT_FLOAT_EQ(a.to.x, ten.map.size_m / 2);
             EXPECT_FLOAT_EQ(a.to.y, ten.map.size_m / 2);
             // The attack pause is 20 seconds: 10 + 20 × 10 = 210.
             EXPECT_EQ(p.pacing.next_attack, 210u);
         }},
        {"a tick rate of 0 paces at 1 tick per second, not on every frame",
         zero,
         {{with(frame_at(10), [&](auto& f) { f.own.xp = xp_for_2; }), "level "},
          {with(frame_at(11), [&](auto& f) { f.own.xp = xp_for_2; }), ""}},
         [](const Plan& p) { EXPECT_EQ(p.pacing.next_level_up, 12u); }},
        {"pacing near the end of time saturates",
         ten,
         {{with(frame_at(std::numeric_limits<std::uint64_t>::max() - 1), [](auto& f) { f.units = units(1, 1, seat); }),
           "attack "}},
         [](const Plan& p) { EXPECT_EQ(p.pacing.next_attack, std::numeric_limits<std::uint64_t>::max()); }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Each row starts from fresh pacing, so an order in one row can't silence the next.
        Pacing pacing;
        Plan last;
        for (const auto& s : r.steps) {
            // Handing the returned pacing on is what makes the pauses visible; with a fresh value
            // each time, the step at tick 119 would order a second level-up.
            last = plan(r.data, s.frame, pacing);
            EXPECT_EQ(kinds(last.commands), s.want) << "tick " << s.frame.tick;
            pacing = last.pacing;
        }
        r.check_last(last);
    }
}

}  // namespace
}  // namespace netclient::scripted
