// Every base's kit pieces: steps, braziers, banners and lanterns round the
// wonder and on the way to the gate, the shop yards and mine gates, the
// braziers and stake barricades before the gate, then the courtyard's
// planting, shrines, terrace, hedges, supplies and wall debris
// (basekit/courtyard.h). Everything is drawn from the map and
// `basekit::hash`, so every client builds the same list.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "client/battle/basekit/frame.h"
#include "client/view/rotation.h"
#include "sim/map/map.h"

namespace data::model {
struct GameData;
}

namespace client::battle::basekit {

// The pieces of every base of the map in the coordinates of `view`; none
// when the map cannot be laid out.
std::vector<Piece> pieces(const data::model::GameData& game, const view::ViewRotation& view);

// The same over given bases, base by base; `gate_reach` is the bastion's
// distance beside the gate (the bastion plus half the gate's passage).
std::vector<Piece> pieces_of(std::span<const sim::map::Base> bases, float gate_reach, const Frame& frame);

// The wonder grounds, shop yards and gate approach of base `k`, appended.
void grounds(const Frame& frame, const sim::map::Base& base, std::size_t k, float gate_reach, std::vector<Piece>& out);

// Whether every spawn pad lies farther than `r` from `p` (one at exactly r
// blocks).
bool clear_of_pads(const sim::map::Base& base, sim::Vec2 p, float r);

}  // namespace client::battle::basekit
