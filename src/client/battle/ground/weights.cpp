/*
 * Computes how much dirt, stone and forest floor covers a point of the map; what is left over is
 * grass. `shapes_of` turns one seat's paths into strokes for all quarters and adds the courtyards,
 * while `mask` and `smooth` prepare the terrain underneath. `layers_at` then combines these with
 * hashed noise that roughens the edges, and `texel` packs the result into bytes. Everything is a
 * function of its arguments with fixed seeds, so the same map gives the same ground each time.
 */
#include "client/battle/ground/weights.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "core/num.h"
#include "sim/map/geometry.h"

namespace client::battle::ground {

namespace {

namespace geometry = sim::map::geometry;
using sim::Vec2;

// 32-bit wrapping arithmetic throughout: the same corners on every machine.
float corner(std::int32_t i, std::int32_t j, std::uint32_t seed) {
    // The casts to unsigned come before the products, since signed overflow would be undefined
    // while unsigned arithmetic wraps.
    const std::uint32_t h = ((static_cast<std::uint32_t>(i) * 73856093u) ^ seed ^
                             (static_cast<std::uint32_t>(j) * 19349663u)) *
                            0x9E3779B1u;
    const std::uint32_t g = std::rotl(h, 13) * 0x85EBCA77u;
    // One of 10000 steps from 0 to 0.9999, so 1 is never reached.
    return static_cast<float>(g % 10000u) / 10000.0f;
}

float smoothstep_unit(float t) { return t * t * (3.0f - 2.0f * t); }

float clamp01(float v) { return core::num::fmin(core::num::fmax(v, 0.0f), 1.0f); }

Vec2 point(const data::model::world::Point& p) { return {p[0], p[1]}; }

std::vector<Vec2> line(const std::vector<data::model::world::Point>& points) {
    std::vector<Vec2> out;
    out.reserve(points.size());
    for (const auto& p : points) out.push_back(point(p));
    return out;
}

}  // namespace

// Blends the hashed values of the four surrounding lattice corners. The smoothstep weights have
// zero slope at whole coordinates, which keeps creases from showing along the lattice lines.
float noise(float x, float y, std::uint32_t seed) {
    const std::int32_t ix = core::num::floor_i32(x), iy = core::num::floor_i32(y);
    const float fx = x - std::floor(x), fy = y - std::floor(y);
    // Wrap past the largest corner, as the hash's arithmetic does.
    const auto next = [](std::int32_t v) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(v) + 1u);
    };
    const float sx = smoothstep_unit(fx), sy = smoothstep_unit(fy);
    const float a = corner(ix, iy, seed), b = corner(next(ix), iy, seed);
    const float c = corner(ix, next(iy), seed), d = corner(next(ix), next(iy), seed);
    const float low = a + (b - a) * sx, high = c + (d - c) * sx;
    return low + (high - low) * sy;
}

// Adds a broad swing, with a lattice of 1 / 0.12 or about 8.3 m, to a finer one of about 2.2 m.
// The shares 0.7 and 0.3 sum to 1, so the result stays between -1 and 1; `bound` relies on that
// limit. The shifted seed keeps the two patterns from sharing corner values.
float wobble(float x, float y, std::uint32_t seed) {
    return 2.0f * (0.7f * noise(0.12f * x, 0.12f * y, seed) + 0.3f * noise(0.45f * x, 0.45f * y, seed + 17u)) - 1.0f;
}

// Bilinear lookup in a row-major square whose values sit at cell centres. With 2 m cells, x = 3
// gives gx = 1 and reads column 1 alone, while x = 4 gives 1.5 and mixes columns 1 and 2 equally.
float sample(std::span<const float> values, std::uint32_t side, float cell_m, float x, float y) {
    if (side == 0 || values.size() < static_cast<std::size_t>(side) * side) return 0.0f;
    const float gx = x / cell_m - 0.5f, gy = y / cell_m - 0.5f;
    const std::int64_t last = static_cast<std::int64_t>(side) - 1;
    // Held in 64 bits so that `fx + 1` cannot overflow at the largest 32-bit cell.
    const std::int64_t fx = core::num::floor_i32(gx), fy = core::num::floor_i32(gy);
    const auto at = [&](std::int64_t v) { return static_cast<std::size_t>(std::clamp<std::int64_t>(v, 0, last)); };
    const std::size_t c0 = at(fx), c1 = at(fx + 1), r0 = at(fy), r1 = at(fy + 1);
    float tx = gx - std::floor(gx), ty = gy - std::floor(gy);
    // Points far off the grid (or NaN) clamp to an edge cell.
    if (!std::isfinite(tx)) tx = 0;
    if (!std::isfinite(ty)) ty = 0;
    const auto v = [&](std::size_t r, std::size_t c) { return values[r * side + c]; };
    const float low = v(r0, c0) + (v(r0, c1) - v(r0, c0)) * tx;
    const float high = v(r1, c0) + (v(r1, c1) - v(r1, c0)) * tx;
    return low + (high - low) * ty;
}

