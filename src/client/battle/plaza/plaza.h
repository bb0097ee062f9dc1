// The plaza of the map centre: a ring of stairs, runes and crystals round a
// centre stone, floor tiles, braziers, and ruin sectors of columns, rocks
// and greenery. Everything within 7 m is built whole; farther out one
// quadrant is built and copied by quarter turns, each copy with its own
// small flourishes. Every choice comes from `roll`, so every client builds
// the same plaza; the obstacle list of the game data is made from it too.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "client/battle/basekit/frame.h"
#include "client/view/rotation.h"
#include "sim/vec2.h"

namespace data::model {
struct GameData;
}

namespace client::battle::plaza {

// Value noise of an integer key and a salt, in [0, 1). Kept apart from
// basekit::hash, whose multipliers differ.
float roll(std::uint64_t key, std::uint32_t salt);

// One cell of the jittered grid: (p, q) along view x and z.
struct Cell {
    float p = 0, q = 0;
};
Cell grid(std::uint32_t salt, float spacing, std::uint64_t key, int outer, int inner);

// Whether a far piece at (dx, dy) from the centre (match axes) lies in the
// quadrant that is built and copied: dx >= 0 and dy > 0.
bool kept(float dx, float dy);

// The extra pieces (ivy, mushrooms, leaf decals) of quadrant copy `k`.
std::vector<basekit::Piece> flourish(std::span<const basekit::Piece> copy, std::uint32_t k);

// The piece moved from the view coordinates of `from` into those of `to`,
// turned with them about `reference` (a match point).
basekit::Piece into_view(basekit::Piece piece, const view::ViewRotation& from, const view::ViewRotation& to,
                         sim::Vec2 reference);

// The whole plaza in the coordinates of `view`; heights are above the
// ground.
std::vector<basekit::Piece> pieces(const data::model::GameData& game, const view::ViewRotation& view);

}  // namespace client::battle::plaza
