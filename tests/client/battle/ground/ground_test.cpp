// The plain ground's layer weights and their image: the plaza rim, the
// courtyards' stone over the paths' dirt, the paths' reach, the strokes of
// the four quarters, the forest mask and its smoothing, the texel bytes, the
// whole image, and the material with its stand-in textures.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "battle_helpers.h"
#include "client/battle/ground/ground.h"
#include "sim/map/geometry.h"

namespace {

namespace ground = client::battle::ground;
using sim::Vec2;
using sim::map::grid::Grid;
using sim::map::grid::Kind;
using sim::map::grid::Terrain;

float smoothstep(float t) { return t * t * (3 - 2 * t); }

TEST(GroundNoise, StaysInItsRangesAndRepeatsItself) {
    for (int i = 0; i < 2000; ++i) {
        const float x = -500.0f + 0.37f * static_cast<float>(i), y = 230.0f - 0.61f * static_cast<float>(i);
        const float n = ground::noise(x, y, 5);
        EXPECT_GE(n, 0.0f);
        EXPECT_LT(n, 1.0f);
        const float w = ground::wobble(x, y, 11);
        EXPECT_GE(w, -1.0f);
        EXPECT_LT(w, 1.0f);
        EXPECT_EQ(ground::noise(x, y, 5), n);
    }
    // Whole lattice points take their corner's value; NaN and huge inputs
    // stay finite.
    EXPECT_NE(ground::noise(3, 4, 1), ground::noise(3, 4, 2));
    EXPECT_TRUE(std::isfinite(ground::noise(1e30f, -1e30f, 3)));
    EXPECT_FALSE(std::isnan(ground::wobble(0, 0, 3)));
}

TEST(GroundWeights, ThePlazaRimIsHalfStone) {
    // 27 m out with no wobble: (27 - 27 + 2) x 0.25 = 0.5, a fixed point of
    // the smoothstep; the wobble moves the rim by up to 2.2 m.
    EXPECT_FLOAT_EQ(ground::plaza_stone(27, 27, 0), 0.5f);
    EXPECT_NEAR(ground::plaza_stone(27, 29.2f, 1), 0.5f, 1e-5f);
    EXPECT_NEAR(ground::plaza_stone(27, 24.8f, -1), 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(ground::plaza_stone(27, 10, 0), 1.0f);
    EXPECT_FLOAT_EQ(ground::plaza_stone(27, 40, 0.9f), 0.0f);
}

TEST(GroundWeights, PathDirtReachesFromTheCentreLine) {
    struct Case {
        float reach, wobble, want;
    };
    for (const Case c : {Case{2.0f, 0, 1}, {1.0f, 0, smoothstep(2.4f / 2.8f)}, {0.5f, 0, smoothstep(1.9f / 2.8f)},
                         {-1.4f, 0, 0}, {-3.0f, 0.2f, 0}, {1.4f, 0, 1}, {0, 1.0f, smoothstep(2.7f / 2.8f)},
                         {std::numeric_limits<float>::lowest(), 0.99f, 0}})
        EXPECT_FLOAT_EQ(ground::path_dirt(c.reach, c.wobble), c.want) << c.reach << " " << c.wobble;

    // On a stroke's centre line its half width is the reach; far from every
    // stroke there is no dirt.
    ground::Shapes shapes;
    shapes.centre = {1000, 1000};
    shapes.strokes.push_back({{{0, 10}, {100, 10}}, 0.9f});
    for (float x : {5.0f, 33.3f, 71.0f}) {
        const Vec2 p{x, 10};
        const auto l = ground::layers_at(p, shapes, 0);
        EXPECT_FLOAT_EQ(l.dirt, ground::path_dirt(0.9f, ground::wobble(p.x, p.y, 11))) << x;
        EXPECT_EQ(l.stone, 0.0f);
        EXPECT_EQ(ground::layers_at({x, 30}, shapes, 0).dirt, 0.0f) << x;
    }
    shapes.strokes.clear();
    EXPECT_EQ(ground::layers_at({50, 10}, shapes, 0).dirt, 0.0f);
}

TEST(GroundWeights, CourtyardStoneScalesTheDirtDown) {
    ground::Shapes shapes;
    shapes.centre = {1000, 1000};
    shapes.courtyards.push_back({{0, 0}, {40, 0}, {40, 40}, {0, 40}});
    shapes.strokes.push_back({{{0, 20}, {40, 20}}, 3.0f});
    for (float x = 1; x < 40; x += 3.7f) {
        for (float y : {5.0f, 20.0f, 34.0f}) {
            const Vec2 p{x, y};
            const auto l = ground::layers_at(p, shapes, 1);
            EXPECT_GE(l.stone, 0.6375f - 1e-6f) << x << "," << y;
            EXPECT_LE(l.stone, 0.85f) << x << "," << y;
            const float reach = 3.0f - std::abs(y - 20.0f);
            EXPECT_FLOAT_EQ(l.dirt, ground::path_dirt(reach, ground::wobble(x, y, 11)) * (1 - l.stone));
            EXPECT_NEAR(l.floor, std::max(1 - l.stone - l.dirt, 0.0f), 1e-6f);
        }
    }
    // Outside the courtyard: no stone.
    EXPECT_EQ(ground::layers_at({50, 5}, shapes, 1).stone, 0.0f);
}

TEST(GroundWeights, FloorFollowsTheMask) {
    ground::Shapes shapes;
    shapes.centre = {1000, 1000};
    // Neither stone nor dirt: the smoothed mask to the power 0.8.
    EXPECT_EQ(ground::layers_at({5, 5}, shapes, 1).floor, 1.0f);
    EXPECT_EQ(ground::layers_at({5, 5}, shapes, 0).floor, 0.0f);
    EXPECT_FLOAT_EQ(ground::layers_at({5, 5}, shapes, 0.5f).floor, std::pow(0.5f, 0.8f));
}

TEST(GroundStrokes, FourQuartersOfEachSeatStroke) {
    auto data = battle_test::game().world->data();
    const auto map = battle_test::game().world->map();
    struct Case {
        bool side_open;
        bool camps;
        std::size_t strokes;
    };
    for (const Case c : {Case{true, false, 16}, {false, false, 8}, {true, true, 16 + 4 * data.map.layout.dens.size()},
                         {false, true, 8 + 4 * data.map.layout.dens.size()}}) {
        auto d = data;
        d.map.side_corridors_open = c.side_open;
        if (!c.camps) d.map.layout.dens.clear();
        const auto shapes = ground::shapes_of(map, d.map);
        ASSERT_EQ(shapes.strokes.size(), c.strokes) << c.side_open << c.camps;
        // Quarter q's copy of stroke i is seat 0's turned q times.
        const std::size_t n = c.strokes / 4;
        const auto seat = ground::seat_strokes(d.map);
        for (unsigned q = 0; q < 4; ++q)
            for (std::size_t i = 0; i < n; ++i) {
                const auto& s = shapes.strokes[q * n + i];
                EXPECT_EQ(s.half_width_m, seat[i].half_width_m);
                ASSERT_EQ(s.line.size(), seat[i].line.size());
                const Vec2 want = sim::map::geometry::rotate_quarters(seat[i].line[0], map.centre, q);
                EXPECT_EQ(s.line[0], want);
            }
    }
    // Closed side corridors leave no dirt on them.
    auto closed = data;
    closed.map.side_corridors_open = false;
    const auto& side = data.map.layout.side_corridor;
    ASSERT_GE(side.size(), 2u);
    const Vec2 mid{(side[0][0] + side[1][0]) / 2, (side[0][1] + side[1][1]) / 2};
    const auto shapes = ground::shapes_of(map, closed.map);
    float nearest = std::numeric_limits<float>::infinity();
    for (const auto& s : shapes.strokes)
        nearest = std::min(nearest, sim::map::geometry::distance_to_polyline(mid, s.line) - s.half_width_m);
    // Out of every other stroke's reach, so that the corridor's own dirt is
    // what the open case adds.
    ASSERT_GT(nearest, 2.7f);
    EXPECT_EQ(ground::layers_at(mid, shapes, 0).dirt, 0.0f);
    auto open = data;
    open.map.side_corridors_open = true;
    EXPECT_GT(ground::layers_at(mid, ground::shapes_of(map, open.map), 0).dirt, 0.0f);
}

TEST(GroundStrokes, TheShapesBoundsChangeNoWeight) {
    const auto& map = battle_test::game().world->map();
    const auto bounded = ground::shapes_of(map, battle_test::game().world->data().map);
    ASSERT_EQ(bounded.stroke_boxes.size(), bounded.strokes.size());
    ASSERT_EQ(bounded.courtyard_boxes.size(), bounded.courtyards.size());
    auto plain = bounded;
    plain.stroke_boxes.clear();
    plain.courtyard_boxes.clear();
    std::size_t dirty = 0;
    for (float x = 0.25f; x < map.size_m; x += 0.85f)
        for (float y = 0.4f; y < map.size_m; y += 1.35f) {
            const auto a = ground::layers_at({x, y}, bounded, 0.5f), b = ground::layers_at({x, y}, plain, 0.5f);
            ASSERT_EQ(a, b) << x << "," << y;
            dirty += a.dirt > 0;
        }
    EXPECT_GT(dirty, 1000u);
}

Grid grid_of(std::uint32_t side, Kind fill) {
    return *Grid::from_cells(std::vector<Terrain>(side * side, Terrain{fill, 0}), side, 1.0f);
}

TEST(GroundMask, KindsAndTheFiveTapSmoothing) {
    // An all-open grid: nothing anywhere, before and after smoothing.
    auto open = ground::mask(grid_of(9, Kind::Open));
    for (float v : open) EXPECT_EQ(v, 0.0f);
    ground::smooth(open, 9);
    for (float v : open) EXPECT_EQ(v, 0.0f);
    // Kind by kind.
    std::vector<Terrain> cells;
    for (std::uint8_t k = 0; k < 8; ++k) cells.push_back({static_cast<Kind>(k), 0});
    cells.push_back({Kind::Open, 0});
    const auto kinds = ground::mask(*Grid::from_cells(cells, 3, 1.0f));
    const std::vector<float> want{1, 0, 0, 1, 1, 0, 1, 1, 0};
    EXPECT_EQ(kinds, want);
    // One water cell in open ground: 0.2 at itself after the row pass,
    // 0.04 after both; spread five cells each way.
    std::vector<Terrain> pond(81, Terrain{Kind::Open, 0});
    pond[4 * 9 + 4] = {Kind::Water, 0};
    auto m = ground::mask(*Grid::from_cells(pond, 9, 1.0f));
    ground::box5(m, 9, true);
    EXPECT_FLOAT_EQ(m[4 * 9 + 4], 0.2f);
    EXPECT_FLOAT_EQ(m[4 * 9 + 2], 0.2f);
    EXPECT_EQ(m[4 * 9 + 1], 0.0f);
    EXPECT_EQ(m[3 * 9 + 4], 0.0f);
    ground::box5(m, 9, false);
    EXPECT_FLOAT_EQ(m[4 * 9 + 4], 0.04f);
    EXPECT_FLOAT_EQ(m[2 * 9 + 6], 0.04f);
    EXPECT_EQ(m[1 * 9 + 4], 0.0f);
    // Edges clamp: a blocked corner counts three times in its own window.
    auto corner = ground::mask(*Grid::from_cells([] {
        std::vector<Terrain> c(25, Terrain{Kind::Open, 0});
        c[0] = {Kind::Blocked, 0};
        return c;
    }(), 5, 1.0f));
    ground::smooth(corner, 5);
    EXPECT_FLOAT_EQ(corner[0], 9.0f / 25.0f);
}

TEST(GroundMask, SamplesBilinearlyBetweenCellCentres) {
    const std::vector<float> v{0, 1, 2, 3};
    EXPECT_FLOAT_EQ(ground::sample(v, 2, 2.0f, 1, 1), 0.0f);
    EXPECT_FLOAT_EQ(ground::sample(v, 2, 2.0f, 3, 1), 1.0f);
    EXPECT_FLOAT_EQ(ground::sample(v, 2, 2.0f, 2, 2), 1.5f);
    // Past the edges the edge cells hold.
    EXPECT_FLOAT_EQ(ground::sample(v, 2, 2.0f, -50, 1), 0.0f);
    EXPECT_FLOAT_EQ(ground::sample(v, 2, 2.0f, 50, 50), 3.0f);
    EXPECT_FLOAT_EQ(ground::sample(v, 2, 2.0f, std::numeric_limits<float>::quiet_NaN(), 1), 0.0f);
}

TEST(GroundTexel, WeightsClampToBytes) {
    struct Case {
        ground::Layers l;
        std::array<std::uint8_t, 4> want;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Case c : {Case{{0, 0, 0}, {0, 0, 0, 255}}, {{1, 0.5f, 0.25f}, {255, 128, 64, 255}},
                         {{1.7f, 3, 1e30f}, {255, 255, 255, 255}}, {{-1, nan, 0.999f}, {0, 0, 255, 255}}})
        EXPECT_EQ(ground::texel(c.l), c.want);
}

TEST(GroundImage, TwoTexelsAMetreOverTheMap) {
    const auto& game = battle_test::game();
    const float size = game.world->map().size_m;
    const client::view::ViewRotation rotation{game.world->map().centre, 0};
    const auto img = ground::splat_image(game, rotation);
    ASSERT_TRUE(img);
    const auto side = static_cast<std::uint32_t>(std::lround(size * 2));
    ASSERT_EQ(img->width, side);
    ASSERT_EQ(img->height, side);
    EXPECT_EQ(img->encoding, render::Encoding::linear);
    EXPECT_EQ(img->sampler.wrap_u, render::Wrap::clamp);
    EXPECT_EQ(img->sampler.wrap_v, render::Wrap::clamp);
    EXPECT_EQ(img->sampler.min, render::Filter::linear);
    const auto& px = img->levels.at(0);
    ASSERT_EQ(px.size(), std::size_t{side} * side * 4);
    for (std::size_t i = 3; i < px.size(); i += 4) ASSERT_EQ(px[i], 255);
    // The centre is plaza stone; the map's corner is forest floor.
    const auto at = [&](std::uint32_t c, std::uint32_t r) { return &px[(std::size_t{r} * side + c) * 4]; };
    EXPECT_EQ(at(side / 2, side / 2)[1], 255);
    EXPECT_EQ(at(side / 2, side / 2)[0], 0);
    EXPECT_GT(at(1, 1)[2], 200);
    // Some texel carries each of the three weights.
    int dirt = 0, stone = 0, floor = 0;
    for (std::size_t i = 0; i < px.size(); i += 4) {
        dirt += px[i] > 128, stone += px[i + 1] > 128, floor += px[i + 2] > 128;
    }
    EXPECT_GT(dirt, 1000);
    EXPECT_GT(stone, 1000);
    EXPECT_GT(floor, 1000);
    // Another seat's view turns the picture: its texel (c, r) is the match
    // point seat 0's view shows elsewhere, and the plaza stays in the middle.
    const auto turned = ground::splat_image(game, {game.world->map().centre, 1});
    ASSERT_TRUE(turned);
    EXPECT_NE(turned->levels[0], px);
    EXPECT_EQ(turned->levels[0][(std::size_t{side / 2} * side + side / 2) * 4 + 1], 255);
    // No map: no image.
    EXPECT_FALSE(ground::splat_image(client::config::Game{}, rotation));
}

TEST(GroundMaterial, NeedsGrassAndStoneAndStandsInForDirtAndFloor) {
    const auto& game = battle_test::game();
    engine::Assets<render::Image> images;
    const auto tex = [&] { return images.add(render::Image::solid(1, 2, 3, 255)); };
    const auto splat = tex();
    client::look::Look look;
    EXPECT_FALSE(ground::material(game, look, splat));
    look.grass = tex();
    EXPECT_FALSE(ground::material(game, look, splat));
    look.grass.reset();
    look.stone = tex();
    EXPECT_FALSE(ground::material(game, look, splat));
    look.grass = tex();

    // Grass and stone only: the stone stands in for dirt, the grass for
    // the floor, each with its own tint.
    auto m = ground::material(game, look, splat);
    ASSERT_TRUE(m);
    const auto& layers = m->extension;
    EXPECT_EQ(layers.splat, splat);
    EXPECT_EQ(layers.dirt, *look.stone);
    EXPECT_EQ(layers.floor, *look.grass);
    EXPECT_EQ(layers.settings.dirt_tint, ground::dirt_from_stone);
    EXPECT_EQ(layers.settings.floor_tint, ground::floor_from_grass);
    EXPECT_EQ(layers.settings.map_m, game.world->map().size_m);
    EXPECT_FLOAT_EQ(m->base.perceptual_roughness, 0.95f);
    EXPECT_FLOAT_EQ(m->base.reflectance, 0.2f);
    EXPECT_EQ(m->base.base_color, render::Color::white());

    look.dirt = tex();
    look.floor = tex();
    m = ground::material(game, look, splat);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->extension.dirt, *look.dirt);
    EXPECT_EQ(m->extension.floor, *look.floor);
    const ground::GroundSettings plain;
    EXPECT_EQ(m->extension.settings.dirt_tint, plain.dirt_tint);
    EXPECT_EQ(m->extension.settings.floor_tint, plain.floor_tint);
    EXPECT_EQ(m->extension.settings.grass_tint, (std::array<float, 4>{0.92f, 1.0f, 0.88f, 1.0f}));
    EXPECT_EQ(m->extension.settings.detail_m, 6.0f);
    EXPECT_EQ(m->extension.settings.macro_m, 70.0f);
}

}  // namespace
