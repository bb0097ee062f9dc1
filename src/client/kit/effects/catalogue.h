#pragma once

// The catalogue of kit prop effects and their attachment. For every kind:
// its particle effects with their offsets and images, and for the two
// fires a glowing quad on the ground. Whoever places a fire, light or
// life spot spawns an entity with `KitEffect` and a transform beside it;
// `light` then hangs the kind's emitters (and quad) under that entity as
// children, once, copying its render layers to each.
//
//   world.spawn(client::kit::effects::KitEffect::Campfire, engine::Transform::from_translation(at));

#include <optional>
#include <unordered_map>
#include <vector>

#include "client/kit/effects/builders.h"
#include "client/kit/effects/effects.h"
#include "engine/engine.h"
#include "render/components.h"
#include "render/image.h"
#include "render/material.h"
#include "render/mesh.h"
#include "render/particles/effect.h"

namespace client::kit::effects {

// The images the effects draw: five files of the pack and three drawn in
// code (life/life.h).
enum class Texture : std::uint8_t { Fire, Glow1, Glow2, Spark, Lightshafts, Ring, Leaf, Bird };

// The pack file of a texture (relative to the art root); none for the
// drawn ones.
std::optional<const char*> file_of(Texture t);
// The image a life kind draws.
Texture texture_of(life::LifeKind kind);

// One particle effect of a kind: placed at `offset` from the kind's
// entity, drawing `texture` in its slot 0.
struct Part {
    engine::Handle<::render::particles::Effect> effect;
    engine::Vec3 offset;
    Texture texture = Texture::Spark;
};

// The ground quad of a fire: the 2 m plane scaled by `scale`, `height`
// above the entity.
struct Quad {
    float height = 0;
    float scale = 1;
};
std::optional<Quad> quad_of(KitEffect kind);

// The drift rows of the catalogue.
namespace rows {
extern const builders::Drift campfire_sparks, torch_sparks, fireflies, magic_motes, lantern_haze, lantern_sparkles, mist_glow;
}

// The catalogue, built once at start-up.
struct Effects {
    engine::Handle<::render::Mesh> plane;  // 2 m x 2 m, facing +y
    std::unordered_map<Texture, engine::Handle<::render::Image>> textures;
    std::unordered_map<KitEffect, std::vector<Part>> part_lists;
    std::unordered_map<KitEffect, engine::Handle<::render::StandardMaterial>> glows;
};

// The entity has received its children.
struct Lit {
    friend bool operator==(const Lit&, const Lit&) = default;
};

// The two quad materials: an additive glow and alpha-blended coals, unlit.
::render::StandardMaterial glow_material(const engine::Handle<::render::Image>& glow1);
::render::StandardMaterial coals_material(const engine::Handle<::render::Image>& coals);

// Start-up: requests the five files, draws the coals and life images,
// builds every effect and the quad materials, and inserts `Effects`.
// Without an asset server the file entries stay empty handles (their
// emitters draw nothing).
void prepare(engine::Commands commands, engine::OptResMut<engine::AssetServer> server,
             engine::ResMut<engine::Assets<::render::particles::Effect>> effects,
             engine::ResMut<engine::Assets<::render::Mesh>> meshes,
             engine::ResMut<engine::Assets<::render::StandardMaterial>> materials,
             engine::ResMut<engine::Assets<::render::Image>> images);

// Every frame: hangs the kind's emitters, then its quad, under each
// `KitEffect` entity not yet lit, and marks it lit.
void light(engine::Commands commands, engine::OptRes<Effects> effects,
           engine::Query<engine::Entity, const KitEffect, engine::Opt<const ::render::RenderLayers>, engine::Without<Lit>>
               unlit);

}  // namespace client::kit::effects
