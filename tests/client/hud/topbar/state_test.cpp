// What the top bar says: the phase line, the countdowns, the experience
// texts and the bar's target fill, case by case; and the housing in use.
#include "client/hud/topbar/state.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../hud_panels_helpers.h"

namespace {

using client::hud::topbar::bar_state;
using client::hud::topbar::housing_used;
using sim::state::AvatarState;
using sim::state::Phase;

// A scene without a frame gives no bar state at all, so callers must check the result before
// reading it.
TEST(BarState, NothingBeforeTheFirstFrame) {
    EXPECT_FALSE(bar_state(hud_test::game(), client::battle::scene::Scene{}));
}

TEST(BarState, PhaseLinesCountdownsAndFills) {
    // These numbers are ticks at 10 a second: an opening that ends at tick 100 lasts 10 s from
    // tick 0.
    const Phase opening_at_100{Phase::Opening{100}};
    const Phase opening_at_300{Phase::Opening{300}};
    const Phase finished{Phase::Finished{}};
    const AvatarState held_until_80{AvatarState::Held{2, 80}};
    const AvatarState held_until_50{AvatarState::Held{2, 50}};
    // One row is a player, a phase and a play head, with what the bar must say. Note that held and
    // hold differ: held is also true while the opening counts down, but hold, the pair of label
    // texts, is filled only for an avatar held on the island.
    struct Case {
        const char* name;
        float opening_hold_s;
        Phase phase;
        std::uint32_t level;
        float xp, rate;
        AvatarState avatar;
        double now;  // ticks, at 10 a second
        const char* line;
        const char* level_text;
        const char* xp_text;
        const char* caption;
        float fill;
        bool ready, held;
        bool hold;
    } cases[] = {
        {"opening past its start", 20, opening_at_100, 1, 0, 0, hud_test::free_avatar(), 140,
         "The battle begins in 0 s", "0", "", "The heroes gather on the island", 0, false, true, false},
        {"the caption blinks off one second in four", 20, opening_at_100, 1, 0, 0, hud_test::free_avatar(), 35,
         "The battle begins in 7 s", "7", "", "", 0.325f, false, true, false},
        {"an opening longer than the hold overfills", 20, opening_at_300, 1, 0, 0, hud_test::free_avatar(), 0,
         "The battle begins in 30 s", "30", "", "The heroes gather on the island", 1.5f, false, true, false},
        {"an opening hold below 1 s counts as 1 s", 0.5f, opening_at_100, 1, 0, 0, hud_test::free_avatar(), 80,
         "The battle begins in 2 s", "2", "", "The heroes gather on the island", 2.0f, false, true, false},
        {"experience exactly at the next level", 20, hud_test::battle(), 1, 100, 0, hud_test::free_avatar(), 10,
         "Level up ready  -  click the gem or press L", "I", "100 / 100 XP", "", 1, true, false, false},
        {"half way to level 3", 20, hud_test::battle(), 2, 200, 2.5f, hud_test::free_avatar(), 10,
         "Holding centre  +2 XP/s", "II", "200 / 300 XP", "", 0.5f, false, false, false},
        {"the last level", 20, hud_test::battle(), 3, 5000, 4, hud_test::free_avatar(), 10,
         "Holding centre  +4 XP/s", "III", "Max level", "", 1, false, false, false},
        {"a small rate rounds to 0 but holds the centre", 20, hud_test::battle(), 1, 10, 0.3f,
         hud_test::free_avatar(), 10, "Holding centre  +0 XP/s", "I", "10 / 100 XP", "", 0.1f, false, false, false},
        {"a hold in the past falls through", 20, hud_test::battle(), 2, 100, 0, held_until_50, 60,
         "No XP  -  army away", "II", "100 / 300 XP", "", 0, false, false, false},
        {"a hold shows even when a level-up is possible", 20, hud_test::battle(), 2, 300, 1, held_until_80, 55,
         "Held on the island  3 s", "3", "", "", 0.5f, false, true, true},
        {"a negative rate", 20, hud_test::battle(), 1, 50, -1.25f, hud_test::free_avatar(), 10,
         "No XP  -  army away", "I", "50 / 100 XP", "", 0.5f, false, false, false},
        {"the finished match", 20, finished, 2, 100, 0, hud_test::free_avatar(), 10, "No XP  -  army away", "II",
         "100 / 300 XP", "The match is over", 0, false, false, false},
    };
    // Countdown texts round up, fills do not. In the opening at tick 35, 6.5 s remain: the text
    // says 7 and the fill is 6.5 / 20 = 0.325. In a hold until tick 80 at tick 55, 2.5 s remain:
    // the text says 3 and the fill is 2.5 / 5 = 0.5. Experience fills within the current level:
    // 200 XP at level 2, which runs from 100 to 300, gives 0.5.
    for (const Case& c : cases) {
        // Names the row in a failure message, since the checks below are shared by all of them.
        SCOPED_TRACE(c.name);
        // The two arguments are the opening hold and the level-up hold in seconds; they are the
        // divisors of the countdown fills.
        const auto game = hud_test::game(c.opening_hold_s, 5);
        sim::state::PlayerState me;
        me.level = c.level;
        me.xp = c.xp;
        me.xp_rate = c.rate;
        me.avatar = c.avatar;
        // Levelled up at tick 30: the 5 s hold ends at tick 80.
        me.choice_deadline = 80;
        const auto bar = bar_state(game, hud_test::scene(me, c.phase, c.now));
        // The lines below read through the optional, so an empty one has to stop the test here.
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->line, c.line);
        EXPECT_EQ(bar->level, c.level_text);
        EXPECT_EQ(bar->xp, c.xp_text);
        EXPECT_EQ(bar->caption, c.caption);
        EXPECT_FLOAT_EQ(bar->fill, c.fill);
        EXPECT_EQ(bar->ready, c.ready);
        EXPECT_EQ(bar->held, c.held);
        EXPECT_EQ(bar->hold.has_value(), c.hold);
        if (c.hold) {
            EXPECT_EQ(*bar->hold, (std::pair<std::string, std::string>{"Held on the island", "3 s"}));
        }
    }
}

