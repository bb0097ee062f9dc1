// Whole bot matches through the runner on the default content, the death
// tally on hand-made events, and the report as people read it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <stdexcept>

#include "data/load.h"
#include "sim/play/runner.h"

namespace {

using sim::event::Event;
using sim::ids::Owner;
using sim::play::runner::Report;
using sim::play::runner::SeatTally;

// Loads the game data from the source tree on the first call and keeps it for the rest of the run,
// so the tests share one copy. The lambda lets the static be const and still throw the loader's
// message when the files cannot be read.
const data::model::GameData& content() {
    static const data::model::GameData data = [] {
        auto loaded = data::load::load(std::filesystem::path(VARNHOLT_SOURCE_DIR) / "data", {});
        if (!loaded) throw std::runtime_error(loaded.error().message());
        return loaded->data;
    }();
    return data;
}

const sim::game_match::Setup line_up{{"aldric", "brenna", "ilyra", "grosh"}, 7};

// One run has an observer and the other has none, so equal reports also show that watching a match
// does not change it.
TEST(Runner, SameSetupGivesTheSameReportAndTheObserverSeesEveryTick) {
    std::uint64_t observed = 0;
    std::uint64_t last_tick = 0;
    bool in_order = true;
    auto first = sim::play::runner::play_observed(content(), line_up, 2.0f,
                                            [&](const sim::game_match::Match& m, const std::vector<Event>&) {
                                                ++observed;
                                                // Starts from 0, so the first tick seen must be 1. A
                                                // tick skipped, repeated or out of order clears the
                                                // flag, and the "and" keeps it cleared.
                                                in_order = in_order && m.state().tick == last_tick + 1;
                                                last_tick = m.state().tick;
                                            });
    auto second = sim::play::runner::play(content(), line_up, 2.0f);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, *second);

    // Two minutes at 20 ticks a second, unless the bots end it sooner.
    const Report& r = *first;
    // 2 minutes x 60 x 20 is 2400. When the bots finish early the count is compared with itself,
    // so the number binds only a match left undecided.
    EXPECT_EQ(r.ticks, r.finished ? r.ticks : 2400u);
    EXPECT_EQ(observed, r.ticks);
    EXPECT_TRUE(in_order);
    EXPECT_FLOAT_EQ(r.minutes, static_cast<float>(r.ticks) / 20.0f / 60.0f);
    ASSERT_EQ(r.seats.size(), 4u);
    for (std::uint8_t seat = 0; seat < 4; ++seat) EXPECT_EQ(r.seats[seat].seat, seat);
    if (!r.finished) {
        EXPECT_FALSE(r.winner);
    }
}

// No tick is played: the report shows the match as it was set up.
TEST(Runner, NoTimeToPlayGivesTheStartingMatch) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN compares false with any number, so it needs its own case beside zero and a negative
    // time.
    for (float minutes : {0.0f, -3.0f, nan}) {
        SCOPED_TRACE(minutes);
        // A match made from the same setup and not advanced gives the expected level, experience
        // and gold, so the test holds no content numbers of its own.
        auto fresh = sim::game_match::Match::create(content(), line_up);
        auto r = sim::play::runner::play(content(), line_up, minutes);
        ASSERT_TRUE(fresh && r);
        EXPECT_EQ(r->ticks, 0u);
        EXPECT_EQ(r->minutes, 0.0f);
        EXPECT_TRUE(r->eliminations.empty());
        EXPECT_FALSE(r->finished);
        EXPECT_FALSE(r->winner);
        ASSERT_EQ(r->seats.size(), 4u);
        for (const SeatTally& line : r->seats) {
            const auto& player = fresh->state().players[line.seat];
            EXPECT_EQ(line, (SeatTally{line.seat, player.level, player.xp, player.gold, 0, 0}));
        }
    }
}

TEST(Runner, SetupErrorIsReturnedAndNothingRuns) {
    bool called = false;
    auto r = sim::play::runner::play_observed(content(), {{"aldric", "nobody", "ilyra", "grosh"}, 1}, 1.0f,
                                        [&](const auto&, const auto&) { called = true; });
    ASSERT_FALSE(r);
    // get_if gives null when the error is of another kind, so the check below must come before the
    // name is read.
    const auto* unknown = std::get_if<sim::game_match::SetupError::UnknownHero>(&r.error().value);
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->name, "nobody");
    EXPECT_FALSE(called);
}

