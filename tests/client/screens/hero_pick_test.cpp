// The hero select's decisions without drawing: the picker's order of the
// offered heroes, the lock-in in the last second, the lock-in that cannot
// reach the lobby, and the tip of a moment.
#include <gtest/gtest.h>

#include "client/screens/lobby/pick.h"
#include "client/screens/lobby/tips.h"
#include "logging/logging.h"
#include "screens_helpers.h"

namespace {

using namespace screens_test;
using client::screens::lobby::Chosen;
using R = protocol::lobby::ClientRequest;

// Builds just the data that the picker's order depends on: the faction of each hero, and the
// islands of level 1, whose sequence is the carousel.
data::model::GameData factions(std::vector<std::pair<std::string, std::string>> heroes,
                               std::vector<std::string> carousel) {
    data::model::GameData d;
    for (auto& [key, faction] : heroes) {
        data::model::progression::Hero h;
        h.faction = faction;
        d.heroes[key] = h;
    }
    data::model::progression::Level one;
    for (auto& f : carousel) one.islands.push_back({f, {}});
    d.levels[1] = one;
    return d;
}

TEST(HeroPicker, FactionsAlternateInCarouselOrderAndAFactionOffLevelOneComesLast) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> heroes;
        std::vector<std::string> carousel;
        std::vector<std::string> offered;
        std::vector<std::string> want;
    };
    // The wanted lists follow three keys in turn: a hero's rank by key within its faction, the
    // faction's place in the carousel, then the hero's key. In the third case a1, b1 and c1 have
    // rank 0 and places 0, 1 and 90, and b2 has rank 1, so b2 comes last although B stands before
    // C.
    const std::vector<Case> cases{
        {"B's island first", {{"a1", "A"}, {"a2", "A"}, {"b1", "B"}}, {"B", "A"}, {"a1", "a2", "b1"}, {"b1", "a1", "a2"}},
        {"A's island first", {{"a1", "A"}, {"a2", "A"}, {"b1", "B"}}, {"A", "B"}, {"a2", "b1", "a1"}, {"a1", "b1", "a2"}},
        {"C has no island: place 90 after every first hero",
         {{"a1", "A"}, {"c1", "C"}, {"b1", "B"}, {"b2", "B"}},
         {"A", "B"},
         {"c1", "b2", "b1", "a1"},
         {"a1", "b1", "c1", "b2"}},
        {"heroes the data lacks share the empty faction", {{"a1", "A"}}, {"A"}, {"zz", "a1", "yy"}, {"a1", "yy", "zz"}},
    };
    for (const Case& c : cases) {
        const auto data = factions(c.heroes, c.carousel);
        EXPECT_EQ(client::screens::lobby::picker_order(data, c.offered), c.want) << c.what;
    }
    // Without level 1 every faction takes place 90: rank, then key.
    data::model::GameData none = factions({{"a1", "A"}, {"b1", "B"}, {"a2", "A"}}, {});
    // The helper adds level 1 even for an empty carousel, so it has to be removed here to test
    // data that lacks the level altogether.
    none.levels.clear();
    EXPECT_EQ(client::screens::lobby::picker_order(none, {"a2", "b1", "a1"}),
              (std::vector<std::string>{"a1", "b1", "a2"}));
}

// A hero select of `seconds` starting now, the local player at seat 0.
void start_pick(Client& c, float seconds) {
    // The view is filled in before the state changes, so the hero select is never entered without
    // a pick to show.
    client::net::HeroSelectView pick;
    // The start is taken from the client's own clock, the one the remaining time is measured
    // against.
    pick.started = c.now();
    pick.seconds = seconds;
    pick.lineup = {{0, "Ada", std::nullopt, false}};
    c.edit<client::net::LobbyView>().hero_select = pick;
    c.enter(AppState::HeroSelect);
}