// 2.25 and -1.25 are exact in binary, so they are true ties and go to the even digit: 2.2 and
// -1.2. The float nearest 0.35 lies just below it, so +0.3 is ordinary rounding. Zero gets a plus
// sign.
TEST(BarState, TheRateAlwaysCarriesItsSignAndRoundsTiesToEven) {
    const auto game = hud_test::game();
    const struct {
        float rate;
        const char* text;
    } cases[] = {{0, "+0.0 XP/s"}, {2.25f, "+2.2 XP/s"}, {-1.25f, "-1.2 XP/s"}, {0.35f, "+0.3 XP/s"}};
    for (const auto& c : cases) {
        sim::state::PlayerState me;
        me.xp_rate = c.rate;
        EXPECT_EQ(bar_state(game, hud_test::scene(me, hud_test::battle(), 0))->rate, c.text) << c.rate;
    }
}

TEST(HousingUsed, CountsOnlyTheSeatsUnitsOfKindsThatTakeHousing) {
    const auto& game = battle_test::game();
    // Summoned kinds take no housing, which makes this one the counterexample to the paid kind
    // found below.
    const std::uint16_t summoned = battle_test::kind_where([](const auto& d) { return d.summoned; });
    // A kind that takes housing, found by its name.
    std::uint16_t paid = protocol::frame::no_kind;
    float each = 0;
    // Takes the first kind that is defined, not summoned and has a housing cost above zero. Its
    // index in the name list is the kind number that units carry in a frame. Searching keeps the
    // test independent of particular unit names.
    for (std::size_t i = 0; i < game.kinds.names().size(); ++i) {
        const auto& name = game.kinds.names()[i];
        const auto* def = game.world->unit_def(name);
        if (def && !def->summoned && game.world->housing(name) > 0) {
            paid = static_cast<std::uint16_t>(i);
            each = game.world->housing(name);
            break;
        }
    }
    // If no kind qualifies, each stays 0 and the sums below would prove nothing, so the test
    // stops.
    ASSERT_NE(paid, protocol::frame::no_kind);
    // Wraps the views in a scene that holds nothing but units, with ids counting from 1.
    auto with = [](std::vector<protocol::frame::UnitView> views) {
        client::battle::scene::Scene s;
        std::uint32_t id = 1;
        for (const auto& v : views) {
            client::battle::scene::SceneUnit u;
            u.id = sim::ids::UnitId{id++};
            u.view = v;
            s.units.push_back(u);
        }
        return s;
    };
    using battle_test::unit_at;
    EXPECT_EQ(housing_used(client::battle::scene::Scene{}, game, 0), 0.0f);
    // Negative zero compares equal to zero, so the check above would let it pass, though it can
    // print with a minus sign.
    EXPECT_FALSE(std::signbit(housing_used(client::battle::scene::Scene{}, game, 0)));
    EXPECT_EQ(housing_used(with({unit_at(0, 0, 0, summoned), unit_at(1, 0, 0, summoned)}), game, 0), 0.0f);
    // For seat 0 the first and last units count, giving twice the cost. The others are summoned,
    // owned by seat 1, owned by no seat (-1), or of no kind. Seat 1 has one paid unit and seat 2
    // none.
    const auto mixed = with({unit_at(0, 0, 0, paid), unit_at(1, 0, 0, summoned), unit_at(2, 0, 1, paid),
                             unit_at(3, 0, -1, paid), unit_at(4, 0, 0, protocol::frame::no_kind),
                             unit_at(5, 0, 0, paid)});
    EXPECT_FLOAT_EQ(housing_used(mixed, game, 0), 2 * each);
    EXPECT_FLOAT_EQ(housing_used(mixed, game, 1), each);
    EXPECT_EQ(housing_used(mixed, game, 2), 0.0f);
}

}  // namespace
