// Setting a match up, advancing it and editing it directly.
#include "sim/game_match.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>

#include "data/load.h"
#include "default_content.h"

namespace {

using sim::Vec2;
using sim::game_match::Match;
using sim::game_match::Setup;
using sim::ids::Owner;
using sim::ids::StructureId;
using sim::ids::UnitId;

using sim_test::default_data;

// The position in this list is the seat, so seat 2 plays "ilyra".
const std::vector<std::string> four = {"aldric", "brenna", "ilyra", "morvath"};

// Throws on failure because the ASSERT macros of GoogleTest return without a value and cannot be
// used in a function that returns one. The throw fails the calling test and shows the message.
Match fresh(std::uint64_t seed = 7) {
    auto m = Match::create(default_data(), {four, seed});
    if (!m) throw std::runtime_error(m.error().message());
    return *std::move(m);
}

TEST(MatchSetup, RefusesWithTheFirstFailingCheck) {
    // These are copies, so the shared default data stays as it was. Each copy breaks a single
    // rule, which ties the error to that rule.
    auto two_players = default_data();
    two_players.rules.match.players = 2;
    auto huge_map = default_data();
    huge_map.map.size_m = 15000.0f;
    auto endless_ticks = default_data();
    endless_ticks.rules.simulation.tick_hz = 4294967295u;
    auto guards = default_data();
    guards.rules.opening_guards.count = 4294967295u;
    auto wave = default_data();
    // The first wave is within the budget and the second is one past it, so the check has to look
    // beyond the first entry.
    wave.rules.spawning.warmup_waves = {2, 1001};
    struct Case {
        const char* name;
        // A pointer spares a copy of the data for every row. The edited copies above outlive the
        // table.
        const data::model::GameData* data;
        std::vector<std::string> heroes;
        const char* text;
    };
    // The hero count is checked first, then the names, of which the first unknown one is reported.
    // The count is held against 4 even where the rules ask for 2 players, so it does not come from
    // that rule.
    const Case cases[] = {
        {"three heroes", &default_data(), {"aldric", "brenna", "ilyra"}, "expected one hero per seat (4), got 3"},
        {"five heroes", &default_data(), {"a", "b", "c", "d", "e"}, "expected one hero per seat (4), got 5"},
        {"no heroes", &default_data(), {}, "expected one hero per seat (4), got 0"},
        {"first unknown", &default_data(), {"aldric", "b", "ilyra", "d"}, "unknown hero b"},
        {"count before names on a bad layout", &two_players, {"x"}, "expected one hero per seat (4), got 1"},
        {"layout", &two_players, four, "the map layout supports 4 players, not 2"},
        {"map past the cell budget", &huge_map, four, "a map of 15000 m is past the budget of 4000000 grid cells"},
        {"endless tick rate", &endless_ticks, four,
         "rules.simulation.tick_hz is 4294967295, past the match's budget of 1000"},
        {"four billion guards", &guards, four,
         "rules.opening_guards.count is 4294967295, past the match's budget of 1000"},
        {"a huge warm-up wave", &wave, four, "rules.spawning.warmup_waves is 1001, past the match's budget of 1000"},
    };
    for (const Case& c : cases) {
        auto m = Match::create(*c.data, {c.heroes, 1});
        // The error may be read only when creation failed, so this has to stop the test before the
        // next line.
        ASSERT_FALSE(m) << c.name;
        EXPECT_EQ(m.error().message(), c.text) << c.name;
    }
}

TEST(MatchSetup, FirstState) {
    const Match m = fresh();
    const auto& s = m.state();
    const auto& bases = m.world().map().bases;
    // Towers, one gate, one wonder, a pillar for each spawn pad and two gate towers. Base 0 stands
    // for the others, so the count below holds if the bases are alike.
    std::size_t per_base = bases[0].towers.size() + 1 + 1 + bases[0].spawn_pads.size() + 2;
    ASSERT_EQ(s.structures.size(), 4 * per_base);
    // Ids start at 1 and run on without gaps in the order of the map.
    std::uint32_t want = 1;
    for (const auto& [id, st] : s.structures) {
        EXPECT_EQ(id.value, want++);
        EXPECT_TRUE(st.standing);
    }
    EXPECT_EQ(s.next_id, 4 * per_base + 1);
    // Seat 0's towers first, then its gate, wonder, pillars and gate towers.
    EXPECT_EQ(s.structures.at(StructureId{1}).position, bases[0].towers[0]);
    EXPECT_EQ(s.structures.at(StructureId{static_cast<std::uint32_t>(bases[0].towers.size() + 1)}).kind,
              sim::state::StructureKind::Gate);
    // One base takes up ids 1 to per_base, so the next id is the first structure of seat 1.
    EXPECT_EQ(s.structures.at(StructureId{static_cast<std::uint32_t>(per_base + 1)}).seat, 1);
    // 20 ticks a second and a 30 s opening hold.
    EXPECT_EQ(s.phase, (sim::state::Phase{sim::state::Phase::Opening{600}}));
    for (std::uint8_t seat = 0; seat < 4; ++seat) {
        const auto& p = s.players[seat];
        EXPECT_EQ(p.seat, seat);
        EXPECT_EQ(p.hero, four[seat]);
        EXPECT_EQ(p.level, 1u);
        // The avatar is held until 600, the same tick at which the opening ends.
        EXPECT_EQ(p.avatar, (sim::state::AvatarState{sim::state::AvatarState::Held{1, 600}}));
        EXPECT_EQ(p.powers.size(), 1u);
        EXPECT_EQ(p.pillar_rallies.size(), bases[seat].spawn_pads.size());
    }
    EXPECT_EQ(s.camps.size(), m.world().map().camps.size());
    EXPECT_EQ(s.tick, 0u);
}

TEST(MatchSetup, TheSeedDecidesTheGenerator) {
    // The whole state is compared, so setup may not draw on anything but its data, heroes and
    // seed.
    EXPECT_EQ(fresh(7).state(), fresh(7).state());
    EXPECT_NE(fresh(7).state().rng, fresh(6).state().rng);
    // Flips just the top bit of the seed, to show that the upper half is not dropped on the way
    // into the generator.
    EXPECT_NE(fresh(7).state().rng, fresh(7 ^ (1ull << 63)).state().rng);
}

TEST(MatchEditing, PlaceRemoveAndSet) {
    Match m = fresh();
    // Units draw on the same counter as the structures. It is read before placing, because each
    // placed unit moves it on by one.
    const std::uint32_t first = m.state().next_id;
    auto a = m.place_unit(Owner::of_seat(3), "wk_militia", {150, 40});
    ASSERT_TRUE(a);
    EXPECT_EQ(*a, UnitId{first});
    auto b = m.place_unit(Owner::neutral(), "wk_militia", {151, 40});
    ASSERT_TRUE(b);
    EXPECT_EQ(*b, UnitId{first + 1});
    const auto& placed = m.state().units.at(UnitId{first});
    EXPECT_EQ(placed.hp, *m.world().base_hp("wk_militia"));
    EXPECT_EQ(placed.position, (Vec2{150, 40}));

    // The setters return an error or nothing, so false means the edit was accepted. The value is
    // stored as given, without a cap at the kind's base hp.
    EXPECT_FALSE(m.set_unit_hp(UnitId{first}, 1e9f));
    EXPECT_EQ(m.state().units.at(UnitId{first}).hp, 1e9f);
    // Hp below zero is kept too, and the unit stays in the state. An edit does not carry out a
    // death.
    EXPECT_FALSE(m.set_unit_hp(UnitId{first}, -5));
    EXPECT_EQ(m.state().units.at(UnitId{first}).hp, -5.0f);
    // Likewise, hp 0 does not bring the structure down: standing is a separate flag that this edit
    // leaves alone.
    EXPECT_FALSE(m.set_structure_hp(StructureId{1}, 0));
    EXPECT_TRUE(m.state().structures.at(StructureId{1}).standing);

    const sim::state::Reveal reveal{{100, 100}, 50, 5, 1};
    m.with_reveal(reveal);
    // The same reveal given twice is stored twice, as equal entries are not merged.
    m.with_reveal(reveal);
    EXPECT_EQ(m.state().reveals.size(), 2u);

    EXPECT_FALSE(m.remove_unit(UnitId{first}));
    EXPECT_FALSE(m.state().units.contains(UnitId{first}));
}

// A refused edit names the offending value and leaves the match as it was,
// so a typo in a tool's script does not cost the match.
TEST(MatchEditing, RefusedEditsChangeNothing) {
    Match m = fresh();
    // A full copy, so the comparison below would notice even an id used up by a refused placement.
    const sim::state::State before = m.state();
    struct Case {
        const char* name;
        // Gives the different edits one shape: the error if refused, nothing if accepted. Placing
        // returns an id on success, so those rows convert their result.
        std::function<std::optional<sim::game_match::PlaceError>(Match&)> edit;
        const char* text;
    };
    const Case cases[] = {
        {"unknown kind before a bad seat",
         [](Match& x) {
             // Seat 9 is not in the match either, but the message names the unit, which shows that
             // the kind is checked first.
             auto r = x.place_unit(Owner::of_seat(9), "no_such_unit", {1, 1});
             return r ? std::nullopt : std::optional(r.error());
         },
         "unknown unit no_such_unit"},
        {"seat 4",
         [](Match& x) {
             // Seats run from 0 to 3, so 4 is the first number out of range.
             auto r = x.place_unit(Owner::of_seat(4), "wk_militia", {1, 1});
             return r ? std::nullopt : std::optional(r.error());
         },
         "seat 4 is not in the match"},
        {"remove", [](Match& x) { return x.remove_unit(UnitId{999}); }, "there is no unit UnitId(999)"},
        {"unit hp", [](Match& x) { return x.set_unit_hp(UnitId{57000}, 1); }, "there is no unit UnitId(57000)"},
        {"structure hp", [](Match& x) { return x.set_structure_hp(StructureId{3000}, 1); },
         "there is no structure StructureId(3000)"},
    };
    // The rows share one match. That works because a refused edit must leave it equal to the copy
    // for the next row.
    for (const Case& c : cases) {
        const auto error = c.edit(m);
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(error->message(), c.text) << c.name;
        EXPECT_EQ(m.state(), before) << c.name;
    }
}

}  // namespace
