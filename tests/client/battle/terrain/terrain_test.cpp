// The plain battlefield's boxes and picture: one box's faces, the wall
// boxes with their gate gap, the cliff blocks along the walkable border and
// the terrain picture's pixels.
#include <gtest/gtest.h>

#include <cmath>

#include "battle_helpers.h"
#include "client/battle/terrain/terrain.h"

namespace {

namespace terrain = client::battle::terrain;
using engine::Quat;
using engine::Vec3;
using sim::map::grid::Grid;
using sim::map::grid::Kind;
using sim::map::grid::Terrain;

client::config::Game with(sim::map::MapGeometry map) {
    client::config::Game g;
    g.world = std::make_shared<const sim::world::World>(battle_test::game().world->data(), std::move(map));
    return g;
}

client::config::Game with_grid(std::vector<Terrain> cells, std::uint32_t side, float size_m) {
    auto map = battle_test::game().world->map();
    map.grid = *Grid::from_cells(std::move(cells), side, 1.0f);
    map.size_m = size_m;
    map.centre = {size_m / 2, size_m / 2};
    return with(std::move(map));
}

client::view::ViewRotation still(const client::config::Game& g) { return {g.world->map().centre, 0}; }

TEST(Boxes, SixFlatFacesFacingOut) {
    terrain::Boxes boxes;
    const Quat turn = Quat::from_axis_angle({0, 1, 0}, 0.7f);
    boxes.add({1, 2, 3}, {0.5f, 1.0f, 2.0f}, turn);
    ASSERT_EQ(boxes.positions.size(), 24u);
    ASSERT_EQ(boxes.normals.size(), 24u);
    ASSERT_EQ(boxes.indices.size(), 36u);
    for (std::size_t t = 0; t < 36; t += 3) {
        const Vec3 a = boxes.positions[boxes.indices[t]], b = boxes.positions[boxes.indices[t + 1]],
                   c = boxes.positions[boxes.indices[t + 2]];
        const Vec3 n = engine::cross(b - a, c - a);
        const Vec3 want = boxes.normals[boxes.indices[t]];
        // Counter-clockwise from outside: the winding's normal is the face's.
        EXPECT_GT(engine::dot(n, want), 0.0f) << t;
        // And it points away from the centre.
        EXPECT_GT(engine::dot(a - Vec3{1, 2, 3}, want), 0.0f) << t;
    }
    // The corners lie on the box: half extents along the turned axes.
    for (const Vec3 p : boxes.positions) {
        const Vec3 local = Quat{-turn.x, -turn.y, -turn.z, turn.w}.rotate(p - Vec3{1, 2, 3});
        EXPECT_NEAR(std::abs(local.x), 0.5f, 1e-5f);
        EXPECT_NEAR(std::abs(local.y), 1.0f, 1e-5f);
        EXPECT_NEAR(std::abs(local.z), 2.0f, 1e-5f);
    }
    boxes.add({}, {1, 1, 1}, Quat::identity());
    const auto mesh = boxes.mesh();
    EXPECT_EQ(mesh.positions.size(), 48u);
    EXPECT_EQ(mesh.indices.size(), 72u);
    EXPECT_EQ(mesh.indices[36], 24u);
    EXPECT_TRUE(mesh.uvs.empty());
    EXPECT_TRUE(mesh.valid());
}

TEST(WallBoxes, TwoBoxesABaseWithTheGateOpen) {
    const auto& game = battle_test::game();
    const auto& map = game.world->map();
    const auto mesh = terrain::walls(game, still(game));
    ASSERT_EQ(mesh.positions.size(), map.bases.size() * 2 * 24);
    // Every box stands on the ground, 4 m tall.
    for (const Vec3 p : mesh.positions) EXPECT_TRUE(std::abs(p.y) < 1e-4f || std::abs(p.y - 4) < 1e-4f) << p.y;
    // Nothing of the wall lies in the gate's opening.
    const float gap = game.world->data().map.gate_passage_m * 0.5f;
    for (const auto& base : map.bases) {
        const auto g = client::view::ViewRotation{map.centre, 0}.to_world(base.gate);
        for (const Vec3 p : mesh.positions) {
            const float d = std::hypot(p.x - g.x, p.z - g.z);
            EXPECT_GT(d, gap - game.world->data().map.layout.wall_thickness_m) << base.seat;
        }
    }
}

TEST(WallBoxes, AWallWhoseEndsCoincide) {
    auto map = battle_test::game().world->map();
    const sim::Vec2 at = map.bases[0].gate;
    map.bases.resize(1);
    map.bases[0].wall = {at, at};
    const auto game = with(map);
    const auto rotation = still(game);
    const auto mesh = terrain::walls(game, rotation);
    ASSERT_EQ(mesh.positions.size(), 48u);
    const Vec3 centre = rotation.to_world(at);
    const float t = game.world->data().map.layout.wall_thickness_m * 0.5f;
    for (std::size_t i = 0; i < 48; ++i) {
        const Vec3 p = mesh.positions[i];
        // Zero length along x, identity rotation: the box is a slab of the
        // wall's thickness at the gate.
        EXPECT_NEAR(p.x, centre.x, 1e-4f);
        EXPECT_NEAR(std::abs(p.z - centre.z), t, 1e-4f);
    }
    EXPECT_EQ(mesh.normals[0], (Vec3{1, 0, 0}));
}

TEST(Cliffs, BlocksAlongTheWalkableBorderOnly) {
    const auto O = Terrain{Kind::Open, 0}, B = Terrain{Kind::Blocked, 0}, W = Terrain{Kind::Water, 0},
               F = Terrain{Kind::Woods, 0}, G = Terrain{Kind::Gate, 1};
    struct Case {
        const char* name;
        std::vector<Terrain> cells;
        std::uint32_t side;
        std::size_t blocks;
    };
    const Case cases[] = {
        // The grid's edge reads the outside as blocked, never walkable.
        {"all blocked", {B, B, B, B, B, B, B, B, B}, 3, 0},
        {"one blocked cell", {B}, 1, 0},
        // A blocked cell among blocked and water cells: nothing; water
        // never makes a block.
        {"enclosed", {B, W, B, W, B, W, B, W, B}, 3, 0},
        {"water by open ground", {O, W, O, W, W, W, O, W, O}, 3, 0},
        {"one open cell", {B, B, B, B, O, B, B, B, B}, 3, 8},
        {"round a corner gate cell", {F, B, B, B, B, B, B, B, G}, 3, 3},
        {"open all round", {O, O, O, O, F, O, O, O, O}, 3, 1},
    };
    for (const Case& c : cases) {
        const auto game = with_grid(c.cells, c.side, static_cast<float>(c.side));
        const auto mesh = terrain::cliffs(game, still(game), 1.0f);
        ASSERT_EQ(mesh.positions.size(), c.blocks * 24) << c.name;
        for (const Vec3 p : mesh.positions) {
            // Each block stands on the ground, 1.92 to 2.88 m tall.
            if (p.y > 0.01f) {
                EXPECT_GE(p.y, 1.92f - 1e-4f) << c.name;
                EXPECT_LE(p.y, 2.88f + 1e-4f) << c.name;
            }
        }
    }
    // The blocks of the real map: many, and their height doubles with the
    // scale.
    const auto& game = battle_test::game();
    const auto one = terrain::cliffs(game, still(game), 1.0f);
    const auto two = terrain::cliffs(game, still(game), 2.0f);
    EXPECT_GT(one.positions.size(), 24u * 100);
    ASSERT_EQ(one.positions.size(), two.positions.size());
    for (std::size_t i = 0; i < one.positions.size(); i += 97) EXPECT_NEAR(two.positions[i].y, 2 * one.positions[i].y, 1e-3f);
}

TEST(TerrainPicture, ShadesByKind) {
    struct Case {
        Kind kind;
        bool near;
        float r, g, b;
    };
    for (const Case c : {Case{Kind::Open, true, 0.46f, 0.56f, 0.32f}, {Kind::Footing, true, 0.46f, 0.56f, 0.32f},
                         {Kind::Open, false, 0.36f, 0.50f, 0.27f}, {Kind::Footing, false, 0.36f, 0.50f, 0.27f},
                         {Kind::Gate, false, 0.55f, 0.47f, 0.33f}, {Kind::Gate, true, 0.55f, 0.47f, 0.33f},
                         {Kind::Water, false, 0.13f, 0.23f, 0.27f}, {Kind::Blocked, true, 0.16f, 0.24f, 0.13f},
                         {Kind::Woods, false, 0.16f, 0.24f, 0.13f}, {Kind::Bastion, false, 0.16f, 0.24f, 0.13f},
                         {static_cast<Kind>(9), false, 0.16f, 0.24f, 0.13f}}) {
        for (float f : {0.0f, 0.5f, 0.999f}) {
            const float s = 0.9f + 0.2f * f;
            const auto byte = [&](float v) { return static_cast<std::uint8_t>(std::min(v * s, 1.0f) * 255.0f); };
            const auto want = std::array<std::uint8_t, 4>{byte(c.r), byte(c.g), byte(c.b), 255};
            EXPECT_EQ(terrain::shade(c.kind, c.near, f), want) << static_cast<int>(c.kind) << " " << f;
        }
    }
}

TEST(TerrainPicture, OnePixelAMetreAndBlockedOffTheGrid) {
    // A 12 m map whose grid covers only its first 4 x 4 metres.
    std::vector<Terrain> cells(16, Terrain{Kind::Water, 0});
    const auto game = with_grid(cells, 4, 12.0f);
    const auto img = terrain::ground_image(game, still(game));
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width, 12u);
    ASSERT_EQ(img->height, 12u);
    EXPECT_EQ(img->encoding, render::Encoding::srgb);
    EXPECT_EQ(img->sampler.mag, render::Filter::nearest);
    EXPECT_EQ(img->sampler.min, render::Filter::nearest);
    EXPECT_EQ(img->sampler.wrap_u, render::Wrap::clamp);
    const auto& px = img->levels.at(0);
    // Pixel (c, r) shows the match point (c + 0.5, 12 - r - 0.5): the
    // grid's cells are the bottom-left 4 x 4 pixels, water there.
    for (std::uint32_t r = 0; r < 12; ++r)
        for (std::uint32_t c = 0; c < 12; ++c) {
            const std::uint8_t* p = &px[(r * 12 + c) * 4];
            const bool on_grid = c < 4 && r >= 8;
            const float f = static_cast<float>(((c * 73856093u) ^ (r * 19349663u)) % 1000u) / 1000.0f;
            const auto want = terrain::shade(on_grid ? Kind::Water : Kind::Blocked, false, f);
            EXPECT_EQ(p[0], want[0]) << c << "," << r;
            EXPECT_EQ(p[2], want[2]) << c << "," << r;
        }
    // A map side of 0: an empty picture; no map: none.
    const auto none = with_grid({Terrain{}}, 1, 0.0f);
    const auto empty = terrain::ground_image(none, still(none));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->width, 0u);
    EXPECT_TRUE(empty->levels.at(0).empty());
    EXPECT_FALSE(terrain::ground_image(client::config::Game{}, {}));
}

TEST(TerrainPicture, TheRealMapTurnsWithTheView) {
    const auto& game = battle_test::game();
    const auto& map = game.world->map();
    const auto side = static_cast<std::uint32_t>(map.size_m);
    const auto a = terrain::ground_image(game, {map.centre, 0});
    const auto b = terrain::ground_image(game, {map.centre, 1});
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->width, side);
    // The map is four-fold symmetric: a quarter turn of the view shows the
    // same kinds; the pixel variation is by pixel, so the two agree.
    EXPECT_EQ(a->levels[0], b->levels[0]);
}

}  // namespace
