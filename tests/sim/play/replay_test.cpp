// The replay recorder: its integer conversions, the grid picture, one note
// text per event kind, frames taken by hand-made states, the frame cadence
// and a short recorded bot match on the default content.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "default_content.h"
#include "sim/game_match.h"
#include "sim/rules/modifiers.h"
#include "sim/play/replay.h"
#include "sim/play/runner.h"

namespace {

using sim::event::Event;
using sim::ids::Owner;
using sim::ids::StructureId;
using sim::ids::UnitId;
using sim::play::replay::Recorder;
using sim::play::replay::Replay;
using sim::state::StructureKind;

// The two values the conversions clamp to when a result does not fit in 32 bits.
constexpr std::int32_t i32_max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t i32_min = std::numeric_limits<std::int32_t>::min();

// Used both by start(), which supplies the header in ReplayMatch, and by the match that test
// plays. The two must stay the same setup, or the recorded header would describe a different match
// from the frames.
const sim::game_match::Setup line_up{{"aldric", "brenna", "ilyra", "grosh"}, 7};

// Builds on the map of the default world. A failed setup is thrown with its message, so the test
// that asked for the match reports why instead of reading an empty result.
sim::game_match::Match fresh_match() {
    auto m = sim::game_match::Match::on_map(sim_test::default_data(), line_up, sim_test::default_world().map());
    if (!m) throw std::runtime_error(m.error().message());
    return *std::move(m);
}

// The match is built on the first call and then shared by the tests here. It is const, so a test
// that wants to move time on or edit the state has to take a copy first.
const sim::game_match::Match& start() {
    static const sim::game_match::Match match = fresh_match();
    return match;
}

// Takes the match by value because advance() consumes the one it is called on and returns the next
// as the first half of a pair. The events in the second half are dropped, and no bot commands are
// passed in.
sim::game_match::Match advanced(sim::game_match::Match m, std::uint64_t ticks) {
    for (std::uint64_t i = 0; i < ticks; ++i) m = std::move(m).advance({}).first;
    return m;
}

TEST(ReplayConversions, RoundHalfAwayAndSaturate) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // A plain function pointer lets one table cover the three conversions, which share the
    // signature float to int32.
    struct Case {
        const char* what;
        std::int32_t (*convert)(float);
        float in;
        std::int32_t out;
    };
    // Decimetres scale by 10 and percent by 100 before rounding: 0.25 gives 2.5 and then 3, 0.125
    // gives 12.5 and then 13. 3e8 metres would be 3e9, above 2147483647, so it clamps. The last
    // rows sit on the edge itself: floats just below 2^31 are 128 apart, so 2147483520 still fits
    // while the next one, 2^31, does not; -2^31 fits exactly, and the next float below it must
    // clamp.
    const Case cases[] = {
        {"decimetres of NaN", sim::play::replay::decimetres, nan, 0},
        {"decimetres, half up", sim::play::replay::decimetres, 0.25f, 3},
        {"decimetres, half down", sim::play::replay::decimetres, -0.25f, -3},
        {"decimetres, below half", sim::play::replay::decimetres, 1.2f, 12},
        {"decimetres past the top", sim::play::replay::decimetres, 3e8f, i32_max},
        {"decimetres past the bottom", sim::play::replay::decimetres, -3e8f, i32_min},
        {"decimetres of infinity", sim::play::replay::decimetres, -inf, i32_min},
        {"percent of NaN", sim::play::replay::percent, nan, 0},
        {"percent, half up", sim::play::replay::percent, 0.125f, 13},
        {"percent over 100", sim::play::replay::percent, 1.5f, 150},
        {"percent of an infinite ratio", sim::play::replay::percent, inf, i32_max},
        {"rounded NaN", sim::play::replay::rounded, nan, 0},
        {"rounded half", sim::play::replay::rounded, 2.5f, 3},
        {"rounded negative half", sim::play::replay::rounded, -2.5f, -3},
        {"rounded largest float below 2^31", sim::play::replay::rounded, 2147483520.0f, 2147483520},
        {"rounded 2^31", sim::play::replay::rounded, 2147483648.0f, i32_max},
        {"rounded -2^31", sim::play::replay::rounded, -2147483648.0f, i32_min},
        {"rounded below -2^31", sim::play::replay::rounded, -2147483904.0f, i32_min},
    };
    for (const Case& c : cases) EXPECT_EQ(c.convert(c.in), c.out) << c.what;
}

