// What a health bar shows and where it floats: the facts of one unit's or
// structure's bar, read from the scene every frame, which structures get a
// bar at all, and the share a bar draws for a value.
//
//     if (auto f = healthbars::read(scene, game, healthbars::unit_bar, id)) place(f->position, f->height);
#pragma once

#include <cstdint>
#include <optional>

#include "client/battle/scene/scene.h"
#include "client/config/game.h"
#include "sim/ids.h"
#include "sim/vec2.h"

namespace client::battle::healthbars {

inline constexpr std::uint32_t unit_bar = 0;
inline constexpr std::uint32_t structure_bar = 1;

struct Facts {
    bool mana_row = false;
    float mana = 0;  // share, 0 to 1
    sim::Vec2 position;  // match metres
    float height = 0;    // of the bar's centre above the ground, metres
    float width = 0;     // metres
    float health = 0;    // share; above 1 for a unit healed past its maximum
    bool neutral = false;
    std::uint8_t owner = 0;  // seat
    bool operator==(const Facts&) const = default;
};

// The facts of the bar of unit or structure `id` (`kind` unit_bar or
// structure_bar): none for a unit not in the scene, and for a structure
// that is not standing and seen now, or a spawn pillar or gate tower at
// full health while a standing gate of its owner exists.
std::optional<Facts> read(const scene::Scene& scene, const config::Game& game, std::uint32_t kind, std::uint32_t id);
// The facts of the bar of a unit of the scene.
Facts read(const config::Game& game, const scene::SceneUnit& unit);

// Whether a structure gets a new bar: towers, gates and wonders always,
// the others when damaged or when their owner has no standing gate.
bool exposed(const scene::Scene& scene, const protocol::frame::StructureView& structure);

// The share drawn for a value: 0 below 0 (and for NaN), 1 above it, so that
// a unit healed past its maximum shows a full bar.
float drawn_share(float share);

}  // namespace client::battle::healthbars
