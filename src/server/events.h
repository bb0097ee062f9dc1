// Which of a tick's events a seat is told. Events of one seat (its arrivals,
// spawns, refusals, purchases, crowns, camps) go to that seat; deaths,
// casts and raisings to those involved and to seats that could see them;
// everything that concerns the whole match to every seat.
#pragma once

#include <cstdint>

#include "protocol/frame.h"
#include "sim/event.h"
#include "sim/fog.h"

namespace server::events {

// `previous` is the seat's newest frame before this tick (null when there is
// none); a death is told to a seat that saw the unit there, a tower's fall to
// a seat that saw the tower there.
bool visible(const sim::event::Event& event, std::uint8_t seat, const protocol::frame::Frame* previous,
             const sim::fog::Observers& observers);

}  // namespace server::events
