/*
 * Derives circular obstacles from the plaza's decorative stones and prints them as game data text.
 * Model sizes are parsed into `Footprints`, which decides whether a piece counts as solid and how
 * wide it is. `obstacles_of` then converts the pieces to match coordinates, filters, merges, sorts
 * and rounds them, and `decor_toml` writes the resulting list in that order. Parsing failures come
 * back as message strings, and the first one ends the read.
 */
#include "client/battle/solid/solid.h"

#include <algorithm>
#include <cmath>
#include <compare>

#include "client/battle/plaza/plaza.h"
#include "core/num.h"
#include "core/numtext.h"
#include "data/file.h"
#include "data/json/read.h"
#include "sim/map/land.h"

namespace client::battle::solid {

namespace json = data::json;

core::Result<std::map<std::string, std::optional<std::array<float, 3>>>, std::string> read_sizes(
    std::string_view text, bool size_required) {
    auto parsed = json::parse(json::without_bom(text));
    if (!parsed) return core::unexpected(parsed.error().message());
    const json::Value& root = *parsed;
    if (root.kind != json::Value::Kind::object)
        return core::unexpected(json::invalid_type(root, "a map of model names").message());
    std::map<std::string, std::optional<std::array<float, 3>>> out;
    for (std::size_t i = 0; i < root.keys.size(); ++i) {
        const std::string& name = root.keys[i];
        // Checked by hand because `emplace` would silently keep the first of two entries with the
        // same name.
        if (out.contains(name)) return core::unexpected(json::duplicate_field(name, root.key_pos[i]).message());
        auto fields = json::Fields::of(root.items[i], {"size"}, "a model entry");
        if (!fields) return core::unexpected(fields.error().message());
        const json::Value* size = fields->get("size");
        // An explicit null counts the same as an absent size: an error when sizes are required,
        // otherwise an entry holding nothing.
        if (!size || size->kind == json::Value::Kind::null) {
            if (size_required) return core::unexpected(json::missing_field("size", root.items[i].end).message());
            out.emplace(name, std::nullopt);
            continue;
        }
        auto numbers = json::as_list(*size, json::as_finite_f32);
        if (!numbers) return core::unexpected(numbers.error().message());
        if (numbers->size() != 3)
            return core::unexpected(
                json::invalid_value("array of " + std::to_string(numbers->size()) + " numbers", size->pos,
                                    "three numbers")
                    .message());
        out.emplace(name, std::array<float, 3>{(*numbers)[0], (*numbers)[1], (*numbers)[2]});
    }
    return out;
}

// Asking for required sizes is what allows the loop to dereference each one unchecked. The half
// footprint comes from the wider horizontal side: a size of (2, 3, 1.2) is stored as (1, 3).
core::Result<Footprints, std::string> Footprints::parse(std::string_view text) {
    auto sizes = read_sizes(text, true);
    if (!sizes) return core::unexpected(sizes.error());
    Footprints f;
    for (const auto& [name, size] : *sizes) f.sizes.emplace(name, std::pair{std::fmax((*size)[0], (*size)[2]) * 0.5f, (*size)[1]});
    return f;
}

core::Result<Footprints, std::string> Footprints::read(const std::filesystem::path& art_folder) {
    auto text = data::file::read_text(art_folder / "moba" / "models.json");
    if (!text) return core::unexpected(text.error());
    return parse(*text);
}

std::optional<float> Footprints::stone(std::string_view name, float scale) const {
    static constexpr std::array<std::string_view, 6> stones{"Column", "Brickwall", "Rock_", "Block", "Jar", "Wall"};
    if (std::none_of(stones.begin(), stones.end(), [&](std::string_view p) { return name.starts_with(p); }))
        return std::nullopt;
    // Both names pass the `Rock_` prefix above, so they have to be turned away separately, along
    // with any longer name starting with them.
    if (name.starts_with("Rock_17") || name.starts_with("Rock_14A")) return std::nullopt;
    const auto found = sizes.find(std::string(name));
    if (found == sizes.end()) return std::nullopt;
    const auto [half, height] = found->second;
    // Height is judged after scaling: a 0.5 m model fails at scale 1 but passes at 1.2, being 0.6
    // m tall. The negated comparison rejects NaN too.
    if (!(height * scale >= 0.55f)) return std::nullopt;
    return half * scale;
}

// The pieces are built with an unturned view about the centre, because `obstacles_of` undoes the
// view with a plain offset and no rotation.
std::vector<Obstacle> obstacles(const data::model::GameData& game, const Footprints& footprints) {
    const sim::Vec2 c = sim::map::land::shapes(game).centre;
    return obstacles_of(plaza::pieces(game, view::ViewRotation{c, 0}), c, footprints);
}

std::vector<Obstacle> obstacles_of(std::span<const basekit::Piece> pieces, sim::Vec2 c, const Footprints& footprints) {
    std::vector<Obstacle> out;
    for (const auto& piece : pieces) {
        const auto& sc = piece.transform.scale;
        // The largest of the three axis scales is used, so an unevenly stretched stone gets the
        // wider circle.
        const auto r = footprints.stone(piece.model, std::fmax(sc.x, std::fmax(sc.y, sc.z)));
        if (!r) continue;
        // View z runs against match y, hence the minus. Round a centre of (50, 50), a translation
        // of x 6 and z 8 lands at (56, 42), 10 m out and so kept.
        const float mx = c.x + piece.transform.translation.x, my = c.y - piece.transform.translation.z;
        if (std::hypot(mx - c.x, my - c.y) <= 6) continue;
        // Footprint 1 becomes 1.15, while 0.5 would give 0.725 and is raised to 0.75.
        const float radius = std::fmax(0.85f * *r + 0.3f, 0.75f);
        const auto near = std::find_if(out.begin(), out.end(), [&](const Obstacle& o) {
            return std::hypot(o.centre[0] - mx, o.centre[1] - my) <= 0.6f;
        });
        // A merged stone only widens the earlier circle, whose centre stays put, so the order of
        // the pieces matters. With stones at 0, 0.5 and 1 m along a line, the second joins the
        // first, but the third is 1 m from that centre and starts its own.
        if (near != out.end()) {
            near->radius_m = std::fmax(near->radius_m, radius);
        } else {
            Obstacle o;
            o.centre = {mx, my};
            o.radius_m = radius;
            out.push_back(o);
        }
    }
    // Sorting precedes rounding, so stones whose x rounds to the same value stay ordered by their
    // exact x. The total comparison gives a fixed order for any floats, which keeps the written
    // list stable between runs on the same input.
    std::stable_sort(out.begin(), out.end(), [](const Obstacle& a, const Obstacle& b) {
        const auto x = core::num::total_cmp(a.centre[0], b.centre[0]);
        if (x != 0) return x < 0;
        return core::num::total_cmp(a.centre[1], b.centre[1]) < 0;
    });
    auto round2 = [](float v) { return core::num::round_half_away(v * 100.0f) / 100.0f; };
    for (auto& o : out) {
        o.centre[0] = round2(o.centre[0]);
        o.centre[1] = round2(o.centre[1]);
        o.radius_m = round2(o.radius_m);
    }
    return out;
}

std::string decor_toml(const std::vector<Obstacle>& obstacles, std::string_view command) {
    // The cast to unsigned in the loop matters: where char is signed, the bytes of non-ASCII text
    // are negative and would be blanked as control characters.
    std::string echoed(command);
    // A line break in an argument would otherwise start a line of its own
    // in the game data.
    for (char& ch : echoed)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) ch = ' ';
    std::string out =
        "# Stone pillars, ruins and rocks on the central plaza, as obstacles units path around.\n"
        "# Simulation coordinates, shared by every player. Generated by `" +
        echoed +
        "`;\n"
        "# regenerate it whenever the plaza layout or its stone models change, as it follows them.\n"
        "\n"
        "obstacles = [\n";
    std::vector<std::string> lines;
    for (const auto& o : obstacles)
        lines.push_back("  { centre = [" + core::numtext::fixed2_f32(o.centre[0]) + ", " +
                        core::numtext::fixed2_f32(o.centre[1]) + "], radius_m = " + core::numtext::fixed2_f32(o.radius_m) +
                        " },");
    // Breaks go between rows only, as the closing text brings its own. An empty list therefore
    // leaves one blank line between the brackets, which is still a valid empty array.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out += '\n';
        out += lines[i];
    }
    out += "\n]\n";
    return out;
}

}  // namespace client::battle::solid
