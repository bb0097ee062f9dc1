// Where the battlefield's mist stands: the forest banks over the densest
// clusters of trees, the water mists where the land lies under the water
// line outside every base. All of it comes from the built battlefield, so
// every client finds the same sites. The mist's own generator lives here
// too: a small LCG whose state `FogSites` keeps, reseeded per battle.
//
//   const auto water = fogbanks::mist_spots(game, view, land);
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "client/battle/land/land.h"
#include "client/config/game.h"
#include "client/view/rotation.h"
#include "engine/transform.h"

namespace client::battle::fogbanks {

// The per-battle record of the mist.
struct FogSites {
    std::vector<engine::Vec3> forest;  // bank sites, view coordinates
    std::vector<engine::Vec3> water;   // water-mist sites
    std::uint64_t seed = 0;            // the generator's state
    bool surveyed = false;             // the survey has run this battle

    // What entering a match resets it to.
    static FogSites fresh();
};

inline constexpr std::uint64_t battle_seed = 0x5EEDF06;

// One draw: advances the state and gives its top 24 bits as [0, 1).
float draw(std::uint64_t& state);

struct Candidate {
    float score = 0;
    engine::Vec3 point;
};

// The highest-scoring candidates (a stable sort, so equal scores keep their
// order), each at least `gap` metres across the ground from those kept
// before it, at most `count` of them, in the order kept.
std::vector<engine::Vec3> spread(std::vector<Candidate> candidates, float gap, std::size_t count);

using GroundHeight = std::function<float(float x, float z)>;

// Bank sites over the trees: every 12 m cell with at least six trees is a
// candidate at its trees' mean (height from `ground`), scored by its count;
// the cells reach `spread` (26 m) in the order of their cell coordinates,
// so ties fall the same way on every client.
std::vector<engine::Vec3> forest_spots(std::span<const engine::Vec3> trees, const GroundHeight& ground,
                                       std::size_t count);

// Whether match point (x, y) lies outside every base's circle: farther from
// its wonder than the gate is, plus 6 m.
bool outside_bases(const config::Game& game, float x, float y);

// The water-mist sites: a 4 m grid from the land's origin, the points whose
// render height is below -0.55 m at the water level, thinned to 16 m apart
// and ten at most, then those inside a base's circle dropped.
std::vector<engine::Vec3> mist_spots(const config::Game& game, const view::ViewRotation& view,
                                     const land::Land& land);

// Whether a tree at match point (x, y) on a map of side `size_m` stands
// within 6 m of the map's edge.
bool outer_tree(float x, float y, float size_m);

}  // namespace client::battle::fogbanks