TEST(ReplayPicture, OneCharacterPerCellWithGateIndicesKept) {
    using sim::map::grid::Kind;
    using sim::map::grid::Terrain;
    // Row 0: open, gate 3, gate 10; row 1: woods, water, footing;
    // row 2: bastion, blocked, a kind the table does not know; row 3: gates
    // whose characters need two bytes, and a plain one.
    const std::vector<Terrain> cells = {
        {Kind::Open, 0},     {Kind::Gate, 3},    {Kind::Gate, 10},   {Kind::Woods, 0},
        {Kind::Water, 0},    {Kind::Footing, 0}, {Kind::Bastion, 257}, {Kind::Blocked, 0},
        {static_cast<Kind>(9), 0}, {Kind::Gate, 80}, {Kind::Gate, 207}, {Kind::Gate, 256},
        {Kind::Open, 0},     {Kind::Open, 0},    {Kind::Open, 0},    {Kind::Open, 0},
    };
    // The 16 cells are read row by row at 4 to a side, so each group of four in the list above is
    // one string of the picture.
    const auto grid = sim::map::grid::Grid::from_cells(cells, 4, 1.0f);
    ASSERT_TRUE(grid);
    // A gate's character is '0' plus its index: 3 gives '3', and 10 gives ':', the character after
    // '9'. Index 80 gives code 128 and 207 gives 255, both written as two UTF-8 bytes; 256 comes
    // round to '0' again. The index 257 on the bastion has no effect, and the unknown kind is
    // drawn like a blocked cell. The literal before "0" is split because a hex escape would
    // otherwise take that digit in.
    const std::vector<std::string> expected = {
        ".3:,",
        "~ob#",
        "#\xC2\x80\xC3\xBF" "0",
        "....",
    };
    EXPECT_EQ(sim::play::replay::picture(*grid), expected);
}

// An empty text means the event must leave no note at all, which is different from a note with an
// empty string.
struct NoteCase {
    const char* what;
    Event event;
    std::optional<std::string> text;
};

