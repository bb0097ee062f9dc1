// The plain battlefield with the placeholder pack's art and look, as a pack
// written without the asset-pack terrain shows it: the layered ground with
// dirt along a lane and stone on the plaza, the dressing's canopy over the
// wooded cells and the own wonder's banners in the own blue, through the
// strategy camera from above in a 640 × 360 window. The pictures stay in
// the build's test output folder for a person to look at.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>

#include "art_helpers.h"
#include "client/battle/camera/camera.h"
#include "client/battle/dressing/dressing.h"
#include "client/battle/fog/fog.h"
#include "client/battle/ground/ground.h"
#include "client/battle/orders/picking.h"
#include "client/look/look.h"
#include "sim/map/geometry.h"

namespace {

using namespace std::chrono_literals;
using display_test::Picture;
using display_test::Px;
using engine::Vec3;
using sim::Vec2;
using sim::map::grid::Kind;
constexpr int width = 640, height = 360;

class PlainArtPicture : public ::testing::Test {
protected:
    std::unique_ptr<engine::App> app;

    engine::World& w() { return app->world(); }
    const client::view::ViewRotation& rotation() { return w().resource<client::view::ViewRotation>(); }

    void SetUp() override {
        if (!display_test::art_pack_present()) GTEST_SKIP() << "the build wrote no art pack";
        app = display_test::art_battle_app({.width = width, .height = height});
        ASSERT_TRUE(app);
        app->add_plugin(client::look::LookPlugin{});
        app->update();
        ASSERT_TRUE(display_test::run_until(
            *app,
            [&] {
                const auto* look = w().get_resource<client::look::Look>();
                return display_test::art_settled(*app) && look && look->ready(w().resource<engine::AssetServer>());
            },
            [&] { app->update(); }, 60s))
            << "the art pack never finished loading";
        battle_test::enter(*app, client::states::AppState::InGame);
        ASSERT_TRUE(display_test::run_until(
            *app, [&] { return w().resource<client::battle::dressing::Dressed>().finished; }, [&] { app->update(); }, 60s))
            << "the dressing never finished";
        std::vector<engine::Entity> veils;
        for (auto [e] : w().query<engine::Entity>().with<client::battle::fog::Veil>()) veils.push_back(e);
        for (engine::Entity e : veils) w().despawn(e);
    }

    void look_at(Vec3 focus, float distance, float pitch) {
        for (auto [cam] : w().query<client::battle::camera::RtsCamera>()) {
            cam.get().focus = focus;
            cam.get().unbounded = true;
            cam.get().distance = distance;
            cam.get().pitch = pitch;
        }
    }
    void look_down_at(Vec3 focus, float distance) { look_at(focus, distance, 1.5f); }

    std::optional<Picture> shoot(const char* name) {
        const auto file = std::filesystem::path(VARNHOLT_TEST_OUTPUT) / name;
        std::filesystem::create_directories(file.parent_path());
        return display_test::shoot(*app, file, std::nullopt, 6);
    }

    std::optional<std::pair<float, float>> screen(Vec3 world) {
        std::optional<client::battle::orders::View> v;
        for (auto [c, at] : w().query<const render::Camera3d, const engine::GlobalTransform>()
                                .with<client::battle::camera::RtsCamera>())
            v = client::battle::orders::View{c, at, {float(width), float(height)}};
        if (!v) return std::nullopt;
        const auto p = client::battle::orders::to_screen(*v, world);
        if (!p || p->first < 3 || p->second < 3 || p->first >= width - 3 || p->second >= height - 3) return std::nullopt;
        return p;
    }

