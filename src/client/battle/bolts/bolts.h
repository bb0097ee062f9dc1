// Lightning bolts: short-lived, flickering, jagged ribbons of light between
// two world points, with two side branches and a small star at the end.
// Whatever wants one (missiles, overloaded pillars, spells, sigils) strikes
// it with two points, a seed, a time and a brightness; the bolt then lives
// 0.32 s. Every frame `crackle` rebuilds each bolt's mesh in world
// coordinates: the path is re-rolled every 45 ms, the light fades and
// flickers, and every strip turns toward the camera. Everything random comes
// from the seed and the age, so two clients striking alike see one bolt.
//
//   bolts::strike(commands, *look, *meshes, {from, to, seed, now}, 1.0f);
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "client/battle/camera/camera.h"
#include "engine/engine.h"
#include "render/material.h"
#include "render/mesh.h"

namespace client::battle::bolts {

using engine::Vec3;

struct Bolt {
    engine::Handle<::render::Mesh> mesh;  // its own, rebuilt every frame
    Vec3 from, to;                        // world
    float born = 0;                       // engine seconds
    std::uint32_t seed = 0;
    float brightness = 1;  // used clamped to [0, 1]
};

// The one material every bolt draws with (made once, kept for the run).
struct BoltLook {
    engine::Handle<::render::StandardMaterial> material;
};

struct Spec {
    Vec3 from, to;
    std::uint32_t seed = 0;
    float time = 0;  // engine seconds
};

// A strip of a bolt: its width (metres) and its linear colour.
struct Strip {
    float width = 0;
    std::array<float, 4> colour{};
};

// The buffers of a bolt mesh being filled.
struct Buffers {
    std::vector<Vec3> positions;
    std::vector<std::array<float, 4>> colours;
    std::vector<std::uint32_t> indices;
};

inline constexpr float life_s = 0.32f;
inline constexpr float step_s = 0.045f;

// One SplitMix64 output for (high | low), its top 24 bits as [0, 1).
float unit(std::uint32_t high, std::uint32_t low);

// The bolt material: over-bright blue-white, unlit, premultiplied over,
// both faces; the strips' vertex colours scale it.
::render::StandardMaterial material();

// The jagged polyline from `from` to `to` (2^levels + 1 points, the ends
// exact).
std::vector<Vec3> jagged(Vec3 from, Vec3 to, std::uint32_t seed, std::uint32_t variant, std::uint32_t levels);
// Appends one camera-facing strip along the polyline (nothing for fewer
// than two points).
void ribbon(Buffers& out, const std::vector<Vec3>& line, Vec3 camera, const Strip& strip);
// The flicker intensity, 0 to 1, at an age (s) of shape `variant`.
float brightness(float age, std::uint32_t seed, std::uint32_t variant);
// (0.65 b + 0.35, 0.45 b + 0.55) for the brightness clamped to [0, 1]: the
// light's and the width's factors.
std::pair<float, float> power(float brightness);
// The shape variant of an age: whole 45 ms steps, clamped to [0, 2^32 - 1].
std::uint32_t variant_at(float age);
// The whole mesh of a bolt at an age seen from the camera.
::render::Mesh shape(const Bolt& bolt, float age, Vec3 camera);
// The same into an existing mesh, keeping its room.
void shape_into(::render::Mesh& mesh, const Bolt& bolt, float age, Vec3 camera);

// Start-up: the material and `BoltLook`.
void prepare(engine::Commands commands, engine::OptResMut<engine::Assets<::render::StandardMaterial>> materials);
// Spawns one bolt with an empty mesh of its own, removed with the match.
void strike(engine::Commands& commands, const BoltLook& look, engine::Assets<::render::Mesh>& meshes,
            const Spec& spec, float brightness);

// Every frame in the match: rebuilds every bolt, removes those past their
// life (and their meshes).
void crackle(engine::Commands commands, engine::Res<engine::Time> time,
             engine::Query<const engine::GlobalTransform, engine::With<camera::RtsCamera>> cameras,
             engine::ResMut<engine::Assets<::render::Mesh>> meshes, engine::Query<engine::Entity, const Bolt> bolts);

}  // namespace client::battle::bolts
