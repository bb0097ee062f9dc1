// Second copies of a unit's meshes, drawn with another material over the
// same vertices: the x-ray copies and the aura shells. A copy shares the
// source's mesh and skin, hangs under the source so that it follows every
// pose and neither casts nor receives shadows.
//
// Copies exist only while they show: a body remembers its meshes once its
// model settled (`MeshParts`), and each look that shows spawns its copies
// from them and despawns them when it hides (`CopySet`). A crowd at rest
// then costs no entities, transforms or skins for looks nobody sees.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "client/battle/units/bodies.h"
#include "engine/engine.h"
#include "render/components.h"
#include "render/gltf/gltf.h"

namespace client::battle::units {

// What a copy takes of its source, read while the source's queries are at
// hand and spawned later from a command.
struct MeshSource {
    render::Mesh3d mesh;
    std::optional<render::gltf::SkinnedMesh> skin;
};

inline MeshSource source_of(const render::Mesh3d& mesh, const render::gltf::SkinnedMesh* skin) {
    MeshSource s{mesh, std::nullopt};
    if (skin) s.skin = *skin;
    return s;
}

// One mesh of a body: the entity the copies hang under and what they take.
struct MeshPart {
    engine::Entity entity;
    MeshSource source;
};

// On a unit body: its meshes, gathered once the model settled. `version`
// counts the changes, so that copies made from an older list are made again.
struct MeshParts {
    std::vector<MeshPart> parts;
    std::uint32_t version = 0;
};

inline bool same_source(const MeshSource& a, const MeshSource& b) {
    if (!(a.mesh.handle == b.mesh.handle) || a.skin.has_value() != b.skin.has_value()) return false;
    return !a.skin || (a.skin->inverse_bind == b.skin->inverse_bind && a.skin->joints == b.skin->joints);
}

// Adds `part` to the body's list, or takes its new source when it is
// listed already; a body that is gone is left alone. The version moves only
// on a real change, since the shells and the x-ray copies both gather.
inline void remember_part(engine::World& w, engine::Entity body, engine::Entity part, MeshSource from) {
    if (!w.alive(body) || !w.alive(part)) return;
    if (!w.contains<MeshParts>(body)) w.insert(body, MeshParts{});
    MeshParts& list = w.get_mut<MeshParts>(body).get();
    // Parts that went (an arrow stuck in the body and expired) leave the
    // list, so that it does not grow over a long life.
    std::erase_if(list.parts, [&](const MeshPart& p) { return !w.alive(p.entity); });
    auto found = std::find_if(list.parts.begin(), list.parts.end(), [&](const MeshPart& p) { return p.entity == part; });
    if (found == list.parts.end()) list.parts.push_back({part, std::move(from)});
    else if (same_source(found->source, from)) return;
    else found->source = std::move(from);
    ++list.version;
}

// The copy under `source` with `mark` and material `material`, in the
// visibility given.
template <class M, class Mark>
engine::Entity spawn_copy(engine::World& w, engine::Entity source, const MeshSource& from, Mark mark,
                          engine::Handle<M> material, engine::Visibility visibility = engine::Visibility::hidden) {
    const engine::Entity c = w.spawn(std::move(mark), from.mesh, render::MeshMaterial<M>{std::move(material)},
                                     engine::Transform{}, engine::GlobalTransform{}, visibility,
                                     render::NotShadowCaster{}, render::NotShadowReceiver{});
    if (from.skin) w.insert(c, *from.skin);
    w.set_parent(c, source);
    return c;
}

// The copies of one look on a body: the state they show (0 while none
// show), the parts version they were made from, and the copies.
struct CopySet {
    std::uint64_t key = 0;
    std::uint32_t version = 0;
    std::vector<engine::Entity> copies;
    bool operator==(const CopySet&) const = default;
};

// Despawns the set's copies (those still alive) and marks it hidden.
inline void hide_copies(engine::World& w, CopySet& set) {
    for (engine::Entity c : set.copies) w.despawn(c);
    set.copies.clear();
    set.key = 0;
}

// Makes the set show state `key`: a copy of every living part under it,
// shown, marked and drawn with `material`; copies it had go first.
template <class M, class Mark>
void show_copies(engine::World& w, CopySet& set, const MeshParts& parts, const Mark& mark, const engine::Handle<M>& material,
                 std::uint64_t key) {
    hide_copies(w, set);
    for (const MeshPart& p : parts.parts)
        if (w.alive(p.entity))
            set.copies.push_back(spawn_copy(w, p.entity, p.source, mark, material, engine::Visibility::inherited));
    set.key = key;
    set.version = parts.version;
}

// The nearest ancestor of `e` that `bodies` holds (a unit body), if any.
template <class... Q>
std::optional<engine::Entity> body_above(engine::Entity e, engine::Query<const engine::Parent>& parents,
                                         engine::Query<Q...>& bodies) {
    for (engine::Entity at = e;;) {
        auto up = parents.get(at);
        if (!up) return std::nullopt;
        at = std::get<0>(*up).entity;
        if (bodies.contains(at)) return at;
    }
}

// Meshes that just appeared, with the frames they have waited for their
// place in the tree to settle.
using WaitingMeshes = std::vector<std::pair<engine::Entity, std::uint32_t>>;

// A model's meshes are placed in its tree over the first frames after they
// appear; the third frame finds them where they stay.
inline constexpr std::uint32_t frames_to_settle = 2;

// One frame of the wait: each mesh that has waited long enough and lies
// below a body whose unit is in the scene is remembered on that body (from
// a command); the others wait on or are dropped.
inline void settle_parts(engine::Commands& commands, WaitingMeshes& waiting, const scene::Scene& scene,
                         engine::Query<const render::Mesh3d, engine::Opt<const render::gltf::SkinnedMesh>>& meshes,
                         engine::Query<const engine::Parent>& parents, engine::Query<const UnitBody>& bodies) {
    if (waiting.empty()) return;
    auto entries = std::exchange(waiting, {});
    for (auto [entity, waited] : entries) {
        if (waited < frames_to_settle) {
            waiting.emplace_back(entity, waited + 1);
            continue;
        }
        auto mesh = meshes.get(entity);
        if (!mesh) continue;
        const auto body = body_above(entity, parents, bodies);
        if (!body) continue;
        if (!scene.unit(std::get<0>(*bodies.get(*body)).unit)) continue;
        const auto& [mesh3d, skin] = *mesh;
        commands.add([b = *body, entity, from = source_of(mesh3d, skin)](engine::World& w) mutable {
            remember_part(w, b, entity, std::move(from));
        });
    }
}

}  // namespace client::battle::units