TEST(ReplayNotes, EveryEventKindGivesItsLine) {
    // Seats count from 0 but the notes count players from 1, so this seat reads as "player 3"
    // below.
    const Owner seat2 = Owner::of_seat(2);
    // Names of cards, powers and crowns are looked up in the content, and a key that is not found
    // is printed as it stands. Boss numbers are shown plus one, so 4294967295 must be widened
    // before the addition or it would wrap to 0. Warning seconds round half to even, unlike the
    // frame conversions: 2.5 gives 2 and 3.5 gives 4, while -0.25 must print "0" and not "-0".
    const NoteCase cases[] = {
        {"battle", Event::BattleStarted{}, "the battle starts"},
        {"tower by a seat", Event::StructureDestroyed{StructureId{5}, StructureKind::Tower, 0, seat2},
         "a tower of player 1 destroyed by player 3"},
        {"gate by the guards", Event::StructureDestroyed{StructureId{5}, StructureKind::Gate, 1, Owner::neutral()},
         "the gate of player 2 destroyed by the guards"},
        {"wonder by nobody", Event::StructureDestroyed{StructureId{5}, StructureKind::Wonder, 3, std::nullopt},
         "the wonder of player 4 destroyed by unknown"},
        {"pillar", Event::StructureDestroyed{StructureId{5}, StructureKind::Pillar, 0, seat2},
         "a spawn pillar of player 1 destroyed by player 3"},
        {"gate tower", Event::StructureDestroyed{StructureId{5}, StructureKind::GateTower, 0, seat2},
         "a gate tower of player 1 destroyed by player 3"},
        {"pillar back", Event::PillarRestored{1, StructureId{9}}, "a spawn pillar of player 2 works again"},
        {"gate back", Event::GateRebuilt{0}, "player 1 rebuilds the gate"},
        {"out", Event::PlayerEliminated{3}, "player 4 is eliminated"},
        {"winner", Event::MatchFinished{std::uint8_t{0}}, "player 1 wins"},
        {"no winner", Event::MatchFinished{std::nullopt}, "the match ends without a winner"},
        {"level", Event::LevelReached{2, 4}, "player 3 reaches level 4"},
        {"card by its name", Event::CardChosen{0, 2, "shield_wall"}, "player 1 chooses Shield Wall"},
        {"card unknown to the hero", Event::CardChosen{0, 2, "no_such_card"}, "player 1 chooses no_such_card"},
        {"power by its name", Event::PowerCast{1, "firebrand", {}, std::nullopt}, "player 2 casts Firebrand"},
        {"unknown power", Event::PowerCast{1, "no_such_power", {}, std::nullopt}, "player 2 casts no_such_power"},
        {"research", Event::ResearchStarted{0, sim::command::Shop::Armory, "weapons", 2},
         "player 1 researches weapons 2"},
        {"upgrade", Event::UpgradeBought{3, sim::command::Shop::Workshop, "tower_works", 1},
         "player 4 completes tower_works 1"},
        {"boss", Event::BossAppeared{0}, "boss golem 1 appears in the centre"},
        {"last boss number", Event::BossAppeared{4294967295u}, "boss golem 4294967296 appears in the centre"},
        {"boss slain", Event::BossSlain{1, 2}, "player 2 slays boss golem 3 and is blessed"},
        {"crown", Event::CrownStarted{2, StructureId{4}, "ballista"}, "player 3 crowns a tower with Ballista"},
        {"camp", Event::CampCleared{1, 0, 120, "Wolf Den"}, "player 1 clears a camp (Wolf Den) for 120 gold"},
        {"warning 30", Event::DisasterWarning{"Quake", 30.0f}, "Quake in 30 s"},
        {"warning half to even below", Event::DisasterWarning{"Quake", 2.5f}, "Quake in 2 s"},
        {"warning half to even above", Event::DisasterWarning{"Quake", 3.5f}, "Quake in 4 s"},
        {"warning past half", Event::DisasterWarning{"Quake", 2.51f}, "Quake in 3 s"},
        {"warning just under zero", Event::DisasterWarning{"Quake", -0.25f}, "Quake in 0 s"},
        {"first shock", Event::DisasterStruck{"Quake", 1}, "Quake strikes the centre"},
        {"second shock", Event::DisasterStruck{"Quake", 2}, std::nullopt},
        {"spoils", Event::Spoils{0, 3, 250}, "player 1 takes 250 gold from player 4"},
        {"arrival", Event::AvatarArrived{0, {}}, std::nullopt},
        {"spawn", Event::UnitSpawned{UnitId{7}, 0, "wk_militia"}, std::nullopt},
        {"refusal", Event::Rejected{0, "no"}, std::nullopt},
        {"death", Event::UnitDied{UnitId{7}, seat2, std::nullopt, 0}, std::nullopt},
        {"unit cast", Event::UnitCast{seat2, UnitId{7}, "firebrand", {}, std::nullopt}, std::nullopt},
        {"guards", Event::GuardsSpawned{3}, std::nullopt},
        {"raised", Event::Raised{UnitId{7}, 0, {}}, std::nullopt},
        {"crown ready", Event::CrownReady{0, StructureId{4}, "ballista"}, std::nullopt},
        {"slam", Event::Slam{seat2, UnitId{7}, {}}, std::nullopt},
    };
    // Three ticks in, so that the tick stored in a note is seen to come from the observed match
    // and is not merely zero.
    const auto m = advanced(start(), 3);
    const Recorder base = Recorder::create(m, 1000);
    for (const NoteCase& c : cases) {
        // Each case starts from a fresh copy of the recorder; notes pile up in it, so a shared one
        // would break the size checks.
        Recorder r = base;
        r.observe(m, {c.event});
        if (c.text) {
            // Has to stop the test on failure, since the next lines read notes[0].
            ASSERT_EQ(r.notes.size(), 1u) << c.what;
            EXPECT_EQ(r.notes[0].text, *c.text) << c.what;
            EXPECT_EQ(r.notes[0].tick, 3u) << c.what;
        } else {
            EXPECT_TRUE(r.notes.empty()) << c.what;
        }
    }

    // Several events of one tick keep their order.
    Recorder r = base;
    // The middle event is a second shock, which leaves no note, so three events give two notes and
    // the later one moves up without a gap.
    r.observe(m, {Event::GateRebuilt{1}, Event::DisasterStruck{"Quake", 2}, Event::PlayerEliminated{0}});
    ASSERT_EQ(r.notes.size(), 2u);
    EXPECT_EQ(r.notes[0].text, "player 2 rebuilds the gate");
    EXPECT_EQ(r.notes[1].text, "player 1 is eliminated");
}

