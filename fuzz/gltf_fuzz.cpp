// A model file from an art folder (binary glTF, or JSON glTF with embedded
// buffers): a model whose every index is inside its mesh and whose nodes,
// skins and clips name what exists, within the file's vertex limit, or an
// error. Nothing outside the bytes is read.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <span>

#include "render/gltf/gltf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    render::gltf::ReadContext ctx;
    ctx.name = "fuzz.glb";
    ctx.load_image = [](const std::string&) -> engine::Handle<render::Image> { std::abort(); };
    auto g = render::gltf::read(std::span<const std::uint8_t>(data, size), ctx);
    if (!g) {
        if (g.error().empty()) std::abort();
        return 0;
    }
    std::size_t vertices = 0, indices = 0;
    for (const auto& [id, mesh] : g->pending->meshes) {
        vertices += mesh.positions.size();
        indices += mesh.indices.size();
        for (std::uint32_t i : mesh.indices)
            if (i >= mesh.positions.size()) std::abort();
        if (!mesh.normals.empty() && mesh.normals.size() != mesh.positions.size()) std::abort();
        if (!mesh.uvs.empty() && mesh.uvs.size() != mesh.positions.size()) std::abort();
        if (mesh.joints.size() != mesh.weights.size()) std::abort();
    }
    if (vertices > render::gltf::vertex_limit || indices > render::gltf::index_limit) std::abort();
    for (const auto& node : g->nodes) {
        if (node.mesh && *node.mesh >= g->meshes.size()) std::abort();
        if (node.skin && *node.skin >= g->skins.size()) std::abort();
        for (std::uint32_t c : node.children)
            if (c >= g->nodes.size()) std::abort();
    }
    for (const auto& mesh : g->meshes)
        for (const auto& p : mesh.primitives)
            if (p.material && *p.material >= g->materials.size()) std::abort();
    for (const auto& scene : g->scenes)
        for (std::uint32_t r : scene.roots)
            if (r >= g->nodes.size()) std::abort();
    return 0;
}