// Stone fades over 4 m: without wobble it is full 2 m inside the radius, half on it and gone 2 m
// outside. The wobble moves that edge by up to 2.2 m either way.
float plaza_stone(float plaza_radius_m, float from_centre_m, float wob) {
    const float s = clamp01((plaza_radius_m - from_centre_m + 2.2f * wob + 2.0f) * 0.25f);
    return smoothstep_unit(s);
}

// `reach_m` is positive inside the path and negative outside. Without wobble, dirt is 0 at -1.4,
// half at the edge and full at 1.4.
float path_dirt(float reach_m, float wob) {
    const float d = clamp01((1.3f * wob + reach_m + 1.4f) / 2.8f);
    return smoothstep_unit(d);
}

// Rebuilds the boxes that let `layers_at` skip distant shapes. Call it again after changing a
// stroke or courtyard: `layers_at` compares only the counts, so a moved point would be tested
// against its old box.
void Shapes::bound() {
    const auto box_of = [](const std::vector<Vec2>& points, float margin) {
        Box b{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
              std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
        for (const Vec2 v : points) {
            b.x0 = std::min(b.x0, v.x - margin), b.y0 = std::min(b.y0, v.y - margin);
            b.x1 = std::max(b.x1, v.x + margin), b.y1 = std::max(b.y1, v.y + margin);
        }
        return b;
    };
    stroke_boxes.clear();
    courtyard_boxes.clear();
    // Beyond 2.7 m past the edge (1.4 + the wobble's 1.3) no dirt; 3 m keeps
    // clear of rounding.
    for (const auto& s : strokes) {
        const float margin = s.half_width_m + 3.0f;
        // A width that is not a finite number is tested everywhere.
        stroke_boxes.push_back(std::isfinite(margin) ? box_of(s.line, margin)
                                                     : Box{std::numeric_limits<float>::lowest(),
                                                           std::numeric_limits<float>::lowest(),
                                                           std::numeric_limits<float>::max(),
                                                           std::numeric_limits<float>::max()});
    }
    for (const auto& c : courtyards) courtyard_boxes.push_back(box_of(c, 0.0f));
}

// Stone is settled first, dirt takes its share of the rest, and floor gets what remains, scaled by
// the terrain. With stone 0.25 and path strength 0.5, dirt is 0.375 and floor at most 0.375, so
// the three never sum to more than 1.
Layers layers_at(Vec2 p, const Shapes& shapes, float base) {
    const bool boxed_yards = shapes.courtyard_boxes.size() == shapes.courtyards.size();
    const bool boxed_strokes = shapes.stroke_boxes.size() == shapes.strokes.size();
    float courtyard = 0;
    for (std::size_t i = 0; i < shapes.courtyards.size(); ++i) {
        const auto& polygon = shapes.courtyards[i];
        if (boxed_yards && !shapes.courtyard_boxes[i].contains(p)) continue;
        if (!geometry::point_in_polygon(p, polygon)) continue;
        // Between 0.6375 and 0.85, so some of the other layers still shows through. The value
        // depends on the point alone, so stopping at the first courtyard found loses nothing where
        // two overlap.
        courtyard = (noise(0.6f * p.x, 0.6f * p.y, 5) * 0.25f + 0.75f) * 0.85f;
        break;
    }
    // With no stroke near, this lowest value survives and `path_dirt` clamps it to 0.
    float reach = std::numeric_limits<float>::lowest();
    for (std::size_t i = 0; i < shapes.strokes.size(); ++i) {
        if (boxed_strokes && !shapes.stroke_boxes[i].contains(p)) continue;
        const auto& s = shapes.strokes[i];
        reach = core::num::fmax(reach, s.half_width_m - geometry::distance_to_polyline(p, s.line));
    }
    const float from_centre = geometry::length(p - shapes.centre);
    const float stone = std::max(plaza_stone(shapes.plaza_m, from_centre, wobble(p.x, p.y, 3)), courtyard);
    const float dirt = path_dirt(reach, wobble(p.x, p.y, 11)) * (1.0f - stone);
    // A negative base raised to 0.8 would be NaN, hence the inner max. The power lifts middle
    // values: 0.5 becomes about 0.57.
    const float floor = std::max(1.0f - stone - dirt, 0.0f) * std::pow(std::max(base, 0.0f), 0.8f);
    return {dirt, stone, floor};
}

// The strokes of a single seat, which `quarters` then turns round the map. Corridors and den paths
// are painted narrower than they are: one 10 m wide gets a half width of 10 * 0.5 * 0.55 = 2.75 m.
std::vector<Stroke> seat_strokes(const data::model::world::MapParams& params) {
    const auto& layout = params.layout;
    std::vector<Stroke> out;
    out.push_back({{point(layout.gate), point(layout.forecourt.centre)}, params.gate_passage_m * 0.5f});
    out.push_back({line(layout.main_corridor), params.main_corridor_width_m * 0.5f * 0.55f});
    if (params.side_corridors_open) {
        out.push_back({line(layout.side_corridor), params.side_corridor_width_m * 0.5f * 0.55f});
        out.push_back({line(layout.side_connector), params.side_corridor_width_m * 0.5f * 0.55f});
    }
    for (const auto& den : layout.dens) out.push_back({line(den.path), den.path_width_m * 0.5f * 0.45f});
    return out;
}

// Both ends count, so 0 to 3 gives four copies of each stroke. The early return also keeps the
// unsigned `last - first + 1` from wrapping.
std::vector<Stroke> quarters(std::span<const Stroke> strokes, Vec2 centre, unsigned first, unsigned last) {
    std::vector<Stroke> out;
    if (first > last) return out;
    out.reserve(strokes.size() * (last - first + 1));
    for (unsigned q = first; q <= last; ++q) {
        for (const auto& s : strokes) {
            Stroke turned{{}, s.half_width_m};
            turned.line.reserve(s.line.size());
            for (const Vec2 v : s.line) turned.line.push_back(geometry::rotate_quarters(v, centre, q));
            out.push_back(std::move(turned));
        }
    }
    return out;
}

Shapes shapes_of(const sim::map::MapGeometry& map, const data::model::world::MapParams& params) {
    Shapes shapes;
    shapes.strokes = quarters(seat_strokes(params), map.centre);
    shapes.courtyards.reserve(map.bases.size());
    for (const auto& base : map.bases) shapes.courtyards.push_back(base.courtyard);
    shapes.centre = map.centre;
    // Has to follow the filling of strokes and courtyards, as the boxes are made from them.
    shapes.bound();
    return shapes;
}

// 1 where forest floor may lie, 0 on open ground, gates and footings, row by row as `sample` reads
// it.
std::vector<float> mask(const sim::map::grid::Grid& grid) {
    using sim::map::grid::Kind;
    const std::size_t side = grid.side();
    std::vector<float> out(side * side);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto kind = grid.terrain_at(static_cast<std::int32_t>(i % side), static_cast<std::int32_t>(i / side)).kind;
        out[i] = (kind == Kind::Open || kind == Kind::Gate || kind == Kind::Footing) ? 0.0f : 1.0f;
    }
    return out;
}