// Reduces frames to their ticks, so a cadence check is a single comparison and a failure prints
// the whole sequence.
std::vector<std::uint64_t> ticks_of(const std::vector<sim::play::replay::Frame>& frames) {
    std::vector<std::uint64_t> out;
    for (const auto& f : frames) out.push_back(f.tick);
    return out;
}

TEST(ReplayCadence, FramesEveryNTicksAndOneClosingFrame) {
    // finish() copies these three values into the replay, as the first block checks; the frames
    // come from the recorder and the match instead.
    sim::play::runner::Report report;
    report.minutes = 0.5f;
    report.winner = 2;
    report.finished = true;

    // Finishing without observing: one frame, of the current tick.
    {
        // create() takes no frame itself, so the single frame at tick 0 is the closing one that
        // finish() adds.
        Replay r = Recorder::create(start(), 10).finish(start(), report);
        EXPECT_EQ(ticks_of(r.frames), (std::vector<std::uint64_t>{0}));
        EXPECT_EQ(r.minutes, 0.5f);
        EXPECT_EQ(r.winner, std::optional<std::uint8_t>{2});
        EXPECT_TRUE(r.finished);
    }

    // An interval of 0 is raised to 1, in the recorder and in the header alike, so a reader of the
    // replay sees the cadence that was really used.
    Recorder every0 = Recorder::create(start(), 0);
    Recorder every10 = Recorder::create(start(), 10);
    EXPECT_EQ(every0.every, 1u);
    EXPECT_EQ(every0.header.every, 1u);
    EXPECT_EQ(every10.header.every, 10u);

    // A copy, so the shared starting match stays at tick 0 for the other tests.
    auto m = start();
    for (int i = 0; i < 25; ++i) {
        // Advancing comes before observing, so the first tick the recorders see is 1. Both watch
        // the same match and differ only in their interval.
        m = std::move(m).advance({}).first;
        every0.observe(m, {});
        every10.observe(m, {});
    }
    std::vector<std::uint64_t> all(25);
    for (std::uint64_t t = 0; t < 25; ++t) all[t] = t + 1;
    EXPECT_EQ(ticks_of(every0.frames), all);

    // Closing at 25 adds a frame; closing at 30 does not.
    const Recorder at25 = every10;
    // finish() uses up the recorder it is called on. Closing a temporary copy leaves every10 free
    // to go on to tick 30 below.
    EXPECT_EQ(ticks_of(Recorder(at25).finish(m, report).frames), (std::vector<std::uint64_t>{10, 20, 25}));
    for (int i = 0; i < 5; ++i) {
        m = std::move(m).advance({}).first;
        every10.observe(m, {});
    }
    const auto closed = std::move(every10).finish(m, report);
    // Tick 30 is a multiple of 10, so observe() has already taken that frame and finish() must not
    // add it a second time.
    EXPECT_EQ(ticks_of(closed.frames), (std::vector<std::uint64_t>{10, 20, 30}));
    EXPECT_EQ(closed.frames.back(), sim::play::replay::frame(m));
}


