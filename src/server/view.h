// One seat's view of the match: the units it spots, the structures it sees
// or remembers, the projectiles in its sight, every player's public view and
// its own whole player state, with other seats' orders left out and targets
// the seat cannot see blanked. Sight itself is the fog model's; this decides
// what is shown given that sight, and how a seat keeps the structures it saw.
//
//   const auto eyes = sim::fog::Observers::of(world, state, seat);
//   Frame f = view::frame_recalled(world, state, kinds, seat, eyes, previous.get(), names);
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "protocol/frame.h"
#include "protocol/kinds.h"
#include "sim/fog.h"
#include "sim/state.h"
#include "sim/world.h"

namespace server::view {

using protocol::frame::Frame;

// The frame of `seat` at the state's tick. `recalled` is the newest frame
// built for the same client on an earlier tick (null when there is none):
// structures out of sight keep the values it showed. `names` are the
// line-up's display names by seat; a seat past its end shows an empty name.
Frame frame_recalled(const sim::world::World& world, const sim::state::State& state,
                     const protocol::kinds::Kinds& kinds, std::uint8_t seat, const sim::fog::Observers& observers,
                     const Frame* recalled, std::span<const std::string> names = {});

// The seat's frame from its own sight, with nothing recalled.
Frame frame(const sim::world::World& world, const sim::state::State& state, const protocol::kinds::Kinds& kinds,
            std::uint8_t seat, std::span<const std::string> names = {});

// The frame with these observers and nothing recalled.
Frame frame_seen(const sim::world::World& world, const sim::state::State& state,
                 const protocol::kinds::Kinds& kinds, std::uint8_t seat, const sim::fog::Observers& observers,
                 std::span<const std::string> names = {});

// How `unit` looks to `seat`; its target is as the unit holds it (the frame
// blanks targets the seat cannot see).
protocol::frame::UnitView unit_view(const sim::world::World& world, const sim::state::State& state,
                                    const protocol::kinds::Kinds& kinds, std::uint8_t seat,
                                    const sim::state::Unit& unit);

// Whether the frame shows the target: a structure among its structures, a
// unit among its units.
bool target_seen(const Frame& frame, const sim::state::Target& target);

}  // namespace server::view
