// The revolving crystal shards of a flying tower orb: the orb flies as a
// glowing blue hexagonal crystal with four small shards circling it, each
// on its own orbit drawn from the projectile's seed, bobbing and spinning.
// `prepare` makes the look once, the missiles `dress` each new crystal
// projectile, and `circle` moves every shard each frame.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "engine/engine.h"
#include "render/image.h"
#include "render/material.h"
#include "render/mesh.h"
#include "render/particles/effect.h"

namespace client::battle::shards {

// The crystal meshes and their one material.
struct ShardLook {
    engine::Handle<::render::Mesh> big;    // crystal(1.4, 0.3), the projectile itself
    engine::Handle<::render::Mesh> small;  // crystal(0.45, 0.11), each shard
    engine::Handle<::render::StandardMaterial> material;
};

// On each orbiting shard.
struct Revolve {
    float radius = 0;  // metres
    float speed = 0;   // radians per second
    float phase = 0;   // radians
    bool operator==(const Revolve&) const = default;
};

// The extra child of a dressed projectile: a particle effect with its one
// texture.
struct Extra {
    engine::Handle<::render::particles::Effect> effect;
    engine::Handle<::render::Image> texture;
};

// A hexagonal double pyramid of this height and width: the ring at y = 0,
// apexes at 0.65 h and -0.35 h; 36 vertices (upper and lower face per
// side), each face with one flat outward normal, drawn in vertex order.
::render::Mesh crystal(float height, float width);

// Lit, opaque, back faces culled: pale blue with a strong blue glow.
::render::StandardMaterial material();

// The four orbits of a seed: radius 0.34 to 0.52 m, speed 1.2 to 2.4 rad/s,
// phases about a quarter turn apart; from SplitMix64's top 24 bits.
std::array<Revolve, 4> orbits(std::uint32_t seed);

// A shard's local transform at engine time t: on its horizontal circle with
// a bob of 0.06 m twice a turn, turned about the vertical by phase + 3t.
engine::Transform place(const Revolve& orbit, float t);

// Start-up: the meshes, the material and `ShardLook`.
void prepare(engine::Commands commands, engine::OptResMut<engine::Assets<::render::Mesh>> meshes,
             engine::OptResMut<engine::Assets<::render::StandardMaterial>> materials);

// Gives the projectile the big crystal and four shard children (and the
// extra child when there is one).
void dress(engine::Commands& commands, engine::Entity projectile, const ShardLook& look, std::uint32_t seed,
           const std::optional<Extra>& extra);

// Every frame in the match: every shard moved along its orbit.
void circle(engine::Res<engine::Time> time, engine::Query<const Revolve, engine::Transform> shards);

}  // namespace client::battle::shards