// Frames of states edited by hand on the default content's world.
class ReplayFrame : public ::testing::Test {
protected:
    // A reference into the shared match: the tests read the world but leave it unchanged.
    const sim::world::World& world = start().world();
    // A copy of the starting state. The fixture is built anew for each test, so edits made in one
    // do not reach the next.
    sim::state::State state = start().state();

    // A unit of `kind` at `at`; returns its id.
    UnitId add_unit(const std::string& kind, Owner owner, sim::Vec2 at, float hp) {
        sim::state::Unit u;
        // Taking the id from the state's own counter keeps it unique and above those handed out
        // before, so in a map ordered by id the new unit comes last.
        u.id = UnitId{state.next_id++};
        u.kind = kind;
        u.owner = owner;
        u.position = at;
        u.hp = hp;
        state.units.emplace(u.id, u);
        return u.id;
    }

    // The place of the kind in the ordered unit table, which is the number a frame stores for it.
    // Call it only with a kind the content has: for another one it returns the table's size, not
    // the -1 a frame uses.
    std::int32_t index_of(const std::string& kind) const {
        const auto& units = world.data().units;
        return static_cast<std::int32_t>(std::distance(units.begin(), units.find(kind)));
    }
};

TEST_F(ReplayFrame, UnitsCarryKindIndexOwnerPlaceHealthAndEngagement) {
    // Expected as 13 and -3 decimetres (12.5 and -2.5 rounded away from zero), kind index -1 and
    // owner 4, the number after the four seats. Half a hit point out of 1 is 50 percent.
    const UnitId stray = add_unit("no_such_kind", Owner::neutral(), {1.25f, -0.25f}, 0.5f);
    const UnitId militia = add_unit("wk_militia", Owner::of_seat(1), {100.0f, 50.04f}, 0.0f);
    auto& m = state.units.at(militia);
    // Set once the unit is in the state, because the maximum is worked out from the world and the
    // state. Half again as much as the maximum must come out as 150: the percentage is not capped
    // at 100.
    m.hp = 1.5f * sim::rules::modifiers::max_hp(world, state, m);
    m.engaged = true;

    const auto f = sim::play::replay::frame(world, state);
    ASSERT_EQ(f.units.size(), state.units.size());
    ASSERT_GE(f.units.size(), 2u);
    // The two added units have the highest ids, so they are the last two entries, in the order
    // they were added.
    const auto& a = f.units[f.units.size() - 2];
    const auto& b = f.units.back();
    // A kind the data lacks counts as 1 hit point at most.
    EXPECT_EQ(a, (sim::play::replay::UnitEntry{static_cast<std::int32_t>(stray.value), -1, 4, 13, -3, 50, 0}));
    // An entry holds id, kind index, owner, x, y, health in percent and the engaged flag. Here
    // 50.04 metres is 500.4 decimetres and rounds down to 500.
    EXPECT_EQ(b, (sim::play::replay::UnitEntry{static_cast<std::int32_t>(militia.value), index_of("wk_militia"), 1,
                                         1000, 500, 150, 1}));
    EXPECT_TRUE(std::is_sorted(f.units.begin(), f.units.end(),
                               [](const auto& x, const auto& y) { return x[0] < y[0]; }));
}

TEST_F(ReplayFrame, ProjectileWithAVanishedTargetIsLeftOut) {
    const UnitId target = add_unit("wk_militia", Owner::of_seat(1), {10.0f, 20.0f}, 10.0f);
    // Which tower is found does not matter: the expected entry is computed from its own position.
    const auto tower = std::find_if(state.structures.begin(), state.structures.end(),
                                    [](const auto& s) { return s.second.kind == StructureKind::Tower; });
    ASSERT_NE(tower, state.structures.end());
    const sim::Vec2 tower_at = tower->second.position;

    sim::state::Projectile p;
    // One projectile is edited and pushed three times; push_back stores a copy, so later edits do
    // not reach those already in the list.
    p.at = {1.0f, 2.0f};
    p.target = sim::state::Target::unit(target);
    state.projectiles.push_back(p);
    p.at = {3.0f, 4.0f};
    // No unit in the state has this id, so there is no place for the projectile to fly to.
    p.target = sim::state::Target::unit(UnitId{999999});
    state.projectiles.push_back(p);
    p.at = {5.0f, 6.0f};
    p.target = sim::state::Target::structure(tower->first);
    state.projectiles.push_back(p);

    const auto f = sim::play::replay::frame(world, state);
    // Each entry is the projectile's own x and y followed by those of its target, in decimetres.
    // The second projectile is missing, and the others keep their order.
    const std::vector<sim::play::replay::ProjectileEntry> expected = {
        {10, 20, 100, 200},
        {50, 60, sim::play::replay::decimetres(tower_at.x), sim::play::replay::decimetres(tower_at.y)},
    };
    EXPECT_EQ(f.projectiles, expected);
}

