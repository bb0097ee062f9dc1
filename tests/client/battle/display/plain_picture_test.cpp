// The plain battlefield without any art: the set-up's grey wall boxes along
// the own base's wall, its dark cliff blocks along the woods' border and the
// skirt's hills beyond the map's edge, each seen through the strategy
// camera in a 640 × 360 window. The pictures stay in the build's test
// output folder for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>

#include "battle_helpers.h"
#include "client/battle/camera/camera.h"
#include "client/battle/edge/edge.h"
#include "client/battle/fog/fog.h"
#include "client/battle/orders/picking.h"
#include "client/battle/terrain/terrain.h"
#include "display_helpers.h"
#include "sim/map/geometry.h"

namespace {

using display_test::Picture;
using engine::Vec3;
using sim::Vec2;
constexpr int width = 640, height = 360;

class PlainPicture : public ::testing::Test {
protected:
    std::unique_ptr<engine::App> app;

    engine::World& w() { return app->world(); }
    const client::view::ViewRotation& rotation() { return w().resource<client::view::ViewRotation>(); }

    void SetUp() override {
        app = display_test::window_app({.width = width, .height = height});
        ASSERT_TRUE(app);
        battle_test::battle_in_game(*app, 0);
        // The fog's veil would darken what no unit sees: gone, as is the
        // sky, so that what is not drawn shows magenta.
        std::vector<engine::Entity> veils;
        for (auto [e] : w().query<engine::Entity>().with<client::battle::fog::Veil>()) veils.push_back(e);
        for (engine::Entity e : veils) w().despawn(e);
        for (auto [cam] : w().query<render::Camera3d>().with<client::battle::camera::RtsCamera>())
            cam.get().clear_color = render::Color::srgb(1, 0, 1);
    }

    void look(Vec3 focus, float distance, float pitch) {
        for (auto [cam] : w().query<client::battle::camera::RtsCamera>()) {
            cam.get().focus = focus;
            cam.get().unbounded = true;
            cam.get().distance = distance;
            cam.get().pitch = pitch;
        }
    }

    std::optional<Picture> shoot(const char* name) {
        const auto file = std::filesystem::path(VARNHOLT_TEST_OUTPUT) / name;
        std::filesystem::create_directories(file.parent_path());
        return display_test::shoot(*app, file, std::nullopt, 4);
    }

    // The pixel a world point is drawn at, when it is in the picture.
    std::optional<display_test::Px> pixel(const Picture& pic, Vec3 world) {
        std::optional<client::battle::orders::View> v;
        for (auto [c, at] : w().query<const render::Camera3d, const engine::GlobalTransform>()
                                .with<client::battle::camera::RtsCamera>())
            v = client::battle::orders::View{c, at, {float(width), float(height)}};
        if (!v) return std::nullopt;
        const auto p = client::battle::orders::to_screen(*v, world);
        if (!p || p->first < 1 || p->second < 1 || p->first >= width - 1 || p->second >= height - 1) return std::nullopt;
        return display_test::at(pic, int(p->first), int(p->second));
    }

    // The entity of the one mesh with this many vertices.
    std::optional<engine::Entity> mesh_of(std::size_t vertices) {
        const auto& meshes = w().resource<engine::Assets<render::Mesh>>();
        for (auto [e, mesh] : w().query<engine::Entity, const render::Mesh3d>())
            if (const auto* m = meshes.get(mesh.handle); m && m->positions.size() == vertices) return e;
        return std::nullopt;
    }
};

bool magenta(display_test::Px p) { return p.r > 200 && p.b > 200 && p.g < 60; }
int spread(display_test::Px p) { return std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}); }

TEST_F(PlainPicture, GreyWallBoxesAlongTheOwnBasesWall) {
    const auto& game = battle_test::game();
    const auto& base = game.world->map().bases[0];
    const Vec2 dir = sim::map::geometry::unit_or_zero(base.wall[1] - base.wall[0]);
    const Vec2 end = base.gate - dir * (game.world->data().map.gate_passage_m * 0.5f);
    const Vec2 middle = (base.wall[0] + end) * 0.5f;
    look(rotation().to_world(middle), 34, 1.5f);
    const auto pic = shoot("plain_walls.png");
    ASSERT_TRUE(pic);
    int grey = 0, seen = 0;
    for (float t = 0.3f; t <= 0.7f; t += 0.05f) {
        const Vec2 p = base.wall[0] + (end - base.wall[0]) * t;
        const auto px = pixel(*pic, rotation().to_world_at(p, client::battle::terrain::wall_height_m));
        if (!px) continue;
        ++seen;
        grey += spread(*px) < 30 && px->r + px->g + px->b > 150;
    }
    ASSERT_GT(seen, 4);
    EXPECT_GT(grey, seen * 3 / 4) << grey << " of " << seen;
    // The courtyard behind it is the terrain picture's green.
    const Vec2 inside = middle + sim::map::geometry::unit_or_zero(base.wonder - middle) * 9.0f;
    const auto yard = pixel(*pic, rotation().to_world(inside));
    ASSERT_TRUE(yard);
    EXPECT_GT(yard->g, yard->r + 8);
    EXPECT_GT(yard->g, yard->b + 8);
}

