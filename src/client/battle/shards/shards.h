// The revolving crystal shards of a flying tower orb. The look is prepared
// by the battle effects; while it is absent, orbs fly as glowing spheres.
#pragma once

#include <cstdint>

#include "engine/engine.h"
#include "render/image.h"
#include "render/material.h"
#include "render/mesh.h"
#include "render/particles/effect.h"

namespace client::battle::shards {

// The shard mesh and material.
struct ShardLook {
    engine::Handle<::render::Mesh> mesh;
    engine::Handle<::render::StandardMaterial> material;
};

struct Spec {
    std::uint32_t seed = 0;
    engine::Handle<::render::particles::Effect> glow;
    engine::Handle<::render::Image> texture;
};

// Adds the shards to a flying orb.
void dress(engine::Commands& commands, engine::Entity orb, const ShardLook& look, const Spec& spec);

}  // namespace client::battle::shards
