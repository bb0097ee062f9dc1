// Dressing a freshly spawned unit model: the team-coloured material on the
// parts that take it, armour and shield by the armour tier, the weapon's
// finish by the weapon tier, riderless and spectral variants, hidden wood
// extras, the backpack seated on the back, and the idle clip started. A
// body with MergeParts (merge.h) gets its shown parts drawn as one skinned
// mesh per material.
//
//   client::art::add_dressing(app);   // the observer and seat_backpacks
//   world.spawn(Dressed{"humans_light_infantry", "red", 0}, Outfit{3, 1}, Transform{});
//   // a scene instance spawned below it is dressed once it is ready
#pragma once

#include "client/art/art.h"
#include "client/art/clips.h"
#include "client/art/outfit.h"
#include "render/gltf/gltf.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace client::art {

// On a backpack node until it is seated (four frames).
struct Backpack {
    engine::Entity root;
    std::uint8_t frames = 0;
};

// How a part with a finish other than 0 gets its gear material: the
// battle's gear module puts this resource in (its material kind lives above
// the art library). `fit` gives the node the gear material of the key, made
// from the team material on first use; without the resource such parts
// take the team material.
struct GearFit {
    std::function<void(engine::World&, engine::Entity node, const GearKey& key,
                       const engine::Handle<::render::StandardMaterial>& team)>
        fit;
};

// The finish of a weapon at a weapons tier.
std::uint8_t weapon_finish(std::uint32_t weapons);

// The team material: the standard material with the team-colour image and
// roughness 0.85.
::render::StandardMaterial team_material(const engine::Handle<::render::Image>& texture);
// The ghostly copy of a material.
::render::StandardMaterial spectral_copy(::render::StandardMaterial source);

// Dressing's own cache: source standard material id -> spectral copy.
struct SpectralCopies {
    std::map<engine::AssetId, engine::Handle<::render::StandardMaterial>> copies;
};

// The observer of a ready scene instance (any instance whose parent, or
// itself, carries Dressed).
void dress(const ::render::gltf::SceneInstanceReady& ready, engine::World& w);

// Lays every Backpack node on its model's back on its fourth frame.
void seat_backpacks(engine::World& w);

// Registers dress and seat_backpacks (Update, no run condition) and the
// caches they fill; the battle plugin calls it once.
void add_dressing(engine::App& app);

}  // namespace client::art
