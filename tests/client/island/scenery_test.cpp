// The island's scene on the default data: bodies, bridges, shops, pedestals,
// avatars and labels, and the rules behind them.
#include "client/island/scenery.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "battle_helpers.h"
#include "client/battle/units/looks.h"
#include "client/island/layout.h"
#include "client/island/motion.h"
#include "client/island/plugin.h"
#include "data/model/game_data.h"
#include "ui/text/text.h"

namespace {

namespace scenery = client::island::scenery;
using engine::Vec3;
using battle_test::game;

TEST(IslandScenery, FactionGroundsMatchExactlyAndColoursFollowTheLocalSeat) {
    engine::Assets<render::StandardMaterial> store;
    const auto palette = scenery::plain_palette(store);
    EXPECT_EQ(scenery::faction_ground(palette, "elves"), palette.faction_grounds[2].second);
    EXPECT_EQ(scenery::faction_ground(palette, "Elves"), palette.default_ground);
    EXPECT_EQ(scenery::faction_ground(palette, "pirates"), palette.default_ground);
    const char* want[4] = {"red", "green", "blue", "tan"};
    for (std::uint8_t s = 0; s < 4; ++s) EXPECT_STREQ(client::battle::units::seat_colour_name(s, 2), want[s]);
    EXPECT_STREQ(client::battle::units::seat_colour_name(6, 2), "purple");
}

TEST(IslandScenery, StatueScaleAndHeading) {
    data::model::unit::UnitDef with_scale, with_override, plain;
    with_scale.art = "Knight";
    with_scale.island_scale = 0.8f;
    with_override.art = "Knight";
    with_override.scale = 1.2f;
    plain.scale = 2.0f;
    EXPECT_FLOAT_EQ(scenery::statue_scale(&with_scale), 0.8f);
    EXPECT_FLOAT_EQ(scenery::statue_scale(&with_override), 0.78f);
    EXPECT_FLOAT_EQ(scenery::statue_scale(&plain), 1.0f);
    EXPECT_FLOAT_EQ(scenery::statue_scale(nullptr), 1.0f);
    EXPECT_NEAR(std::fabs(scenery::statue_heading({0, 0, 1510}, 1500)), std::numbers::pi_v<float>, 1e-6f);
}

TEST(IslandScenery, TheDefaultIslandInventory) {
    engine::App app;
    battle_test::battle_app(app, 2);
    {
        auto info = app.world().resource_mut<client::net::MatchInfo>();
        for (std::uint8_t s = 0; s < 4; ++s) info->lineup.push_back({s, "Player " + std::to_string(s), {}, false});
    }
    app.add_plugin(client::island::IslandPlugin{});
    battle_test::enter(app, client::states::AppState::InGame);

    const auto& data = game().world->data();
    std::size_t avatars = 0, shops = 0, labels = 0;
    for (auto [a] : app.world().query<const client::island::Avatar>()) { (void)a; ++avatars; }
    for (auto [tf] : app.world().query<const engine::Transform>().with<scenery::ShopBox>()) {
        EXPECT_EQ(tf.translation.z, 1508.0f);
        ++shops;
    }
    std::vector<std::string> texts;
    for (auto [l, t] : app.world().query<const client::island::Label, const ui::text::Text>()) {
        (void)l;
        texts.push_back(t.text);
        ++labels;
    }
    EXPECT_EQ(avatars, 4u);
    EXPECT_EQ(shops, 2u);
    std::size_t pedestals = 0;
    const std::uint64_t per = sim::map::island::per_island(data);
    for (const auto& [key, level] : data.levels)
        for (const auto& isl : level.islands) pedestals += std::min<std::size_t>(per, isl.units.size());
    std::size_t islands = 0;
    for (const auto& [key, level] : data.levels) islands += level.islands.size();
    EXPECT_EQ(labels, data.levels.size() + islands + pedestals + 2 + 4);
    for (const char* t : {"Level 1", "Armory", "Siege workshop", "Player 3"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;

    // Leaving the match removes it all.
    battle_test::enter(app, client::states::AppState::Menu);
    EXPECT_EQ(app.world().query<const client::island::Label>().count(), 0u);
}

TEST(IslandScenery, BridgesAndShops) {
    const auto& r = game().world->data().map.island;
    const Vec3 hub{0, 0, 1500};
    const Vec3 c = client::island::layout::island_centre(game(), 1, 0);
    const auto span = scenery::bridge(hub, c, r.centre_radius_m, r.island_radius_m);
    ASSERT_TRUE(span);
    const float d = std::hypot(c.x, c.z - 1500);
    EXPECT_NEAR(span->length, d - 0.95f * (r.centre_radius_m + r.island_radius_m), 1e-3f);
    EXPECT_FALSE(scenery::bridge(hub, hub, 0, 0));
    EXPECT_LT(scenery::shop_centre(game(), false).x, 0);
    EXPECT_GT(scenery::shop_centre(game(), true).x, 0);
    EXPECT_EQ(scenery::shop_centre(game(), true).z, 1508.0f);
}

}  // namespace