TEST_F(PlainPicture, DarkCliffBlocksAlongTheWoodsBorder) {
    const auto& game = battle_test::game();
    const auto cliffs = client::battle::terrain::cliffs(game, rotation(), 1.0f);
    ASSERT_GT(cliffs.positions.size(), 24u);
    // A block of seat 0's quarter well away from the walls: the one nearest
    // a point between the own base and the map centre.
    const auto& map = game.world->map();
    const Vec3 aim = rotation().to_world((map.bases[0].gate + map.centre) * 0.5f);
    Vec3 block{};
    float best = 1e9f;
    for (std::size_t i = 0; i < cliffs.positions.size(); i += 24) {
        Vec3 c{};
        for (std::size_t k = 0; k < 24; ++k) c = c + cliffs.positions[i + k] * (1.0f / 24);
        const float d = std::hypot(c.x - aim.x, c.z - aim.z);
        if (d < best) {
            best = d;
            block = c;
        }
    }
    look({block.x, 0, block.z}, 18, 0.75f);
    const auto with = shoot("plain_cliffs.png");
    ASSERT_TRUE(with);
    const auto entity = mesh_of(cliffs.positions.size());
    ASSERT_TRUE(entity);
    w().insert(*entity, render::Visibility::hidden);
    const auto without = shoot("plain_cliffs_hidden.png");
    ASSERT_TRUE(without);
    // Where the blocks stand the picture changed, to a dark colour.
    std::size_t changed = 0, dark = 0;
    for (std::size_t i = 0; i < with->rgba.size(); i += 4) {
        const int a = with->rgba[i] + with->rgba[i + 1] + with->rgba[i + 2];
        const int b = without->rgba[i] + without->rgba[i + 1] + without->rgba[i + 2];
        if (std::abs(a - b) < 30) continue;
        ++changed;
        dark += a < 300 && with->rgba[i + 1] >= with->rgba[i + 2];
    }
    EXPECT_GT(changed, 400u);
    EXPECT_GT(dark, changed * 3 / 4) << dark << " of " << changed;
}

TEST_F(PlainPicture, TheSkirtsHillsBeyondTheMapsEdge) {
    const auto& game = battle_test::game();
    const auto& map = game.world->map();
    // From over the own base's side, looking out past the edge.
    const Vec2 own = map.bases[0].wonder;
    // The side of the map nearest the own wonder.
    Vec2 out{0, -1};
    const float dx = own.x - map.centre.x, dy = own.y - map.centre.y;
    if (std::abs(dx) > std::abs(dy)) {
        out = {dx > 0 ? 1.0f : -1.0f, 0};
    } else {
        out = {0, dy > 0 ? 1.0f : -1.0f};
    }
    const Vec2 rim = map.centre + out * (map.size_m / 2);
    const Vec2 across{-out.y, out.x};
    look(rotation().to_world(rim + out * 30.0f), 90, 0.55f);
    const auto pic = shoot("plain_skirt.png");
    ASSERT_TRUE(pic);
    int hills = 0, seen = 0, sky = 0, skies = 0;
    for (float s = -40; s <= 40; s += 8) {
        for (float d : {25.0f, 35.0f, 45.0f}) {
            const Vec2 p = rim + out * d + across * s;
            const float h = client::battle::edge::height(game, p.x, p.y);
            ASSERT_GT(h, 1.0f) << d;
            if (const auto px = pixel(*pic, rotation().to_world_at(p, h))) {
                ++seen;
                hills += !magenta(*px) && px->g >= px->b;
            }
            if (const auto px = pixel(*pic, rotation().to_world_at(p, h + 120))) {
                ++skies;
                sky += magenta(*px);
            }
        }
    }
    ASSERT_GT(seen, 10);
    EXPECT_GT(hills, seen * 9 / 10) << hills << " of " << seen;
    if (skies > 0) {
        EXPECT_GT(sky, 0);
    }
}

}  // namespace
