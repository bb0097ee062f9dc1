/*
 * Reduces the parts below each fading root to one oriented box, one world box and a list of sight
 * pieces. The presence of Bulk drives the work: measure takes only roots without it, and remeasure
 * removes it when a part below gains bounds, which puts the root back in line. measure_root walks
 * the children and gathers the extents; measure stores the result along with the veil state. The
 * shape cache is shared by all roots, so measuring needs it writable. Two further systems put the
 * x-ray marks on unit bodies and hold buildings steady.
 */
#include "client/battle/fade/measure.h"

#include <cmath>
#include <deque>
#include <limits>

namespace client::battle::fade {

namespace {

constexpr float inf = std::numeric_limits<float>::infinity();

// Starts inverted, so the first value taken sets both ends. With nothing taken, mid and half have
// no meaning, which is why measure_root returns early when it found no part.
struct Range {
    float lo = inf, hi = -inf;
    void take(float v) {
        lo = std::fmin(lo, v);
        hi = std::fmax(hi, v);
    }
    float mid() const { return (lo + hi) / 2.0f; }
    float half() const { return (hi - lo) / 2.0f; }
};

// The parent chain, starting at `from` itself.
template <class Found>
std::optional<engine::Entity> first_up(engine::Entity from, engine::Query<const engine::Parent>& parents, Found found) {
    // Ends at the first entity that passes the test, or with none once an entity has no parent.
    for (std::optional<engine::Entity> at = from; at;) {
        if (found(*at)) return at;
        auto p = parents.get(*at);
        at = p ? std::optional(std::get<0>(*p).entity) : std::nullopt;
    }
    return std::nullopt;
}

sight::Geometry geometry_of(const render::Mesh& mesh) {
    sight::Geometry g;
    g.positions = mesh.positions;
    if (!mesh.indices.empty()) g.indices = std::span<const std::uint32_t>(mesh.indices);
    return g;
}

}  // namespace

void mark_units(engine::Commands commands,
                engine::Query<engine::Entity, engine::With<units::UnitBody>, engine::Without<Xrayed>> bodies) {
    for (auto [entity] : bodies) commands.entity(entity).insert(Xrayed{}).insert(XrayFade{});
}

void hold_buildings(engine::Commands commands,
                    engine::Query<engine::Entity, engine::Added<Fades>, engine::Without<Steady>> marked,
                    engine::Query<const engine::Parent> parents,
                    engine::Query<engine::Entity, engine::With<structures::Building>> buildings) {
    // The search starts at the marked entity itself, so a mark placed directly on a building
    // counts as well as one on something below it.
    for (auto [entity] : marked)
        if (first_up(entity, parents, [&](engine::Entity e) { return buildings.contains(e); }))
            commands.entity(entity).insert(Steady{});
}

void remeasure(engine::Commands commands,
               engine::Query<engine::Entity, engine::Added<render::Aabb>, engine::Without<ShadowProxy>> bounded,
               engine::Query<const engine::Parent> parents,
               engine::Query<engine::Entity, engine::With<Fades>, engine::With<Bulk>> measured) {
    for (auto [entity] : bounded) {
        auto parent = parents.get(entity);
        if (!parent) continue;
        // The search starts at the parent because a root's box is built from its descendants only;
        // bounds arriving on the root itself change nothing. Roots not yet measured lack Bulk and
        // do not match, but measure will take them anyway.
        const auto root = first_up(std::get<0>(*parent).entity, parents,
                                   [&](engine::Entity e) { return measured.contains(e); });
        if (root) commands.entity(*root).remove<Bulk>();
    }
}

std::optional<Measured> measure_root(engine::Entity root, const engine::GlobalTransform* root_world, Tree& tree,
                                     const engine::Assets<render::Mesh>& meshes, sight::Shapes& shapes) {
    float c = 1, s = 0, ox = 0, oz = 0;
    if (root_world) {
        const engine::Vec3 x = root_world->x_axis;  // +x turned by the root's rotation (and scale)
        // Only the ground part of the x axis is kept and scaled to length 1, so (0, 0, 2) gives c
        // = 0, s = 1. An axis with no ground part, or a length that is not finite, leaves the box
        // along the world axes.
        const float len = std::sqrt(x.x * x.x + x.z * x.z);
        if (len > 0.0f && std::isfinite(len)) {
            c = x.x / len;
            s = x.z / len;
        }
        ox = root_world->translation.x;
        oz = root_world->translation.z;
    }

    Measured out;
    Range wx, wy, wz, u, v;
    bool any = false;
    std::deque<engine::Entity> open;
    auto push_children = [&](engine::Entity e) {
        if (auto kids = tree.children.get(e))
            for (engine::Entity k : std::get<0>(*kids).entities) open.push_back(k);
    };
    push_children(root);
    while (!open.empty()) {
        const engine::Entity e = open.front();
        open.pop_front();
        // This test comes before the children are queued, so skipping an entity drops its whole
        // subtree.
        if (tree.proxies.contains(e) || tree.dyed.contains(e) || tree.trims.contains(e)) continue;
        // Children are queued before the bounds check, since an entity without bounds may still
        // have measurable parts below it.
        push_children(e);
        auto part = tree.parts.get(e);
        if (!part) continue;
        const auto& [aabb, world, mesh3d] = *part;
        const sight::Bounds bounds{aabb.center, aabb.half_extents};
        std::optional<std::uint64_t> mesh_id;
        const render::Mesh* mesh = nullptr;
        if (mesh3d) {
            mesh_id = mesh3d->handle.id();
            mesh = meshes.get(mesh3d->handle);
        }
        sight::Geometry geometry;
        if (mesh) geometry = geometry_of(*mesh);
        // A mesh that is not available gives a null geometry, leaving the bounds to describe the
        // part. Where no piece can be made, the part's corners still widen the boxes below.
        if (auto piece = sight::Piece::make(shapes.of(mesh_id, mesh ? &geometry : nullptr, bounds, world), world))
            out.pieces.list.push_back(std::move(*piece));
        // The three low bits of the corner number choose the signs for x, y and z: corner 5 is +x,
        // -y, +z.
        for (int corner = 0; corner < 8; ++corner) {
            const engine::Vec3 local{aabb.center.x + ((corner & 1) ? aabb.half_extents.x : -aabb.half_extents.x),
                                     aabb.center.y + ((corner & 2) ? aabb.half_extents.y : -aabb.half_extents.y),
                                     aabb.center.z + ((corner & 4) ? aabb.half_extents.z : -aabb.half_extents.z)};
            const engine::Vec3 p = world.transform_point(local);
            wx.take(p.x);
            wy.take(p.y);
            wz.take(p.z);
            // Offsets are taken from the root's position and turned into its axes. With c = 0, s =
            // 1, an offset of dx = -1, dz = 3 gives u = 3, v = 1.
            u.take(c * (p.x - ox) + s * (p.z - oz));
            v.take(c * (p.z - oz) - s * (p.x - ox));
            any = true;
        }
    }
    if (!any) return std::nullopt;
    const float mu = u.mid(), mv = v.mid();
    out.bulk.axes = {c, s, -s, c};
    // Turns the middle back from (u, v) to world axes, the reverse of the step above: u = 3, v = 1
    // with c = 0, s = 1 returns dx = -1, dz = 3.
    out.bulk.centre = {c * mu - s * mv + ox, wy.mid(), s * mu + c * mv + oz};
    out.bulk.half = {u.half(), wy.half(), v.half()};
    out.bulk.min = {wx.lo, wy.lo, wz.lo};
    out.bulk.max = {wx.hi, wy.hi, wz.hi};
    return out;
}

void measure(engine::Commands commands,
             engine::Query<engine::Entity, engine::Opt<const engine::GlobalTransform>, engine::Opt<const Veiled>,
                           engine::With<Fades>, engine::Without<Bulk>>
                 roots,
             engine::Query<const engine::Children> children,
             engine::Query<const render::Aabb, const engine::GlobalTransform, engine::Opt<const render::Mesh3d>> parts,
             engine::Query<engine::Entity, engine::With<recolour::Dyed>> dyed,
             engine::Query<engine::Entity, engine::With<Trim>> trims,
             engine::Query<engine::Entity, engine::With<ShadowProxy>> proxies,
             engine::Res<engine::Assets<render::Mesh>> meshes, engine::ResMut<sight::Shapes> shapes) {
    Tree tree{children, parts, dyed, trims, proxies};
    auto& cache = *shapes;
    for (auto [root, world, veiled] : roots) {
        auto found = measure_root(root, world, tree, *meshes, cache);
        // A root with no bounded part gets no Bulk, so it still matches the query and is tried
        // again on the next run.
        if (!found) continue;
        auto cmd = commands.entity(root);
        cmd.insert(found->bulk).insert(std::move(found->pieces));
        // Inserted only the first time, so measuring a root again keeps the fade it has already
        // reached.
        if (!veiled) cmd.insert(Veiled{}).insert(VeilProgress{});
    }
}

}  // namespace client::battle::fade
