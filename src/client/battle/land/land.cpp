/*
 * Bakes the battlefield's square height field and derives its control maps and meshes from it.
 * build samples the land model at each vertex into bed, walk and a raw relief, then smooths the
 * relief and lays it on the bed. splat weighs the same zones per texel and needs the finished
 * field for its origin, extent and bed, while mesh and tiles both cut their triangles from the
 * render height through surface. Threads share the rows and write only their own, but the
 * smoothing reads neighbouring rows, so the sampling pass must have ended before it starts.
 */
#include "client/battle/land/land.h"

#include <algorithm>
#include <cmath>

#include "client/battle/land/rows.h"
#include "core/num.h"
#include "data/model/game_data.h"

namespace client::battle::land {

namespace lm = sim::map::land;

namespace {

// The relief of the render height over the land model's bed: grass rises a
// little, worn dirt sinks, fading out toward the edge of walkable ground.
float relief(const lm::Zones& z, sim::Vec2 p, float bed) {
    const Weights w = weights(z, p, bed);
    auto N = [&](float s, std::uint32_t k) { return lm::fbm(s * p.x, s * p.y, k); };
    // Both grass layers together, and the dirt, dark dirt, patches and mud together; rim and
    // paving stay apart.
    const float GR = w[0] + w[6], DI = w[1] + w[4] + w[5] + w[7];
    float sum = 0;
    for (float v : w) sum += v;
    // Keeps the divisions below finite where all the weights are zero.
    const float S = std::fmax(sum, 0.0001f);
    const float I = lm::smoothstep(0, 0.9f, z.open), I2 = lm::smoothstep(0, 0.9f, z.lane_ratio);
    const float t1 = N(0.55f, 113), t2 = N(1.3f, 117), t3 = N(0.3f, 111), t4 = N(0.9f, 119), t5 = N(0.18f, 121);
    const float grain = 2 * 0.07f * (1.4f * (t1 - 0.5f) + 0.6f * (t2 - 0.5f));
    // The first term needs grass mixed with dirt or rim and vanishes on pure grass. There, with t3
    // = t4 = 0.5, the second term lifts the ground about 0.10 m. Pure dirt with I2 = 0 and no
    // grain sinks 0.34 m, which lay then limits.
    return (1 - I) *
           (0.4f * GR * (DI + w[2]) / S * (0.9f * t5 + 0.55f) +
            0.32f * GR * (1.6f * std::fmax(t3 - 0.38f, 0) + 0.25f * t4) - DI * (0.24f + 0.1f * (1 - I2) + grain) -
            0.05f * w[4] - 0.06f * w[2] - 0.01f * w[3]) /
           S;
}

float half_of(const lm::Shapes& shapes) { return shapes.size_m * 0.5f + Land::margin; }

}  // namespace

// A 100 m map has a half extent of 120 m and so 481 vertices, which span 480 cells or 240 m.
std::size_t side_for(float size_m) { return core::num::sat_cast<std::size_t>((size_m * 0.5f + Land::margin) * 4.0f) + 1; }

// Bed 0 with relief -0.34 stops at -0.28. Bed -0.5 with relief -0.1 stays at -0.5, while relief of
// +0.1 still raises it to -0.4.
float lay(float bed, float relief) { return std::fmax(bed + relief, std::fmin(bed, Land::relief_floor)); }

Land Land::flat(float origin_x, float origin_z, std::size_t side, float level) {
    Land l;
    l.origin_x = origin_x;
    l.origin_z = origin_z;
    l.side = side;
    l.height.assign(side * side, level);
    l.walk.assign(side * side, 0.0f);
    l.bed.assign(side * side, level);
    return l;
}

float Land::bilinear(const std::vector<float>& grid, float x, float z) const {
    // Must come before side - 1, which would wrap round for an empty field.
    if (side == 0 || grid.size() < side * side) return 0.0f;
    const float top = static_cast<float>(side - 1);
    // Out-of-range points land on the edge, NaN on the last vertex (fmin
    // drops the NaN).
    const float gx = std::fmax(0.0f, std::fmin((x - origin_x) * 2.0f, top));
    const float gz = std::fmax(0.0f, std::fmin((z - origin_z) * 2.0f, top));
    const auto c = core::num::sat_cast<std::size_t>(gx), r = core::num::sat_cast<std::size_t>(gz);
    // On the last row or column the neighbour is the vertex itself, so nothing is read past the
    // grid.
    const std::size_t c1 = std::min(c + 1, side - 1), r1 = std::min(r + 1, side - 1);
    // With the origin at -10, x = -8.8 gives gx = 2.4: column 2, and 0.4 of the way to column 3.
    const float fx = gx - static_cast<float>(c), fz = gz - static_cast<float>(r);
    auto v = [&](std::size_t row, std::size_t col) { return grid[row * side + col]; };
    return (1 - fz) * ((1 - fx) * v(r, c) + fx * v(r, c1)) + fz * ((1 - fx) * v(r1, c) + fx * v(r1, c1));
}

float Land::ground(float x, float z) const { return std::fmax(height_at(x, z), lowest); }

float Land::slope(float x, float z) const {
    const float a = height_at(x + 0.5f, z) - height_at(x - 0.5f, z);
    const float b = height_at(x, z + 0.5f) - height_at(x, z - 0.5f);
    return std::sqrt(a * a + b * b);
}

Land build(const data::model::GameData& game, const view::ViewRotation& view, unsigned threads) {
    const lm::Shapes shapes = lm::shapes(game);
    const float half = half_of(shapes);
    Land land;
    land.side = side_for(shapes.size_m);
    land.origin_x = -half;
    land.origin_z = -half;
    const std::size_t side = land.side, n = side * side;
    // The grids get their full size before the threads start, so that each thread writes its own
    // elements and nothing reallocates.
    land.height.assign(n, 0.0f);
    land.walk.assign(n, 0.0f);
    std::vector<float> raw(n, 0.0f);
    share_rows(side, threads, [&](std::size_t r0, std::size_t r1) {
        for (std::size_t r = r0; r < r1; ++r) {
            for (std::size_t c = 0; c < side; ++c) {
                const float x = -half + 0.5f * static_cast<float>(c), zv = -half + 0.5f * static_cast<float>(r);
                // The grid lies in view coordinates, but the land model is asked in match
                // coordinates.
                const sim::Vec2 p = view.to_sim({x, 0.0f, zv});
                lm::Zones z = lm::zones_of(shapes, p);
                // Has to run before the height, the walk distance and the weights are taken, so
                // that all of them see the same wobbled edges.
                lm::visual(z, p);
                const float bed = lm::height_of(z, p);
                const std::size_t k = r * side + c;
                land.height[k] = bed;
                land.walk[k] = z.open;
                // From 0.9 m beyond the walkable edge the relief is zero anyway, so its weights
                // and noise are not computed.
                raw[k] = 1 - lm::smoothstep(0, 0.9f, z.open) <= 0 ? 0.0f : relief(z, p, bed);
            }
        }
    });
    // Keeps the plain bed before the next pass overwrites height with the relief added.
    land.bed = land.height;
    // A 3 × 3 box filter over the relief, clamped at the edges, then laid
    // on the bed without pushing dry ground below the floor.
    share_rows(side, threads, [&](std::size_t r0, std::size_t r1) {
        for (std::size_t r = r0; r < r1; ++r) {
            for (std::size_t c = 0; c < side; ++c) {
                float sum = 0;
                for (int dr = -1; dr <= 1; ++dr) {
                    // Signed arithmetic, since r - 1 in row 0 would wrap. The clamp repeats the
                    // edge row, so nine samples are summed everywhere and the division by 9 holds.
                    const std::size_t rr = std::clamp<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(r) + dr, 0,
                                                                      static_cast<std::ptrdiff_t>(side) - 1);
                    for (int dc = -1; dc <= 1; ++dc) {
                        const std::size_t cc = std::clamp<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(c) + dc, 0,
                                                                          static_cast<std::ptrdiff_t>(side) - 1);
                        sum += raw[rr * side + cc];
                    }
                }
                const std::size_t k = r * side + c;
                land.height[k] = lay(land.bed[k], sum / 9.0f);
            }
        }
    });
    return land;
}

