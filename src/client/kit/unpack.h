#pragma once

// A loaded asset-pack model turned into a flat list of parts: one per mesh
// primitive, placed relative to the model's origin, with a material from
// the kit's own table (never the file's), a tag for the nodes animation
// looks for, dome normals on foliage, and the model's height. Two derived
// models are cut out of the file of another.
//
//   Prepared p = prepare("Rock1", file, kit, meshes);   // what unpack() stores
//
// The system itself, client::kit::unpack, is declared in chain.h.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "client/battle/dissect/shells.h"
#include "client/kit/kit.h"

namespace client::kit {

// A file's materials by identity to their names in that file.
using MaterialNames = std::unordered_map<engine::AssetId, std::string>;
using Points = std::vector<engine::Vec3>;

// parent then local: scales multiply per axis, rotations compose, and the
// local translation is scaled and rotated by the parent.
engine::Transform compose(const engine::Transform& parent, const engine::Transform& local);

// Appends the parts of that node and of all its descendants, depth first in
// child order, to out.
void node_parts(const render::gltf::Gltf& file, std::uint32_t node, const engine::Transform& parent,
                const MaterialNames& names, const Kit& kit, std::vector<Part>& out);

// Flags the one list that stands most nearly vertical.
std::vector<bool> upright(const std::vector<Points>& lists);
// Flags the lists that reach at least 0.6 m up.
std::vector<bool> plinth_free(const std::vector<Points>& lists);
// Mean x and z at the lowest y.
engine::Vec3 stake_foot(const Points& points);
// The lowest y under the origin.
engine::Vec3 pole_foot(const Points& points);

// The leaves mesh with its normals bent toward a dome over the whole
// canopy; none when it lacks positions or matching normals.
std::optional<render::Mesh> domed(const render::Mesh& leaves);

// How a mesh is split and cut; the structure-breaking code's by default.
struct Dissector {
    std::function<std::optional<std::vector<battle::dissect::Shell>>(const render::Mesh&)> shells =
        battle::dissect::shells_of;
    std::function<std::optional<render::Mesh>(const render::Mesh&, std::span<const battle::dissect::Triangle>,
                                              engine::Vec3)>
        sub_mesh = battle::dissect::sub_mesh;
};

using Mask = std::vector<bool> (*)(const std::vector<Points>&);
using Foot = engine::Vec3 (*)(const Points&);

// Keeps of every part only the pieces the mask flags and moves the foot of
// what is kept to the origin. False, with the parts untouched, when a mesh
// is missing, cannot be split or cut, or nothing is kept at all.
bool cut(std::vector<Part>& parts, Mask mask, Foot foot, engine::Assets<render::Mesh>& meshes,
         const Dissector& dissector = {});

// The prepared model of a loaded file under its requested name.
Prepared prepare(const std::string& name, const render::gltf::Gltf& file, const Kit& kit,
                 engine::Assets<render::Mesh>& meshes, const Dissector& dissector = {});

}  // namespace client::kit
