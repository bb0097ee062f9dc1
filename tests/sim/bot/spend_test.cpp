// The bot's spending: which upgrade it buys first, and where (and whether)
// it casts each kind of power.
#include "sim/bot/spend.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/load.h"
#include "sim/bot/view.h"
#include "sim/game_match.h"

namespace {

using data::model::GameData;
using data::model::progression::Affects;
using data::model::progression::Effect;
using data::model::progression::Power;
using data::model::progression::PowerTarget;
using data::model::world::UpgradeLine;
using sim::Vec2;
using sim::bot::view::View;
using sim::command::Command;
using sim::command::Shop;
using sim::game_match::Match;
using sim::ids::Owner;
using sim::ids::UnitId;
using sim::state::State;

namespace prog = data::model::progression;

// Used as the end of the reveal in the scene, which therefore outlasts any tick the tests set.
constexpr std::uint64_t far_future = std::numeric_limits<std::uint64_t>::max() / 2;

// Loaded once for all the tests in this file. Those that set their own powers, lines or thresholds
// work on a copy, so none sees another's changes.
const GameData& default_data() {
    static const GameData data = [] {
        auto loaded = data::load::load(std::filesystem::path(VARNHOLT_SOURCE_DIR) / "data", {});
        if (!loaded) throw std::runtime_error(loaded.error().message());
        return loaded->data;
    }();
    return data;
}

// The two lists run in parallel, with the price and the required level of each tier at the same
// index. Nothing makes them equally long, which one of the lines below uses on purpose.
UpgradeLine line(std::vector<std::uint32_t> costs, std::vector<std::uint32_t> levels) {
    UpgradeLine l;
    l.costs = std::move(costs);
    l.levels = std::move(levels);
    return l;
}

Power power(PowerTarget target, std::vector<Effect> effects) {
    Power p;
    p.target = target;
    p.effects = std::move(effects);
    return p;
}

// The default battlefield with no units and the given powers and upgrade
// lines; seat 0 sees the whole field.
class Scene {
public:
    // The match starts with units of its own, which would upset every cluster and target the tests
    // set up.
    explicit Scene(GameData data) : match_(make(std::move(data))) {
        std::vector<UnitId> start;
        // The ids are gathered first because removing a unit while walking over the same container
        // would invalidate the loop.
        for (const auto& [id, u] : match_.state().units) start.push_back(id);
        for (UnitId id : start) match_.remove_unit(id);
    }

    // No seat makes a neutral unit. The share is of the kind's base hit points and may be above 1.
    // Tests place units in a deliberate order, since ties go to the lower id.
    UnitId put(std::optional<std::uint8_t> seat, Vec2 at, float hp_share = 1.0f) {
        const auto id = match_.place_unit(seat ? Owner::of_seat(*seat) : Owner::neutral(), "wk_militia", at);
        if (!id) throw std::runtime_error(id.error().message());
        match_.set_unit_hp(*id, *match_.world().base_hp("wk_militia") * hp_share);
        return *id;
    }

    // Returns a copy, so units have to be put in before it is taken, and changes to it never reach
    // the match. The tick of 100 is what the powers' ready ticks are compared with.
    State state() const {
        State s = match_.state();
        s.tick = 100;
        s.reveals.push_back(sim::state::Reveal{world().map().centre, far_future, 1000.0f, 0});
        return s;
    }

    const sim::world::World& world() const { return match_.world(); }

private:
    // Static because it runs in the constructor's initialiser, before match_ exists.
    static Match make(GameData data) {
        auto m = Match::create(std::move(data), {{"aldric", "brenna", "ilyra", "morvath"}, 3});
        if (!m) throw std::runtime_error(m.error().message());
        return *std::move(m);
    }

