#include "engine/transform.h"

#include "engine/query.h"
#include "engine/resource.h"

#include <algorithm>
#include <cmath>

namespace engine {

Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

Quat Quat::from_axis_angle(Vec3 axis, float angle) {
    float s = std::sin(angle * 0.5f);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f)};
}

Quat Quat::operator*(Quat o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vec3 Quat::rotate(Vec3 v) const {
    Vec3 u{x, y, z};
    Vec3 t = cross(u, v) * 2.0f;
    return v + t * w + cross(u, t);
}

GlobalTransform GlobalTransform::from(const Transform& t) {
    return {t.rotation.rotate({t.scale.x, 0, 0}), t.rotation.rotate({0, t.scale.y, 0}),
            t.rotation.rotate({0, 0, t.scale.z}), t.translation};
}

Vec3 GlobalTransform::transform_point(Vec3 p) const {
    return x_axis * p.x + y_axis * p.y + z_axis * p.z + translation;
}

GlobalTransform GlobalTransform::operator*(const GlobalTransform& c) const {
    auto lin = [&](Vec3 v) { return x_axis * v.x + y_axis * v.y + z_axis * v.z; };
    return {lin(c.x_axis), lin(c.y_axis), lin(c.z_axis), transform_point(c.translation)};
}

namespace {

// Recomputes e and everything below it from the parent's global map.
void update_subtree(World& w, detail::Storage<Transform>& locals, detail::Storage<GlobalTransform>& globals,
                    Entity root, const GlobalTransform& parent_global, std::vector<std::uint8_t>& done,
                    std::uint64_t tick) {
    struct Item {
        Entity e;
        GlobalTransform parent;
    };
    std::vector<Item> stack{{root, parent_global}};
    while (!stack.empty()) {
        Item it = stack.back();
        stack.pop_back();
        const Transform* t = locals.get(it.e.index);
        if (!t) continue;  // a child without a transform cuts the chain
        done[it.e.index] = 1;
        GlobalTransform g = it.parent * GlobalTransform::from(*t);
        std::uint32_t slot = globals.slot(it.e.index);
        globals.at_slot(slot) = g;
        globals.mark_changed(slot, tick);
        for (Entity c : w.children(it.e)) stack.push_back({c, g});
    }
}

}  // namespace

void propagate_transforms(World& w, std::uint64_t& last_run) {
    auto* locals = w.find_storage<Transform>();
    std::vector<Entity> moved = w.take_reparented();
    if (!locals) {
        last_run = w.tick();
        return;
    }
    // Every transform gets its global map.
    std::vector<Entity> missing;
    for (auto [e] : w.query<Entity, With<Transform>, Without<GlobalTransform>>()) missing.push_back(e);
    for (Entity e : missing) {
        w.insert(e, GlobalTransform{});
        moved.push_back(e);
    }
    auto& globals = w.storage<GlobalTransform>();

    // The roots of the dirty subtrees: changed transforms and moved entities.
    for (std::uint32_t index : locals->ordered()) {
        std::uint32_t slot = locals->slot(index);
        if (locals->changed_tick(slot) > last_run) moved.push_back(w.entity_at(index));
    }
    if (!moved.empty()) {
        // Shallow first, so that a subtree is computed from a parent that is
        // already current; a subtree met again below a done one is skipped.
        std::vector<std::pair<std::uint32_t, Entity>> by_depth;
        by_depth.reserve(moved.size());
        for (Entity e : moved) {
            if (!w.alive(e) || !locals->contains(e.index)) continue;
            std::uint32_t depth = 0;
            for (Entity p = w.parent(e); !p.is_null(); p = w.parent(p)) ++depth;
            by_depth.push_back({depth, e});
        }
        std::sort(by_depth.begin(), by_depth.end());
        std::vector<std::uint8_t> done(w.index_bound(), 0);
        for (auto [depth, e] : by_depth) {
            if (done[e.index]) continue;
            Entity p = w.parent(e);
            const GlobalTransform* pg = p.is_null() ? nullptr : globals.get(p.index);
            update_subtree(w, *locals, globals, e, pg ? *pg : GlobalTransform{}, done, w.tick());
        }
    }
    last_run = w.tick();
}

void propagate_transforms_system(World& w, Local<std::uint64_t> last_run) { propagate_transforms(w, *last_run); }

}  // namespace engine