    // The mean colour of a 5 × 5 patch round a world point.
    std::optional<Picture::Mean> patch(const Picture& pic, Vec3 world) {
        const auto p = screen(world);
        if (!p) return std::nullopt;
        return pic.mean((p->first - 2) / width, (p->second - 2) / height, (p->first + 3) / width,
                        (p->second + 3) / height);
    }
};

std::string text(const Picture::Mean& m) {
    return std::to_string(int(m.r)) + " " + std::to_string(int(m.g)) + " " + std::to_string(int(m.b));
}

TEST_F(PlainArtPicture, DirtAlongALaneAndStoneOnThePlaza) {
    ASSERT_TRUE(w().query<const render::MeshMaterial<client::battle::ground::GroundMaterial>>().count() == 1)
        << "no layered ground";
    const auto& game = battle_test::game();
    const auto& map = game.world->map();
    const auto& layout = game.world->data().map.layout;
    // The first den's path halfway along: dirt, where no lane ribbon lies.
    ASSERT_FALSE(layout.dens.empty());
    const auto& path = layout.dens[0].path;
    ASSERT_GE(path.size(), 2u);
    const Vec2 lane{(path[0][0] + path[1][0]) / 2, (path[0][1] + path[1][1]) / 2};
    look_down_at(rotation().to_world(lane), 26);
    const auto lane_pic = shoot("plain_art_lane.png");
    ASSERT_TRUE(lane_pic);
    const auto dirt = patch(*lane_pic, rotation().to_world_at(lane, 0.02f));
    ASSERT_TRUE(dirt);
    // Brown: red over green over blue, not the grass's green.
    EXPECT_GT(dirt->r, dirt->g + 6) << text(*dirt);
    EXPECT_GT(dirt->g, dirt->b) << text(*dirt);

    // The plaza 15 m from the centre, away from the shrine and the crystal.
    const Vec2 plaza = map.centre + Vec2{15, 3};
    look_down_at(rotation().to_world(plaza), 26);
    const auto plaza_pic = shoot("plain_art_plaza.png");
    ASSERT_TRUE(plaza_pic);
    const auto stone = patch(*plaza_pic, rotation().to_world_at(plaza, 0.02f));
    ASSERT_TRUE(stone);
    const double spread = std::max({stone->r, stone->g, stone->b}) - std::min({stone->r, stone->g, stone->b});
    EXPECT_LT(spread, 30) << text(*stone);
    EXPECT_GT(stone->r + stone->g + stone->b, 150) << text(*stone);
}

TEST_F(PlainArtPicture, CanopyOverTheWoodsAndTheOwnBannersBlue) {
    const auto& game = battle_test::game();
    const auto& map = game.world->map();
    const auto& base = map.bases[0];
    // The banners either side of the own wonder.
    const Vec2 d = sim::map::geometry::unit_or_zero(base.wonder - base.gate);
    const Vec2 across{-d.y, d.x};
    look_at(rotation().to_world(base.wonder), 22, 0.6f);
    const auto pic = shoot("plain_art_banners.png");
    ASSERT_TRUE(pic);
    int blue = 0;
    for (const Vec2 at : {base.wonder + across * 4.2f, base.wonder - across * 4.2f}) {
        bool found = false;
        for (float h = 0.5f; h <= 4.0f && !found; h += 0.5f) {
            const auto p = screen(rotation().to_world_at(at, h));
            if (!p) continue;
            for (int dy = -12; dy <= 12 && !found; dy += 2)
                for (int dx = -12; dx <= 12 && !found; dx += 2) {
                    const int x = int(p->first) + dx, y = int(p->second) + dy;
                    if (x < 0 || y < 0 || x >= width || y >= height) continue;
                    const Px px = display_test::at(*pic, x, y);
                    found = px.b > px.r + 30 && px.b > px.g + 15;
                }
        }
        blue += found;
    }
    EXPECT_EQ(blue, 2) << "the own banners show the own blue";

    // Woods cells a little way out from the own base's wall, seen from above:
    // mostly canopy green over the brown forest floor.
    // The wooded cell nearest the own wonder whose 9 x 9 cells round it are
    // all woods.
    const auto& grid = map.grid;
    const auto side = static_cast<std::int32_t>(grid.side());
    std::optional<Vec2> found;
    float best = 1e9f;
    for (std::int32_t r = 4; r < side - 4; r += 2)
        for (std::int32_t c = 4; c < side - 4; c += 2) {
            bool all = true;
            for (std::int32_t dr = -4; dr <= 4 && all; ++dr)
                for (std::int32_t dc = -4; dc <= 4 && all; ++dc) all = grid.terrain_at(c + dc, r + dr).kind == Kind::Woods;
            if (!all) continue;
            const Vec2 p = grid.centre_of({c, r});
            const float d = sim::map::geometry::length(p - base.wonder);
            if (d < best) {
                best = d;
                found = p;
            }
        }
    ASSERT_TRUE(found) << "no wooded stretch";
    const Vec2 woods = *found;
    look_down_at(rotation().to_world(woods), 30);
    const auto forest = shoot("plain_art_canopy.png");
    ASSERT_TRUE(forest);
    int green = 0, seen = 0;
    for (float dx = -3.5f; dx <= 3.5f; dx += 0.7f)
        for (float dy = -3.5f; dy <= 3.5f; dy += 0.7f) {
            const Vec2 p = woods + Vec2{dx, dy};
            if (map.grid.terrain(p).kind != Kind::Woods) continue;
            const auto at = screen(rotation().to_world(p));
            if (!at) continue;
            ++seen;
            const Px px = display_test::at(*forest, int(at->first), int(at->second));
            green += px.g > px.r + 6 && px.g > px.b + 6;
        }
    ASSERT_GT(seen, 10);
    EXPECT_GT(green, seen / 2) << green << " of " << seen;
}

}  // namespace
