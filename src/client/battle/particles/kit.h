// The battle's particle effects, built in code once at start-up: eight
// burst kinds, fired from pools of emitters with a colour (pools.h), and
// seven ambient effects that emit while their emitter exists. All of them
// draw the round soft "dot" image made here, its red channel as opacity.
// No effect is made during a battle.
#pragma once

#include "engine/engine.h"
#include "render/image.h"
#include "render/particles/effect.h"

#include <array>
#include <cstdint>
#include <map>

namespace client::battle::particles {

using Effect = ::render::particles::Effect;

// The burst kinds; the order is every per-kind table's index and the order
// in which the pools are spawned.
enum class Burst : std::uint8_t { Spark, Dust, Puff, Rubble, Billow, Glitter, Wisp, Clod };
inline constexpr std::size_t burst_kinds = 8;
inline constexpr std::array<Burst, burst_kinds> all_bursts{Burst::Spark,  Burst::Dust,    Burst::Puff, Burst::Rubble,
                                                           Burst::Billow, Burst::Glitter, Burst::Wisp, Burst::Clod};

// The per-kind table (lengths m, speeds m/s, times s), indexed by kind.
namespace table {
inline constexpr std::array<std::uint64_t, 8> pool{24, 16, 12, 8, 4, 6, 24, 32};
inline constexpr std::array<float, 8> count{10, 5, 7, 26, 90, 70, 10, 5};
inline constexpr std::array<float, 8> radius{0.15f, 0.25f, 0.5f, 1.0f, 3.0f, 0.8f, 0.4f, 0.3f};
inline constexpr std::array<float, 8> lift{1.5f, 0.4f, 0.7f, 2.5f, 1.8f, 3.5f, 1.2f, 0.6f};
inline constexpr std::array<float, 8> gravity{-9, 0.2f, 0.4f, -5, 0.3f, -2, 0.8f, 0.2f};
inline constexpr std::array<float, 8> drag{2.0f, 2.0f, 1.6f, 1.8f, 1.2f, 1.0f, 1.5f, 2.5f};
inline constexpr std::array<float, 8> speed_min{2.5f, 0.2f, 0.5f, 2.0f, 1.0f, 2.0f, 0.2f, 0.6f};
inline constexpr std::array<float, 8> speed_max{5.0f, 0.6f, 1.4f, 6.0f, 3.2f, 5.5f, 0.7f, 1.6f};
inline constexpr std::array<float, 8> life_min{0.22f, 0.5f, 0.9f, 1.0f, 1.6f, 0.8f, 0.6f, 0.5f};
inline constexpr std::array<float, 8> life_max{0.42f, 0.8f, 1.5f, 1.8f, 3.0f, 1.5f, 1.1f, 0.9f};
inline constexpr std::array<float, 8> size_start{0.11f, 0.25f, 0.4f, 0.6f, 1.4f, 0.28f, 0.09f, 0.2f};
inline constexpr std::array<float, 8> size_end{0.02f, 0.75f, 1.1f, 2.4f, 4.2f, 0.04f, 0.02f, 0.65f};
inline constexpr std::array<bool, 8> additive{true, false, false, false, false, true, true, false};
}  // namespace table

inline std::size_t index(Burst b) { return static_cast<std::size_t>(b); }

// The resource (read-only after start-up). Every emitter of these effects
// carries `dot` as its only effect image.
struct Kit {
    engine::Handle<::render::Image> dot;
    engine::Handle<Effect> centre_motes, fireflies, smoke, flames, embers, blue_glow, violet_glow;
    std::map<Burst, engine::Handle<Effect>> bursts;  // all eight kinds
};

// The burst effect of one kind: capacity 4096, `count` particles each time
// its emitter is restarted (none when it appears), coloured by the "tint"
// property that firing writes.
Effect effect(Burst kind);
// A steady ambient effect (no "tint": its colour is fixed).
Effect ambient(float rate, bool additive, float radius, float rise, float life_min, float life_max, float size,
               std::array<float, 4> colour);
// The round soft particle image: 64 x 64 linear RGBA8, (b, b, b, 255) with
// b = round(255 clamp(1 - d / 32, 0, 1)^1.6), d the distance of the texel's
// centre from the image's centre.
::render::Image dot();

// Start-up: the dot image, the eight bursts, the seven ambient effects, Kit.
void prepare(engine::Commands commands, engine::OptResMut<engine::Assets<::render::Image>> images,
             engine::OptResMut<engine::Assets<Effect>> effects);

}  // namespace client::battle::particles
