/*
 * Turns the terrain folder's files into checked in-memory values and answers height queries on the
 * result. The JSON readers load text, pass it to a parser that works on text alone, and log parse
 * errors. The description's grid size then decides how many bytes the height file may hold and how
 * its floats are laid out. Texture paths taken from the descriptions are normalised and tested
 * against the art root before a stone map is looked up or loaded.
 */
#include "client/kit/terrain/files.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <system_error>

#include "client/kit/materials/materials.h"
#include "data/file.h"
#include "data/json/read.h"
#include "logging/logging.h"

namespace client::kit::terrain {

namespace json = data::json;

namespace {

constexpr std::string_view log_target = "client::kit::terrain";

// Reads an array of exactly N elements, converting each with `one`. A wrong length is reported at
// the array's own position, while a bad element returns its own error and stops the loop.
template <class T, std::size_t N, class F>
json::Read<std::array<T, N>> exactly(const json::Value& v, std::string_view what, F one) {
    const std::string expected = "an array of " + std::to_string(N) + " " + std::string(what);
    if (v.kind != json::Value::Kind::array) return core::unexpected(json::invalid_type(v, expected));
    if (v.items.size() != N)
        return core::unexpected(
            json::ReadError{"invalid length " + std::to_string(v.items.size()) + ", expected " + expected, v.pos});
    std::array<T, N> out{};
    for (std::size_t i = 0; i < N; ++i) {
        auto r = one(v.items[i]);
        if (!r) return core::unexpected(std::move(r.error()));
        out[i] = *r;
    }
    return out;
}

// The first of several faults in the text.
std::optional<json::ReadError> earliest(std::initializer_list<std::optional<json::ReadError>> faults) {
    // Positions compare by line, then column. The comparison is strict, so of two faults at the
    // same position the one listed first is kept.
    std::optional<json::ReadError> first;
    for (const auto& e : faults)
        if (e && (!first || e->pos.line < first->pos.line ||
                  (e->pos.line == first->pos.line && e->pos.column < first->pos.column)))
            first = e;
    return first;
}

json::Read<LayerSpec> read_layer(const json::Value& v) {
    auto f = json::Fields::of(v, {"base", "normal", "tile_m"}, "a ground layer");
    if (!f) return core::unexpected(std::move(f.error()));
    LayerSpec l;
    if (auto e = earliest({
            json::assign(l.base, f->required("base", json::as_string)),
            json::assign(l.normal, f->required("normal", json::as_string)),
            json::assign(l.tile_m, f->required("tile_m", [](const json::Value& x) {
                             return exactly<float, 2>(x, "numbers", json::as_f32);
                         })),
        }))
        return core::unexpected(*e);
    return l;
}

json::Read<std::vector<LayerSpec>> read_layers(const json::Value& v) { return json::as_list(v, read_layer); }

// A leading byte order mark is dropped first, since it is not part of the JSON grammar.
json::Read<json::Value> parse_root(std::string_view text) { return json::parse(json::without_bom(text)); }

}  // namespace

json::Read<TerrainSpec> parse_spec(std::string_view text) {
    auto root = parse_root(text);
    if (!root) return core::unexpected(std::move(root.error()));
    auto f = json::Fields::of(*root, {"size_m", "heightmap", "layers"}, "a terrain description");
    if (!f) return core::unexpected(std::move(f.error()));
    TerrainSpec s;
    if (auto e = earliest({
            json::assign(s.size_m, f->required("size_m", [](const json::Value& x) {
                             return exactly<float, 3>(x, "numbers", json::as_f32);
                         })),
            json::assign(s.heightmap, f->required("heightmap", [](const json::Value& x) {
                             return exactly<std::uint64_t, 2>(x, "whole numbers", json::as_u64);
                         })),
            json::assign(s.layers, f->required("layers", read_layers)),
        }))
        return core::unexpected(*e);
    // Two sides whose product wraps round could match a short file, and a
    // side of 0 leaves no sample to look up.
    const auto [columns, rows] = s.heightmap;
    // The order of the tests matters: the product is formed only once each side is at most
    // `max_samples` (16,785,409), which keeps it near 2.8e14 at most, well inside 64 bits.
    if (columns == 0 || rows == 0 || columns > max_samples || rows > max_samples || columns * rows > max_samples)
        return core::unexpected(json::ReadError{
            "heightmap " + std::to_string(columns) + " x " + std::to_string(rows) + " is out of range",
            f->get("heightmap")->pos});
    return s;
}

json::Read<LandSpec> parse_land(std::string_view text) {
    auto root = parse_root(text);
    if (!root) return core::unexpected(std::move(root.error()));
    auto f = json::Fields::of(*root, {"layers"}, "a land description");
    if (!f) return core::unexpected(std::move(f.error()));
    LandSpec land;
    if (auto e = json::assign(land.layers, f->required("layers", read_layers))) return core::unexpected(*e);
    return land;
}

std::optional<TerrainSpec> read_spec(const std::filesystem::path& dir) {
    auto text = data::file::read_text(dir / "terrain.json");
    if (!text) return std::nullopt;
    auto spec = parse_spec(*text);
    if (!spec) {
        logging::error(log_target, "cannot parse terrain.json: " + spec.error().message());
        return std::nullopt;
    }
    return std::move(*spec);
}

std::optional<LandSpec> read_land(const std::filesystem::path& dir) {
    auto text = data::file::read_text(dir / "land.json");
    if (!text) return std::nullopt;
    auto land = parse_land(*text);
    if (!land) {
        logging::error(log_target, "cannot parse land.json: " + land.error().message());
        return std::nullopt;
    }
    // The text parsed correctly here, so a short list counts as having no land description rather
    // than as an error. Callers can index layers 0 to 7 of whatever is returned.
    if (land->layers.size() < land_layers) return std::nullopt;
    return std::move(*land);
}

float Heightfield::at(std::size_t column, std::size_t row) const {
    // The size test also covers a grid whose fields were set by hand and whose `heights` is
    // shorter than its sides claim; it reads as 0 instead of past the end.
    if (columns == 0 || rows == 0 || heights.size() < columns * rows) return 0.0f;
    return heights[std::min(row, rows - 1) * columns + std::min(column, columns - 1)];
}

// Converts metres to a fractional grid position, then blends the four surrounding samples, first
// along the columns and then between the two rows. With 5 columns over 8 m the spacing is 2 m, so
// x = 5 gives position 2.5: columns 2 and 3 at half weight each.
float Heightfield::sample(float x, float z) const {
    if (columns == 0 || rows == 0) return 0.0f;
    // A grid position along one axis, clamped to the grid; a single sample
    // (or no extent) along an axis maps everything to it.
    auto grid = [](float metres, float extent, std::size_t count) {
        // One sample has no spacing; without this return the next line would divide by zero.
        if (count < 2) return 0.0f;
        const float spacing = extent / static_cast<float>(count - 1);
        const float g = metres / spacing;
        // Written as a negated comparison because every ordered comparison with NaN is false. NaN
        // must stop here, since converting it to an integer below would be undefined.
        if (!(g > 0.0f)) return 0.0f;  // NaN as well
        return std::min(g, static_cast<float>(count - 1));
    };
    const float gx = grid(x, size_m[0], columns);
    const float gz = grid(z, size_m[1], rows);
    const std::size_t c0 = std::min(static_cast<std::size_t>(std::floor(gx)), columns - 1);
    const std::size_t r0 = std::min(static_cast<std::size_t>(std::floor(gz)), rows - 1);
    // At the far edge the next column does not exist, so both indices name the last one and the
    // blend returns that sample unchanged.
    const std::size_t c1 = std::min(c0 + 1, columns - 1);
    const std::size_t r1 = std::min(r0 + 1, rows - 1);
    const float fx = gx - static_cast<float>(c0);
    const float fz = gz - static_cast<float>(r0);
    const float near = at(c0, r0) * (1.0f - fx) + at(c1, r0) * fx;
    const float far = at(c0, r1) * (1.0f - fx) + at(c1, r1) * fx;
    return near * (1.0f - fz) + far * fz;
}

std::optional<Heightfield> heights_from(std::string_view bytes, const TerrainSpec& spec) {
    const auto [columns, rows] = spec.heightmap;
    if (columns == 0 || rows == 0 || columns > max_samples || rows > max_samples || columns * rows > max_samples)
        return std::nullopt;
    // Integer division drops up to three trailing bytes: 4099 bytes still count as 1024 floats.
    const std::size_t count = bytes.size() / 4;
    if (count != columns * rows) return std::nullopt;
    Heightfield h;
    h.columns = static_cast<std::size_t>(columns);
    h.rows = static_cast<std::size_t>(rows);
    // The middle value of the extent is left out; only x and z place samples on the ground.
    h.size_m = {spec.size_m[0], spec.size_m[2]};
    h.heights.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto* b = reinterpret_cast<const unsigned char*>(bytes.data()) + i * 4;
        // Building the word from single bytes reads little-endian data correctly whatever the
        // host's byte order, and needs no alignment of `bytes`. The copy below then moves the bit
        // pattern into the float without a value conversion.
        const std::uint32_t bits = std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
                                   std::uint32_t(b[3]) << 24;
        std::memcpy(&h.heights[i], &bits, 4);
    }
    return h;
}