TEST_F(ReplayFrame, StructuresPlayersAndDisaster) {
    // The first structure in the state's map is also the first entry of the frame, which is how
    // the checks below find it.
    auto& s = state.structures.begin()->second;
    s.hp = 1.5f * sim::rules::modifiers::structure_max_hp(world, state, s);
    // Fogged and fallen are set to opposite values, so that swapping the two flags in the entry
    // would show.
    s.fogged = true;
    s.standing = false;

    // Blessings are judged against this tick: frost until 101 still counts, fire until 100 does
    // not.
    state.tick = 100;
    using AvatarState = sim::state::AvatarState;
    using Spot = sim::map::island::Spot;
    auto& p0 = state.players[0];
    p0.avatar.value = AvatarState::Standing{Spot{Spot::Pedestal{2, 3}}};
    p0.xp = 2.5f;
    p0.xp_rate = 0.25f;
    p0.gold = -1.5f;
    p0.level = 3;
    p0.blessings.frost = 101;
    auto& p1 = state.players[1];
    // Both ends are pedestals, yet a walking avatar counts as standing on neither.
    p1.avatar.value = AvatarState::Walking{Spot{Spot::Pedestal{2, 3}}, Spot{Spot::Pedestal{2, 4}}, 200, {}};
    p1.in_match = false;
    p1.blessings.fire = 100;  // ends now: no longer blessed
    state.players[2].avatar.value = AvatarState::Standing{Spot{Spot::Centre{2}}};
    state.players[3].avatar.value = AvatarState::Held{2, 150};

    struct DisasterCase {
        std::uint32_t shocks;
        bool warned;
        std::uint8_t shown;
    };
    // A shock outranks a warning: with one shock and the warning still set, the frame shows 2.
    // Without shocks the warning alone decides between 0 and 1.
    for (const DisasterCase c : {DisasterCase{0, false, 0}, DisasterCase{0, true, 1}, DisasterCase{1, true, 2},
                                 DisasterCase{3, false, 2}}) {
        state.disaster.shocks = c.shocks;
        state.disaster.warned = c.warned;
        EXPECT_EQ(sim::play::replay::frame(world, state).disaster, c.shown) << c.shocks << " " << c.warned;
    }

    const auto f = sim::play::replay::frame(world, state);
    EXPECT_EQ(f.tick, 100u);
    const auto& se = f.structures.front();
    EXPECT_EQ(se[0], static_cast<std::int32_t>(s.id.value));
    EXPECT_EQ(se[1], static_cast<std::int32_t>(s.kind));
    EXPECT_EQ(se[2], s.seat);
    EXPECT_EQ(se[3], sim::play::replay::decimetres(s.position.x));
    EXPECT_EQ(se[4], sim::play::replay::decimetres(s.position.y));
    // Entry 5 is the standing flag, 6 the uncapped health percentage and 7 the fogged flag.
    EXPECT_EQ(se[5], 0);
    EXPECT_EQ(se[6], 150);
    EXPECT_EQ(se[7], 1);
    EXPECT_EQ(f.structures.size(), state.structures.size());

    ASSERT_EQ(f.players.size(), 4u);
    // The first number says the player is in the match and the last that a blessing is running.
    // Experience 2.5 rounds to 3 and gold -1.5 to -2, both away from zero; the 2 and 3 before the
    // last number are the pedestal.
    EXPECT_EQ(f.players[0], (sim::play::replay::PlayerEntry{1, 3, 3, 3, -2, 2, 3, 1}));
    EXPECT_EQ(f.players[1][0], 0);
    // Walking, standing in the centre and being held each give 0 and -1 in place of a pedestal.
    for (std::size_t seat = 1; seat < 4; ++seat) {
        EXPECT_EQ(f.players[seat][5], 0) << seat;
        EXPECT_EQ(f.players[seat][6], -1) << seat;
    }
    EXPECT_EQ(f.players[1][7], 0);
}

