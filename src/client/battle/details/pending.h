// Scenery props that come from the game's own art library instead of the
// asset pack: their names start with "pxl_". Such an entity carries
// `PendingArt` until the library has loaded its model; `ready` then gives
// it the model's scene.
#pragma once

#include <string>
#include <string_view>

#include "client/art/art.h"
#include "engine/engine.h"

namespace client::battle::details {

// The art-library prop this entity still waits for.
struct PendingArt {
    std::string name;
    friend bool operator==(const PendingArt&, const PendingArt&) = default;
};

// Whether a scenery name is an art-library prop: it starts with "pxl_".
bool art_backed(std::string_view name);

// Every frame: each waiting entity whose prop has loaded loses its
// `PendingArt` and gets the prop's scene; the others wait. Without a
// library nothing ever loads.
void ready(engine::Commands commands, engine::OptRes<art::Art> art, engine::OptRes<art::GltfStore> gltfs,
           engine::Query<engine::Entity, const PendingArt> waiting);

}  // namespace client::battle::details