TEST(HeroAutoLock, LocksOnTheFirstFrameUnderOneSecondLeftAndNeverWithoutAHero) {
    for (bool with_hero : {true, false}) {
        Client c;
        auto lobby = c.link_lobby();
        start_pick(c, 3.0f);
        if (with_hero) press(c, MenuButton{MenuButton::Hero{"ares"}});
        // Frames of 100 ms: locked once fewer than 1 s remain, not before.
        bool locked_early = false;
        // The loop asks the clock instead of counting frames, since the steps before it may have
        // taken time. Its last frame begins before 1.9 s and so ends before 2.0 s, when more than
        // 1 s of the 3 s is still left; the 200 ms frame after it then crosses the limit.
        while (c.now() - c.get<client::net::LobbyView>().hero_select->started < 1900ms) {
            c.frame(100ms);
            locked_early |= c.get<Chosen>().locked;
        }
        EXPECT_FALSE(locked_early) << with_hero;
        c.frame(200ms);  // 2.1 s in: 0.9 s left
        EXPECT_EQ(c.get<Chosen>().locked, with_hero);
        // This stops the test on a wrong count, because the next line reads sent[0].
        ASSERT_EQ(lobby->sent.size(), with_hero ? 1u : 0u);
        if (with_hero) EXPECT_EQ(std::get<R::Pick>(lobby->sent[0].value).hero, "ares");
        // Two more seconds carry the clock past the end of the pick, so neither the time left nor
        // the time over sends a second request.
        for (int i = 0; i < 20; ++i) c.frame(100ms);
        EXPECT_EQ(lobby->sent.size(), with_hero ? 1u : 0u) << "one pick only";
    }
}

TEST(HeroLockIn, APickTheLobbyCannotGetIsLockedWithAWarningAndANotice) {
    struct Case {
        const char* what;
        bool link;
        bool ended;
        bool sent;
    };
    for (const Case k : {Case{"a live link", true, false, true}, Case{"no lobby link", false, false, false},
                         Case{"a link that has ended", true, true, false}}) {
        Client c;
        // Stays null in the case without a link, which is why each later use is guarded.
        std::shared_ptr<LobbyScript> lobby;
        if (k.link) lobby = c.link_lobby();
        // The link object still exists here but has ended, so having a link is not enough for the
        // pick to be sent.
        if (lobby) lobby->ended = k.ended;
        logging::Capture log;
        press(c, MenuButton{MenuButton::Hero{"ares"}});
        press(c, MenuButton{MenuButton::LockIn{}});
        // The choice is locked in all three cases: the lock is local and does not wait for the
        // request to get through.
        EXPECT_TRUE(c.get<Chosen>().locked) << k.what;
        if (lobby) EXPECT_EQ(lobby->sent.size(), k.sent ? 1u : 0u) << k.what;
        const auto warned = log.at(logging::Level::warn, "client::screens::lobby");
        EXPECT_EQ(warned.size(), k.sent ? 0u : 1u) << k.what;
        if (!warned.empty()) EXPECT_EQ(warned[0].message, "hero pick not sent: no lobby connection");
        // The optional is written out because nullopt and a string literal have no common type for
        // the conditional.
        EXPECT_EQ(c.get<client::net::LobbyView>().notice,
                  k.sent ? std::nullopt : std::optional<std::string>("Your hero pick could not be sent."))
            << k.what;
    }
}

TEST(Tips, TheTipOfAMomentIsItsEpochSecondsModEight) {
    using client::screens::lobby::tip_index;
    using client::screens::lobby::tips;
    // 1'000'000'000 is a multiple of 8, so three seconds later the index is 3.
    EXPECT_EQ(tip_index(1'000'000'003), 3u);
    EXPECT_EQ(tips()[3].title, "Hero cards");
    EXPECT_EQ(tip_index(8), 0u);
    EXPECT_EQ(tip_index(15), 7u);
    // In C++ the remainder of -5 by 8 is -5, which is no index, so times before the epoch need a
    // rule of their own: the first tip.
    EXPECT_EQ(tip_index(-5), 0u) << "before the epoch";
    EXPECT_EQ(tips()[0].title, "Your goal");
    EXPECT_EQ(tips()[7].text, "Eight towers guard the road to your gate. Repair them with dwarves, upgrade them at the Workshop.");
}

}  // namespace
