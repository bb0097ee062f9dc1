#pragma once

// A mesh split into its connected pieces, and a new mesh made of some of
// its triangles: what breaks a structure apart and what cuts a derived
// model out of its source file.
//
//   if (auto shells = dissect::shells_of(mesh))
//       for (const Shell& s : *shells) keep(dissect::sub_mesh(mesh, s.triangles, s.centre));
//
// Pieces are found by welding vertices whose positions agree to the
// millimetre, so a model whose faces carry their own vertices (for their
// own normals) still counts as one piece where those faces meet.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "engine/entity.h"
#include "render/mesh.h"

namespace client::battle::dissect {

// Three indices into a mesh's vertex list.
using Triangle = std::array<std::uint32_t, 3>;

// One connected piece of a mesh.
struct Shell {
    // Its triangles as indices into the source's vertices (not renumbered),
    // in source order.
    std::vector<Triangle> triangles;
    // The mean of its triangles' corners in the source's coordinates (a
    // vertex used by k triangles counts k times).
    engine::Vec3 centre;
    friend bool operator==(const Shell&, const Shell&) = default;
};

// The weld key of a coordinate: c × 1000 rounded half away from zero,
// saturated, NaN as 0.
std::int64_t weld_key(float c);

// The connected pieces of the mesh, ordered by the root of their first
// corner. None when the mesh has no positions or an index names a vertex it
// does not have; empty when it has fewer than three indices.
std::optional<std::vector<Shell>> shells_of(const ::render::Mesh& mesh);

// A mesh of only those triangles, keeping only the vertices they use (in
// order of first use) with every attribute the source has, its positions
// moved by -centre. None when a triangle names a vertex outside the source
// or an attribute array does not have one entry per vertex.
std::optional<::render::Mesh> sub_mesh(const ::render::Mesh& mesh, std::span<const Triangle> triangles, engine::Vec3 centre);

// Children of an entity (empty when it has none).
using ChildrenOf = std::function<std::span<const engine::Entity>(engine::Entity)>;
using IsBastion = std::function<bool(engine::Entity)>;

// Appends the entities below `root` depth first in pre-order, `root` left
// out, skipping every bastion with everything below it.
void descendants(engine::Entity root, const ChildrenOf& children, const IsBastion& bastion,
                 std::vector<engine::Entity>& out);

// How many of n shells a damage stage removes: none below four shells or at
// stage 0; otherwise min(n, round(n × f)) with f 0.16 at stage 1 and 0.38
// above.
std::size_t shed_count(std::size_t n, std::size_t stage);

}  // namespace client::battle::dissect
