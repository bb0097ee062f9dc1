#include "client/battle/dissect/shells.h"

namespace client::battle::dissect {

// The splitting comes with the structure-breaking code. Until then no mesh
// can be split, so every caller keeps its meshes whole.
std::optional<std::vector<Shell>> shells_of(const render::Mesh&) { return std::nullopt; }

std::optional<render::Mesh> sub_mesh(const render::Mesh&, std::span<const Triangle>, engine::Vec3) { return std::nullopt; }

}  // namespace client::battle::dissect