std::array<render::Image, 2> splat(const data::model::GameData& game, const view::ViewRotation& view,
                                   const Land& land, unsigned threads) {
    constexpr std::uint32_t size = 1024;
    const lm::Shapes shapes = lm::shapes(game);
    // Metres from the first vertex to the last: 481 vertices give 240.
    const float span = land.side == 0 ? 0.0f : 0.5f * static_cast<float>(land.side - 1);
    std::array<render::Image, 2> maps;
    for (auto& m : maps) {
        m.width = m.height = size;
        m.encoding = render::Encoding::linear;
        m.sampler.mag = m.sampler.min = render::Filter::linear;
        m.sampler.mipmaps = true;
        m.sampler.wrap_u = m.sampler.wrap_v = m.sampler.wrap_w = render::Wrap::clamp;
        m.levels.assign(1, std::vector<std::uint8_t>(std::size_t{size} * size * 4, 0));
    }
    share_rows(size, threads, [&](std::size_t g0, std::size_t g1) {
        for (std::size_t g = g0; g < g1; ++g) {
            for (std::size_t j = 0; j < size; ++j) {
                // Samples at texel centres. The 1024 here has to follow size.
                const float x = land.origin_x + (static_cast<float>(j) + 0.5f) / 1024.0f * span;
                const float zv = land.origin_z + (static_cast<float>(g) + 0.5f) / 1024.0f * span;
                const sim::Vec2 p = view.to_sim({x, 0.0f, zv});
                lm::Zones z = lm::zones_of(shapes, p);
                lm::visual(z, p);
                const Weights w = weights(z, p, land.bilinear(land.bed, x, zv));
                float sum = 0;
                for (float v : w) sum += v;
                const float S = std::fmax(sum, 0.0001f);
                const std::size_t at = (g * size + j) * 4;
                for (std::size_t k = 0; k < 8; ++k) {
                    // Weights 1 and 3 with the rest zero become 64 and 191. Each is rounded on its
                    // own, so the eight need not add up to exactly 255.
                    const float v = std::clamp(std::round(w[k] / S * 255.0f), 0.0f, 255.0f);
                    // Weight 6 goes to the second map, third channel.
                    maps[k / 4].levels[0][at + k % 4] = core::num::sat_cast<std::uint8_t>(v);
                }
            }
        }
    });
    // Only after share_rows has joined its threads, as the smaller levels are made from the
    // finished first one.
    for (auto& m : maps) render::generate_mipmaps(m);
    return maps;
}

