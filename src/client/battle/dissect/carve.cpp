// Cutting a damaged building's meshes down to its damage stage, and
// throwing what is cut away.
#include <algorithm>
#include <cmath>

#include "client/battle/dissect/breaking.h"
#include "client/battle/dissect/pieces.h"
#include "core/num.h"

namespace client::battle::dissect {

namespace {

// Pieces of a bastion's debris beyond this many in one throw sink away.
constexpr std::size_t bastion_keeps = 3;

// One mesh entity below the structure being cut. Shell numbers elsewhere in the cut count into
// this shells list, which belongs to the uncut mesh, so they mean the same at every stage even
// while the entity draws an already cut mesh.
struct Source {
    engine::Entity entity;
    engine::Handle<::render::Mesh> mesh;  // the uncut mesh
    engine::GlobalTransform placed;
    std::shared_ptr<const std::vector<Shell>> shells;
};

struct Candidate {
    engine::Entity entity;
    std::uint32_t shell = 0;
    float key = 0;
};

// A shell's place in the ranking. The world centre is kept beside the key because throwing the
// piece needs it again after the sort.
struct Ranked {
    Candidate candidate;
    std::size_t source = 0;  // into the sources
    engine::Vec3 world_centre;
};

// Holds references to the parameters of one carve run, so it must not outlive that call. The three
// vectors at the end are scratch space that cut clears and refills for each structure.
struct Cutter {
    engine::Commands& commands;
    engine::Query<const engine::Children>& children;
    engine::Query<engine::Entity, engine::With<Bastion>>& marks;
    engine::Query<const ::render::Mesh3d, const engine::GlobalTransform, engine::Opt<const Uncut>,
                  engine::Without<Debris>>& mesh_entities;
    engine::Query<engine::Entity, engine::With<kit::KitProp>, engine::Without<kit::Dressed>>& undressed;
    engine::Query<engine::Entity, engine::With<::render::gltf::SceneRoot>>& scene_roots;
    engine::Assets<::render::Mesh>& meshes;
    Shells& shells;
    Shed& shed;

    std::vector<engine::Entity> below;
    std::vector<Source> sources;
    std::vector<Ranked> ranked;

    // Splits a mesh once and hands out the shared result from then on. A mesh that is absent or
    // cannot be split gives null and is not remembered, so the next cut asks again.
    std::shared_ptr<const std::vector<Shell>> shells_of(const engine::Handle<::render::Mesh>& handle) {
        const auto found = shells.by_mesh.find(handle.id());
        if (found != shells.by_mesh.end()) return found->second;
        const ::render::Mesh* mesh = meshes.get(handle);
        if (mesh == nullptr) return nullptr;
        std::optional<std::vector<Shell>> split = dissect::shells_of(*mesh);
        if (!split) return nullptr;
        auto shared = std::make_shared<const std::vector<Shell>>(std::move(*split));
        shells.by_mesh.emplace(handle.id(), shared);
        return shared;
    }

    // True for a prop still without its Dressed mark and for a scene root that has no children
    // yet. Cutting in that state would rank too few shells and then record the stage as done.
    bool loading(engine::Entity e) {
        if (undressed.contains(e)) return true;
        if (!scene_roots.contains(e)) return false;
        const auto c = children.get(e);
        return !c || std::get<0>(*c).entities.empty();
    }

    void cut(engine::Entity entity, const engine::GlobalTransform& placed, engine::Mut<Carved> carved,
             std::uint32_t id, std::uint64_t stage, std::optional<std::size_t> sink_limit);
};

// Ranks every shell below the entity and removes the first shed_count of them, rebuilding each
// affected mesh from its uncut form. Only ranks that no earlier stage covered are thrown as
// debris. The stage is written last, so an early return for loading leaves the work to be done
// again.
void Cutter::cut(engine::Entity entity, const engine::GlobalTransform& placed, engine::Mut<Carved> carved,
                 std::uint32_t id, std::uint64_t stage, std::optional<std::size_t> sink_limit) {
    const std::uint64_t was = carved.read().stage;
    // Damage only goes forward here: an equal or lower stage changes nothing, which also makes the
    // call cheap on frames without new damage.
    if (stage <= was) return;

    below.clear();
    descendants(
        entity,
        [&](engine::Entity e) -> std::span<const engine::Entity> {
            const auto c = children.get(e);
            if (!c) return {};
            return std::get<0>(*c).entities;
        },
        [&](engine::Entity e) { return marks.contains(e); }, below);
    for (engine::Entity e : below)
        if (loading(e)) return;  // tried again next frame

    sources.clear();
    ranked.clear();
    for (engine::Entity e : below) {
        auto item = mesh_entities.get(e);
        if (!item) continue;
        const auto& [mesh3d, global, uncut] = *item;
        // After a first cut the entity draws a reduced mesh. Going back to the uncut one keeps the
        // shell numbers, their count and hence the ranking comparable between stages.
        const engine::Handle<::render::Mesh> handle = uncut != nullptr ? uncut->mesh : mesh3d.handle;
        auto split = shells_of(handle);
        if (!split || split->empty()) continue;
        const std::size_t s = sources.size();
        sources.push_back({e, handle, global, split});
        for (std::size_t i = 0; i < split->size(); ++i) {
            const engine::Vec3 c = global.transform_point((*split)[i].centre);
            // The key is height plus up to 1.4 of positional roll, so the cut works down from the
            // top with a ragged edge. A shell at height 5.0 with roll 0.5 gets 5.7 and goes before
            // one at 5.6 with roll 0. The roll depends on position alone, so a structure that
            // stays put ranks alike each time.
            ranked.push_back({{e, static_cast<std::uint32_t>(i), c.y + 1.4f * spot_roll(c)}, s, c});
        }
    }

    const std::size_t n = ranked.size();
    const std::size_t count = shed_count(n, stage);
    // Too few shells to take any away. The stage is still recorded, or the whole walk would be
    // repeated every frame.
    if (n <= 3 || count == 0) {
        carved->stage = stage;
        return;
    }
    // Highest key first. Equal keys keep the order of the walk, so a later stage removes the same
    // shells as the earlier one and then some more.
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
        return core::num::total_cmp(a.candidate.key, b.candidate.key) > 0;
    });

