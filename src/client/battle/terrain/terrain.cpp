/*
 * Turns the match map into two box meshes and one picture. `walls` and `cliffs` place boxes
 * through `view_xz`, which takes match points into the turned view, and gather them in one `Boxes`
 * each. `ground_image` goes the other way: it starts from each pixel's place in the view and turns
 * it back to find the map cell below. Without a world the meshes come back empty and the picture
 * is absent.
 */
#include "client/battle/terrain/terrain.h"

#include <cmath>

#include "core/num.h"
#include "sim/map/geometry.h"

namespace client::battle::terrain {

namespace {

using engine::Vec3;
using sim::Vec2;
using sim::map::grid::Kind;
namespace geometry = sim::map::geometry;

// `n` is the outward normal and `u`, `v` span the face. Each row of the table keeps u x v = n; the
// index order in `Boxes::add` relies on that to wind triangles outward, so a row that breaks it
// would turn its face inside out.
struct Face {
    Vec3 n, u, v;
};

constexpr Face faces[6] = {
    {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
    {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
};

// A match point in the local view: x along the turned match x, z against
// the turned match y, the map centre at the origin.
Vec2 view_xz(Vec2 p, const view::ViewRotation& rotation, Vec2 centre) {
    const Vec2 r = geometry::rotate_quarters(p, centre, rotation.turns & 3u);
    // The sign flips because view z runs against match y: unturned, a point 10 m up match y from
    // the centre gets z = -10.
    return {r.x - centre.x, -(r.y - centre.y)};
}

bool walkable(Kind k) { return k == Kind::Open || k == Kind::Gate || k == Kind::Footing; }

// The fixed per-cell variation in [0, 1) of the blocks and the picture.
float cell_roll(std::uint32_t c, std::uint32_t r) {
    // Unsigned overflow simply wraps, so the result is the same everywhere. Cell (1, 0) gives
    // 73856093 % 1000 = 93, hence 0.093.
    return static_cast<float>(((c * 73856093u) ^ (r * 19349663u)) % 1000u) / 1000.0f;
}

}  // namespace

void Boxes::add(Vec3 centre, Vec3 half, engine::Quat rotation) {
    for (const Face& f : faces) {
        // Taken before the corners are pushed, so the indices point at this face's own four
        // vertices in the shared arrays.
        const auto i = static_cast<std::uint32_t>(positions.size());
        // Each corner has components of +1 or -1, which `half * k` scales to the box's size before
        // it is turned and moved.
        const Vec3 corners[4] = {f.n - f.v - f.u, f.n + f.v - f.u, f.n + f.v + f.u, f.n - f.v + f.u};
        for (const Vec3& k : corners) positions.push_back(centre + rotation.rotate(half * k));
        const Vec3 n = rotation.rotate(f.n);
        for (int j = 0; j < 4; ++j) normals.push_back(n);
        for (std::uint32_t k : {i, i + 2, i + 1, i, i + 3, i + 2}) indices.push_back(k);
    }
}

::render::Mesh Boxes::mesh() const {
    ::render::Mesh m;
    m.positions = positions;
    m.normals = normals;
    m.indices = indices;
    return m;
}

::render::Mesh walls(const config::Game& game, const view::ViewRotation& rotation) {
    Boxes boxes;
    if (!game.world) return boxes.mesh();
    const auto& map = game.world->map();
    const auto& params = game.world->data().map;
    const float gap = params.gate_passage_m * 0.5f;
    // Half the thickness, because `Boxes::add` takes half extents.
    const float thickness = params.layout.wall_thickness_m * 0.5f;
    for (const auto& base : map.bases) {
        const Vec2 a = base.wall[0], b = base.wall[1], gate = base.gate;
        // unit_or_zero gives no direction for a zero or non-finite length.
        const Vec2 dir = geometry::unit_or_zero(b - a);
        // A wall from (0, 0) to (20, 0) with its gate at (10, 0) and a 4 m passage gives pieces
        // from 0 to 8 and from 12 to 20. With no direction both pieces meet at the gate.
        const Vec2 ends[2][2] = {{a, gate - dir * gap}, {gate + dir * gap, b}};
        for (const auto& seg : ends) {
            const Vec2 p = view_xz(seg[0], rotation, map.centre), q = view_xz(seg[1], rotation, map.centre);
            const Vec2 d = q - p;
            const float length = geometry::length(d);
            engine::Quat turn = engine::Quat::identity();
            // A turn by t about y takes +x to (cos t, 0, -sin t), hence the minus on `d.y`, which
            // holds view z here. A piece with zero or non-finite length stays unturned.
            if (length > 0 && std::isfinite(length)) turn = engine::Quat::from_axis_angle({0, 1, 0}, std::atan2(-d.y, d.x));
            boxes.add({(p.x + q.x) / 2, wall_height_m / 2, (p.y + q.y) / 2}, {length / 2, wall_height_m / 2, thickness},
                      turn);
        }
    }
    return boxes.mesh();
}

::render::Mesh cliffs(const config::Game& game, const view::ViewRotation& rotation, float scale) {
    Boxes boxes;
    if (!game.world) return boxes.mesh();
    const auto& map = game.world->map();
    const auto& grid = map.grid;
    // Signed, so that the neighbour scan below can ask for column or row -1 without wrapping.
    const auto side = static_cast<std::int32_t>(grid.side());
    const float cell = grid.cell_m();
    for (std::int32_t r = 0; r < side; ++r) {
        for (std::int32_t c = 0; c < side; ++c) {
            const Kind kind = grid.terrain_at(c, r).kind;
            if (walkable(kind) || kind == Kind::Water) continue;
            bool border = false;
            // Looks at the eight neighbours and stops at the first walkable one.
            for (std::int32_t dr = -1; dr <= 1 && !border; ++dr)
                for (std::int32_t dc = -1; dc <= 1 && !border; ++dc)
                    if ((dr || dc) && walkable(grid.terrain_at(c + dc, r + dr).kind)) border = true;
            if (!border) continue;
            const float k = cell_roll(static_cast<std::uint32_t>(c), static_cast<std::uint32_t>(r));
            // `h` is half the block's height and also its centre's height, so the block stands on
            // the ground. A roll of 0.5 at scale 1 gives h = 1.2, a block 2.4 m tall.
            const float h = (0.8f + 0.4f * k) * scale * 2.4f * 0.5f;
            const Vec2 at = view_xz({(static_cast<float>(c) + 0.5f) * cell, (static_cast<float>(r) + 0.5f) * cell},
                                    rotation, map.centre);
            // The footprint is a fixed metre square, which a quarter turn maps onto itself, so no
            // rotation is needed.
            boxes.add({at.x, h, at.y}, {0.5f, h, 0.5f}, engine::Quat::identity());
        }
    }
    return boxes.mesh();
}

std::array<std::uint8_t, 4> shade(Kind kind, bool near_centre, float brightness) {
    // The colour for every kind the switch does not name.
    float r = 0.16f, g = 0.24f, b = 0.13f;
    switch (kind) {
        case Kind::Open:
        case Kind::Footing:
            if (near_centre) r = 0.46f, g = 0.56f, b = 0.32f;
            else r = 0.36f, g = 0.50f, b = 0.27f;
            break;
        case Kind::Gate: r = 0.55f, g = 0.47f, b = 0.33f; break;
        case Kind::Water: r = 0.13f, g = 0.23f, b = 0.27f; break;
        default: break;
    }
    // Ranges from 0.9 to just under 1.1; a brightness of 0.5 leaves the colour as it is.
    const float s = 0.9f + 0.2f * brightness;
    const auto byte = [s](float v) {
        return core::num::sat_cast<std::uint8_t>(core::num::fmin(core::num::fmax(v * s, 0.0f), 1.0f) * 255.0f);
    };
    return {byte(r), byte(g), byte(b), 255};
}

std::optional<::render::Image> ground_image(const config::Game& game, const view::ViewRotation& rotation) {
    if (!game.world) return std::nullopt;
    const auto& map = game.world->map();
    const std::uint32_t side = core::num::sat_cast<std::uint32_t>(map.size_m);
    const float half = map.size_m / 2.0f;
    // The inverse of the view's turn: one quarter is undone by three, and none stays none thanks
    // to the final mask.
    const unsigned back = (4u - (rotation.turns & 3u)) & 3u;
    ::render::Image img;
    img.width = img.height = side;
    img.encoding = ::render::Encoding::srgb;
    img.sampler.mag = img.sampler.min = ::render::Filter::nearest;
    img.sampler.mipmaps = false;
    img.sampler.wrap_u = img.sampler.wrap_v = img.sampler.wrap_w = ::render::Wrap::clamp;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(side) * side * 4);
    std::size_t k = 0;
    for (std::uint32_t r = 0; r < side; ++r) {
        // Samples at pixel centres: on a 100 m map row 0 lies at z = -49.5.
        const float z = static_cast<float>(r) + 0.5f - half;
        for (std::uint32_t c = 0; c < side; ++c) {
            const float x = static_cast<float>(c) + 0.5f - half;
            // Undoes `view_xz`: z is negated back into match y, then the point is turned back
            // about the centre.
            const Vec2 p = geometry::rotate_quarters({map.centre.x + x, map.centre.y - z}, map.centre, back);
            const Kind kind = map.grid.terrain(p).kind;
            const bool near = geometry::length(p - map.centre) <= 27.0f;
            // Rolled by the pixel's column and row, not the map cell's, so the speckle stays fixed
            // to the picture whichever way the view is turned.
            const auto t = shade(kind, near, cell_roll(c, r));
            for (std::size_t i = 0; i < 4; ++i) px[k++] = t[i];
        }
    }
    img.levels.push_back(std::move(px));
    return img;
}

}  // namespace client::battle::terrain