// Only the owner and the killer vary between the cases; the unit id and the last value are
// fillers.
Event died(Owner owner, std::optional<Owner> killer) {
    return Event{Event::UnitDied{sim::ids::UnitId{1}, owner, killer, 0.0f}};
}

TEST(Runner, TallyCountsOnlySeatsOnBothSidesOfADeath) {
    struct Case {
        const char* name;
        Event event;
        // Both arrays are indexed by seat.
        std::uint32_t losses[2];
        std::uint32_t kills[2];
    };
    const Owner s0 = Owner::of_seat(0), s1 = Owner::of_seat(1), s5 = Owner::of_seat(5), wild = Owner::neutral();
    // Losses go to the owner and kills to the killer, each judged alone. A unit killed by its own
    // seat therefore counts on both sides, and a death without a killer is only a loss. Neutral
    // has no tally, and seat 5 lies past the two given here, so it must be passed over and not
    // used as an index.
    const Case cases[] = {
        {"seat kills seat", died(s0, s1), {1, 0}, {0, 1}},
        {"own seat kills", died(s1, s1), {0, 1}, {0, 1}},
        {"time ran out", died(s0, std::nullopt), {1, 0}, {0, 0}},
        {"neutral killer", died(s1, wild), {0, 1}, {0, 0}},
        {"neutral victim", died(wild, s0), {0, 0}, {1, 0}},
        {"seat past the tallies", died(s5, s5), {0, 0}, {0, 0}},
        {"not a death", Event{Event::PlayerEliminated{1}}, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SeatTally> seats{{.seat = 0}, {.seat = 1}};
        sim::play::runner::tally(seats, {c.event});
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(seats[i].losses, c.losses[i]);
            EXPECT_EQ(seats[i].kills, c.kills[i]);
        }
    }

    // Deaths add up across events and calls.
    std::vector<SeatTally> seats{{.seat = 0}, {.seat = 1}};
    // tally() adds to what is there: two deaths in one call and one in the next leave seat 0 with
    // 2 losses and 1 kill.
    sim::play::runner::tally(seats, {died(s0, s1), died(s0, s1)});
    sim::play::runner::tally(seats, {died(s1, s0)});
    EXPECT_EQ(seats[0].losses, 2u);
    EXPECT_EQ(seats[1].kills, 2u);
    EXPECT_EQ(seats[0].kills, 1u);
}

TEST(Runner, TextHasALinePerSeatAndEveryOutcome) {
    // The last two numbers are losses and then kills, while the text prints kills first: seat 0
    // has 2 losses and 7 kills.
    const std::vector<SeatTally> seats{{0, 3, 120.5f, 40.0f, 2, 7}, {1, 1, 0.0f, 0.25f, 0, 0}};
    struct Case {
        const char* name;
        Report report;
        const char* text;
    };
    // Numbers are printed without trailing zeros, so 40.0 reads "40". Eliminations keep the order
    // of the report, and an empty list still gives a line. The last case shows that being finished
    // does not imply a winner.
    const Case cases[] = {
        {"undecided", Report{seats, {}, 2400, 2.0f, std::nullopt, false},
         "seat 0: level 3, xp 120.5, gold 40, kills 7, losses 2\n"
         "seat 1: level 1, xp 0, gold 0.25, kills 0, losses 0\n"
         "eliminated: none\n"
         "ticks: 2400\n"
         "minutes: 2\n"
         "finished: no\n"
         "winner: none\n"},
        {"won", Report{seats, {{1, 900}, {0, 1500}}, 1500, 1.25f, std::uint8_t{1}, true},
         "seat 0: level 3, xp 120.5, gold 40, kills 7, losses 2\n"
         "seat 1: level 1, xp 0, gold 0.25, kills 0, losses 0\n"
         "eliminated: seat 1 at tick 900\n"
         "eliminated: seat 0 at tick 1500\n"
         "ticks: 1500\n"
         "minutes: 1.25\n"
         "finished: yes\n"
         "winner: seat 1\n"},
        {"finished without a winner", Report{{}, {}, 30, 0.025f, std::nullopt, true},
         "eliminated: none\n"
         "ticks: 30\n"
         "minutes: 0.025\n"
         "finished: yes\n"
         "winner: none\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sim::play::runner::text(c.report), c.text);
    }
}

}  // namespace
