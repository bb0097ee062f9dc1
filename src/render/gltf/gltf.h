// glTF models on the CPU: a file becomes our own asset (scenes, named
// nodes with their local transforms and ordered children, meshes whose
// primitives are Mesh assets with their vertex data, named materials as
// standard-material assets, skins and one clip asset per animation), so
// that the game can read node and material names, swap materials per node
// and share skins between copies; the renderer only draws the meshes.
//
//   app.add_plugin(render::gltf::GltfPlugin{});   // after AssetPlugin
//   auto model = server.load<render::gltf::Gltf>("units/x.glb");
//   world.spawn(render::gltf::SceneRoot{{model, 0}}, engine::Transform{});
//   world.observe<render::gltf::SceneInstanceReady>(...);   // once it is in place
#pragma once

#include "engine/animation/player.h"
#include "engine/engine.h"
#include "render/image.h"
#include "render/material.h"
#include "render/mesh.h"

#include <core/result.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace render::gltf {

using Mat4 = std::array<float, 16>;  // column-major

Mat4 matrix_of(const engine::GlobalTransform& g);
Mat4 multiply(const Mat4& a, const Mat4& b);
// The inverse of an affine map; the identity when it is singular.
Mat4 inverse_affine(const Mat4& m);
// Translation, rotation and scale of an affine map without shear (a
// mirroring map gets a negative x scale).
engine::Transform decompose(const Mat4& m);

struct Node {
    std::string name;
    engine::Transform local;
    std::optional<std::uint32_t> mesh;
    std::optional<std::uint32_t> skin;
    std::vector<std::uint32_t> children;
};

struct Primitive {
    engine::Handle<Mesh> mesh;
    std::optional<std::uint32_t> material;
    bool skinned = false;
};

struct MeshEntry {
    std::string name;
    std::vector<Primitive> primitives;
};

struct MaterialEntry {
    std::string name;
    engine::Handle<StandardMaterial> handle;
};

struct Skin {
    std::string name;
    std::vector<std::uint32_t> joints;  // node indices
    // Shared by every copy of the model.
    std::shared_ptr<const std::vector<Mat4>> inverse_bind;
};

struct Scene {
    std::string name;
    std::vector<std::uint32_t> roots;
};

// The values a load made for the other stores; they enter them on the main
// thread (unpack), under the ids the handles above already carry.
struct Pending {
    std::vector<std::pair<engine::AssetId, Mesh>> meshes;
    std::vector<std::pair<engine::AssetId, StandardMaterial>> materials;
    std::vector<std::pair<engine::AssetId, engine::animation::Clip>> clips;
    std::vector<std::pair<engine::AssetId, Image>> images;
};

struct Gltf {
    std::vector<Scene> scenes;
    std::vector<Node> nodes;
    std::vector<MeshEntry> meshes;
    std::vector<MaterialEntry> materials;
    std::vector<Skin> skins;
    std::vector<engine::Handle<engine::animation::Clip>> animations;
    std::map<std::string, engine::Handle<engine::animation::Clip>> named_animations;
    std::vector<engine::Handle<Image>> images;
    std::shared_ptr<Pending> pending;
};

// One scene of a glTF asset.
struct SceneRef {
    engine::Handle<Gltf> gltf;
    std::uint32_t index = 0;
    friend bool operator==(const SceneRef& a, const SceneRef& b) { return a.gltf == b.gltf && a.index == b.index; }
};

// Put on an entity (the instance root): once the asset is loaded, the
// scene's nodes are spawned as its children and SceneInstanceReady fires.
struct SceneRoot {
    SceneRef scene;
};

// On the instance root once spawned: the entity of each glTF node, by node
// index (null for nodes outside the scene).
struct SceneInstance {
    SceneRef scene;
    std::vector<engine::Entity> nodes;
};

// Fired (an observer event) once an instance is in place.
struct SceneInstanceReady {
    engine::Entity root;
};

// The glTF material name of a primitive entity (absent without one).
struct MaterialName {
    std::string value;
};

// On a skinned primitive entity: the joint entities and the shared
// inverse bind matrices; the skin system writes its SkinPose.
struct SkinnedMesh {
    std::shared_ptr<const std::vector<Mat4>> inverse_bind;
    std::vector<engine::Entity> joints;
};

// Where a read gets the assets it depends on and the ids of its parts.
struct ReadContext {
    // Stores of the parts' assets, for their handles.
    std::shared_ptr<engine::detail::DropQueue> meshes, materials, clips, images;
    // Loads an image the file names by a relative path (may be empty).
    std::function<engine::Handle<Image>(const std::string& uri)> load_image;
    // The file, for the errors ("model units/x.glb has ...").
    std::string name;
};

// What one file may make in all, counting a mesh that several primitives
// share once: "model {} has {} vertices, over the {} limit".
inline constexpr std::size_t vertex_limit = 2'000'000;
inline constexpr std::size_t index_limit = 6'000'000;

// Reads a glTF binary (or JSON glTF with embedded buffers). Every accessor
// is checked against its buffer and every index against the vertex count;
// a malformed file is an error naming the reason, never a crash. Primitives
// that name the same accessors share one mesh asset; embedded images are
// PNG, read with its size limit.
core::Result<Gltf, std::string> read(std::span<const std::uint8_t> bytes, const ReadContext& ctx);

// Moves the pending parts of loaded glTF assets into their stores.
void unpack(engine::World& w);

// Spawns the scene's nodes below root (one entity per node with its Name
// and Transform, one child per primitive with Mesh3d, the material and
// MaterialName) and inserts SceneInstance on root; false when the asset or
// scene is missing. The player of the model's animations (Player, Targets)
// goes on the first top-level node when the file has animations. Does not
// fire SceneInstanceReady.
bool spawn(engine::World& w, engine::Entity root, const SceneRef& scene);

// Spawns every SceneRoot whose asset is there and fires SceneInstanceReady.
void spawn_scenes(engine::World& w);

// Joint matrices of every shown SkinnedMesh into its SkinPose (after the
// transforms and the visibility are propagated). Users of the same joints
// in the same mesh space share one pose, worked out again only when a
// joint or the mesh moved; a hidden user keeps its last pose until shown.
void update_skins(engine::World& w);

// The glTF store and loader (extensions glb and gltf), the clip and graph
// stores and the animation, scene and skin systems. Add it after the
// asset plugin; it works with or without the renderer.
struct GltfPlugin : engine::Plugin {
    void build(engine::App& app) override;
};

}  // namespace render::gltf
