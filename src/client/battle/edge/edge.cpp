/*
 * Shapes the land beyond the map's square. Noise gives `height_at` hills and then mountains, and
 * both `skirt` and `trees` read that one height field, so the trees follow the ground the mesh
 * draws. Everything comes from position, fixed seeds and the map's centre and size, with no stored
 * state, so equal maps give equal land. Only `skirt` turns its result to the view; `trees` returns
 * match coordinates for the dressing to turn later.
 */
#include "client/battle/edge/edge.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

#include "core/num.h"
#include "sim/map/geometry.h"

namespace client::battle::edge {

namespace {

using sim::Vec2;
namespace geometry = sim::map::geometry;

// Eases from 0 to 1 with no slope at either end, but only for t in [0, 1], so callers clamp first
// or pass a fraction: 0.25 gives 0.156.
float smooth(float t) { return t * t * (3.0f - 2.0f * t); }
float clamp01(float v) { return core::num::fmin(core::num::fmax(v, 0.0f), 1.0f); }

float corner(std::int32_t i, std::int32_t j, std::uint32_t seed) {
    const std::uint32_t h = ((static_cast<std::uint32_t>(i) * 73856093u) ^ seed ^
                             (static_cast<std::uint32_t>(j) * 19349663u)) *
                            0x9E3779B1u;
    return static_cast<float>((std::rotl(h, 11) * 0x85EBCA77u) % 10000u) / 10000.0f;
}

// The map square: its centre and half side.
struct Square {
    Vec2 centre;
    float half = 0;

    static Square of(const config::Game& game) {
        if (!game.world) return {};
        const auto& map = game.world->map();
        return {map.centre, map.size_m / 2.0f};
    }
    // Signed distance to the square's edge, negative inside. With centre (50, 50) and half 50, the
    // point (103, 104) has offsets 3 and 4 and gives 5, while (95, 50) gives -5.
    float distance(Vec2 p) const {
        const float qx = std::abs(p.x - centre.x) - half, qy = std::abs(p.y - centre.y) - half;
        const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
        return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f);
    }
};

float height_at(const Square& square, Vec2 p) {
    const float d = square.distance(p);
    // Written as a negation so that a NaN distance also ends as flat ground.
    if (!(d > 0)) return 0.0f;
    // Foothills rise from 4 m to 45 m outside the map, mountains from 55 m to 150 m. At 50 m the
    // land is 5 to 14 m high; from 150 m on it is 33 to 90 m.
    const float s1 = smooth(clamp01((d - 4.0f) / 41.0f));
    const float s2 = smooth(clamp01((d - 55.0f) / 95.0f));
    const float hill = noise11(0.035f * p.x, 0.035f * p.y, 7);
    const float x1 = 0.012f * p.x, y1 = 0.012f * p.y;
    const float r = (ridge(noise11(x1, y1, 13)) + 0.5f * ridge(noise11(2.1f * x1, 2.1f * y1, 44)) +
                     0.25f * ridge(noise11(4.3f * x1, 4.3f * y1, 75))) /
                    1.75f;
    return s1 * (9.0f * hill + 5.0f) + s2 * (48.0f * r + 28.0f);
}

// A horizontal match-space vector turned by the view's quarter turns.
Vec2 turn_vector(Vec2 v, unsigned quarters) {
    for (unsigned q = 0; q < (quarters & 3u); ++q) v = {-v.y, v.x};
    return v;
}

std::array<float, 4> colour_of(Vec2 p, float h, float ny, float d) {
    // Snow lies over rock and rock over grass. The noise makes the snow line uneven: where it is
    // 0.5, snow begins at a height of 48 and is full at 62.
    const float snow = smooth(clamp01((8.0f * noise11(0.08f * p.x, 0.08f * p.y, 5) + h - 52.0f) / 14.0f));
    const float by_height = smooth(clamp01((h - 20.0f) / 25.0f));
    const float by_slope = smooth(clamp01(((1.0f - ny) - 0.35f) / 0.45f));
    const float rock = std::max(by_slope, by_height);
    const float light = smooth(clamp01((d - 8.0f) / 32.0f)) * noise11(0.05f * p.x, 0.05f * p.y, 21) * 0.6f;
    std::array<float, 4> out{};
    const float snow_c[3] = {0.95f, 0.96f, 1.0f}, rock_c[3] = {0.56f, 0.55f, 0.58f};
    const float light_c[3] = {0.62f, 0.74f, 0.46f}, dark_c[3] = {0.34f, 0.44f, 0.27f};
    for (int i = 0; i < 3; ++i) {
        const float grass = light * light_c[i] + (1.0f - light) * dark_c[i];
        out[static_cast<std::size_t>(i)] = snow * snow_c[i] + (1.0f - snow) * (rock * rock_c[i] + (1.0f - rock) * grass);
    }
    out[3] = 1.0f;
    return out;
}

}  // namespace

