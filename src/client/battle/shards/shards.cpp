/*
 * Builds a crystal mesh and its material, hangs small crystals on a projectile as children and
 * moves them along circles. The handles made at start-up in `ShardLook` are shared by each dressed
 * projectile, so dressing adds no new assets. An orbit is drawn from the seed once and stored on
 * the shard as `Revolve`. From then on its pose is a pure function of that orbit and the engine
 * time, so no error builds up from frame to frame and the frame rate doesn't change the path.
 */
#include "client/battle/shards/shards.h"

#include <cmath>
#include <numbers>

#include "client/states/app_state.h"
#include "engine/state.h"
#include "render/components.h"
#include "render/particles/components.h"

namespace client::battle::shards {

namespace {

namespace rr = ::render;
namespace rp = ::render::particles;
using engine::Vec3;

// The added constant keeps an input of 0 from mixing to 0.
std::uint64_t splitmix(std::uint64_t x) {
    std::uint64_t z = x + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Draw number j of a seed, from 0 up to but not including 1. The shift leaves 24 bits, which a
// float holds exactly, so the result can't round up to 1. Draws of different seeds stay apart
// while j is below 65536.
float unit_of(std::uint32_t seed, std::uint32_t j) {
    return static_cast<float>(splitmix(static_cast<std::uint64_t>(seed) * 65536u + j) >> 40) * 0x1p-24f;
}

// A zero-length vector makes the inverse length infinite, which is not a normal number, so a face
// without area gets the up vector instead of NaN.
Vec3 normal_or_up(Vec3 v) {
    const float inv = 1.0f / std::sqrt(engine::dot(v, v));
    return std::isnormal(inv) ? v * inv : Vec3{0, 1, 0};
}

}  // namespace

rr::Mesh crystal(float h, float w) {
    std::array<Vec3, 6> ring;
    for (int k = 0; k < 6; ++k) {
        const float a = static_cast<float>(k) * std::numbers::pi_v<float> / 3.0f;
        ring[k] = {w / 2 * std::cos(a), 0, w / 2 * std::sin(a)};
    }
    const Vec3 top{0, 0.65f * h, 0}, low{0, -0.35f * h, 0};
    rr::Mesh m;
    m.positions.reserve(36);
    m.normals.reserve(36);
    auto face = [&](Vec3 p, Vec3 q, Vec3 r) {
        // The counter-clockwise normal of (p, q, r): outward, as every face
        // is listed counter-clockwise seen from outside.
        const Vec3 n = normal_or_up(engine::cross(q - p, r - p));
        for (const Vec3& v : {p, q, r}) {
            m.positions.push_back(v);
            m.normals.push_back(n);
        }
    };
    for (int k = 0; k < 6; ++k) {
        const Vec3 a = ring[k], b = ring[(k + 1) % 6];
        // The ring runs clockwise seen from above, so the upper face takes b before a and the
        // lower face a before b; swapping either would turn its normal inward.
        face(top, b, a);
        face(low, a, b);
    }
    // The renderer draws indexed triangles: each vertex in its own order.
    for (std::uint32_t i = 0; i < 36; ++i) m.indices.push_back(i);
    return m;
}

rr::StandardMaterial material() {
    rr::StandardMaterial m;
    m.base_color = rr::Color::srgb(0.35f, 0.62f, 1.0f, 1.0f);
    m.emissive = rr::Color::linear(1.0f, 2.8f, 8.5f);
    m.perceptual_roughness = 0.15f;
    m.metallic = 0.0f;
    m.reflectance = 0.8f;
    return m;
}

// Orbit i uses draws 3i to 3i + 2, so no two orbits share a number. The phase jitter stays below
// 0.8 while the quarter turns are about 1.57 apart, so neighbours start more than 0.77 radians
// from each other.
std::array<Revolve, 4> orbits(std::uint32_t seed) {
    std::array<Revolve, 4> out;
    for (std::uint32_t i = 0; i < 4; ++i)
        out[i] = {0.34f + 0.18f * unit_of(seed, 3 * i), 1.2f + 1.2f * unit_of(seed, 3 * i + 1),
                  0.8f * unit_of(seed, 3 * i + 2) + static_cast<float>(i) * std::numbers::pi_v<float> / 2.0f};
    return out;
}

// The position is relative to the projectile, the shard's parent. The spin has its own rate of 3
// radians per second, whatever the orbit's speed.
engine::Transform place(const Revolve& o, float t) {
    const float angle = o.speed * t + o.phase;
    engine::Transform tr;
    tr.translation = {o.radius * std::cos(angle), 0.06f * std::sin(2.0f * angle), o.radius * std::sin(angle)};
    tr.rotation = engine::Quat::from_axis_angle({0, 1, 0}, o.phase + 3.0f * t);
    return tr;
}

void prepare(engine::Commands commands, engine::OptResMut<engine::Assets<rr::Mesh>> meshes,
             engine::OptResMut<engine::Assets<rr::StandardMaterial>> materials) {
    // Without both asset stores no `ShardLook` is inserted.
    if (!meshes || !materials) return;
    commands.insert_resource(
        ShardLook{meshes->add(crystal(1.4f, 0.3f)), meshes->add(crystal(0.45f, 0.11f)), materials->add(material())});
}

void dress(engine::Commands& commands, engine::Entity projectile, const ShardLook& look, std::uint32_t seed,
           const std::optional<Extra>& extra) {
    commands.entity(projectile)
        .insert(rr::Mesh3d{look.big})
        .insert(rr::MeshMaterial<rr::StandardMaterial>{look.material});
    const engine::DespawnOnExit<states::AppState> in_game{states::AppState::InGame};
    for (const Revolve& o : orbits(seed)) {
        // Only a starting pose: `circle` replaces it with the one for the current engine time,
        // using the orbit stored on the same entity.
        const engine::Transform t = place(o, 0);
        commands
            .spawn(rr::Mesh3d{look.small}, rr::MeshMaterial<rr::StandardMaterial>{look.material}, o, t,
                   engine::GlobalTransform::from(t), engine::Visibility::inherited, in_game)
            .set_parent(projectile);
    }
    if (extra)
        commands
            .spawn(rp::Emitter{extra->effect}, rp::EffectImages{{extra->texture}}, rp::EffectProperties{},
                   rp::SpawnerState{}, engine::Transform{}, engine::GlobalTransform{}, engine::Visibility::inherited,
                   in_game)
            .set_parent(projectile);
}

void circle(engine::Res<engine::Time> time, engine::Query<const Revolve, engine::Transform> shards) {
    const float t = static_cast<float>(time->elapsed_secs());
    for (auto [orbit, transform] : shards) {
        const engine::Transform next = place(orbit, t);
        // Compared through a read first, so a pose that hasn't changed is not written again.
        if (!(transform.read() == next)) *transform = next;
    }
}

}  // namespace client::battle::shards
