/*
 * Turns landed projectiles into stuck ones and later clears them away. `settle` takes each entity
 * with `Landed` and either despawns it or swaps that component for `Stuck`, placed in the ground
 * or parented to a bone of the unit's body. `expire` then works on `Stuck` alone, using its time
 * stamp for age and order. Both need the graphics quality High: below it, landings are removed at
 * once and arrows already stuck are cleared.
 */
#include "client/battle/quiver/quiver.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "render/gltf/gltf.h"

namespace client::battle::quiver {

namespace {

using data::model::world::ShotKind;
using engine::Entity;
using engine::Vec3;

// A missing look counts as not high, so nothing sticks without one.
bool high(const engine::OptRes<client::render::RenderLook>& look) {
    return look && look->quality == client::render::Quality::high;
}

float distance2(Vec3 a, Vec3 b) {
    const Vec3 d = a - b;
    return engine::dot(d, d);
}

// The torso bone below `body` nearest the point (an earlier one keeping a
// tie), else the body itself when it has a place; none when neither does.
std::optional<std::pair<Entity, engine::GlobalTransform>> anchor_of(Entity body, Vec3 point,
                                                                    engine::Query<const engine::Children>& children,
                                                                    engine::Query<const engine::Name>& names,
                                                                    engine::Query<const engine::GlobalTransform>& globals) {
    std::optional<std::pair<Entity, engine::GlobalTransform>> best;
    float nearest = 0;
    std::vector<Entity> open;
    if (auto kids = children.get(body)) open = std::get<0>(*kids).entities;
    // Walks the tree level by level while `open` grows, so it goes by index: the insert below may
    // move the vector's storage and would invalidate iterators.
    for (std::size_t i = 0; i < open.size(); ++i) {
        const Entity e = open[i];
        // Children are queued before the name test, so torso bones below a node with another name,
        // or with none, are still found.
        if (auto more = children.get(e)) {
            const auto& list = std::get<0>(*more).entities;
            open.insert(open.end(), list.begin(), list.end());
        }
        auto name = names.get(e);
        if (!name || !is_torso_bone(std::get<0>(*name).value)) continue;
        auto g = globals.get(e);
        if (!g) continue;
        const float d = distance2(std::get<0>(*g).translation, point);
        if (!best || d < nearest) {
            best = std::pair{e, std::get<0>(*g)};
            nearest = d;
        }
    }
    if (best) return best;
    if (auto g = globals.get(body)) return std::pair{body, std::get<0>(*g)};
    return std::nullopt;
}

// The local transform under a parent placed at `parent` that puts a child
// at `world`.
engine::Transform local_under(const engine::GlobalTransform& parent, const engine::Transform& world) {
    namespace gl = ::render::gltf;
    // The parent's inverse times the world matrix cancels the parent's placement, so parent ×
    // result gives `world` again.
    const gl::Mat4 m = gl::multiply(gl::inverse_affine(gl::matrix_of(parent)),
                                    gl::matrix_of(engine::GlobalTransform::from(world)));
    return gl::decompose(m);
}

}  // namespace

std::optional<float> depth_of(ShotKind shot) {
    switch (shot) {
        case ShotKind::Arrow: return 0.36f;
        case ShotKind::Bolt: return 1.07f;
        case ShotKind::Axe: return 0.08f;
        default: return std::nullopt;
    }
}

bool is_torso_bone(std::string_view name) {
    return std::find(torso_bones.begin(), torso_bones.end(), name) != torso_bones.end();
}

Room room_on(std::size_t existing, std::size_t added) {
    if (added >= most_in_a_body) return {0, false};
    // Leaves room for the newcomer: 6 existing and 0 added give 6 - 5 = 1 to remove, then 5 + 1 =
    // 6. Comparing before subtracting keeps the unsigned result from wrapping when there are fewer
    // than 5.
    const std::size_t over = existing + added > most_in_a_body - 1 ? existing + added - (most_in_a_body - 1) : 0;
    return {std::min(existing, over), true};
}

Vec3 direction_of(const engine::Transform& t) { return t.rotation.rotate({0, 1, 0}); }

engine::Transform embedded(const engine::Transform& t, float depth, Vec3 point) {
    engine::Transform out = t;
    // With the standoff of 0.22, an arrow's origin ends 0.14 m behind the point along its axis and
    // a bolt's 0.85 m. For an axe the difference is -0.14, so its origin ends ahead of the point.
    out.translation = point - direction_of(t) * (depth - body_standoff_m);
    return out;
}

void settle(engine::Commands commands, engine::Query<Entity, const Landed> landed,
            engine::OptRes<client::render::RenderLook> look, engine::OptRes<land::Land> land,
            engine::Res<engine::Time> time, Bodies bodies, Corpses corpses, engine::Query<const engine::Children> children,
            engine::Query<const engine::Name> names, engine::Query<const engine::GlobalTransform> globals,
            engine::Query<Entity, const Stuck> stuck) {
    if (landed.count() == 0) return;
    const float now = static_cast<float>(time->elapsed_secs());
    const bool sticks = high(look);
    std::set<Entity> removed;             // arrows displaced this frame
    std::map<Entity, std::size_t> added;  // arrows stuck in a body this frame
    for (auto [entity, l] : landed) {
        const std::optional<float> depth = depth_of(l.shot);
        const auto* unit = std::get_if<sim::state::Target::Unit>(&l.target.value);
        // Only a kind with a depth, at high quality and shot at a unit, goes on; anything else
        // disappears on landing.
        if (!depth || !sticks || !unit) {
            commands.entity(entity).despawn();
            continue;
        }
        const float d = *depth;
        const Vec3 point = l.at.translation, dir = direction_of(l.at);

        std::optional<Entity> body;
        for (auto [e, b] : bodies)
            if (b.unit == unit->id) body = e;
        // Corpses are searched only when no living body carries the unit's id.
        if (!body)
            for (auto [e, c] : corpses)
                if (c.unit == unit->id) body = e;

        if (!body) {
            // Neither body nor corpse is left, so the projectile goes into the ground below its
            // landing point, or stays at the landing height when there is no land.
            const float h = land ? land->ground(point.x, point.z) : point.y;
            engine::Transform t = l.at;
            t.translation = Vec3{point.x, h, point.z} - dir * d;
            // Taking `Landed` off keeps the next run from settling the same entity again.
            commands.entity(entity).remove<Landed>().insert(t).insert(Stuck{std::nullopt, now});
            continue;
        }

        const auto anchor = anchor_of(*body, point, children, names, globals);
        if (!anchor) {
            commands.entity(entity).despawn();
            continue;
        }
        std::size_t& b = added[*body];
        std::vector<std::pair<float, Entity>> held;  // the body's arrows, not displaced this frame
        for (auto [e, s] : stuck)
            if (s.body == body && !removed.contains(e)) held.emplace_back(s.since, e);
        const Room room = room_on(held.size(), b);
        if (!room.has_room) {
            commands.entity(entity).despawn();
            continue;
        }
        // Counted only once room is granted, so rejected arrows do not use up the body's limit for
        // the frame.
        ++b;
        // Oldest first, so the loop below displaces the arrows that have been stuck longest.
        std::stable_sort(held.begin(), held.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        for (std::size_t k = 0; k < room.remove; ++k) {
            commands.entity(held[k].second).despawn();
            removed.insert(held[k].second);
        }
        const engine::Transform world = embedded(l.at, d, point);
        // The transform is made local to the bone in the same step as the parenting; a world
        // transform under a parent would put the arrow in the wrong place.
        commands.entity(entity)
            .remove<Landed>()
            .insert(local_under(anchor->second, world))
            .insert(Stuck{body, now})
            .set_parent(anchor->first);
    }
}

void expire(engine::Commands commands, engine::OptRes<client::render::RenderLook> look, engine::Res<engine::Time> time,
            engine::Query<Entity, const Stuck> stuck) {
    if (stuck.count() == 0) return;
    if (!high(look)) {
        for (auto [e, s] : stuck) commands.entity(e).despawn();
        return;
    }
    const float now = static_cast<float>(time->elapsed_secs());
    std::vector<std::pair<float, Entity>> kept;
    for (auto [e, s] : stuck) {
        // Only ground arrows age out; those in a body are kept whatever their age, but still count
        // towards the total.
        if (!s.body && now - s.since > ground_life_s) commands.entity(e).despawn();
        else kept.emplace_back(s.since, e);
    }
    if (kept.size() <= most_in_all) return;
    std::stable_sort(kept.begin(), kept.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    // With 403 kept, the 3 oldest go, in the ground or in a body alike. The return above ensures
    // that this unsigned subtraction cannot wrap.
    for (std::size_t i = 0; i < kept.size() - most_in_all; ++i) commands.entity(kept[i].second).despawn();
}

}  // namespace client::battle::quiver
