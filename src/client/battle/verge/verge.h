// The verge: the band where walkable ground meets the forest floor, dressed
// with small asset-pack models (decals, tufts, plants, ivy, small rocks,
// leaf litter, fallen trunks ringed by mushrooms, creepers at the walk
// edge), and the short rows of stakes before every gate. Pure functions of
// the land, the sampler, grid hashes and the land noise; the grids run in
// view coordinates, so the dressing is fixed for a map and a seat.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "client/battle/jungle/jungle.h"
#include "client/battle/land/land.h"
#include "sim/map/land.h"
#include "sim/vec2.h"

namespace client::battle::verge {

// One (gate, wonder) pair per base in base order, view (x, z).
using GateWonder = std::pair<sim::Vec2, sim::Vec2>;

// The verge dressing, pass by pass (sprinkles, edge pieces, stumps,
// creepers), each in grid order; none of it casts shadows. Logs the count
// of each pass.
std::vector<jungle::Prop> props(const land::Land& land, const land::Sampler& sampler);

// Three stakes for every row before every gate that is not well inside
// walkable ground, each standing on the ground at its own position.
std::vector<jungle::Prop> stakes(const land::Land& land, std::span<const GateWonder> pairs);

// Every model name the verge and the stakes may place.
std::vector<std::string_view> names();

// The rules of the passes, pure, for their tests.

// A model and its size s = a * h1 + b.
struct Pick {
    std::string_view model;
    float a = 0, b = 0;
    bool operator==(const Pick&) const = default;
};
// Whether a zone sample lets dressing stand: outside the courtyard and the
// forecourt, clear of the towers, not deep in the middle.
bool zone_ok(const sim::map::land::Zones& z);
// The sprinkles' model on grassy or bare ground by h3.
Pick sprinkle(bool grassy, float h3);
// The edge pieces' model on the grassy side by the noise band m and h3;
// none where the band leaves the cell bare.
std::optional<Pick> edge_grassy(float m, float h3);
// The edge pieces' model on the bare side by h3.
Pick edge_bare(float h3);
// Whether a bare cell spills pieces: h2 within J and within J times the
// most grass among the four neighbours `shares`.
bool spills(float h2, float j, std::span<const float, 4> shares);
// A trunk at the cell point and its four pieces round it, each placed,
// sized and grown at its own position.
std::vector<jungle::Prop> stump(const land::Land& land, float x, float z, std::span<const float, 4> h);

}  // namespace client::battle::verge
