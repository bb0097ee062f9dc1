/*
 * Collects the centre lines of one base's lanes, turns them through four quarter turns about the
 * map centre and lays one quad along each segment, then adds the centre disc as a triangle fan.
 * All vertices go through one helper that grows positions, normals and texture coordinates in
 * step, so the number of positions is the next free index.
 */
#include "client/look/paths.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "sim/map/geometry.h"

namespace client::look {

namespace {

using data::model::world::Point;

// A centre line that is either borrowed from the game data or, when points is null, held in own.
// The borrowed vectors belong to the game's world, so a Ribbon must not outlive it.
struct Ribbon {
    const std::vector<Point>* points = nullptr;
    std::vector<Point> own;  // for the gate path, which is made here
    float half_width = 0;
    const std::vector<Point>& list() const { return points ? *points : own; }
};

void vertex(::render::Mesh& m, float x, float y, float z) {
    m.positions.push_back({x, y, z});
    m.normals.push_back({0, 1, 0});
    m.uvs.push_back({x / 6.0f, z / 6.0f});
}

}  // namespace

::render::Mesh paths(const config::Game& game, const view::ViewRotation& rotation) {
    ::render::Mesh m;
    if (!game.world) return m;
    const auto& map = game.world->data().map;
    const auto& layout = map.layout;
    const float size = game.world->map().size_m;
    const sim::Vec2 centre{size / 2, size / 2};

    std::vector<Ribbon> ribbons;
    ribbons.push_back({nullptr, {layout.gate, layout.forecourt.centre}, map.gate_passage_m * 0.5f});
    // The 0.5 turns a width into a half width and the 0.55 narrows it: a corridor 10 m wide gets a
    // ribbon 5.5 m wide.
    ribbons.push_back({&layout.main_corridor, {}, map.main_corridor_width_m * 0.5f * 0.55f});
    if (map.side_corridors_open) {
        ribbons.push_back({&layout.side_corridor, {}, map.side_corridor_width_m * 0.5f * 0.55f});
        ribbons.push_back({&layout.side_connector, {}, map.side_corridor_width_m * 0.5f * 0.55f});
    }

    for (unsigned t = 0; t < 4; ++t)
        for (const Ribbon& r : ribbons) {
            const auto& pts = r.list();
            const float w = r.half_width;
            // Written as i + 1 < size because size - 1 would wrap on an empty list; fewer than two
            // points give no quad.
            for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
                auto place = [&](const Point& p) {
                    const sim::Vec2 turned = sim::map::geometry::rotate_quarters({p[0], p[1]}, centre, t);
                    return rotation.to_world_at(turned, ribbon_height_m);
                };
                const engine::Vec3 a = place(pts[i]);
                const engine::Vec3 b = place(pts[i + 1]);
                const float dx = b.x - a.x, dz = b.z - a.z;
                const float inv = 1.0f / std::sqrt(dx * dx + dz * dz);
                // Coinciding points: a quad of zero area, not an error.
                const bool ok = std::isnormal(inv) && inv > 0;
                const float ux = ok ? dx * inv : 0, uz = ok ? dz * inv : 0;
                // The direction turned by a right angle in the ground plane: (1, 0) gives (0, -1).
                const float px = uz, pz = -ux;
                const auto base = static_cast<std::uint32_t>(m.positions.size());
                const float h = ribbon_height_m;
                // Each quad reaches half a width beyond both ends, so neighbouring segments
                // overlap at bends. From (0, 0) to (10, 0) with w = 2 the corners are (-2, -2),
                // (-2, 2), (12, 2), (12, -2), an order that makes both triangles face up.
                vertex(m, a.x - w * ux + w * px, h, a.z - w * uz + w * pz);
                vertex(m, a.x - w * ux - w * px, h, a.z - w * uz - w * pz);
                vertex(m, b.x + w * ux - w * px, h, b.z + w * uz - w * pz);
                vertex(m, b.x + w * ux + w * px, h, b.z + w * uz + w * pz);
                for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) m.indices.push_back(base + k);
            }
        }

    const engine::Vec3 c = rotation.to_world_at(centre, disc_height_m);
    const auto hub = static_cast<std::uint32_t>(m.positions.size());
    vertex(m, c.x, disc_height_m, c.z);
    // 49 rim vertices for 48 slices: the last repeats the first, so the index loop needs no
    // wrap-around.
    for (int k = 0; k <= 48; ++k) {
        const float a = static_cast<float>(k) / 48.0f * 2.0f * std::numbers::pi_v<float>;
        vertex(m, c.x + disc_radius_m * std::cos(a), disc_height_m, c.z + disc_radius_m * std::sin(a));
    }
    for (std::uint32_t k = 0; k < 48; ++k) {
        m.indices.push_back(hub);
        // The farther rim vertex comes first, as angles run from x towards z; swapped, the disc
        // would face down.
        m.indices.push_back(hub + 1 + k + 1);
        m.indices.push_back(hub + 1 + k);
    }
    return m;
}

}  // namespace client::look
