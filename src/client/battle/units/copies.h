// Second copies of a unit's meshes, drawn with another material over the
// same vertices: the x-ray copies and the aura shells. A copy shares the
// source's mesh and skin, hangs under the source so that it follows every
// pose, starts hidden and neither casts nor receives shadows.
#pragma once

#include <optional>
#include <tuple>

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

// The copy under `source` with `mark` and material `material`.
template <class M, class Mark>
engine::Entity spawn_copy(engine::World& w, engine::Entity source, const MeshSource& from, Mark mark,
                          engine::Handle<M> material) {
    const engine::Entity c = w.spawn(std::move(mark), from.mesh, render::MeshMaterial<M>{std::move(material)},
                                     engine::Transform{}, engine::GlobalTransform{}, engine::Visibility::hidden,
                                     render::NotShadowCaster{}, render::NotShadowReceiver{});
    if (from.skin) w.insert(c, *from.skin);
    w.set_parent(c, source);
    return c;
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

}  // namespace client::battle::units