TEST(ReplayMatch, ShortBotMatchRecordsHeaderAndFramesInOrder) {
    constexpr std::uint64_t every = 40;
    Recorder recorder = Recorder::create(start(), every);
    std::optional<sim::game_match::Match> last;
    // 0.25 minutes at 20 ticks a second: 300 ticks.
    auto report = sim::play::runner::play_observed(sim_test::default_data(), line_up, 0.25f,
                                             [&](const sim::game_match::Match& m, const std::vector<Event>& events) {
                                                 recorder.observe(m, events);
                                                 // Replaced on each tick, so after the run it holds
                                                 // the final match, which finish() needs.
                                                 last.emplace(m.without_cache());
                                             });
    ASSERT_TRUE(report);
    ASSERT_TRUE(last);
    const Replay r = std::move(recorder).finish(*last, *report);

    const auto& data = sim_test::default_data();
    const auto& map = start().world().map();
    const auto& h = r.header;
    ASSERT_EQ(h.picture.size(), map.grid.side());
    // Rows are measured in bytes, so this also says that no cell on the default map needs a
    // two-byte character.
    for (const auto& row : h.picture) EXPECT_EQ(row.size(), map.grid.side());
    EXPECT_NE(h.picture[map.grid.side() / 2].find('.'), std::string::npos);
    ASSERT_EQ(h.kinds.size(), data.units.size());
    // Unit entries store a position in this list, so its order must be that of the content's unit
    // table.
    EXPECT_TRUE(std::is_sorted(h.kinds.begin(), h.kinds.end(),
                               [](const auto& a, const auto& b) { return a.key < b.key; }));
    EXPECT_EQ(h.kinds.front().name, data.units.begin()->second.name);
    EXPECT_EQ(h.heroes, line_up.heroes);
    ASSERT_EQ(h.xp_steps.size(), data.levels.size());
    EXPECT_TRUE(std::is_sorted(h.xp_steps.begin(), h.xp_steps.end()));
    ASSERT_EQ(h.bases.size(), 4u);
    // A base can be found by its seat number only while the list is in seat order.
    for (std::uint8_t seat = 0; seat < 4; ++seat) EXPECT_EQ(h.bases[seat].seat, seat);
    EXPECT_EQ(h.tick_rate, 20u);
    EXPECT_EQ(h.every, every);
    EXPECT_EQ(h.size_m, map.size_m);
    EXPECT_EQ(h.centre, (sim::Vec2{map.size_m / 2.0f, map.size_m / 2.0f}));

    EXPECT_EQ(report->ticks, 300u);
    std::vector<std::uint64_t> expected;
    // Gives 40, 80 and so on up to 280; the closing frame at 300 makes eight.
    for (std::uint64_t t = every; t <= report->ticks; t += every) expected.push_back(t);
    expected.push_back(report->ticks);  // 300 is no multiple of 40
    EXPECT_EQ(ticks_of(r.frames), expected);
    for (const auto& f : r.frames) {
        EXPECT_EQ(f.players.size(), 4u);
        EXPECT_FALSE(f.structures.empty());
    }
    EXPECT_EQ(r.frames.back(), sim::play::replay::frame(*last));
    // The strict comparison lets several notes share a tick and rejects only a step back in time.
    EXPECT_TRUE(std::is_sorted(r.notes.begin(), r.notes.end(),
                               [](const auto& a, const auto& b) { return a.tick < b.tick; }));
    EXPECT_EQ(r.minutes, report->minutes);
    // The time limit stopped this match, which does not count as finishing it.
    EXPECT_FALSE(r.finished);
}

}  // namespace
