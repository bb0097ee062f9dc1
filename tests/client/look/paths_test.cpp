// The lane ribbons: their counts, the side corridors only when the map
// opens them, degenerate lines, and that every triangle faces up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "battle_helpers.h"
#include "client/look/paths.h"

namespace {

namespace look = client::look;
using data::model::world::Point;

// Copies the shared game and its data, edits the copy and builds a new world from it, so other
// tests keep the original. The built map is passed on unchanged, so an edit shows only in what is
// read from the world's data.
client::config::Game with_map(const std::function<void(data::model::world::MapParams&)>& edit) {
    client::config::Game game = battle_test::game();
    data::model::GameData data = game.world->data();
    edit(data.map);
    game.world = std::make_shared<const sim::world::World>(std::move(data), game.world->map());
    return game;
}

// A line of n points has n - 1 segments. The guard matters because the size is unsigned: for an
// empty line, 0 - 1 would wrap to a huge count.
std::size_t segments(const std::vector<Point>& line) { return line.size() < 2 ? 0 : line.size() - 1; }

// Works out the expected number of quads from the map data: for each of four seats one gate path,
// one quad per main segment and, when open, those of the two side lines.
std::size_t quads(const client::config::Game& game) {
    const auto& map = game.world->data().map;
    std::size_t per_seat = 1 + segments(map.layout.main_corridor);
    if (map.side_corridors_open) per_seat += segments(map.layout.side_corridor) + segments(map.layout.side_connector);
    return 4 * per_seat;
}

// Each quad has 4 vertices and 6 indices. The fixed rest is the centre disc: 50 vertices and 144
// indices, or 48 triangles.
void expect_counts(const render::Mesh& m, std::size_t q, const char* what) {
    EXPECT_EQ(m.positions.size(), 4 * q + 50) << what;
    EXPECT_EQ(m.indices.size(), 6 * q + 144) << what;
    EXPECT_EQ(m.normals.size(), m.positions.size()) << what;
    EXPECT_EQ(m.uvs.size(), m.positions.size()) << what;
    EXPECT_TRUE(m.valid()) << what;
}

TEST(LanePaths, CountsWithAndWithoutTheSideCorridors) {
    const client::view::ViewRotation rotation{{110, 110}, 0};
    for (bool open : {true, false}) {
        const auto game = with_map([&](auto& map) { map.side_corridors_open = open; });
        const auto m = look::paths(game, rotation);
        expect_counts(m, quads(game), open ? "open" : "closed");
    }
    const auto open = with_map([](auto& map) { map.side_corridors_open = true; });
    const auto closed = with_map([](auto& map) { map.side_corridors_open = false; });
    // Needed beside the exact counts: if the side lines were empty in the test map, both counts
    // above would still match although opening them did nothing.
    EXPECT_GT(look::paths(open, rotation).positions.size(), look::paths(closed, rotation).positions.size());
}

TEST(LanePaths, AOnePointLineAddsNothingAndEqualPointsAZeroAreaQuad) {
    const client::view::ViewRotation rotation{{110, 110}, 0};
    const auto one = with_map([](auto& map) {
        map.side_corridors_open = false;
        map.layout.main_corridor = {{10, 10}};
    });
    // No segment is left, so the four gate paths remain: 4 x 4 + 50 = 66 vertices.
    expect_counts(look::paths(one, rotation), 4, "one point: only the gate paths");
    const auto same = with_map([](auto& map) {
        map.side_corridors_open = false;
        map.layout.main_corridor = {{50, 60}, {50, 60}};
    });
    // Two equal points still make one segment, so each seat has a gate path and one flat quad, 8
    // in all. Its direction has length zero, and dividing by that would give values that are not
    // finite.
    const auto m = look::paths(same, rotation);
    expect_counts(m, 8, "equal points");
    for (float v : {m.positions[4].x, m.positions[4].z})  // the second quad's corners: all at the point
        EXPECT_TRUE(std::isfinite(v));
    // Vertices 0 to 3 are the first gate path, so 4 to 7 are the zero-area quad, and its corners
    // must coincide.
    for (int k = 4; k < 8; ++k) {
        EXPECT_EQ(m.positions[k].x, m.positions[4].x);
        EXPECT_EQ(m.positions[k].z, m.positions[4].z);
    }
}

TEST(LanePaths, EveryTriangleFacesUpAndLiesAtItsHeight) {
    const auto& game = battle_test::game();
    for (std::uint32_t turns : {0u, 1u, 3u}) {
        const client::view::ViewRotation rotation{{110, 110}, turns};
        const auto m = look::paths(game, rotation);
        for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            const auto& a = m.positions[m.indices[i]];
            const auto& b = m.positions[m.indices[i + 1]];
            const auto& c = m.positions[m.indices[i + 2]];
            const float ux = b.x - a.x, uz = b.z - a.z, vx = c.x - a.x, vz = c.z - a.z;
            // The upward part of the cross product of two edges. With the first edge along z and
            // the second along x it is 1 x 1 - 0 = 1, facing up; swapping two corners turns the
            // sign. Zero is allowed for triangles without area.
            EXPECT_GE(uz * vx - ux * vz, 0.0f) << "triangle " << i / 3;
        }
        // The disc is appended last, so its 50 vertices are the end of the list and everything
        // before them is ribbon.
        const std::size_t disc = m.positions.size() - 50;
        for (std::size_t k = 0; k < m.positions.size(); ++k) {
            EXPECT_EQ(m.positions[k].y, k < disc ? look::ribbon_height_m : look::disc_height_m);
            // Texture coordinates come from the position after the turn, one repeat every 6 m: x =
            // 27 gives 4.5. Ribbons and disc therefore share one continuous pattern where they
            // meet.
            EXPECT_EQ(m.uvs[k][0], m.positions[k].x / 6.0f);
            EXPECT_EQ(m.uvs[k][1], m.positions[k].z / 6.0f);
            EXPECT_EQ(m.normals[k], (engine::Vec3{0, 1, 0}));
        }
        // The disc sits at the map centre, 27 m across each way.
        EXPECT_NEAR(m.positions[disc].x, 0.0f, 1e-4f);
        // The vertex after the centre is the first on the rim and lies along x, whatever the turn.
        EXPECT_NEAR(m.positions[disc + 1].x, 27.0f, 1e-4f);
    }
}

TEST(LanePaths, TheMeshIsTheSameForEverySeatUpToTheTurn) {
    // All four seat layouts appear whatever the viewing seat: a half turn
    // of the view holds the same points.
    const auto& game = battle_test::game();
    const auto zero = look::paths(game, {{110, 110}, 0});
    const auto two = look::paths(game, {{110, 110}, 2});
    ASSERT_EQ(zero.positions.size(), two.positions.size());
    // A half turn swaps the seats' places and so the order of the vertices, which is why each
    // point is searched for in the other mesh instead of being compared by index. The small
    // tolerance takes up rounding from the turn.
    for (const auto& p : zero.positions) {
        const bool found = std::any_of(two.positions.begin(), two.positions.end(), [&](const engine::Vec3& q) {
            return std::fabs(p.x - q.x) < 1e-3f && std::fabs(p.z - q.z) < 1e-3f;
        });
        EXPECT_TRUE(found) << p.x << ", " << p.z;
    }
}

}  // namespace
