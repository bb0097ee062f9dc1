// The aura shells' rules: the five shell kinds with their colours and
// shapes, the strongest status of a unit, its rage share, the morale
// shell's whitened team colour, how strengths ramp and how a shell's
// strength and status travel in its 32-bit tag.
//
//     const float rage = auras::rage_share(game.world->data(), "orc_berserker", stacks);
//     const std::uint8_t level = auras::level_of(strength);  // 0: no shell
//     const std::uint32_t t = auras::tag_of(auras::Kind::status, level / 32.0f, 3);
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "client/battle/auras/copy.h"
#include "client/view/seats.h"
#include "data/model/game_data.h"

namespace client::battle::auras {

inline constexpr std::size_t kinds = 5;

// How a kind's shell is drawn: its colour (sRGB; the morale shell's is the
// team colour whitened), the factor on its computed alpha, how far it
// stands off the surface, how much it wobbles, and its mode.
struct Shape {
    view::SeatColour colour;
    float alpha = 1;
    float offset_m = 0;
    float wobble_m = 0;
    bool pulse = false;
    bool status = false;
};
const Shape& shape_of(Kind kind);

// A blessed owner's shells reach only this strength.
inline constexpr float blessing_cap = 0.45f;

// Each sRGB channel moved a quarter of the way to white.
view::SeatColour ghost_colour(view::SeatColour c);

// The first status of the unit's bits in the shells' order of strength:
// its index into the shader's status colours; none without one.
std::optional<std::uint8_t> strongest(std::uint16_t status_bits);

// The unit's rage stacks over its faction's most: 0 without a rage trait,
// a faction or a definition, and never above 1.
float rage_share(const data::model::GameData& data, const std::string& kind, std::uint8_t stacks);

// One frame of a ramped strength: up 2 × dt while its condition holds,
// capped at 1, else down dt, floored at 0.
float ramp(float strength, bool on, float dt);

// A shell shows above this strength.
inline constexpr float shown_above = 0.001f;

// Shown strengths are drawn in this many steps, so that every shell in one
// state shares one material instance. A step moves the shell's alpha by a
// thirty-second of its peak, below what the eye tells apart while it ramps.
inline constexpr std::uint8_t levels = 32;

// The step a strength is drawn at: 0 when it does not show (at or below
// 0.001, or NaN), else the nearest of 1 to 32, never 0.
std::uint8_t level_of(float strength);

// A shell's tag: the strength in bits 0-9 (× 1023, clamped to 0..1) and,
// for the status shell, the status index in bits 10-13.
std::uint32_t tag_of(Kind kind, float strength, std::uint8_t status_index);

}  // namespace client::battle::auras
