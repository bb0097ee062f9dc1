// The buildings of a bot match drawn with the placeholder art pack: every
// tower, gate and wonder in sight stands as its props, not as the plain
// shape the match without art shows. The picture stays in the build's test
// output folder for a person to look at.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "art_helpers.h"
#include "client/battle/camera/camera.h"
#include "client/battle/orders/picking.h"
#include "client/battle/structures/building.h"
#include "match_helpers.h"
#include "netclient/timeline/timeline.h"
#include "render/gltf/gltf.h"

namespace {

using namespace std::chrono_literals;
namespace structures = client::battle::structures;
using sim::state::StructureKind;

// Entities below `root`, all depths.
std::vector<engine::Entity> below(engine::World& w, engine::Entity root) {
    std::vector<engine::Entity> out, todo{root};
    while (!todo.empty()) {
        const engine::Entity e = todo.back();
        todo.pop_back();
        for (engine::Entity c : w.children(e)) {
            out.push_back(c);
            todo.push_back(c);
        }
    }
    return out;
}

TEST(ArtBuildingsPicture, TowersGatesAndWondersStandAsTheirProps) {
    if (!display_test::art_pack_present()) GTEST_SKIP() << "the build wrote no art pack";
    auto app = display_test::art_battle_app({.width = 640, .height = 360});
    ASSERT_TRUE(app);
    app->insert_resource(netclient::timeline::Timeline{});
    app->update();
    // The match starts once the library has loaded, as it does after the
    // menus: a building is built for the art there is when it first shows.
    ASSERT_TRUE(display_test::run_until(*app, [&] { return display_test::art_settled(*app); }, [&] { app->update(); }))
        << "the art pack never finished loading";
    battle_test::enter(*app, client::states::AppState::InGame);
    display_test::keep_undressed(*app);

    auto match = battle_test::LoopbackMatch::start(1.0f, battle_test::home_point(0));
    ASSERT_TRUE(match);
    auto& w = app->world();
    auto own_buildings = [&] {
        std::size_t n = 0;
        for (auto [b] : w.query<const structures::Building>()) n += b.owner == 0 && b.visible;
        return n;
    };
    auto last = std::chrono::steady_clock::now();
    auto pump = [&] {
        const auto now = std::chrono::steady_clock::now();
        match->pump(*app, std::chrono::duration<double>(now - last).count());
        last = now;
    };
    ASSERT_TRUE(display_test::run_until(*app, [&] { return own_buildings() > 0; }, pump)) << "no own building arrived";
    for (int i = 0; i < 10; ++i) {
        match->pump(*app, 0.01);
        render::draw_frame(w);
    }
    w.resource_mut<netclient::timeline::Timeline>()->frozen = true;

    // Every seen, standing tower, gate and wonder is a bare root with the
    // pack's scenes below it; none is a plain mesh of its own.
    std::map<std::uint8_t, int> kinds;
    for (auto [e, b] : w.query<engine::Entity, const structures::Building>()) {
        if (!b.visible || !b.standing) continue;
        ++kinds[b.kind];
        EXPECT_FALSE(w.contains<render::Mesh3d>(e)) << "building " << b.id << " of kind " << int(b.kind) << " is plain";
        std::size_t scenes = 0;
        for (engine::Entity c : below(w, e)) scenes += w.contains<render::gltf::SceneRoot>(c);
        EXPECT_GT(scenes, 0u) << "building " << b.id << " of kind " << int(b.kind) << " shows no prop";
    }
    EXPECT_GT(kinds[std::uint8_t(StructureKind::Tower)], 0);
    EXPECT_GT(kinds[std::uint8_t(StructureKind::Gate)], 0);
    EXPECT_GT(kinds[std::uint8_t(StructureKind::Wonder)], 0);

    // Seen from above the own wonder, gate and first tower in turn, the
    // middle of the building looked at is neither the ground's green nor
    // the flat own blue of the plain shape.
    const auto& base = battle_test::game().world->map().bases.at(0);
    const auto& rotation = w.resource<client::view::ViewRotation>();
    struct Look {
        const char* file;
        sim::Vec2 at;
        StructureKind kind;
    };
    for (const Look& look : {Look{"buildings_art_wonder.png", base.wonder, StructureKind::Wonder},
                             Look{"buildings_art_gate.png", base.gate, StructureKind::Gate},
                             Look{"buildings_art_tower.png", base.towers.at(0), StructureKind::Tower}}) {
        SCOPED_TRACE(look.file);
        for (auto [cam] : w.query<client::battle::camera::RtsCamera>()) {
            cam.get().focus = rotation.to_world(look.at);
            cam.get().distance = 34.0f;
        }
        const auto file = std::filesystem::path(VARNHOLT_TEST_OUTPUT) / look.file;
        std::filesystem::create_directories(file.parent_path());
        auto pic = display_test::shoot(*app, file, std::nullopt, 5);
        ASSERT_TRUE(pic);
        std::optional<client::battle::orders::View> view;
        for (auto [c, at] :
             w.query<const render::Camera3d, const engine::GlobalTransform>().with<client::battle::camera::RtsCamera>())
            view = client::battle::orders::View{c, at, {640, 360}};
        ASSERT_TRUE(view);

        std::size_t checked = 0;
        for (auto [b, at] : w.query<const structures::Building, const engine::GlobalTransform>()) {
            if (!b.visible || !b.standing || b.owner != 0 || b.kind != std::uint8_t(look.kind)) continue;
            const engine::Vec3 d = at.translation - rotation.to_world(look.at);
            if (std::hypot(d.x, d.z) > 1.0f) continue;
            const auto p = client::battle::orders::to_screen(*view, at.translation + engine::Vec3{0, 1.5f, 0});
            ASSERT_TRUE(p);
            const double sx = p->first, sy = p->second;
            const auto m = pic->mean((sx - 4) / 640, (sy - 4) / 360, (sx + 4) / 640, (sy + 4) / 360);
            EXPECT_FALSE(m.g > m.r + 8 && m.g > m.b + 8)
                << "building " << b.id << " shows the ground: " << m.r << " " << m.g << " " << m.b;
            EXPECT_FALSE(m.b > m.r + 20 && m.b > m.g)
                << "building " << b.id << " is plain blue: " << m.r << " " << m.g << " " << m.b;
            ++checked;
        }
        EXPECT_EQ(checked, 1u) << "no own building of that kind there";
    }
}

}  // namespace