    Match match_;
};

GameData with_lines() {
    GameData d = default_data();
    // Line c has two costs but one level, so it ends after one tier. Line a exists in both shops
    // and must be tracked separately in each. The entries are out of order to show that names, not
    // the table, decide the sequence.
    d.upgrades.armory = {{"b", line({100}, {1})}, {"a", line({100, 200, 300}, {1, 1, 1})}, {"c", line({10, 10}, {1})}};
    d.upgrades.workshop = {{"a", line({50, 50}, {1, 3})}, {"z", line({60}, {1})}};
    return d;
}

// Gives shop and line in the form of the keys under which a player's upgrades are stored, so a
// test can use the result directly to raise that tier.
std::string bought(const std::optional<Command>& c) {
    if (!c) return "-";
    const auto* buy = std::get_if<Command::BuyUpgrade>(&c->value);
    if (!buy) return "?";
    return std::string(sim::command::name(buy->shop)) + "." + buy->line;
}

// The lowest tier comes first, then the armory before the workshop, then the line's name. All five
// lines get tier one, and only then does armory.a go on to its second and third.
TEST(BotSpend, UpgradesRaiseEveryAffordableLineBeforeAnyLineGoesFurther) {
    const Scene scene(with_lines());
    State s = scene.state();
    s.players[0].gold = 1e6f;
    s.players[0].level = 1;
    // Buy what the bot picks, as the shop would, until nothing is left.
    std::vector<std::string> order;
    // Eight turns are expected, counting the final "-"; the bound ends the loop if the bot never
    // stops buying.
    for (int guard = 0; guard < 20; ++guard) {
        const View view(scene.world(), s, 0);
        const std::string pick = bought(sim::bot::spend::upgrade(view));
        order.push_back(pick);
        if (pick == "-") break;
        // Only the tier goes up. The gold is left alone, so level and tier decide the order here,
        // not money.
        s.players[0].upgrades[pick] += 1;
    }
    // workshop.a's second tier needs level 3; armory.c stops at its one level.
    EXPECT_EQ(order, (std::vector<std::string>{"armory.a", "armory.b", "armory.c", "workshop.a", "workshop.z",
                                               "armory.a", "armory.a", "-"}));
}

TEST(BotSpend, UpgradeCandidatesNeedGoldLevelAndNoResearchUnderWay) {
    const Scene scene(with_lines());
    struct Case {
        const char* name;
        float gold;
        std::uint32_t level;
        std::vector<std::string> researching;
        std::vector<std::pair<std::string, std::uint32_t>> tiers;
        std::string want;
    };
    // Gold equal to the price is enough. At 99.99 the two lines costing 100 drop out, and armory.c
    // at 10 comes before the workshop's lines at 50 and 60. With every other line at tier one,
    // workshop.a at none goes first although armory.a could afford its next tier. At level 2 its
    // second tier, which needs level 3, is out of reach.
    const std::vector<Case> cases = {
        {"gold equal to the cost", 100, 1, {}, {}, "armory.a"},
        {"a line under research is passed over", 1000, 1, {"armory.a"}, {}, "armory.b"},
        {"gold short of a hundred", 99.99f, 1, {}, {}, "armory.c"},
        {"only the cheapest", 10, 1, {}, {}, "armory.c"},
        {"nothing affordable", 9.99f, 1, {}, {}, "-"},
        {"a lower tier in the workshop beats the armory", 1000, 3,
         {}, {{"armory.a", 1}, {"armory.b", 1}, {"armory.c", 1}, {"workshop.z", 1}}, "workshop.a"},
        {"the level gates the tier", 1000, 2,
         {}, {{"armory.a", 3}, {"armory.b", 1}, {"armory.c", 1}, {"workshop.a", 1}, {"workshop.z", 1}}, "-"},
        {"level 0 is below every tier", 1000, 0, {}, {}, "-"},
    };
    for (const Case& c : cases) {
        State s = scene.state();
        s.players[0].gold = c.gold;
        s.players[0].level = c.level;
        // An entry under the line's key is enough to mark research as under way; its contents are
        // left at their defaults.
        for (const std::string& key : c.researching) s.players[0].research[key] = sim::state::Research{};
        for (const auto& [key, tier] : c.tiers) s.players[0].upgrades[key] = tier;
        const View view(scene.world(), s, 0);
        EXPECT_EQ(bought(sim::bot::spend::upgrade(view)), c.want) << c.name;
    }
}

TEST(BotSpend, OwnClusterKeepsTheLowerIdGroupOnATieAndNeedsTheThreshold) {
    GameData d = default_data();
    d.bots.power_cluster_units = 2;
    Scene scene(d);
    // Two wounded pairs compete. The unit at 75% does not count as wounded, or the second group
    // would have three and win. At two each, the pair with the lower ids wins, and its centre is
    // (100 + 102) / 2 = 101.
    const UnitId a1 = scene.put(0, Vec2{100, 40}, 0.5f);
    const UnitId a2 = scene.put(0, Vec2{102, 40}, 0.5f);
    scene.put(0, Vec2{150, 40}, 0.5f);
    scene.put(0, Vec2{152, 40}, 0.69f);
    scene.put(0, Vec2{154, 40}, 0.75f);  // not wounded
    const UnitId e = scene.put(0, Vec2{60, 40});
    scene.put(1, Vec2{100, 40}, 0.1f);   // not the seat's
    State s = scene.state();
    // The last argument of own_cluster chooses who counts: true for the wounded, false for the
    // engaged. This unit is at full health, so the two questions have different answers.
    s.units.at(e).engaged = true;
    const View view(scene.world(), s, 0);
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(sim::bot::spend::own_cluster(view, 5.0f, true), (Vec2{101, 40}));
    // One engaged unit is below a threshold of two.
    EXPECT_EQ(sim::bot::spend::own_cluster(view, 5.0f, false), std::nullopt);
    // Now the first pair is engaged too and reaches the threshold of two, while the unit at 60
    // remains alone.
    s.units.at(a1).engaged = true;
    s.units.at(a2).engaged = true;
    const View engaged(scene.world(), s, 0);
    EXPECT_EQ(sim::bot::spend::own_cluster(engaged, 5.0f, false), (Vec2{101, 40}));

    // A seat without units has no cluster, whatever the threshold.
    d.bots.power_cluster_units = 0;
    // With a threshold of zero an empty group would be large enough, yet it has no mean position,
    // so having no units needs an answer of its own.
    const Scene empty(d);
    const State none = empty.state();
    EXPECT_EQ(sim::bot::spend::own_cluster(View(empty.world(), none, 0), 5.0f, false), std::nullopt);
}

TEST(BotSpend, PowersAimByTheirTargetAndFirstEffect) {
    // Each kind of target gets its own pair, so the aim shows who was counted: the wounded centre
    // on x 101, the engaged on 130 and the foes on 61. The nearest two pairs are 27 m apart and
    // cannot merge at the radii used.
    const Vec2 friends{100, 40};
    const Vec2 foes{60, 150};
    struct Case {
        const char* name;
        Power power;
        std::optional<Command> want;  // for the power named "p"
    };
    const auto cast = [](Vec2 at) { return std::optional<Command>{Command{Command::CastPower{"p", at}}}; };
    const Vec2 own_mean{101, 40};
    const Vec2 foe_mean{61, 150};
    // The members of a pair stand 2 m apart, so the summon's own radius of 0.1 would never gather
    // two; finding them shows that 10 m is used instead. The heal on enemies followed by a burn
    // gives nothing, since a first effect without an aim does not pass the turn to the second.
    const std::vector<Case> cases = {
        {"area damage at enemies", power(PowerTarget::Point, {prog::AreaDamage{5, Affects::Enemies}}), cast(foe_mean)},
        {"area damage on own units never", power(PowerTarget::Point, {prog::AreaDamage{5, Affects::Own}}), std::nullopt},
        {"heal on the wounded", power(PowerTarget::Point, {prog::Heal{5, Affects::Own}}), cast(own_mean)},
        {"heal on enemies never", power(PowerTarget::Point, {prog::Heal{5, Affects::Enemies}}), std::nullopt},
        {"own buff on the engaged", power(PowerTarget::Point, {prog::AttackBuff{5, Affects::Own}}), cast(friends + Vec2{30, 0})},
        {"enemy debuff on enemies", power(PowerTarget::Point, {prog::Speed{5, Affects::Enemies}}), cast(foe_mean)},
        {"burn on enemies", power(PowerTarget::Point, {prog::Burn{5}}), cast(foe_mean)},
        {"summon at 10 m whatever the radius", power(PowerTarget::Point, {prog::RaiseDead{0.1f}}),
         cast(friends + Vec2{30, 0})},
        {"recall on the engaged", power(PowerTarget::Point, {prog::Recall{5}}), cast(friends + Vec2{30, 0})},
        {"only the first effect counts", power(PowerTarget::Point, {prog::Heal{5, Affects::Enemies}, prog::Burn{5}}),
         std::nullopt},
        {"no effects, no cast", power(PowerTarget::Point, {}), std::nullopt},
        {"reveal the first rival in the match", power(PowerTarget::Point, {prog::Reveal{5}}), std::nullopt},
    };
    for (const Case& c : cases) {
        GameData d = default_data();
        d.bots.power_cluster_units = 2;
        d.powers = {{"p", c.power}};
        Scene scene(d);
        scene.put(0, friends, 0.5f);
        scene.put(0, friends + Vec2{2, 0}, 0.5f);
        const UnitId e1 = scene.put(0, friends + Vec2{29, 0});
        const UnitId e2 = scene.put(0, friends + Vec2{31, 0});
        scene.put(1, foes);
        scene.put(2, foes + Vec2{2, 0});
        // The two neutrals make a pair as large as the foes', and no case may aim at it.
        scene.put(std::nullopt, foes + Vec2{-40, 0});
        scene.put(std::nullopt, foes + Vec2{-42, 0});
        State s = scene.state();
        s.units.at(e1).engaged = true;
        s.units.at(e2).engaged = true;
        // Ready at tick 100, which is the current one: a power may be cast on the very tick it is
        // ready.
        s.players[0].powers = {{"p", 100}};
        // This moves the reveal on to seat 2. Seat 1's unit still counts as a foe, or the enemy
        // pair would fall below the threshold.
        s.players[1].in_match = false;
        const View view(scene.world(), s, 0);
        auto want = c.want;
        // The gate is known only once the scene has its map, so this case gets its aim here. It is
        // found by the start of its name, so renaming the case would break it.
        if (std::string(c.name).starts_with("reveal")) want = cast(scene.world().map().bases[2].gate);
        EXPECT_EQ(sim::bot::spend::power(view), want) << c.name;
    }
}

TEST(BotSpend, UnitPowersTakeTheStrongestEnemyOrTheWeakestFriend) {
    GameData d = default_data();
    // Held powers are tried in the order of their names, so the smite gets the first chance and
    // the mend shows only when the smite cannot be used.
    d.powers = {{"a_smite", power(PowerTarget::EnemyUnit, {})},
                {"b_mend", power(PowerTarget::OwnUnit, {})}};
    Scene scene(d);
    // Each side has a tie for its place, two friends at 40% and two foes at full health, so the
    // first answers also show that the lower id wins.
    const UnitId hurt = scene.put(0, Vec2{100, 40}, 0.4f);
    const UnitId hurt_too = scene.put(0, Vec2{102, 40}, 0.4f);
    scene.put(0, Vec2{104, 40}, 0.9f);
    const UnitId big = scene.put(1, Vec2{60, 150}, 1.0f);
    const UnitId big_too = scene.put(2, Vec2{62, 150}, 1.0f);
    scene.put(3, Vec2{64, 150}, 0.5f);
    scene.put(std::nullopt, Vec2{66, 150}, 5.0f);  // neutral units are never aimed at
    State s = scene.state();
    s.players[0].powers = {{"a_smite", 100}, {"b_mend", 100}, {"zz_not_in_the_data", 0}};

    const auto cast_on = [](const char* p, UnitId id) {
        return std::optional<Command>{Command{Command::CastPowerOn{p, id}}};
    };
    EXPECT_EQ(sim::bot::spend::power(View(scene.world(), s, 0)), cast_on("a_smite", big));
    s.units.at(big).hp = s.units.at(big_too).hp - 1;
    EXPECT_EQ(sim::bot::spend::power(View(scene.world(), s, 0)), cast_on("a_smite", big_too));

    // Still recharging (ready one tick later): the next ready power is used.
    s.players[0].powers["a_smite"] = 101;
    // At tick 100 a power ready at 101 is one tick early, and the bot moves on instead of waiting
    // for it.
    EXPECT_EQ(sim::bot::spend::power(View(scene.world(), s, 0)), cast_on("b_mend", hurt));
    // One point more makes the other unit the weakest, so health decides first and the id only on
    // a tie.
    s.units.at(hurt).hp = s.units.at(hurt_too).hp + 1;
    EXPECT_EQ(sim::bot::spend::power(View(scene.world(), s, 0)), cast_on("b_mend", hurt_too));

    // Nobody hurt and no enemy-seat unit in sight: neither power finds an
    // aim, and a held power missing from the data is passed over.
    s.players[0].powers["a_smite"] = 100;
    for (auto& [id, u] : s.units)
        if (u.owner == Owner::of_seat(0)) u.hp = 1e6f;
    // A neutral unit has no seat and is read as 0 here, so it stays along with seat 0's own. The
    // smite therefore still has a neutral in sight and must leave it alone.
    std::erase_if(s.units, [](const auto& entry) { return entry.second.owner.seat.value_or(0) != 0; });
    EXPECT_EQ(sim::bot::spend::power(View(scene.world(), s, 0)), std::nullopt);
    s.players[0].powers.clear();
    EXPECT_EQ(sim::bot::spend::power(View(scene.world(), s, 0)), std::nullopt);
}

TEST(BotSpend, RevealAimsAtTheCentreWhenEveryRivalIsOut) {
    GameData d = default_data();
    d.powers = {{"eye", power(PowerTarget::Point, {prog::Reveal{10}})}};
    // The scene holds no units, so a reveal needs no cluster to aim at.
    Scene scene(d);
    State s = scene.state();
    s.players[0].powers = {{"eye", 0}};
    // Rivals are taken in seat order. With 1 and 2 out of the match, the gate of seat 3 is the
    // first that is left.
    s.players[1].in_match = false;
    s.players[2].in_match = false;
    EXPECT_EQ(sim::bot::spend::power(View(scene.world(), s, 0)),
              (std::optional<Command>{Command{Command::CastPower{"eye", scene.world().map().bases[3].gate}}}));
    s.players[3].in_match = false;
    EXPECT_EQ(sim::bot::spend::power(View(scene.world(), s, 0)),
              (std::optional<Command>{Command{Command::CastPower{"eye", scene.world().map().centre}}}));
}

}  // namespace