std::optional<Heightfield> read_heights(const std::filesystem::path& dir, const TerrainSpec& spec) {
    const auto [columns, rows] = spec.heightmap;
    // Tested before the product is used as a read limit, because a spec can also be filled in
    // without going through `parse_spec`.
    if (columns == 0 || rows == 0 || columns > max_samples || rows > max_samples || columns * rows > max_samples)
        return std::nullopt;
    // The extra 3 bytes match the trailing bytes that `heights_from` tolerates.
    auto bytes = data::file::read_bytes(dir / "heights.bin", columns * rows * 4 + 3);
    if (!bytes) return std::nullopt;
    return heights_from(*bytes, spec);
}

std::optional<std::string> inside_root(std::string_view path) {
    if (path.empty()) return std::nullopt;
    const std::filesystem::path p(path);
    if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return std::nullopt;
    // Works on the path's text without consulting the disk. "a/../b.dds" becomes "b.dds", while
    // "a/../../b.dds" becomes "../b.dds". After normalising, any ".." that climbs out stands at
    // the front, so testing the first element is enough.
    const std::filesystem::path n = p.lexically_normal();
    // A path such as "a/.." normalises to ".", which names the root folder and not a file.
    if (n.empty() || n == ".") return std::nullopt;
    const auto first = *n.begin();
    if (first == "..") return std::nullopt;
    return n.generic_string();
}

