// The kind tally and the chosen kind: picked ids the scene lacks, an index
// outside the kind table, ties, and a focus that leaves and comes back;
// and the class icon of every model class.
#include "client/hud/selection/kinds.h"

#include <gtest/gtest.h>

#include "selection_helpers.h"

namespace {

namespace sel = client::hud::selection;
using client::battle::units::Selection;

TEST(SelectionKinds, TheTallyCountsPickedSceneUnitsByKindAndNamesUnknownIndexesQuestionMarks) {
    const auto game = selection_test::game();
    // "unknown" is no kind of the game, so the helper gives unit 4 an index past the kind table,
    // which the tally files under "?".
    std::vector<client::battle::scene::SceneUnit> units{
        selection_test::scene_unit(game, 1, "t_archer", 20, 40), selection_test::scene_unit(game, 2, "t_archer", 30, 40),
        selection_test::scene_unit(game, 3, "t_giant", 5, 50), selection_test::scene_unit(game, 4, "unknown", 1, 2),
        selection_test::scene_unit(game, 5, "t_hero", 9, 9)};
    Selection s;
    // Id 77 has no unit in the scene and must add nothing, not even to "?".
    s.picked = {sim::ids::UnitId{1}, sim::ids::UnitId{2}, sim::ids::UnitId{3}, sim::ids::UnitId{4},
                sim::ids::UnitId{77}};
    // Unit 5 is in the scene but only watched, so the result has no t_hero entry.
    s.watched_unit = sim::ids::UnitId{5};  // not counted
    const sel::Kinds kinds = sel::kinds_of(units, game.kinds, s);
    // Each entry holds the count, the summed hit points and the summed maximum: the archers give
    // 20 + 30 = 50 of 40 + 40 = 80.
    const sel::Kinds want{{"?", {1, 1, 2}}, {"t_archer", {2, 50, 80}}, {"t_giant", {1, 5, 50}}};
    EXPECT_EQ(kinds, want);
}

TEST(SelectionKinds, TheFocusWinsWhilePresentElseTheLargestAndTiesGoToTheLastKey) {
    // a and b tie at 2, so b wins by its later key; c can win through the focus alone.
    const sel::Kinds two{{"a", {2, 0, 0}}, {"b", {2, 0, 0}}, {"c", {1, 0, 0}}};
    const sel::Kinds big_a{{"a", {5, 0, 0}}, {"b", {2, 0, 0}}};
    struct Case {
        sel::Kinds kinds;
        std::optional<std::string> focus;
        std::optional<std::string> want;
    };
    // Each row is a call of its own: the caller keeps the focus, and a focus missing from the
    // tally is passed over. An empty tally gives no kind, focus or not.
    const Case cases[] = {
        {two, std::nullopt, "b"},
        {two, "c", "c"},
        {big_a, "c", "a"},  // the focused kind left the selection
        {big_a, "b", "b"},  // and came back
        {{}, "a", std::nullopt},
        {{}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(sel::chosen(c.kinds, c.focus), c.want) << (c.focus ? *c.focus : "-");
}

TEST(SelectionKinds, ClassIcons) {
    auto game = selection_test::game();
    // A copy, because the world's data is const; the test kinds go in here and a new world is
    // built around it.
    data::model::GameData data = game.world->data();
    using M = data::model::unit::ModelClass;
    const std::pair<M, std::string_view> cases[] = {
        {M::LightInfantry, "infantry"}, {M::HeavyInfantry, "infantry"}, {M::Spearman, "infantry"},
        {M::Archer, "archer"},          {M::Mage, "mage"},              {M::Priest, "mage"},
        {M::LightCavalry, "cavalry"},   {M::HeavyCavalry, "cavalry"},   {M::CavalryArcher, "cavalry"},
        {M::MountedMage, "mage"},       {M::Siege, "siege"},            {M::Worker, "infantry"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // These units carry no class tag, so the model class alone decides the icon.
        auto u = selection_test::unit("x");
        u.model = cases[i].first;
        data.units["m" + std::to_string(i)] = u;
    }
    // The kind table is not rebuilt, so the new kinds have no index in it; class_icon is asked by
    // name.
    game.world = std::make_shared<const sim::world::World>(std::move(data), game.world->map());
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(sel::class_icon(game, "m" + std::to_string(i)), cases[i].second) << i;
    EXPECT_EQ(sel::class_icon(game, "t_hero"), "hero");  // the class tag wins over the cavalry model
    // A name the data lacks falls back to the infantry icon.
    EXPECT_EQ(sel::class_icon(game, "no_such_kind"), "infantry");
}

}  // namespace
