// The crown row: what it shows for the selection and the clock, the slot
// descriptions and their texts, and the row rebuilt only on a change.
#include "client/hud/crowns/crowns.h"

#include <gtest/gtest.h>

#include "../selection/selection_helpers.h"
#include "client/hud/towerpick/towerpick.h"
#include "client/states/app_state.h"

namespace {

namespace hud = client::hud;
namespace crowns = client::hud::crowns;
namespace towerpick = client::hud::towerpick;
using Crowning = crowns::Crowning;
using sim::ids::StructureId;
using sim::state::StructureKind;

// Adds the tower under id 3 to the shared battle scene. The default gold of 149.9 has a fraction
// on purpose: the row must show 149, so that an offer at 150 still counts as too dear.
client::battle::scene::Scene scene_with(protocol::frame::StructureView tower, double time, std::uint32_t level = 4,
                                        float gold = 149.9f) {
    sim::state::PlayerState me;
    me.level = level;
    me.gold = gold;
    auto s = hud_test::scene(me, hud_test::battle(), time);
    s.structures.push_back(StructureId{3}, tower);
    return s;
}

// A tower of seat 0 with a tesla crown. Start and finish are on the same clock as the scene's
// time, in seconds.
protocol::frame::StructureView crowned(std::uint64_t started, std::uint64_t ready) {
    auto t = selection_test::structure(StructureKind::Tower, 0);
    t.crown = protocol::frame::CrownView{"tesla", started, ready};
    return t;
}

TEST(Crowns, WhatTheRowShows) {
    client::battle::units::Selection tower_picked;
    tower_picked.building = StructureId{3};
    auto fallen = selection_test::structure(StructureKind::Tower, 0);
    fallen.standing = false;
    struct Case {
        const char* what;
        protocol::frame::StructureView tower;
        double time;
        Crowning want;
        // Comes last with a default so that only the row about gold has to give it.
        float gold = 149.9f;
    };
    // The clock is cut to whole seconds before the share is worked out: at 101.7 s, one of the
    // three seconds from 100 to 103 has passed, which gives 33 and not 56. Before the start the
    // share stays at 0. A crown with no building time shows 100 instead of dividing by zero, and
    // at the finish itself it is already ready.
    const Case cases[] = {
        {"offer", selection_test::structure(StructureKind::Tower, 0), 50, {Crowning::Offer{4, 149}}},
        {"negative gold", selection_test::structure(StructureKind::Tower, 0), 50, {Crowning::Offer{4, 0}}, -20},
        {"a third built", crowned(100, 103), 101.7, {Crowning::Building{"tesla", 33}}},
        {"before the start", crowned(100, 110), 90, {Crowning::Building{"tesla", 0}}},
        {"started at the finish", crowned(100, 100), 99, {Crowning::Building{"tesla", 100}}},
        {"finished", crowned(100, 100), 100, {Crowning::Ready{"tesla"}}},
        {"enemy tower", selection_test::structure(StructureKind::Tower, 2), 50, {Crowning::Hidden{}}},
        {"gate tower", selection_test::structure(StructureKind::GateTower, 0), 50, {Crowning::Hidden{}}},
        {"fallen", fallen, 50, {Crowning::Hidden{}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(crowns::crowning(scene_with(c.tower, c.time, 4, c.gold), tower_picked, 0), c.want) << c.what;
    // A unit, or a building the scene lacks, hides the row.
    client::battle::units::Selection unit;
    // The scene holds a tower with a finished crown, so the row is hidden here because of the
    // selection alone.
    unit.picked = {sim::ids::UnitId{1}};
    EXPECT_EQ(crowns::crowning(scene_with(crowned(1, 2), 50), unit, 0), Crowning{Crowning::Hidden{}});
    client::battle::units::Selection elsewhere;
    elsewhere.building = StructureId{99};
    EXPECT_EQ(crowns::crowning(scene_with(crowned(1, 2), 50), elsewhere, 0), Crowning{Crowning::Hidden{}});
    EXPECT_EQ(crowns::debug_text({Crowning::Building{"tesla", 33}}), "Building { kind: \"tesla\", percent: 33 }");
    EXPECT_EQ(crowns::debug_text({Crowning::Offer{4, 149}}), "Offer { level: 4, gold: 149 }");
}

// The crowns differ only in level and cost, so a difference between their slots comes from those
// two or from the key.
data::model::world::Crown crown_of(std::uint32_t level, std::uint32_t cost) {
    data::model::world::Crown c;
    c.name = "Test";
    c.description = "A test crown.";
    c.level = level;
    c.cost = cost;
    c.build_s = 20;
    c.attack.damage.pierce = 12;
    c.attack.damage.divine = 3;
    c.attack.reload_s = 2.5f;
    c.attack.range_m = 22;
    return c;
}

TEST(Crowns, OffersSayWhatStandsInTheWayButStayButtons) {
    data::model::GameData data = selection_test::game().world->data();
    // At level 4 with 149 gold, arcane is affordable but one level too high, ballista is one gold
    // too dear, and odd can be taken. Odd also has no icon of its own and falls back to the
    // tower's.
    data.structures.crowns = {{"arcane", crown_of(5, 100)}, {"ballista", crown_of(2, 150)}, {"odd", crown_of(1, 10)}};
    const auto specs = crowns::slot_specs(data, {Crowning::Offer{4, 149}});
    ASSERT_EQ(specs.size(), 3u);
    const std::pair<std::string, std::string> want[] = {
        {"Unlocks at level 5", "arcane"}, {"Needs 150 gold", "ballista"}, {"Click to crown this tower", "tower"}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(specs[i].tip.hint, want[i].first);
        EXPECT_EQ(specs[i].icon, want[i].second);
        // A slot that cannot be taken yet keeps its button. The hint tells the player what is
        // missing.
        ASSERT_TRUE(specs[i].button);
        EXPECT_FALSE(specs[i].ready);
    }
    EXPECT_EQ(specs[0].button->action, (hud::HudButton::Action{hud::HudButton::CrownTower{"arcane"}}));
    EXPECT_EQ(specs[0].corner, "100");
    // The right-hand side is ballista seen at level 1 with no gold, short of both. It shares its
    // paint with arcane, which lacks only the level.
    EXPECT_EQ(specs[0].paint, crowns::slot_specs(data, {Crowning::Offer{1, 0}})[1].paint) << "both unavailable";
    EXPECT_NE(specs[2].paint, specs[1].paint) << "the one that can be taken is painted warm";
    EXPECT_EQ(specs[2].tip.title, "Test crown");
    EXPECT_EQ(specs[2].tip.subtitle, "A test crown.");
    EXPECT_EQ(specs[2].tip.body,
              "12 {pierce}pierce + 3 {divine}divine damage every {time}2.5 s, {range}range 22 m\n10 {gold}gold, builds "
              "in {time}20 s. Arrows keep firing. A crown can never be changed.");

    // Once building has begun, the row shrinks to the chosen crown alone, without a button, as the
    // choice is final.
    const auto building = crowns::slot_specs(data, {Crowning::Building{"ballista", 33}});
    ASSERT_EQ(building.size(), 1u);
    EXPECT_EQ(building[0].tip.title, "Building a Test crown");
    EXPECT_EQ(building[0].tip.hint, "33% built. Arrows keep firing meanwhile.");
    EXPECT_EQ(building[0].corner, "33%");
    EXPECT_FALSE(building[0].button);
    // This key is not in the data. The slot must still appear, with the key as its name, no body
    // and the tower icon.
    const auto ready = crowns::slot_specs(data, {Crowning::Ready{"gone"}});
    ASSERT_EQ(ready.size(), 1u);
    EXPECT_EQ(ready[0].tip.title, "gone crown") << "an unknown kind shows its key";
    EXPECT_EQ(ready[0].tip.body, "");
    EXPECT_EQ(ready[0].icon, "tower");
    EXPECT_TRUE(ready[0].ready);
    EXPECT_FALSE(ready[0].corner);
    EXPECT_TRUE(crowns::slot_specs(data, {Crowning::Hidden{}}).empty());
}

TEST(TowerPick, AttackAndExtraLines) {
    auto c = crown_of(1, 1);
    EXPECT_EQ(towerpick::attack_text(c.attack),
              "12 {pierce}pierce + 3 {divine}divine damage every {time}2.5 s, {range}range 22 m");
    // A crown without chain, slow or bonuses has no extra lines.
    EXPECT_TRUE(towerpick::extras(c).empty());
    EXPECT_EQ(crowns::details(data::model::GameData{}, "x").second, "");
    // The lines name the 3 enemies and the 6 m, but not the chain's third value.
    c.chain = data::model::world::Chain{3, 6, 0.7f};
    // The first value is the share of speed that is left, so 0.7 reads as slowed by 30%.
    c.slow = data::model::world::Slow{0.7f, 2};
    using data::model::unit::ClassTag;
    // The factors are printed without needless zeros: 1.5 stays x1.5 and 2.0 becomes x2.
    c.attack.bonuses = {{ClassTag::RangedSoldier, 1.5f}, {ClassTag::MythUnit, 2.0f}};
    const std::vector<std::string> want{"Jumps to 3 enemies within {area}6 m",
                                        "Slows {speed}speed by 30% for {time}2 s",
                                        "x1.5 {attack}damage against ranged soldier",
                                        "x2 {attack}damage against myth units"};
    EXPECT_EQ(towerpick::extras(c), want);
    data::model::GameData data;
    data.structures.crowns["k"] = c;
    const auto [title, lines] = crowns::details(data, "k");
    EXPECT_EQ(title, "Test");
    // The four extras account for one line break apiece.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 4);
}

// A rebuild gives the row new child entities, so comparing the first child before and after an
// update shows whether the slots were kept or made again.
TEST(Crowns, TheRowIsRebuiltOnlyWhenWhatItShowsChanges) {
    engine::App app;
    auto& w = app.world();
    app.init_state<client::states::AppState>(client::states::AppState::InGame);
    const auto game = selection_test::game();
    app.insert_resource(game);
    app.insert_resource(scene_with(selection_test::structure(StructureKind::Tower, 0), 50));
    client::battle::units::Selection picked;
    picked.building = StructureId{3};
    app.insert_resource(picked);
    app.insert_resource(client::net::MatchInfo{});
    app.insert_resource(client::theme::chisel::Chisels{});
    app.add_systems(engine::Update, ENGINE_SYSTEM(crowns::slots));
    // The row starts hidden, so finding it as flex after the update proves that the system opened
    // it.
    ui::Node hidden;
    hidden.display = ui::Display::none;
    const engine::Entity row = w.spawn(hidden, crowns::CrownRow{}, hud::Signature{});
    app.update();
    EXPECT_EQ(w.get<ui::Node>(row)->display, ui::Display::flex);
    ASSERT_EQ(w.children(row).size(), game.world->data().structures.crowns.size());
    const engine::Entity first = w.children(row)[0];
    EXPECT_TRUE(w.get<hud::HudButton>(first));
    app.update();
    EXPECT_EQ(w.children(row)[0], first) << "a steady frame keeps the slots";
    // Only the gold changes. An offer carries the gold it was made for, so going from 149 to 1000
    // counts as a change even before any price is compared.
    w.resource_mut<client::battle::scene::Scene>()->frame->own.gold = 1000;
    app.update();
    EXPECT_NE(w.children(row)[0], first) << "more gold may unlock an offer";
    // With nothing selected the row has to be emptied as well as hidden, or stale buttons would
    // remain as its children.
    w.resource_mut<client::battle::units::Selection>()->building.reset();
    app.update();
    EXPECT_EQ(w.get<ui::Node>(row)->display, ui::Display::none);
    EXPECT_TRUE(w.children(row).empty());
}

}  // namespace
