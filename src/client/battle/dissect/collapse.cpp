// A fallen wonder breaks loose all at once: a few low pieces stay as its
// stump, the rest are thrown outward.
#include <algorithm>

#include "client/battle/dissect/breaking.h"
#include "client/battle/dissect/pieces.h"
#include "sim/state/kinds.h"

namespace client::battle::dissect {

// Finds wonders that the entity still marks as standing but the current frame does not, splits the
// meshes they draw into shells and respawns each shell as its own piece. The Collapsed mark takes
// a building out of the query, so it breaks only once.
void collapse(engine::Commands commands, engine::Res<scene::Scene> scene,
              engine::Query<engine::Entity, const structures::Building, const engine::GlobalTransform,
                            engine::Without<Collapsed>>
                  buildings,
              engine::Query<const engine::Children> children, engine::Query<engine::Entity, engine::With<Bastion>> marks,
              engine::Query<const ::render::Mesh3d, const engine::GlobalTransform, engine::Without<Debris>> mesh_entities,
              engine::ResMut<engine::Assets<::render::Mesh>> meshes) {
    const scene::Scene& sc = *scene;
    // A scene without a frame says nothing about the structures.
    if (!sc.frame) return;
    std::vector<engine::Entity> below;
    std::vector<Fragment> fragments;
    for (auto [entity, building, placed] : buildings) {
        if (building.kind != static_cast<std::uint8_t>(sim::state::StructureKind::Wonder) || !building.standing)
            continue;
        const protocol::frame::StructureView* v = sc.structure(sim::ids::StructureId{building.id});
        // A structure missing from the frame counts as fallen just like one reported as not
        // standing. That is why a scene without a frame has to be turned away first.
        if (v != nullptr && v->standing) continue;
        // Marked before any mesh is looked at, so a wonder that yields no fragments is not tried
        // again either.
        commands.entity(entity).insert(Collapsed{});

        below.clear();
        descendants(
            entity,
            [&](engine::Entity e) -> std::span<const engine::Entity> {
                const auto c = children.get(e);
                if (!c) return {};
                return std::get<0>(*c).entities;
            },
            [&](engine::Entity e) { return marks.contains(e); }, below);

        fragments.clear();
        for (engine::Entity e : below) {
            auto item = mesh_entities.get(e);
            if (!item) continue;
            const auto& [mesh3d, global] = *item;
            // The mesh drawn now, not the one kept in Uncut: shells that carving removed from it
            // earlier have already been thrown and must not appear a second time.
            const ::render::Mesh* mesh = meshes->get(mesh3d.handle);
            if (mesh == nullptr) continue;
            // Split directly and not through the Shells table, so the triangle lists belong to
            // this call and can be moved into the fragments.
            std::optional<std::vector<Shell>> shells = shells_of(*mesh);
            if (!shells) continue;
            for (Shell& s : *shells)
                fragments.push_back({std::move(s.triangles), s.centre, mesh3d.handle, e, global.transform_point(s.centre)});
        }
        if (fragments.empty()) continue;

        std::vector<bool> standing(fragments.size(), false);
        // The stump comes back as indices into fragments, so the list must not be reordered or
        // added to between this call and the loop below.
        for (std::size_t i : stump(fragments)) standing[i] = true;
        for (std::size_t i = 0; i < fragments.size(); ++i) {
            const Fragment& f = fragments[i];
            auto item = mesh_entities.get(f.source);
            if (!item) continue;
            const ::render::Mesh* mesh = meshes->get(f.mesh);
            if (mesh == nullptr) continue;
            std::optional<Debris> debris;
            // A stump piece gets no Debris and therefore has nothing to move it: it stays where
            // its shell stood. All others are pushed away from the building's origin.
            if (!standing[i]) debris = collapse_debris(f.world_centre, outward(placed.translation, f.world_centre));
            spawn_piece(commands, *meshes, *mesh, f.source, std::get<1>(*item), f.triangles, f.centre, debris);
        }
    }
}

}  // namespace client::battle::dissect
