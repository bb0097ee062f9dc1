#pragma once

// A fading object's placed boxes and the segment question asked of them
// every frame: does the line from the camera to a unit pass through the
// object? A piece keeps the world-to-part map of the moment it was made, so
// the test costs two point transforms and at most eight slab tests per
// part, and allocates nothing.
//
//     if (auto piece = sight::Piece::make(boxes, world)) object.list.push_back(std::move(*piece));
//     if (object.block(eye, unit)) hide(unit);

#include <optional>
#include <vector>

#include "client/battle/sight/boxes.h"

namespace client::battle::sight {

// Rows of a 3x3 matrix and a translation: p -> (rows . p) + translation.
struct Affine {
    Vec3 row[3]{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Vec3 translation;
    Vec3 apply(Vec3 p) const;
};

// The inverse of a world transform's linear part and its translation; none
// when the linear part's determinant is not above the float epsilon in size
// (a part scaled to zero along some axis) or is not a number.
std::optional<Affine> invert(const engine::GlobalTransform& world);

struct Piece {
    Boxes boxes;
    Affine inverse;  // world to the part's own space

    // None for a transform that cannot be inverted.
    static std::optional<Piece> make(Boxes boxes, const engine::GlobalTransform& world);
};

struct Pieces {
    std::vector<Piece> list;

    // Whether the segment between two world points crosses any box.
    bool block(Vec3 from, Vec3 to) const;
};

// The segment from `from` to `to` against the box from `min` to `max`, all
// in the box's space: touching a face or an edge counts as crossing.
bool crosses_box(Vec3 min, Vec3 max, Vec3 from, Vec3 to);

// The same test against a box given by centre and half extents.
bool crosses(const SightBox& box, Vec3 from, Vec3 to);

}  // namespace client::battle::sight
