#pragma once

// The asset pack's sculpted terrain on disk, in the folder "moba/terrain"
// under the art root: its description ("terrain.json"), the optional
// eight-layer ground ("land.json"), the raw height grid ("heights.bin") and
// the stone maps beside two layers' colour textures. The readers return
// nothing when a file is missing (quietly) or malformed (one error line);
// the callers then keep their own plain ground.
//
//   auto spec = terrain::read_spec(root / "moba/terrain");
//   if (!spec) return;                                   // no kit terrain
//   auto heights = terrain::read_heights(root / "moba/terrain", *spec);
//   float h = heights->sample(12.5f, 40.0f);             // metres from the first sample

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/json/value.h"
#include "engine/assets.h"
#include "render/image.h"

namespace client::kit::terrain {

// One ground layer: its colour texture, its normal map (asset paths under
// the art root) and the size of one texture repeat in metres (only the
// first value is used).
struct LayerSpec {
    std::string base;
    std::string normal;
    std::array<float, 2> tile_m{};
    bool operator==(const LayerSpec&) const = default;
};

// "terrain.json": the extent in metres (x, carried middle value, z), the
// grid's columns and rows, and the ground layers (the first four used).
struct TerrainSpec {
    std::array<float, 3> size_m{};
    std::array<std::uint64_t, 2> heightmap{};
    std::vector<LayerSpec> layers;
    bool operator==(const TerrainSpec&) const = default;
};

// "land.json": the eight ground layers a to h (further ones are ignored).
struct LandSpec {
    std::vector<LayerSpec> layers;
    bool operator==(const LandSpec&) const = default;
};

// More samples than this is not a terrain but a corrupt description, which
// must not make the reader ask for gigabytes.
inline constexpr std::uint64_t max_samples = 4097ull * 4097ull;
// A land description needs this many layers.
inline constexpr std::size_t land_layers = 8;

// The parsers behind the readers, on the text itself. A missing, repeated or
// mistyped field is an error in the shared reader's words; so is a grid side
// of 0 or more than `max_samples` samples ("heightmap {} x {} is out of
// range").
data::json::Read<TerrainSpec> parse_spec(std::string_view text);
data::json::Read<LandSpec> parse_land(std::string_view text);

// `dir`/"terrain.json": nothing when it cannot be read (no message) or
// parsed (error "cannot parse terrain.json: {}").
std::optional<TerrainSpec> read_spec(const std::filesystem::path& dir);
// `dir`/"land.json" the same way ("cannot parse land.json: {}"); a
// description of fewer than eight layers is dropped without a message.
std::optional<LandSpec> read_land(const std::filesystem::path& dir);

// The height grid in memory: samples row after row (column c of row r at
// r × columns + c), the x and z extents in metres, and the grid's sizes.
// Invariant: `heights` holds columns × rows values.
struct Heightfield {
    std::vector<float> heights;
    std::array<float, 2> size_m{};
    std::size_t columns = 0;
    std::size_t rows = 0;

    // The sample at (column, row), each clamped to the last; 0 for an empty
    // grid.
    float at(std::size_t column, std::size_t row) const;
    // Bilinear height at (x, z) metres from the first sample along the
    // columns and rows; outside the grid the nearest edge's value.
    float sample(float x, float z) const;
};

// The grid of `bytes` (little-endian 32-bit floats; one to three trailing
// bytes ignored) for `spec`, or nothing when the count of floats differs.
std::optional<Heightfield> heights_from(std::string_view bytes, const TerrainSpec& spec);
// `dir`/"heights.bin" read whole (a regular file of at most
// columns × rows × 4 + 3 bytes) through `heights_from`; nothing, quietly,
// when it cannot be read or is of the wrong length.
std::optional<Heightfield> read_heights(const std::filesystem::path& dir, const TerrainSpec& spec);

// An asset path from a file made safe for the loader: the path with "." and
// ".." resolved, or nothing when it is absolute, empty or leaves the art
// root.
std::optional<std::string> inside_root(std::string_view path);

// The stone map's asset path of a layer: its `base` with every ".dds"
// replaced by "_stones.png".
std::string stone_map_path(std::string_view base);

// The stone maps of layers c and d (index 2 and 3) of an accepted land
// description, loaded as control data, or nothing when either is missing
// (warning "no stone map {}; run tools/varnholt-art" with the file's path)
// or its path leaves the art root (a warning naming it). Layer d is not
// tried when layer c fails.
std::optional<std::pair<engine::Handle<::render::Image>, engine::Handle<::render::Image>>> stone_maps(
    const std::filesystem::path& root, const LandSpec& land, engine::AssetServer& assets);

}  // namespace client::kit::terrain