float noise11(float x, float y, std::uint32_t seed) {
    const std::int32_t ix = core::num::floor_i32(x), iy = core::num::floor_i32(y);
    // The step goes through unsigned because adding 1 to the largest int32 would overflow.
    const auto next = [](std::int32_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) + 1u); };
    // Weights from the integer corner, which NaN or a saturated corner
    // keep finite-or-NaN in the same way on every machine.
    const float sx = smooth(x - static_cast<float>(ix)), sy = smooth(y - static_cast<float>(iy));
    const float a = corner(ix, iy, seed), b = corner(next(ix), iy, seed);
    const float c = corner(ix, next(iy), seed), d = corner(next(ix), next(iy), seed);
    const float low = a + (b - a) * sx, high = c + (d - c) * sx;
    return low + (high - low) * sy;
}

// Turns the noise's middle value into a sharp crest: 0.5 gives 1, 0.25 gives 0.5, and 0 or 1 gives
// 0.
float ridge(float n) { return 1.0f - std::abs(2.0f * n - 1.0f); }

float hv(std::uint32_t k) { return static_cast<float>((std::rotl(k * 0x9E3779B1u, 11) * 0x85EBCA77u) % 10000u) / 10000.0f; }

float outside(const config::Game& game, float x, float y) { return Square::of(game).distance({x, y}); }

float height(const config::Game& game, float x, float y) { return height_at(Square::of(game), {x, y}); }

::render::Mesh skirt(const config::Game& game, const view::ViewRotation& rotation) {
    ::render::Mesh mesh;
    if (!game.world) return mesh;
    const Square square = Square::of(game);
    const Vec2 centre = square.centre;
    const float reach = square.half + skirt_reach_m;
    const std::int32_t n = std::max(core::num::sat_cast<std::int32_t>(std::ceil(2.0f * reach / 4.0f)), 0);
    const std::size_t row = static_cast<std::size_t>(n) + 1;
    mesh.positions.reserve(row * row);
    mesh.normals.reserve(row * row);
    mesh.uvs.reserve(row * row);
    mesh.colors.reserve(row * row);
    std::vector<float> depth(row * row);
    const unsigned turns = rotation.turns & 3u;
    for (std::size_t r = 0; r < row; ++r) {
        for (std::size_t c = 0; c < row; ++c) {
            const Vec2 p{centre.x - reach + 4.0f * static_cast<float>(c), centre.y - reach + 4.0f * static_cast<float>(r)};
            const float h = height_at(square, p);
            // The samples lie 2 m apart, so gx is twice the slope, which the 2 in the normal's
            // upward part matches. A 45° slope along x gives gx = 2, k = 0.354 and an upward part
            // of 0.707.
            const float gx = height_at(square, p + Vec2{1, 0}) - height_at(square, p - Vec2{1, 0});
            const float gy = height_at(square, p + Vec2{0, 1}) - height_at(square, p - Vec2{0, 1});
            const float d = square.distance(p);
            depth[r * row + c] = d;
            const Vec2 q = geometry::rotate_quarters(p, centre, turns);
            // Height comes from the unturned p, so each view sees the same land. Vertices inside
            // the map sink to -3, which keeps the overlapping rim below the level of the map's
            // edge.
            const engine::Vec3 at{q.x - centre.x, h + (d < 0 ? -3.0f : 0.0f), -(q.y - centre.y)};
            mesh.positions.push_back(at);
            const float k = 1.0f / std::sqrt(gx * gx + gy * gy + 4.0f);
            const Vec2 flat = turn_vector({-gx * k, -gy * k}, turns);
            engine::Vec3 normal{flat.x, 2.0f * k, -flat.y};
            const float len = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
            normal = std::isfinite(1.0f / len) && len > 0 ? normal * (1.0f / len) : engine::Vec3{};
            mesh.normals.push_back(normal);
            mesh.uvs.push_back({at.x / 6.0f, at.z / 6.0f});
            mesh.colors.push_back(colour_of(p, h, 2.0f * k, d));
        }
    }
    const auto cells = static_cast<std::size_t>(n);
    for (std::size_t r = 0; r < cells; ++r) {
        for (std::size_t c = 0; c < cells; ++c) {
            const std::size_t i = r * row + c;
            // Drops cells with all four corners more than 4 m inside the map, leaving a hole with
            // a narrow overlap. Their vertices stay in the mesh, since the index arithmetic counts
            // on full rows.
            if (!(depth[i] >= -4 || depth[i + 1] >= -4 || depth[i + row] >= -4 || depth[i + row + 1] >= -4)) continue;
            const auto a = static_cast<std::uint32_t>(i), b = static_cast<std::uint32_t>(i + 1);
            const auto e = static_cast<std::uint32_t>(i + row + 1), f = static_cast<std::uint32_t>(i + row);
            for (std::uint32_t v : {a, b, e, a, e, f}) mesh.indices.push_back(v);
        }
    }
    return mesh;
}

