/*
 * Builds one ground material per faction from the optional island.json. faction_materials calls
 * read, which loads and parses the file, then has swapped lay each faction's list over a fresh
 * copy of the same base, so one faction's swaps do not show in another's. A missing or broken file
 * gives an empty map, while a bad entry costs just that entry.
 */
#include "client/island/swaps/swaps.h"

#include <cmath>

#include "client/kit/materials/materials.h"
#include "data/file.h"
#include "logging/logging.h"

namespace client::island::swaps {

namespace {

constexpr std::string_view log_target = "client::island::swaps";

bool finite(const Swap& s) {
    return std::isfinite(s.tile_m) && std::isfinite(s.tint[0]) && std::isfinite(s.tint[1]) &&
           std::isfinite(s.tint[2]);
}

}  // namespace

std::optional<IslandSpec> read(const std::filesystem::path& dir) {
    auto text = data::file::read_text(dir / "island.json");
    if (!text) {
        logging::warn(log_target, "no island.json; run tools/varnholt-art for faction ground");
        return std::nullopt;
    }
    auto spec = parse(*text);
    if (!spec) {
        logging::error(log_target, "cannot parse island.json: " + spec.error().message());
        return std::nullopt;
    }
    return std::move(*spec);
}

GroundMaterial swapped(const GroundMaterial& base, const std::vector<Swap>& list, engine::AssetServer& server) {
    GroundMaterial m = base;
    kit::terrain::TerrainLayers& t = m.extension;
    for (const Swap& s : list) {
        // Compared as the full 64-bit number, before the cast and the indexing below.
        if (s.layer >= 8) {
            logging::warn(log_target, "island.json: no ground layer " + std::to_string(s.layer));
            continue;
        }
        // The paths go to the asset loader: nothing outside the art folder.
        const auto colour = inside_art(s.base);
        const auto normal = inside_art(s.normal);
        // The checks all come before the first write, so a skipped swap leaves its layer as it
        // was, not half changed. With both paths bad the message names the base texture.
        if (!colour || !normal) {
            logging::warn(log_target, "island.json: " + (colour ? s.normal : s.base) +
                                          " is not a path inside the art folder");
            continue;
        }
        if (!finite(s)) {
            logging::warn(log_target,
                          "island.json: layer " + std::to_string(s.layer) + " has a value that is not finite");
            continue;
        }
        const auto i = static_cast<std::size_t>(s.layer);
        t.base[i] = kit::materials::colour(server, *colour);
        t.normal[i] = kit::materials::linear(server, *normal);
        // Tile sizes are split into two groups of four: layer 6 goes to tiles_b[2].
        if (i < 4) t.settings.tiles[i] = s.tile_m;
        else t.settings.tiles_b[i - 4] = s.tile_m;
        t.settings.tints[i] = {s.tint[0], s.tint[1], s.tint[2], 1};
        // The material has one strokes setting, so a single accepted swap of layer 2 or 3 clears
        // it; a skipped one does not get this far.
        if (i == 2 || i == 3) t.settings.strokes = {0, 0, 0, 0};
    }
    return m;
}

std::map<std::string, engine::Handle<GroundMaterial>> faction_materials(const GroundMaterial& base,
                                                                        const std::filesystem::path& dir,
                                                                        engine::AssetServer& server,
                                                                        engine::Assets<GroundMaterial>& materials) {
    std::map<std::string, engine::Handle<GroundMaterial>> out;
    const auto spec = read(dir);
    if (!spec) return out;
    // A faction whose swaps were all skipped still gets a material of its own, equal to the base.
    for (const auto& [faction, list] : spec->factions) out.emplace(faction, materials.add(swapped(base, list, server)));
    return out;
}

}  // namespace client::island::swaps
