#include "sim/map/land.h"

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/num.h"
#include "data/model/game_data.h"
#include "sim/map/geometry.h"

// Every expression below is written in the order the client evaluates it:
// the float results must match bit for bit, so do not regroup products or
// sums, and keep the constants as they are (some are the f32 values of
// decimal fractions that were computed, not typed).

namespace sim::map::land {

using namespace sim::map::geometry;
using core::num::fmax;
using core::num::fmin;

namespace {

// Anything at or above half the largest f32 is a missing distance.
constexpr float missing_threshold = 1.7014117e38f;

// Clamp to [0, 1]; NaN passes through, as the formula's own arithmetic would.
float clamp01(float t) {
    if (t < 0.0f) return 0.0f;
    if (t > 1.0f) return 1.0f;
    return t;
}

// s(t): the smoothstep of a clamped value.
float s(float t) {
    const float u = clamp01(t);
    return u * u * (3.0f - 2.0f * u);
}

Vec2 point_of(const data::model::world::Point& p) { return {p[0], p[1]}; }

grid::Circle circle_of(const data::model::world::Circle& c) { return {point_of(c.centre), c.radius_m}; }

// Elliptic distance to the pool centre: along the wonder-gate line as is,
// across it shrunk by 1.45.
float pool_distance(const Shapes& sh, Vec2 p) {
    const Vec2 u = unit_or_zero(sh.gate - sh.wonder);
    const Vec2 d = p - sh.pool_centre;
    const float along = dot(d, u);
    const float across = cross(u, d) / 1.45f;
    return std::sqrt(along * along + across * across);
}

// frame_zones without the stream, which zones_of takes from the unturned
// point only: the stream field is the costliest part and the turned images
// would throw it away.
Zones frame_distances(const Shapes& sh, Vec2 p) {
    Zones z;
    z.courtyard = polygon_distance(p, sh.courtyard);

    float lane = missing;
    float ratio = missing;
    for (const grid::Lane& l : sh.lanes) {
        const float d = distance_to_polyline(p, l.line);
        lane = smooth_min(d - l.half_width_m, lane, 7.0f);
        ratio = smooth_min(d / fmax(l.half_width_m, 0.01f), ratio, 1.8f);
    }
    z.lane = lane;
    z.lane_ratio = ratio;

    z.forecourt = length(p - sh.forecourt.centre) - sh.forecourt.radius_m;
    z.middle = length(p - sh.centre) - sh.middle_radius_m;

    float den = missing;
    for (const grid::Lane& l : sh.den_paths) den = fmin(den, distance_to_polyline(p, l.line) - l.half_width_m);
    for (const grid::Circle& c : sh.den_circles) den = fmin(den, length(p - c.centre) - c.radius_m);
    z.den = den;

    float a = fmin(z.courtyard, z.forecourt);
    a = smooth_min(a, z.middle, 7.0f);
    const float b = smooth_min(z.den, z.lane, 7.0f);
    z.open = smooth_min(b, a, 7.0f);

    z.wonder = length(p - sh.wonder);
    z.spine = distance_to_segment(p, sh.wonder, sh.gate);
    float spot = missing;
    for (const Vec2 q : sh.spots) spot = fmin(spot, length(p - q));
    z.spot = spot;
    float pad = missing;
    float pad_path = missing;
    for (const Vec2 q : sh.spawn_pads) {
        pad = fmin(pad, length(p - q));
        const Vec2 v = unit_or_zero(sh.gate - q);
        pad_path = fmin(pad_path, distance_to_segment(p, q + v * 2.5f, sh.gate - v));
    }
    z.pad = pad;
    z.pad_path = pad_path;
    z.wall = distance_to_segment(p, sh.wall_start, sh.wall_end);
    z.gate = length(p - sh.gate);
    z.pool = pool_distance(sh, p);

    z.edge = 0.0f;
    z.offset = p - sh.centre;
    z.centre = sh.centre;
    return z;
}

}  // namespace

namespace detail {

float lattice(std::uint32_t i, std::uint32_t j, std::uint32_t salt) {
    const std::uint32_t h = (i * 73856093u) ^ (j * 19349663u) ^ salt;
    const std::uint32_t m = ((h >> 13) ^ (h * 2654435761u)) * 1597334677u;
    return static_cast<float>(m % 100000u) / 100000.0f;
}

float value_noise(float x, float y, std::uint32_t salt) {
    const float x0 = std::floor(x);
    const float y0 = std::floor(y);
    // The neighbour index is taken on u32 so that a saturated coordinate
    // wraps like the hash does instead of overflowing a signed integer.
    const auto i = static_cast<std::uint32_t>(core::num::sat_cast<std::int32_t>(x0));
    const auto j = static_cast<std::uint32_t>(core::num::sat_cast<std::int32_t>(y0));
    // An octave's frequency can scale a huge but finite coordinate (a
    // missing distance fed to the noise) to infinity; infinity minus its
    // floor is NaN, which would poison every height it touches. It has no
    // fraction, so it sits on its (saturated) lattice point.
    const float fx = std::isinf(x) ? 0.0f : x - x0;
    const float fy = std::isinf(y) ? 0.0f : y - y0;
    const float sx = fx * fx * (3.0f - 2.0f * fx);
    const float sy = fy * fy * (3.0f - 2.0f * fy);
    const float c00 = lattice(i, j, salt);
    const float c10 = lattice(i + 1u, j, salt);
    const float c01 = lattice(i, j + 1u, salt);
    const float c11 = lattice(i + 1u, j + 1u, salt);
    return c00 + (c10 - c00) * sx + (c01 - c00) * sy + (c00 - c10 - c01 + c11) * sx * sy;
}

}  // namespace detail

float fbm(float x, float y, std::uint32_t seed) {
    const std::uint32_t salt = seed * 83492791u;
    return 0.55f * detail::value_noise(x, y, salt) +
           0.3f * detail::value_noise(2.03f * x, 2.03f * y, salt + 584449537u) +
           0.15f * detail::value_noise(4.1f * x, 4.1f * y, salt + 1085406283u);
}

float smoothstep(float e0, float e1, float x) { return s((x - e0) / (e1 - e0)); }

float smooth_min(float a, float b, float k) {
    if (a >= missing_threshold) return b;
    if (b >= missing_threshold) return a;
    const float h = clamp01(0.5f + 0.5f * (b - a) / k);
    return b + (a - b) * h - k * h * (1.0f - h);
}

float pool_wobble(float x, float y) { return (fbm(0.22f * x, 0.22f * y, 97) - 0.5f) * 2.2f; }

Vec2 canonical(Vec2 p, Vec2 centre) {
    const auto in_quarter = [&](Vec2 q) { return q.x >= centre.x && q.y < centre.y; };
    if (in_quarter(p)) return p;
    Vec2 q = p;
    for (int k = 1; k <= 3; ++k) {
        q = rotate_quarters(q, centre, 1);
        if (in_quarter(q)) return q;
    }
    return p;
}

float polygon_distance(Vec2 p, const std::vector<Vec2>& polygon) {
    float best = missing;
    const std::size_t n = polygon.size();
    for (std::size_t i = 0; i < n; ++i) {
        const float d = distance_to_segment(p, polygon[i], polygon[(i + 1) % n]);
        if (d < best) best = d;  // NaN never compares less: skipped
    }
    return point_in_polygon(p, polygon) ? -best : best;
}

Shapes shapes(const data::model::GameData& data) {
    const auto& m = data.map;
    const auto& l = m.layout;
    const auto line = [](const std::vector<data::model::world::Point>& points) {
        std::vector<Vec2> out;
        out.reserve(points.size());
        for (const auto& p : points) out.push_back(point_of(p));
        return out;
    };

    Shapes sh;
    sh.courtyard = line(l.courtyard);
    sh.gate = point_of(l.gate);
    sh.forecourt = circle_of(l.forecourt);
    sh.lanes.push_back({{sh.gate, sh.forecourt.centre}, m.gate_passage_m / 2.0f});
    sh.lanes.push_back({line(l.main_corridor), m.main_corridor_width_m / 2.0f});
    if (m.side_corridors_open) {
        sh.lanes.push_back({line(l.side_corridor), m.side_corridor_width_m / 2.0f});
        sh.lanes.push_back({line(l.side_connector), m.side_corridor_width_m / 2.0f});
    }
    for (const auto& den : l.dens) {
        sh.den_paths.push_back({line(den.path), den.path_width_m / 2.0f});
        sh.den_circles.push_back(circle_of(den.clearing));
        for (const auto& lobe : den.lobes) sh.den_circles.push_back(circle_of(lobe));
    }
    // Towers of closed side corridors still stand, so their ground stays
    // clear of the stream either way.
    sh.spots = line(l.main_corridor_towers);
    for (const auto& p : l.side_corridor_towers) sh.spots.push_back(point_of(p));
    sh.spots.push_back(sh.gate);
    sh.spots.push_back(sh.forecourt.centre);
    sh.spawn_pads = line(l.spawn_pads);
    sh.centre = {m.size_m / 2.0f, m.size_m / 2.0f};
    sh.wonder = point_of(l.wonder);
    const Vec2 u = unit_or_zero(sh.gate - sh.wonder);
    sh.pool_centre = sh.wonder - u * 11.0f;
    sh.pool_across = {-u.y, u.x};
    sh.wall_start = point_of(l.wall[0]);
    sh.wall_end = point_of(l.wall[1]);
    sh.size_m = m.size_m;
    sh.middle_radius_m = m.middle_diameter_m / 2.0f;
    return sh;
}

Zones frame_zones(const Shapes& sh, Vec2 p) {
    Zones z = frame_distances(sh, p);
    z.stream = stream_field(p.x, p.y, sh.centre.x, sh.centre.y);
    return z;
}

Zones zones_of(const Shapes& sh, Vec2 p) {
    Zones z = frame_zones(sh, p);
    Vec2 q = p;
    for (int k = 1; k <= 3; ++k) {
        q = rotate_quarters(q, sh.centre, 1);
        const Zones t = frame_distances(sh, q);
        z.open = fmin(z.open, t.open);
        z.courtyard = fmin(z.courtyard, t.courtyard);
        z.middle = fmin(z.middle, t.middle);
        z.lane = fmin(z.lane, t.lane);
        z.lane_ratio = fmin(z.lane_ratio, t.lane_ratio);
        z.den = fmin(z.den, t.den);
        z.forecourt = fmin(z.forecourt, t.forecourt);
        z.wonder = fmin(z.wonder, t.wonder);
        z.spine = fmin(z.spine, t.spine);
        z.spot = fmin(z.spot, t.spot);
        z.pad = fmin(z.pad, t.pad);
        z.pad_path = fmin(z.pad_path, t.pad_path);
        z.pool = fmin(z.pool, t.pool);
        z.wall = fmin(z.wall, t.wall);
        z.gate = fmin(z.gate, t.gate);
    }
    const float h = sh.size_m / 2.0f;
    z.edge = fmax(std::fabs(p.x - h) - h, std::fabs(p.y - h) - h);
    return z;
}

void visual(Zones& z, Vec2 p) {
    const Vec2 q = canonical(p, z.centre);
    z.stream += ((fbm(0.42f * q.x, 0.42f * q.y, 181) - 0.5f) * 0.7f +
                 (fbm(1.1f * q.x, 1.1f * q.y, 183) - 0.5f) * 0.3f) *
                0.0035f;
    if (z.open > 0.0f)
        z.open = fmax(z.open + fmin((fbm(0.11f * p.x, 0.11f * p.y, 51) - 0.6f) * 2.0f, 0.35f), 0.001f);
}

float stream_field(float x, float y, float cx, float cy) {
    const Vec2 q = canonical({x, y}, {cx, cy});
    const float presence = fbm(0.017f * q.x, 0.017f * q.y, 87);
    const float ripple_a = fbm(0.21f * q.x, 0.21f * q.y, 83);
    const float ripple_b = fbm(0.6f * q.x, 0.6f * q.y, 85);
    const float line = fbm(0.011f * q.x, 0.011f * q.y, 81);
    // Fading the stream out near the two axes lets the four quarters' beds
    // meet without a seam.
    const float l = fmin(std::fabs(q.x - cx), std::fabs(q.y - cy));
    const float r = s((presence - 0.46f) / 0.099999994f) * s((l - 4.0f) / 10.0f);
    return std::fabs(line - 0.5f + (0.0045f * (ripple_a - 0.5f) + 0.0018f * (ripple_b - 0.5f))) +
           (1.0f - r) * 0.1f;
}

float stream_room(const Zones& z) {
    const float den = z.den + (fbm(z.stream * 900.0f, z.den * 0.35f, 187) - 0.5f) * 7.0f;
    return (1.0f - s((z.edge + 10.0f) * 0.25f)) * s((z.spot - 7.0f) / 5.0f) * s((den - 2.0f) / 5.0f) *
           s((z.courtyard - 3.0f) / 5.0f) * s((z.middle - 3.0f) / 5.0f) * s((z.forecourt - 3.0f) / 5.0f);
}

float squeezed(const Zones& z) { return (1.0f - stream_room(z)) * 0.043f * 1.1f + z.stream; }

float channel(const Zones& z) { return 1.0f - s((squeezed(z) - 0.011f) / 0.014f); }

float shoulder(const Zones& z) { return 1.0f - s((squeezed(z) - 0.020000001f) / 0.023f); }

float terrace(const Zones& z) {
    const float a = z.wonder - 5.6f;
    const float b = 1.0f - s(a / 0.6999998f);
    const float ramp = clamp01(1.0f - a / 2.6f) * (1.0f - s((z.spine - 2.2f) * 2.0f));
    return fmax(b, ramp) * 0.8f;
}

float pool(const Zones& z, Vec2 p) {
    const Vec2 q = canonical(p, z.centre);
    const float t = (z.pool + pool_wobble(q.x, q.y) - 3.5f + 1.3f) / 1.4499999f;
    return (1.0f - s(t)) * -1.25f;
}

float wall_foot(const Zones& z, Vec2 p) {
    const float width = ((fbm(0.21f * p.x, 0.21f * p.y, 225) * 0.5f + 0.75f) * 2.4f + 1.0f) - 1.0f;
    const float r = s((z.wall - 1.0f) / width);
    return s((z.gate - 6.5f) / 2.5f) * (fbm(0.4f * p.x, 0.4f * p.y, 223) * 0.6f + 0.7f) * 0.22f * (1.0f - r);
}

float seam_fade(float x, float y, float cx, float cy) {
    return s((fmin(std::fabs(x - cx), std::fabs(y - cy)) - 4.0f) / 10.0f);
}

float height_of(const Zones& z, Vec2 p) {
    const float ch = channel(z);
    if (z.open <= 0.0f) return terrace(z) + ch * -0.62f + pool(z, p) + wall_foot(z, p);

    const Vec2 q = canonical(p, z.centre);
    const float hill = (fbm(0.035f * p.x, 0.035f * p.y, 3) - 0.5f) * 2.0f * 1.1f + 2.6f;
    const float detail = (fbm(0.18f * p.x, 0.18f * p.y, 5) - 0.5f) * 0.35f;
    const float l0 = s((z.open - 0.4f) * 0.5f);
    const float l1 = s((z.open - 7.0f) / 6.0f);
    // Ridges from the unturned point cut the hills freely; those from the
    // canonical point repeat in every quarter and fade out at the seams.
    const float f = s((fbm(0.05f * p.x, 0.05f * p.y, 11) - 0.55f) / 0.14999998f) * l1 * (hill + 1.6f);
    const float g = s((fbm(0.05f * q.x, 0.05f * q.y, 11) - 0.55f) / 0.14999998f) * l1;
    // The ground rises outside the map square.
    const float rim = s(z.edge / 55.0f) * 14.0f * (fbm(0.02f * p.x, 0.02f * p.y, 17) * 0.8f + 0.6f);
    const float e = (detail + hill) * l0 + rim;
    float F = e - fmin(f, 0.29999998f + e);
    const float e2 = e - g * seam_fade(q.x, q.y, z.centre.x, z.centre.y) * (hill + 1.6f);
    F = F + (fmin(F, e2) - F) * (1.0f - s((e2 + 0.45f) / 1.5f));
    F = F + (1.0f - l0) * pool(z, p);
    const float bank = fmax(F - (detail - 0.030000001f), 0.0f);
    F = F + shoulder(z) * bank * -0.85f;
    return F + ch * (-0.85f - F);
}

bool deep_water(const Shapes& sh, Vec2 p) {
    // Most of the map is far from every pool, off the stream bed and off the
    // canonical ridges; none of those can sink it below the water line, so
    // skip the four frame evaluations there.
    float m = pool_distance(sh, p);
    Vec2 q = p;
    for (int k = 1; k <= 3; ++k) {
        q = rotate_quarters(q, sh.centre, 1);
        m = fmin(m, pool_distance(sh, q));
    }
    if (m - 1.1f - 3.5f >= 0.15f && stream_field(p.x, p.y, sh.centre.x, sh.centre.y) >= 0.0285f) {
        const Vec2 c = canonical(p, sh.centre);
        if (fbm(0.05f * c.x, 0.05f * c.y, 11) <= 0.55f) return false;
    }

    Zones z = zones_of(sh, p);
    visual(z, p);
    // Open ground is deep water only through the pool, never through the
    // shallow stream channel that crosses it.
    const float dip = z.open <= 0.0f ? channel(z) * -0.62f : 0.0f;
    return height_of(z, p) - dip < -0.45f;
}

grid::Grid with_water(const grid::Grid& grid, const Shapes& shapes, Vec2 centre) {
    using grid::Kind;
    using grid::Terrain;
    const std::uint32_t side = grid.side();
    std::vector<Terrain> cells = grid.cells();
    for (std::uint32_t row = 0; row < side; ++row) {
        for (std::uint32_t column = 0; column < side; ++column) {
            Terrain& t = cells[std::size_t{column} + std::size_t{row} * side];
            if (t.kind != Kind::Open && t.kind != Kind::Woods) continue;
            const Vec2 c = grid.centre_of({static_cast<std::int32_t>(column), static_cast<std::int32_t>(row)});
            if (deep_water(shapes, canonical(c, centre))) t = {Kind::Water, 0};
        }
    }
    // Same side and cell size as a grid that exists, so always accepted.
    return *grid::Grid::from_cells(std::move(cells), side, grid.cell_m());
}

}  // namespace sim::map::land
