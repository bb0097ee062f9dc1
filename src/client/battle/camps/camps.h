// The dressing of the neutral camps: every den's clearing, in all four
// quarters, gets a campfire with its light, a tent facing the fire, a ring
// of supplies, bones and mushrooms (more in large clearings), a lantern and
// an unseen anchor that carries a fireflies effect. The camp faces the den's
// path: its local +x runs from the clearing toward where the path leads.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "client/battle/basekit/frame.h"
#include "client/view/rotation.h"

namespace data::model {
struct GameData;
}

namespace client::battle::camps {

// The pieces of every camp in the coordinates of `view`, quarter by quarter
// and den by den; none without dens.
std::vector<basekit::Piece> pieces(const data::model::GameData& game, const view::ViewRotation& view);

// Every model name a camp may hold.
std::vector<std::string_view> names();

// The camps' own variation: a value in [0, 1) per index and salt.
float camp_hash(std::uint32_t index, std::uint32_t salt);

}  // namespace client::battle::camps
