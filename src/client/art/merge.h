// A unit body drawn part by part costs the renderer one renderable per part
// (and, skinned, one bones buffer each) out of a fixed supply, and the CPU a
// skin per part each frame. So the dressing of a body that asks for it
// draws the shown parts that wear one material as one skinned mesh: the
// skinned parts keep their joints, and a rigid part hung on a node (a
// weapon in the hand, a bag on the back) becomes skinned to that node with
// weight 1. The joints stay the scene's node entities, which the animation
// drives; every merged mesh of a body lists the same joints, so its skin
// is worked out once.
//
// The merged meshes are built once per model file and set of shown parts
// (the outfit decides which show) and shared by every body wearing them;
// meshes of equal content are shared across files too.
//
//   world.spawn(Dressed{"humans_footman", "red", 0}, Outfit{3, 1}, MergeParts{}, Transform{});
#pragma once

#include "client/art/art.h"
#include "engine/engine.h"
#include "render/gltf/gltf.h"
#include "render/mesh.h"

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace client::art {

// On a dressed body (beside Dressed): its shown parts are drawn as one
// skinned mesh per material where the model allows.
struct MergeParts {};

// The most joints one merged skin may list: the renderer skins with at most
// this many bones.
inline constexpr std::size_t merged_joint_limit = 255;

// One shown part (a primitive entity of a scene instance) and what it
// wears: parts of equal looks wear the same material.
struct ShownPart {
    engine::Entity entity;
    std::uint32_t look = 0;
    friend bool operator==(const ShownPart&, const ShownPart&) = default;
};

// The merged meshes made so far.
struct MergedMeshes {
    // A part of a file: node, primitive of the node's mesh, and the rank of
    // its group among the merged set's groups.
    using PartKey = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t>;
    using Key = std::pair<engine::AssetId, std::vector<PartKey>>;
    struct Set {
        std::vector<engine::Handle<::render::Mesh>> meshes;  // one per group
        std::vector<std::uint32_t> joints;                    // node indices
        std::shared_ptr<const std::vector<::render::gltf::Mat4>> inverse_bind;
    };
    std::map<Key, Set> sets;
    // Merged meshes by content hash, so that equal ones from other files
    // are shared.
    std::unordered_map<std::uint64_t, std::vector<engine::Handle<::render::Mesh>>> by_content;
    std::uint64_t built = 0;   // sets made
    std::uint64_t bodies = 0;  // bodies given merged meshes
};

// Replaces the shown parts below the scene instance `root` by one skinned
// mesh per look (each a child of root wearing nothing yet) where the model
// allows, and despawns the parts that went into them. Returns the entities
// that now wear each look: the merged meshes, and the parts left as they
// were (a rigid part alone in its look stays rigid; a part the file does not
// describe, or the whole body when no two parts share a look or the joints
// would be too many, stays too). A folded rigid part leaves its bounds on
// its node, where a lookup of the part by its node's name finds them.
std::vector<ShownPart> merge_parts(engine::World& w, engine::Entity root, std::span<const ShownPart> shown);

}  // namespace client::art