void box5(std::vector<float>& values, std::uint32_t side, bool along_rows) {
    const std::size_t n = side;
    if (n == 0 || values.size() < n * n) return;
    // Reads come from a copy, otherwise cells already averaged would feed into their neighbours.
    const std::vector<float> before(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(n * n));
    const std::int64_t last = static_cast<std::int64_t>(n) - 1;
    const auto at = [&](std::size_t v, std::int64_t k) {
        // Past the border the edge cell repeats: a row starting 1, 0, 0, 0 becomes 0.6, 0.4, 0.2,
        // 0.
        return static_cast<std::size_t>(std::clamp<std::int64_t>(static_cast<std::int64_t>(v) + k, 0, last));
    };
    for (std::size_t r = 0; r < n; ++r)
        for (std::size_t c = 0; c < n; ++c) {
            float sum = 0;
            for (std::int64_t k = -2; k <= 2; ++k)
                sum += along_rows ? before[r * n + at(c, k)] : before[at(r, k) * n + c];
            values[r * n + c] = sum / 5.0f;
        }
}

// A pass along the rows and one along the columns together give the mean of a 5 by 5 block, so a
// lone 1 away from the border spreads as 0.04 over 25 cells.
void smooth(std::vector<float>& values, std::uint32_t side) {
    box5(values, side, true);
    box5(values, side, false);
}

// The order of the bytes is the image's red, green and blue; a weight of 0.5 is 127.5 and rounds
// to 128.
std::array<std::uint8_t, 4> texel(const Layers& layers) {
    const auto byte = [](float w) {
        return core::num::sat_cast<std::uint8_t>(core::num::round_half_away(clamp01(w) * 255.0f));
    };
    return {byte(layers.dirt), byte(layers.stone), byte(layers.floor), 255};
}

}  // namespace client::battle::ground
