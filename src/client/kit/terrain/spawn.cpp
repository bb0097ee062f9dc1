/*
 * Loads one terrain folder and puts it in the world as a single entity. Each step that can fail
 * runs before the mesh and material stores are touched, so an early return leaves neither store
 * with an orphan.
 */
#include "client/kit/terrain/spawn.h"

#include "client/kit/terrain/mesh.h"
#include "render/components.h"

namespace client::kit::terrain {

std::optional<Placed> spawn(engine::Commands& commands, const std::string& dir, const std::filesystem::path& root,
                            engine::Assets<::render::Mesh>& meshes, engine::Assets<TerrainMaterial>& materials,
                            engine::AssetServer& assets) {
    const auto folder = root / dir;
    auto spec = read_spec(folder);
    if (!spec) return std::nullopt;
    auto heights = read_heights(folder, *spec);
    if (!heights || heights->columns < 2 || heights->rows < 2) return std::nullopt;
    auto m = material(*spec, dir, assets);
    if (!m) return std::nullopt;
    // The qualifier is needed: within its own initializer, plain mesh already names the variable.
    auto mesh = meshes.add(terrain::mesh(*heights));
    auto look = materials.add(std::move(*m));
    const engine::Entity e =
        commands.spawn(engine::Transform{}, engine::Visibility::inherited, ::render::Mesh3d{std::move(mesh)}, ::render::MeshMaterial<TerrainMaterial>{std::move(look)})
            .id();
    return Placed{e, std::move(*heights)};
}

}  // namespace client::kit::terrain
