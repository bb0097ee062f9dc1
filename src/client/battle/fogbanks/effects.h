// The mist's four particle effects and the puffs that show them. A puff is
// an emitter child of a bank or mist entity; its tint at full strength is
// in `Puff`, and `feed` (cycle.h) writes the tint times the density into
// its "tint" property. Particles take "tint" and "radius" when they are
// born, so a new density shows as the mist renews.
//
//   auto cloud = effects.add(fogbanks::cloud_sized(6, false, 5, 9, Spawner::steady(6)));
#pragma once

#include <array>

#include "client/battle/particles/kit.h"
#include "engine/engine.h"
#include "render/particles/components.h"
#include "render/particles/effect.h"

namespace client::battle::fogbanks {

namespace rp = ::render::particles;

// The tint of a puff's effect at full density (linear RGBA).
struct Puff {
    std::array<float, 4> colour{};
};

// The puff tints.
inline constexpr std::array<float, 4> bank_cloud{0.72f, 0.80f, 0.82f, 0.16f};
inline constexpr std::array<float, 4> bank_wisps{0.85f, 0.92f, 0.94f, 0.30f};
inline constexpr std::array<float, 4> water_cloud{0.80f, 0.90f, 0.94f, 0.20f};
inline constexpr std::array<float, 4> pool_cloud{0.90f, 0.96f, 0.98f, 0.22f};

// Every mist particle fades in over its first 30 % of life and out over its
// last 30 %.
rp::Gradient soft();

// A cloud of soft turning sprites born on a disc of the "radius" property
// (default `radius`) at 0.25 m when low, else 3.2 m, drifting along
// (0.91, 0, 0.41) and growing from `start` to `end` metres over 9 to 14 s.
rp::Effect cloud_sized(float radius, bool low, float start, float end, rp::Spawner spawner);
// The banks' wisps: thin streaks along their velocity at 2.6 m.
rp::Effect wisps();

// The components of one puff entity: the effect with the kit's dot image,
// no properties of its own yet (the effect's defaults apply until fed), the
// spawner and its tint, at its parent's origin.
struct PuffBundle {
    rp::Emitter emitter;
    rp::EffectImages images;
    rp::EffectProperties properties;
    rp::SpawnerState spawner;
    Puff puff;
};
PuffBundle emitter(const engine::Handle<rp::Effect>& effect, const particles::Kit& kit, std::array<float, 4> colour);

// Spawns a puff as a child of `parent`.
engine::Entity spawn_puff(engine::Commands& commands, engine::Entity parent, PuffBundle bundle);

}  // namespace client::battle::fogbanks
