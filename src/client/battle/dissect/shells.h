#pragma once

// A mesh split into its connected pieces, and a new mesh made of some of
// its triangles: what breaks a structure apart and what cuts a derived
// model out of its source file.
//
//   if (auto shells = dissect::shells_of(mesh))
//       for (const Shell& s : *shells) keep(dissect::sub_mesh(mesh, s, {}));

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "render/mesh.h"

namespace client::battle::dissect {

// Three indices into a mesh's vertex list.
using Triangle = std::array<std::uint32_t, 3>;
// One connected piece of a mesh, in the mesh's triangle order.
using Shell = std::vector<Triangle>;

// The connected pieces of the mesh, in a stable order; none when the mesh
// cannot be split.
std::optional<std::vector<Shell>> shells_of(const render::Mesh& mesh);

// A mesh of only those triangles with their vertex attributes, moved by the
// offset; none when it cannot be built.
std::optional<render::Mesh> sub_mesh(const render::Mesh& mesh, std::span<const Triangle> triangles, engine::Vec3 offset);

}  // namespace client::battle::dissect