std::string stone_map_path(std::string_view base) {
    std::string out;
    constexpr std::string_view from = ".dds";
    std::size_t i = 0;
    while (i < base.size()) {
        // Near the end `substr` returns fewer than four characters, which simply do not match.
        // "rock.dds" becomes "rock_stones.png", and a name without ".dds" comes back unchanged.
        if (base.substr(i, from.size()) == from) {
            out += "_stones.png";
            i += from.size();
        } else {
            out += base[i++];
        }
    }
    return out;
}

std::optional<std::pair<engine::Handle<::render::Image>, engine::Handle<::render::Image>>> stone_maps(
    const std::filesystem::path& root, const LandSpec& land, engine::AssetServer& assets) {
    std::optional<engine::Handle<::render::Image>> found[2];
    for (std::size_t k = 0; k < 2; ++k) {
        const std::size_t index = 2 + k;
        if (index >= land.layers.size()) return std::nullopt;
        const std::string name = stone_map_path(land.layers[index].base);
        const auto safe = inside_root(name);
        if (!safe) {
            logging::warn(log_target, "stone map " + name + " is outside the art folder; drawn without it");
            return std::nullopt;
        }
        const std::filesystem::path file = root / *safe;
        std::error_code ec;
        // This overload reports through `ec` instead of throwing, so a status that cannot be read
        // ends in the same warning as a missing file.
        const auto st = std::filesystem::status(file, ec);
        if (ec || !std::filesystem::exists(st)) {
            logging::warn(log_target, "no stone map " + file.string() + "; run tools/varnholt-art");
            return std::nullopt;
        }
        found[k] = materials::control(assets, *safe);
    }
    // Both entries are filled by now, since each failure in the loop returns at once.
    return std::make_pair(std::move(*found[0]), std::move(*found[1]));
}

}  // namespace client::kit::terrain
