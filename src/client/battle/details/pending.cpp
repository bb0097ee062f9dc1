/*
 * Swaps the waiting mark on an entity for its loaded scene, asking the library again on each run
 * until the model is there.
 */
#include "client/battle/details/pending.h"

#include "render/gltf/gltf.h"

namespace client::battle::details {

bool art_backed(std::string_view name) { return name.starts_with("pxl_"); }

void ready(engine::Commands commands, engine::OptRes<art::Art> art, engine::OptRes<art::GltfStore> gltfs,
           engine::Query<engine::Entity, const PendingArt> waiting) {
    if (!art || !gltfs) return;
    for (auto [e, pending] : waiting) {
        const auto prop = art->prop(pending.name, *gltfs);
        if (!prop) continue;
        // Removing the mark also takes the entity out of the query.
        commands.entity(e).remove<PendingArt>().insert(::render::gltf::SceneRoot{prop->first});
    }
}

}  // namespace client::battle::details