std::vector<dressing::Placement> trees(const config::Game& game, std::span<const std::string> near,
                                       std::span<const std::string> far) {
    std::vector<dressing::Placement> out;
    if (!game.world || (near.empty() && far.empty())) return out;
    const Square square = Square::of(game);
    const float reach = square.half + tree_reach_m;
    const std::uint32_t n = core::num::sat_cast<std::uint32_t>(2.0f * reach / 4.6f);
    const float x0 = square.centre.x - reach, y0 = square.centre.y - reach;
    for (std::uint32_t r = 0; r < n; ++r) {
        for (std::uint32_t c = 0; c < n; ++c) {
            const std::uint32_t u = (c * 73856093u) ^ (r * 19349663u);
            const Vec2 p{((hv(u ^ 41u) - 0.5f) * 0.8f + static_cast<float>(c) + 0.5f) * 4.6f + x0,
                         ((hv(u ^ 42u) - 0.5f) * 0.8f + static_cast<float>(r) + 0.5f) * 4.6f + y0};
            const float d = square.distance(p);
            if (!(d >= 0.5f && d < tree_reach_m)) continue;
            // The chance to leave a cell bare is 18% up to 26.4 m from the map, about 53% at 37.2
            // m and 88% from 48 m on, so the wood thins out with distance.
            if (hv(u ^ 43u) < 0.18f + 0.7f * smooth(clamp01((d - 26.4f) / 21.6f))) continue;
            const bool use_far = d > 22.0f && hv(u ^ 44u) < 0.65f && !far.empty();
            const auto list = use_far ? far : near;
            if (list.empty()) continue;
            const std::size_t len = list.size();
            const std::size_t pick =
                core::num::sat_cast<std::size_t>(static_cast<float>(len) * hv(u ^ 45u)) % len;
            dressing::Placement t;
            t.name = list[pick];
            t.at = p;
            t.angle = hv(u ^ 46u) * 2.0f * std::numbers::pi_v<float>;
            t.scale = hv(u ^ 47u) * 0.5f + 0.85f;
            t.height = height_at(square, p);
            // The dressing queues shadowless trees last, so this limit also decides which edge
            // trees the budget cuts first.
            t.shadows = d < 12.0f;
            out.push_back(std::move(t));
        }
    }
    return out;
}

}  // namespace client::battle::edge