    const auto prior_at = shed.stages.find(id);
    const std::uint64_t prior = prior_at != shed.stages.end() ? prior_at->second : 0;
    // The number of leading ranks already thrown, from the higher of the match-wide tally and this
    // entity's own stage. With 20 shells, stage 1 covers 3 and stage 2 covers 8, so going from 1
    // to 2 throws ranks 3 to 7.
    const std::size_t kept_before = shed_count(n, std::max(prior, was));

    // The removed shells by source, in order of first appearance; each
    // with its rank.
    std::vector<std::vector<std::size_t>> removed(sources.size());
    std::vector<std::size_t> order;
    for (std::size_t r = 0; r < count; ++r) {
        const std::size_t s = ranked[r].source;
        if (removed[s].empty()) order.push_back(s);
        removed[s].push_back(r);
    }

    for (std::size_t s : order) {
        const Source& src = sources[s];
        const ::render::Mesh* mesh = meshes.get(src.mesh);
        if (mesh == nullptr) continue;
        std::vector<bool> gone(src.shells->size(), false);
        // All removed shells are marked, those of earlier stages included, because the rest is
        // built from the uncut mesh and not from the last cut.
        for (std::size_t r : removed[s]) gone[ranked[r].candidate.shell] = true;
        std::vector<Triangle> remaining;
        for (std::size_t i = 0; i < src.shells->size(); ++i)
            if (!gone[i]) remaining.insert(remaining.end(), (*src.shells)[i].triangles.begin(), (*src.shells)[i].triangles.end());
        if (!remaining.empty()) {
            // A zero centre leaves the vertices in the source's own coordinates, so the entity's
            // transform still fits the reduced mesh.
            if (auto rest = sub_mesh(*mesh, remaining, {})) {
                commands.entity(src.entity).insert(::render::Mesh3d{meshes.add(std::move(*rest))}).insert(Uncut{src.mesh});
            }
        } else {
            // Nothing is left to draw, so the entity is hidden and keeps its mesh.
            commands.entity(src.entity).insert(engine::Visibility::hidden).insert(Uncut{src.mesh});
        }
        // The tally already covers this stage, as with a rebuilt building whose new entity starts
        // at 0: its meshes are cut but nothing flies off.
        if (prior >= stage) continue;
        for (std::size_t r : removed[s]) {
            if (r < kept_before) continue;  // thrown at an earlier stage
            const std::size_t fresh = r - kept_before;
            const Shell& shell = (*src.shells)[ranked[r].candidate.shell];
            // Counted among the newly thrown pieces in rank order. With a limit of 3 and ranks 3
            // to 7 thrown, ranks 3 to 5 stay lying and ranks 6 and 7 sink.
            const bool sinks = sink_limit && fresh >= *sink_limit;
            spawn_piece(commands, meshes, *mesh, src.entity, src.placed, shell.triangles, shell.centre,
                        carved_debris(ranked[r].world_centre, outward(placed.translation, ranked[r].world_centre), sinks));
        }
    }
    if (prior < stage) shed.stages[id] = stage;
    carved->stage = stage;
}

}  // namespace

// Cuts standing buildings to their damage grade and bastions to their own stage. Both share the
// Shed tally, keyed by structure id. An entity without Carved is only given one at stage 0 and is
// cut on a later run, since cut needs the component to write to.
void carve(engine::Commands commands,
           engine::Query<engine::Entity, const structures::Building, const engine::GlobalTransform,
                         engine::Opt<Carved>>
               buildings,
           engine::Query<engine::Entity, const Bastion, const engine::GlobalTransform, engine::Opt<Carved>> bastions,
           engine::Query<const engine::Children> children, engine::Query<engine::Entity, engine::With<Bastion>> marks,
           engine::Query<const ::render::Mesh3d, const engine::GlobalTransform, engine::Opt<const Uncut>,
                         engine::Without<Debris>>
               mesh_entities,
           engine::Query<engine::Entity, engine::With<kit::KitProp>, engine::Without<kit::Dressed>> undressed,
           engine::Query<engine::Entity, engine::With<::render::gltf::SceneRoot>> scene_roots,
           engine::ResMut<engine::Assets<::render::Mesh>> meshes, engine::ResMut<Shells> shells,
           engine::ResMut<Shed> shed) {
    Cutter cutter{commands, children, marks, mesh_entities, undressed, scene_roots, *meshes, *shells, *shed, {}, {}, {}};
    for (auto [entity, building, placed, carved] : buildings) {
        if (!carved) {
            commands.entity(entity).insert(Carved{0});
            continue;
        }
        if (!building.standing) continue;
        cutter.cut(entity, placed, carved, building.id, building.grade.damage, std::nullopt);
    }
    for (auto [entity, bastion, placed, carved] : bastions) {
        if (!carved) {
            commands.entity(entity).insert(Carved{0});
            continue;
        }
        // Without a structure id there is no key for the tally, so such a bastion is left uncut.
        if (!bastion.structure) continue;
        cutter.cut(entity, placed, carved, *bastion.structure, bastion.stage, bastion_keeps);
    }
}

}  // namespace client::battle::dissect
