// The buildings of a bot match drawn without any art: plain shapes, the
// own base's in the own blue. The picture stays in the build's test output
// folder for a person to look at.
#include <gtest/gtest.h>

#include <chrono>

#include "battle_helpers.h"
#include "client/battle/camera/camera.h"
#include "client/battle/orders/picking.h"
#include "client/battle/scene/scene.h"
#include "client/battle/structures/building.h"
#include "display_helpers.h"
#include "drawn_match.h"
#include "match_helpers.h"
#include "netclient/timeline/timeline.h"

namespace {


TEST(BuildingsPicture, WithoutArtTheOwnBaseStandsInPlainBlueShapes) {
    auto app = display_test::window_app({.width = 640, .height = 360});
    ASSERT_TRUE(app);
    battle_test::battle_in_game(*app, 0);
    auto match = battle_test::LoopbackMatch::start(1.0f, battle_test::home_point(0));
    ASSERT_TRUE(match);

    auto buildings = [&] {
        std::size_t n = 0;
        for (auto [b] : app->world().query<const client::battle::structures::Building>()) n += b.owner == 0;
        return n;
    };
    battle_test::DrawnMatch(*app, *match).settle([&] { return buildings() > 0; }, 1);
    ASSERT_GT(buildings(), 0u) << "no own building arrived";
    for (int i = 0; i < 10; ++i) {
        match->pump(*app, 0.01);
        render::draw_frame(app->world());
    }
    app->world().resource_mut<netclient::timeline::Timeline>()->frozen = true;

    const auto file = std::filesystem::path(VARNHOLT_TEST_OUTPUT) / "buildings.png";
    std::filesystem::create_directories(file.parent_path());
    auto pic = display_test::shoot(*app, file);
    ASSERT_TRUE(pic);

    std::optional<client::battle::orders::View> view;
    for (auto [c, at] : app->world()
                            .query<const render::Camera3d, const engine::GlobalTransform>()
                            .with<client::battle::camera::RtsCamera>())
        view = client::battle::orders::View{c, at, {640, 360}};
    ASSERT_TRUE(view);

    // Every own building in view is blue at its middle (a plain shape lifted
    // to half its height); a building of another seat in view is not.
    std::size_t own_seen = 0;
    for (auto [b, at] : app->world().query<const client::battle::structures::Building, const engine::GlobalTransform>()) {
        if (!b.visible || !b.standing) continue;
        const auto p = client::battle::orders::to_screen(*view, at.translation);
        if (!p) continue;
        const double sx = p->first, sy = p->second;
        if (sx < 10 || sy < 10 || sx > 630 || sy > 350) continue;
        const auto m = pic->mean((sx - 2) / 640, (sy - 2) / 360, (sx + 2) / 640, (sy + 2) / 360);
        if (b.owner == 0) {
            EXPECT_GT(m.b, m.r + 20) << "building " << b.id << " at " << sx << "," << sy << ": " << m.r << " " << m.g
                                     << " " << m.b;
            EXPECT_GT(m.b, m.g) << "building " << b.id;
            ++own_seen;
        } else {
            EXPECT_FALSE(m.b > m.r + 20 && m.b > m.g) << "building " << b.id << " of seat " << int(b.owner);
        }
    }
    EXPECT_GT(own_seen, 0u) << "no own building in view";
}

}  // namespace
