// The bot's tower crowns: which crown scores best, how towers rank by their
// site, and which tower gets which crown when.
#include "sim/bot/crowns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/load.h"
#include "sim/bot/view.h"
#include "sim/map/geometry.h"
#include "sim/game_match.h"
#include "sim/rules/modifiers.h"

namespace {

using data::model::GameData;
using data::model::unit::ClassTag;
using data::model::world::Crown;
using sim::Vec2;
using sim::bot::crowns::Preference;
using sim::bot::view::View;
using sim::command::Command;
using sim::game_match::Match;
using sim::ids::Owner;
using sim::ids::StructureId;
using sim::state::State;

// Half the range, so a sum of this tick and any ordinary tick count cannot wrap round to a small
// number.
constexpr std::uint64_t far_future = std::numeric_limits<std::uint64_t>::max() / 2;
constexpr float nan_f = std::numeric_limits<float>::quiet_NaN();

// The static is built on the first call and shared by the tests here, so it comes back as a const
// reference. A test that wants other numbers copies it first, as the pressure test does with d.
const GameData& default_data() {
    static const GameData data = [] {
        auto loaded = data::load::load(std::filesystem::path(VARNHOLT_SOURCE_DIR) / "data", {});
        // Throwing out of the initialiser leaves the static unbuilt, so the calling test fails
        // with the loader's message and the next call tries the load again.
        if (!loaded) throw std::runtime_error(loaded.error().message());
        return loaded->data;
    }();
    return data;
}

// Takes the data by value so a test can pass either the shared defaults, which are copied, or its
// own edited copy. The names and the seed 3 are fixed, so every match made here starts alike for
// the same data.
Match make(GameData data) {
    auto m = Match::create(std::move(data), {{"aldric", "brenna", "ilyra", "morvath"}, 3});
    if (!m) throw std::runtime_error(m.error().message());
    return *std::move(m);
}

// A state in which every seat is rich and high enough for any crown and sees
// the whole field.
State rich(const Match& m) {
    // This is a copy of the match's state. Tests change it freely and hand it to a View, while the
    // match itself stays as it was created.
    State s = m.state();
    s.tick = 100;
    for (auto& p : s.players) {
        p.gold = 1e6f;
        p.level = 10;
    }
    // One reveal per seat, since a reveal carries the seat it belongs to. Legends and armour can
    // only press the bot when its seat sees them, so the pressure test depends on these.
    for (std::uint8_t seat = 0; seat < 4; ++seat)
        s.reveals.push_back(sim::state::Reveal{m.world().map().centre, far_future, 1000.0f, seat});
    return s;
}

// Turns a decision into a string that can be compared: "-" for no order, "?" for an order of
// another kind, otherwise the crown's name. The tower is written only for a crown order, so
// callers pass an empty optional and can tell from it whether one was given.
std::string crowned(const std::optional<Command>& c, const State& s, std::optional<StructureId>* tower = nullptr) {
    if (!c) return "-";
    const auto* order = std::get_if<Command::CrownTower>(&c->value);
    if (!order) return "?";
    if (tower) *tower = order->tower;
    EXPECT_TRUE(s.structures.contains(order->tower));
    return order->crown;
}

// Fills in just the fields the scores are tested on. An absent chain stays absent instead of
// becoming a chain of zero, and bonuses are appended as given, so one class may appear twice.
Crown crown_with(float range, std::optional<std::uint32_t> chain, std::vector<std::pair<ClassTag, float>> bonuses) {
    Crown c;
    c.attack.range_m = range;
    if (chain) c.chain = data::model::world::Chain{*chain};
    for (const auto& [vs, m] : bonuses) c.attack.bonuses.push_back({vs, m});
    return c;
}

// The crowns sit in a std::map, so "first" means first by name, and a tie goes to the
// alphabetically lowest crown whatever order the table is written in.
TEST(BotCrowns, BestKeepsTheFirstOfTheHighestScores) {
    const auto& defaults = default_data().structures.crowns;
    const auto name = [](const auto& got) { return got ? got->first : std::string("-"); };
    EXPECT_EQ(name(sim::bot::crowns::best(defaults, Preference::Chain)), "tesla");
    EXPECT_EQ(name(sim::bot::crowns::best(defaults, Preference::Reach)), "ballista");
    EXPECT_EQ(name(sim::bot::crowns::best(defaults, Preference::Bane)), "arcane");
    // With no crowns to choose from there is no winner, and the result is empty.
    EXPECT_EQ(name(sim::bot::crowns::best({}, Preference::Bane)), "-");

    // By reach the scores are 20, 20, 19 and 12; by chain none, 2, 2 and 1. For the bane, a's
    // cavalry bonus does not count however large, b's is NaN, and c's better entry of 1.5 equals
    // d's. If c's last entry of 0.5 counted instead, d would win.
    const std::map<std::string, Crown> made = {
        {"a", crown_with(20, std::nullopt, {{ClassTag::Cavalry, 9}})},
        {"b", crown_with(20, 2, {{ClassTag::MythUnit, nan_f}})},
        {"c", crown_with(19, 2, {{ClassTag::MythUnit, 1.5f}, {ClassTag::MythUnit, 0.5f}})},
        {"d", crown_with(12, 1, {{ClassTag::MythUnit, 1.5f}})},
    };
    EXPECT_EQ(name(sim::bot::crowns::best(made, Preference::Reach)), "a");  // a and b tie
    EXPECT_EQ(name(sim::bot::crowns::best(made, Preference::Chain)), "b");  // b and c tie
    EXPECT_EQ(name(sim::bot::crowns::best(made, Preference::Bane)), "c");   // NaN is passed over; c and d tie
    const std::map<std::string, Crown> no_bane = {{"x", crown_with(5, std::nullopt, {})},
                                                  {"y", crown_with(50, std::nullopt, {{ClassTag::Cavalry, 3}})}};
    // Neither crown has a bonus against myth units, so they tie and x wins by name, despite y's
    // longer range and cavalry bonus. A preference orders the crowns; it does not filter out those
    // that lack the trait.
    EXPECT_EQ(name(sim::bot::crowns::best(no_bane, Preference::Bane)), "x");
    EXPECT_EQ(name(sim::bot::crowns::best(no_bane, Preference::Chain)), "x");
}

TEST(BotCrowns, RankIsTheFirstSiteUnderHalfAMetreElseAfterEverySite) {
    // Sites 1 and 2 are only 0.2 m apart, so a tower can be within half a metre of both, and the
    // order of the list has to settle it.
    const std::vector<Vec2> sites = {{10, 10}, {20, 10}, {20, 10.2f}};
    struct Case {
        Vec2 at;
        std::size_t rank;
    };
    // 0.49 m off still matches, but exactly 0.5 m does not, so the limit is strict. At y 10.1 the
    // tower is 0.1 m from sites 1 and 2 and takes the lower index; at 10.6 it is 0.6 m from site 1
    // and 0.4 m from site 2. No match gives 3, the number of sites.
    const std::vector<Case> cases = {
        {{10, 10}, 0}, {{10.49f, 10}, 0}, {{10.5f, 10}, 3}, {{20, 10.1f}, 1}, {{20, 10.6f}, 2}, {{0, 0}, 3},
    };
    for (const Case& c : cases) {
        sim::state::Structure tower;
        tower.position = c.at;
        EXPECT_EQ(sim::bot::crowns::rank(sites, tower), c.rank) << c.at.x << "," << c.at.y;
        // With an empty list, "after every site" is index 0, so each tower has rank 0. The test
        // with bare bases below builds on this.
        EXPECT_EQ(sim::bot::crowns::rank({}, tower), 0u);
    }
}

// Orders crowns for one seat until every tower has one.
std::vector<std::string> crown_all(const Match& m, State s, std::uint8_t seat) {
    std::vector<std::string> out;
    // Twelve turns are more than the eight towers and the closing "-" need; the bound stops a bot
    // that keeps ordering crowns from hanging the test.
    for (int guard = 0; guard < 12; ++guard) {
        // The view is made anew each turn, after the last crown was written into s, so that each
        // decision takes the earlier crowns into account.
        const View view(m.world(), s, seat);
        std::optional<StructureId> tower;
        const std::string name = crowned(sim::bot::crowns::crown(view, false), s, &tower);
        out.push_back(name);
        // The name is stored before the loop ends, which is why a finished list closes with "-".
        if (!tower) break;
        auto& st = s.structures.at(*tower);
        EXPECT_EQ(st.seat, seat);
        EXPECT_EQ(st.kind, sim::state::StructureKind::Tower);
        // The crown is written straight into the state without going through the game's rules. No
        // gold is spent, so money never becomes the reason a later tower goes without.
        st.crown = sim::state::CrownState{name};
    }
    return out;
}

TEST(BotCrowns, TowersAreCrownedFromTheGateOutwardWithBaneReachAndChain) {
    const Match m = make(default_data());
    const State s = rich(m);
    // The expected lists hold eight names and a final "-", and the ranks behind them count on
    // eight sites, so a map with another number stops the test here.
    ASSERT_EQ(m.world().map().bases[0].towers.size(), 8u);
    // Seat 0: ranks 0 and 4 take the bane, the outer half the reach, the rest the chain.
    EXPECT_EQ(crown_all(m, s, 0), (std::vector<std::string>{"arcane", "tesla", "tesla", "tesla", "arcane",
                                                             "ballista", "ballista", "ballista", "-"}));
    // A tower takes the bane when its rank modulo 4 equals the seat. For seat 1 that is ranks 1
    // and 5, one step along from seat 0's, and at rank 5 the bane wins over the reach that the
    // outer half would otherwise get.
    EXPECT_EQ(crown_all(m, s, 1), (std::vector<std::string>{"tesla", "arcane", "tesla", "tesla", "ballista",
                                                             "arcane", "ballista", "ballista", "-"}));
}

TEST(BotCrowns, TheFirstTowerIsTheOneNearestTheGate) {
    const Match m = make(default_data());
    State s = rich(m);
    const auto& base = m.world().map().bases[0];
    const View view(m.world(), s, 0);
    std::optional<StructureId> tower;
    // Only the tower matters here, so the returned crown name is dropped.
    crowned(sim::bot::crowns::crown(view, false), s, &tower);
    ASSERT_TRUE(tower);
    const Vec2 at = s.structures.at(*tower).position;
    // The nearest site is itself in this list, so the comparison has to allow equality.
    for (const Vec2 site : base.towers)
        EXPECT_LE(sim::map::geometry::length(at - base.gate), sim::map::geometry::length(site - base.gate));
}

TEST(BotCrowns, LevelGoldAndAChosenUpgradeCanHoldTheCrownBack) {
    const Match m = make(default_data());
    // Cost and level are read from the data, so the cases stay on the boundary when the crown is
    // rebalanced. The level must be at least 1: it is unsigned, and one less than 0 would wrap to
    // a huge level in the "a level short" case.
    const Crown& arcane = default_data().structures.crowns.at("arcane");
    struct Case {
        const char* name;
        float gold;
        std::uint32_t level;
        bool upgrade_chosen;
        bool one_crowned;  // a crown on a tower other than the rank-0 one
        std::string want;
    };
    const std::vector<Case> cases = {
        {"just enough", float(arcane.cost), arcane.level, false, false, "arcane"},
        {"a level short", 1e6f, arcane.level - 1, false, false, "-"},
        {"a coin short", float(arcane.cost) - 0.5f, 10, false, false, "-"},
        {"first crown beats an upgrade", 1e6f, 10, true, false, "arcane"},
        {"later crowns let the upgrade go first", 1e6f, 10, true, true, "-"},
        {"later crowns without an upgrade", 1e6f, 10, false, true, "arcane"},
    };
    for (const Case& c : cases) {
        State s = rich(m);
        s.players[0].gold = c.gold;
        s.players[0].level = c.level;
        // Crowning the farthest tower leaves the rank-0 tower free, so the bane is still the next
        // choice for seat 0. The last two cases then differ in nothing but the upgrade flag.
        if (c.one_crowned) {
            // The tower farthest from the gate, being built: it still counts.
            const auto& base = m.world().map().bases[0];
            StructureId farthest{};
            // Below any distance, so the first tower looked at is always taken, even one standing
            // right at the gate.
            float best = -1;
            for (const auto& [id, st] : s.structures) {
                if (st.seat != 0 || st.kind != sim::state::StructureKind::Tower) continue;
                const float d = sim::map::geometry::length(st.position - base.gate);
                if (d > best) {
                    best = d;
                    farthest = id;
                }
            }
            // The state's tick is 100, so a crown dated far_future is still unfinished when the
            // bot looks.
            s.structures.at(farthest).crown = sim::state::CrownState{"tesla", far_future};
        }
        const View view(m.world(), s, 0);
        EXPECT_EQ(crowned(sim::bot::crowns::crown(view, c.upgrade_chosen), s), c.want) << c.name;
    }
}

TEST(BotCrowns, PressureFromLegendsOrHeavyArmourCallsForTheBane) {
    // Kept apart from the match because the armour cases below copy it again and change one crown.
    GameData d = default_data();
    Match m = make(d);
    auto griffin = m.place_unit(Owner::of_seat(2), "wk_griffin_knight", {60, 160});
    ASSERT_TRUE(griffin);
    // Checks the premise: if the data took this class from the griffin, the results below would
    // say nothing about legends.
    ASSERT_TRUE(d.units.at("wk_griffin_knight").stats.has_class(ClassTag::MythUnit));

    // Seat 1 with one crown on its rank-1 site would next take the chain on
    // rank 0; a legend in sight asks for the bane instead.
    State s = rich(m);
    // Lets the bot choose a tower skip times, then returns the crown it wants next. The state
    // comes in by value, so each call starts from the caller's state unchanged.
    const auto first = [&](State st, std::uint8_t seat, int skip) {
        for (int i = 0; i < skip; ++i) {
            const View v(m.world(), st, seat);
            std::optional<StructureId> t;
            crowned(sim::bot::crowns::crown(v, false), st, &t);
            // Writes tesla whatever the bot asked for. Seat 0 would want arcane on rank 0;
            // replacing it leaves no bane among the crowns, and the next choice falls on rank 1,
            // where the chain is the normal pick.
            st.structures.at(*t).crown = sim::state::CrownState{"tesla"};
        }
        const View v(m.world(), st, seat);
        return crowned(sim::bot::crowns::crown(v, false), st);
    };
    EXPECT_EQ(first(s, 0, 1), "arcane");  // rank 1, one tesla: bane on half or fewer of the crowns
    // The same state without the griffin is the control: rank 1 goes back to the chain, so the
    // legend alone made the difference.
    State calm = s;
    calm.units.erase(*griffin);
    EXPECT_EQ(first(calm, 0, 1), "tesla");

    // Bane already on more than half of the crowns: the pressure rule is off.
    State banes = s;
    {
        const View v(m.world(), banes, 0);
        std::optional<StructureId> t;
        crowned(sim::bot::crowns::crown(v, false), banes, &t);  // arcane on rank 0
        // One bane out of one crown is more than half, so rank 1 gets its usual chain even with
        // the griffin in sight.
        banes.structures.at(*t).crown = sim::state::CrownState{"arcane"};
    }
    EXPECT_EQ(first(banes, 0, 0), "tesla");
    // Exactly half: still the bane.
    {
        const View v(m.world(), banes, 0);
        std::optional<StructureId> t;
        crowned(sim::bot::crowns::crown(v, false), banes, &t);
        // Now one crown in two is a bane. The next tower is rank 2, which seat 0 would normally
        // give the chain, so arcane there can only come from pressure.
        banes.structures.at(*t).crown = sim::state::CrownState{"tesla"};
    }
    EXPECT_EQ(first(banes, 0, 0), "arcane");

    // With heavy bolts on the bane crown, armour at the threshold is pressure
    // too; just below it is not.
    auto militia = m.place_unit(Owner::of_seat(2), "wk_militia", {60, 160});
    ASSERT_TRUE(militia);
    State armoured = rich(m);
    // Only the militia may remain, since the griffin would be pressure by its class and hide what
    // the armour does.
    std::erase_if(armoured.units, [&](const auto& entry) { return entry.first != *militia; });
    // The threshold cases need the exact value, so the armour is computed with its modifiers
    // instead of being written as a number.
    const float armour = sim::rules::modifiers::armor(m.world(), armoured, armoured.units.at(*militia)).pierce;
    // The second threshold is the next float above the armour; 1e9 only gives the direction.
    // Armour equal to the threshold counts as heavy, and armour one step below it does not.
    for (const auto& [threshold, want] : std::vector<std::pair<float, std::string>>{
             {armour, "arcane"}, {std::nextafter(armour, 1e9f), "tesla"}}) {
        GameData h = d;
        h.structures.crowns.at("arcane").heavy = data::model::world::Heavy{threshold, 2};
        // This world differs from the match's only in the arcane crown and uses the same map, so
        // the state taken from the match still fits it.
        const sim::world::World world(h, m.world().map());
        State st = armoured;
        const View v0(world, st, 0);
        std::optional<StructureId> t;
        crowned(sim::bot::crowns::crown(v0, false), st, &t);
        st.structures.at(*t).crown = sim::state::CrownState{"tesla"};
        const View v1(world, st, 0);
        EXPECT_EQ(crowned(sim::bot::crowns::crown(v1, false), st), want) << threshold;
    }
}

TEST(BotCrowns, TowersOffTheSitesComeLastAndNoSitesMeanRankZero) {
    const Match m = make(default_data());
    State s = rich(m);
    std::vector<StructureId> towers;
    for (const auto& [id, st] : s.structures)
        if (st.seat == 0 && st.kind == sim::state::StructureKind::Tower) towers.push_back(id);
    // Towers 1 and 2 are moved and tower 0 stays on its site, so three are the least the indexing
    // below can work with.
    ASSERT_GE(towers.size(), 3u);
    // Two towers moved off their sites, the others crowned but one.
    s.structures.at(towers[2]).position = Vec2{5, 5};
    s.structures.at(towers[1]).position = Vec2{6, 5};
    for (std::size_t i = 3; i < towers.size(); ++i) s.structures.at(towers[i]).crown = sim::state::CrownState{"tesla"};
    std::optional<StructureId> t;
    crowned(sim::bot::crowns::crown(View(m.world(), s, 0), false), s, &t);
    // Tower 0 still has a site and so a rank below 8, which puts it ahead of both moved towers.
    EXPECT_EQ(t, towers[0]);
    s.structures.at(towers[0]).crown = sim::state::CrownState{"tesla"};
    // Rank 8 for both; 8 % 4 is seat 0's, so the bane, on the lower id.
    EXPECT_EQ(crowned(sim::bot::crowns::crown(View(m.world(), s, 0), false), s, &t), "arcane");
    EXPECT_EQ(t, towers[1]);

    // A base without tower sites: every rank is 0, the bane for seat 0 and
    // the reach for every other seat.
    sim::map::MapGeometry bare = m.world().map();
    // Only the geometry loses its sites. The towers themselves are in the state and can still be
    // crowned.
    for (auto& base : bare.bases) base.towers.clear();
    const sim::world::World world(default_data(), bare);
    const State fresh = rich(m);
    // Rank 0 modulo 4 is seat 0's turn for the bane. For the other seats, rank 0 of no sites
    // already counts as the outer half, which gives the reach.
    EXPECT_EQ(crowned(sim::bot::crowns::crown(View(world, fresh, 0), false), fresh), "arcane");
    EXPECT_EQ(crowned(sim::bot::crowns::crown(View(world, fresh, 1), false), fresh), "ballista");
    EXPECT_EQ(crowned(sim::bot::crowns::crown(View(world, fresh, 3), false), fresh), "ballista");
}

TEST(BotCrowns, NoCrownsInTheDataOrNoFreeTowerGivesNothing) {
    GameData d = default_data();
    d.structures.crowns.clear();
    const Match bare = make(d);
    const State s = rich(bare);
    EXPECT_EQ(sim::bot::crowns::crown(View(bare.world(), s, 0), false), std::nullopt);

    const Match m = make(default_data());
    State fallen = rich(m);
    // Fallen towers stay in the state with standing unset, so being listed is not enough to be
    // crowned. The other seats' towers still stand and must not be ordered in their place.
    for (auto& [id, st] : fallen.structures)
        if (st.seat == 0 && st.kind == sim::state::StructureKind::Tower) st.standing = false;
    EXPECT_EQ(sim::bot::crowns::crown(View(m.world(), fallen, 0), false), std::nullopt);
}

}  // namespace
