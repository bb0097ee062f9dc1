#include "engine/transform.h"

#include "engine/query.h"
#include "engine/resource.h"

#include <utility>
#include <vector>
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

// What one propagation keeps for the next, so that a frame allocates
// nothing once these have grown.
struct Propagation {
    // Marks by entity index, all clear between runs: the entity's own
    // placement is out of date, or one below it is.
    static constexpr std::uint8_t dirty = 1, dirty_below = 2;
    struct Item {
        Entity e;
        GlobalTransform parent;
        bool parent_changed;
    };
    std::vector<Entity> moved;
    std::vector<Entity> tops;  // the highest marked entity of each tree
    std::vector<std::uint8_t> marks;
    std::vector<Item> stack;
};

// Marks e dirty and the chain above it dirty below, up to the top of its
// transform tree (an entity whose parent is missing or has no transform),
// which is noted once.
void mark(World& w, const detail::Storage<Transform>& locals, Propagation& p, Entity e) {
    std::uint8_t& own = p.marks[e.index];
    const bool chain_marked = own != 0;
    own |= Propagation::dirty;
    if (chain_marked) return;
    for (Entity at = e;;) {
        const Entity up = w.parent(at);
        if (up.is_null() || !locals.contains(up.index)) {
            p.tops.push_back(at);
            return;
        }
        std::uint8_t& above = p.marks[up.index];
        const bool seen = above != 0;
        above |= Propagation::dirty_below;
        if (seen) return;
        at = up;
    }
}

// Walks down from a top along the marks: a dirty entity, or one whose
// parent's global map changed, is recomputed, and only a map that really
// changed is written, marked and passed on to all the children; below an
// unchanged one only the marked children are visited.
void descend(World& w, detail::Storage<Transform>& locals, detail::Storage<GlobalTransform>& globals,
             Propagation& p, Entity top) {
    const Entity up = w.parent(top);
    const GlobalTransform* pg = up.is_null() ? nullptr : globals.get(up.index);
    p.stack.push_back({top, pg ? *pg : GlobalTransform{}, false});
    const std::uint64_t tick = w.tick();
    while (!p.stack.empty()) {
        const Propagation::Item it = p.stack.back();
        p.stack.pop_back();
        const std::uint8_t marks = std::exchange(p.marks[it.e.index], std::uint8_t{0});
        const std::uint32_t local = locals.slot(it.e.index);
        if (local == detail::absent) continue;  // a child without a transform cuts the chain
        const std::uint32_t slot = globals.slot(it.e.index);
        GlobalTransform& g = globals.at_slot(slot);
        bool changed = false;
        if (it.parent_changed || (marks & Propagation::dirty)) {
            const GlobalTransform now = it.parent * GlobalTransform::from(locals.at_slot(local));
            if (!(now == g)) {
                g = now;
                globals.mark_changed(slot, tick);
                changed = true;
            }
        }
        for (Entity c : w.children(it.e))
            if (changed || p.marks[c.index]) p.stack.push_back({c, g, changed});
    }
}

}  // namespace

void propagate_transforms(World& w, std::uint64_t& last_run) {
    w.init_resource<Propagation>();
    Propagation& p = w.resource_slot<Propagation>()->value;
    w.take_reparented(p.moved);
    auto* locals = w.find_storage<Transform>();
    if (!locals) {
        last_run = w.tick();
        return;
    }
    auto& globals = w.storage<GlobalTransform>();
    // One pass over the store: changed transforms, and transforms without a
    // global map yet, which get one.
    for (std::uint32_t slot = 0; slot < locals->size(); ++slot) {
        const std::uint32_t index = locals->index_at(slot);
        if (!globals.contains(index)) {
            const Entity e = w.entity_at(index);
            w.insert(e, GlobalTransform{});
            p.moved.push_back(e);
        } else if (locals->changed_tick(slot) > last_run) {
            p.moved.push_back(w.entity_at(index));
        }
    }
    if (p.marks.size() < w.index_bound()) p.marks.resize(w.index_bound(), 0);
    for (Entity e : p.moved)
        if (w.alive(e) && locals->contains(e.index)) mark(w, *locals, p, e);
    for (Entity top : p.tops) descend(w, *locals, globals, p, top);
    p.tops.clear();
    p.moved.clear();
    last_run = w.tick();
}

void propagate_transforms_system(World& w, Local<std::uint64_t> last_run) { propagate_transforms(w, *last_run); }

}  // namespace engine
