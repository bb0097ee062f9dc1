/*
 * Turns the island's discs into textured ground: one set of painted maps covers all discs, and
 * each disc gets its own mesh on top. The order is terrain description, maps, material, faction
 * variants, then meshes, each step using the one before. A missing description or material ends
 * the work with false before any entity is spawned, so the caller can lay plain tops without
 * clearing up.
 */
#include "client/island/maps/maps.h"

#include <fmt/format.h>

#include <chrono>
#include <map>

#include "client/island/ground/model.h"
#include "client/island/maps/paint.h"
#include "client/island/swaps/swaps.h"
#include "client/kit/terrain/files.h"
#include "client/states/app_state.h"
#include "engine/state.h"
#include "logging/logging.h"
#include "render/components.h"

namespace client::island::maps {

namespace terrain = kit::terrain;

namespace {

constexpr std::string_view log_target = "client::island::maps";

// Both early exits of spawn return through here, so neither falls back to plain tops without a
// warning in the log.
bool plain_tops() {
    logging::warn(log_target, "island ground: no kit terrain spec, keeping plain island tops");
    return false;
}

}  // namespace

bool spawn(engine::Commands& commands, const config::Game& game, engine::Assets<render::Mesh>& meshes,
           engine::Assets<render::Image>& images, engine::Assets<terrain::TerrainMaterial>& grounds,
           const std::filesystem::path& root, engine::AssetServer& server) {
    const auto start = std::chrono::steady_clock::now();
    const std::filesystem::path dir = root / "moba" / "terrain";
    // The maps are painted only for a terrain that can show them.
    const auto spec = terrain::read_spec(dir);
    if (!spec) return plain_tops();
    const auto discs = ground::discs(game);
    const Area area = painted_area(discs);
    Painted painted = paint(discs, area, 4);
    if (painted.control_density < control_texels_per_m)
        logging::info(log_target, fmt::format("island ground: control maps at {:.2f} texels a metre, so that no side "
                                              "exceeds {} texels",
                                              painted.control_density, max_side));

    // The land description is optional. Without it there are no stone maps either, and the
    // material is built from the specification and the painted maps alone.
    const auto land = terrain::read_land(dir);
    std::optional<terrain::StoneMaps> stones;
    if (land) stones = terrain::stone_maps(root, *land, server);
    const terrain::TerrainImages handles{images.add(image(std::move(painted.control))),
                                         images.add(image(std::move(painted.control_b))),
                                         images.add(image(std::move(painted.shade))),
                                         images.add(image(std::move(painted.flow)))};
    auto material = terrain::layered(*spec, land, handles, stones, {area.min[0], area.min[1], area.size[0]}, server);
    // Without a material the maps' last handles go here, and the maps with them.
    if (!material) return plain_tops();
    // Must be set before the faction materials are made from this one, so that they find the
    // painted maps by the same mapping. The move into the asset store comes last, as it empties
    // the material.
    material->extension.settings.area = area_mapping(area);
    const auto factions = swaps::faction_materials(*material, dir, server, grounds);
    const auto plain = grounds.add(std::move(*material));

    for (const auto& disc : discs) {
        auto chosen = plain;
        // Only discs of the island kind can take a faction's ground. A faction without a material
        // of its own keeps the plain one, as do all other discs.
        if (disc.kind.of == ground::DiscKind::Of::island)
            if (const auto f = factions.find(disc.kind.faction); f != factions.end()) chosen = f->second;
        // The mesh is built around the origin, so the transform carries the disc's whole position,
        // height included.
        commands.spawn(render::Mesh3d{meshes.add(top_mesh(disc))},
                       render::MeshMaterial<terrain::TerrainMaterial>{chosen},
                       engine::Transform::from_translation({disc.centre[0], disc.centre[1], disc.centre[2]}),
                       engine::DespawnOnExit<states::AppState>{states::AppState::InGame});
    }
    // Measured from the top of the function, so it covers reading files and building meshes as
    // well as painting.
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    logging::info(log_target, fmt::format("island ground: {} islands painted in {:.0f} ms", discs.size(), ms));
    return true;
}

}  // namespace client::island::maps