namespace {

// The surface over vertex rows r0 .. r1 and columns c0 .. c1 (inclusive),
// its normals taken from the whole field so that tiles meet without seams.
render::Mesh surface(const Land& land, std::size_t r0, std::size_t r1, std::size_t c0, std::size_t c1) {
    render::Mesh m;
    const std::size_t side = land.side;
    auto h = [&](std::size_t r, std::size_t c) { return land.height[r * side + c]; };
    // Both ends are included: rows 0 to 2 are three rows of vertices and two rows of cells.
    const std::size_t rows = r1 - r0 + 1, cols = c1 - c0 + 1;
    m.positions.reserve(rows * cols);
    m.normals.reserve(rows * cols);
    for (std::size_t r = r0; r <= r1; ++r) {
        for (std::size_t c = c0; c <= c1; ++c) {
            m.positions.push_back({land.origin_x + 0.5f * static_cast<float>(c), h(r, c),
                                   land.origin_z + 0.5f * static_cast<float>(r)});
            // The neighbours are 1 m apart, so the normal's upward part is 1 before scaling. They
            // are clamped to the whole field, not to the tile, so that both tiles at a border
            // compute the same normal.
            const float dx = h(r, std::min(c + 1, side - 1)) - h(r, c == 0 ? 0 : c - 1);
            const float dz = h(std::min(r + 1, side - 1), c) - h(r == 0 ? 0 : r - 1, c);
            const float l = std::sqrt(dx * dx + dz * dz + 1);
            m.normals.push_back({-dx / l, 1 / l, -dz / l});
        }
    }
    m.indices.reserve((rows - 1) * (cols - 1) * 6);
    for (std::size_t r = 0; r + 1 < rows; ++r) {
        for (std::size_t c = 0; c + 1 < cols; ++c) {
            // Counts within this mesh, whose vertices start at 0 whatever r0 and c0 are.
            const auto i = static_cast<std::uint32_t>(r * cols + c), s = static_cast<std::uint32_t>(cols);
            // Two triangles per cell, wound counter-clockwise seen from above, so that they face
            // up like the normals.
            m.indices.insert(m.indices.end(), {i, i + s, i + 1, i + 1, i + s, i + s + 1});
        }
    }
    return m;
}

}  // namespace

render::Mesh mesh(const Land& land) {
    const std::size_t side = land.side;
    if (side == 0 || land.height.size() < side * side) return {};
    // A single vertex has no cells, so the mesh carries a point and no indices.
    if (side == 1) {
        render::Mesh m;
        m.positions.push_back({land.origin_x, land.height[0], land.origin_z});
        m.normals.push_back({0, 1, 0});
        return m;
    }
    return surface(land, 0, side - 1, 0, side - 1);
}

std::vector<render::Mesh> tiles(const Land& land, std::size_t cells) {
    std::vector<render::Mesh> out;
    const std::size_t side = land.side;
    // A tile size of 0 would keep the loops below from ever advancing.
    if (side < 2 || land.height.size() < side * side || cells == 0) return out;
    // Each tile ends on the vertex row where the next begins, so border vertices are doubled and
    // no gap opens. With 481 vertices and 100 cells, the tiles start at 0, 100, 200, 300 and 400,
    // the last being 80 cells long.
    for (std::size_t r = 0; r + 1 < side; r += cells)
        for (std::size_t c = 0; c + 1 < side; c += cells)
            out.push_back(surface(land, r, std::min(r + cells, side - 1), c, std::min(c + cells, side - 1)));
    return out;
}

}  // namespace client::battle::land
