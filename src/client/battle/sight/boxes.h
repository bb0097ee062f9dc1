#pragma once

// Sight lines are tested against boxes, not triangles: every mesh is cut
// into at most eight slabs along the axis that points up in the world, each
// slab reduced to the box round its triangles. The boxes of one mesh are
// made once per up axis and shared, read-only, by every placed instance.
//
//     sight::Shapes shapes;
//     sight::Boxes boxes = shapes.of(mesh_id, &geometry, bounds, world);
//     if (auto piece = sight::Piece::make(boxes, world)) pieces.list.push_back(*piece);
//     bool hidden = pieces.block(eye, unit);

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/transform.h"

namespace client::battle::sight {

using engine::Vec3;

// One box in a mesh's own space.
struct SightBox {
    Vec3 centre;
    Vec3 half;  // half extents
    bool operator==(const SightBox&) const = default;
};

// One to eight boxes, lowest slab first; never changed once made.
using Boxes = std::shared_ptr<const std::vector<SightBox>>;

// A part's local bounds as the engine keeps them.
struct Bounds {
    Vec3 centre;
    Vec3 half;
    bool operator==(const Bounds&) const = default;
};

// A mesh's positions and its triangle list: 16-bit or 32-bit indices, or
// none (then the vertices in order make the triangles).
struct Geometry {
    std::span<const Vec3> positions;
    std::variant<std::monostate, std::span<const std::uint16_t>, std::span<const std::uint32_t>> indices;
};

// The mesh axis (0 x, 1 y, 2 z) that the world's up direction is nearest
// to, through the inverse of the linear part; ties go to the earlier axis.
int up_axis(const engine::GlobalTransform& world);

// A list of the one box the bounds describe.
Boxes one_box(const Bounds& bounds);

// The slab boxes of a mesh along `axis`; the one-box list of the bounds
// when there is no geometry (missing, or not readable as three floats per
// vertex), no whole triangle, an index past the last vertex, or no box.
Boxes slabs(const Geometry* mesh, int axis, const Bounds& bounds);

// The box lists of every mesh seen, by mesh and up axis. Within a match the
// cache only grows; the fading part empties it when a match begins.
class Shapes {
public:
    // The boxes of a part: `mesh` the mesh's asset id (none for a part
    // without a mesh: the bounds' box, not cached), `geometry` its data
    // (null when it cannot be read), consulted only on a miss. Every outcome
    // is cached, the one-box fallback too.
    Boxes of(std::optional<std::uint64_t> mesh, const Geometry* geometry, const Bounds& bounds,
             const engine::GlobalTransform& world);

    std::size_t size() const { return cache_.size(); }
    void clear() { cache_.clear(); }

private:
    struct Key {
        std::uint64_t mesh = 0;
        int axis = 0;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    std::unordered_map<Key, Boxes, KeyHash> cache_;
};

}  // namespace client::battle::sight
