/*
 * Collects the icon names, draws one cell per distinct drawing and packs the cells into a single
 * texture with a JSON index. Names flow from icon_names through build_atlas to add_icons, and
 * their order decides the cell numbers. Cell 0 holds the diamond and no name is mapped to it.
 */
#include "icons.h"

#include <set>

#include <nlohmann/json.hpp>

#include "glyphs.h"

namespace art {

std::vector<std::string> icon_names(const data::model::GameData& gd) {
    std::vector<std::string> names = {
        "attack", "armor", "gold", "time", "friends", "settings", "search", "lock", "hero", "profile", "ffa",
        "practice", "level", "skull", "wonder", "tower", "gate", "housing", "hp", "vitality", "weapons", "reload",
        "range", "speed", "sight", "area", "hack", "pierce", "crush", "divine", "hack_armor", "pierce_armor",
        "crush_armor", "infantry", "archer", "mage", "cavalry", "siege", "ballista", "tesla", "arcane", "bone_rise",
        "living_wood", "ember_oath", "soul_ferry", "blood_tide", "pit_rage", "mountains_heart", "skull_trophies",
        "royal_guard"};
    // The fixed names come first, so their cell numbers do not shift when the game data changes.
    std::set<std::string> seen(names.begin(), names.end());
    auto take = [&](const std::string& n) {
        if (!n.empty() && seen.insert(n).second) names.push_back(n);
    };
    // An icon that is set but empty does not fall back to the key: take drops it.
    for (const auto& [key, power] : gd.powers) take(power.icon ? *power.icon : key);
    for (const auto& [key, hero] : gd.heroes)
        for (const auto& card : hero.cards) {
            for (const auto& buff : card.buffs) take(buff.icon);
            take(card.stronghold.icon);
        }
    return names;
}

namespace {

Image cell_image(const glyph::Glyph& g) {
    Image img(icon_cell, icon_cell);
    glyph::draw(img, 0, 0, icon_cell, icon_margin, g);
    return img;
}

// The raw bytes serve as a key for exact comparison of cells. The length is passed explicitly
// because the pixels may contain zero bytes.
std::string pixels_of(const Image& img) {
    return {reinterpret_cast<const char*>(img.pixels.data()), img.pixels.size() * sizeof(Rgba)};
}

}  // namespace

Atlas build_atlas(const std::vector<std::string>& names) {
    std::vector<Image> cells{cell_image(glyph::diamond())};
    std::set<std::string> drawn{pixels_of(cells[0])};
    std::map<std::string, int> by_drawing;
    Atlas atlas;
    for (const std::string& name : names) {
        std::string drawing = glyph::drawing_of(name);
        // Names that share a drawing share its cell, so the index can hold more entries than there
        // are cells.
        if (auto it = by_drawing.find(drawing); it != by_drawing.end()) {
            atlas.index[name] = it->second;
            continue;
        }
        glyph::Glyph g = glyph::named(drawing);
        bool generated = g.empty();
        Image img;
        // A rune that happens to equal a drawn cell is made again with the next attempt.
        for (int attempt = 0;; ++attempt) {
            img = cell_image(generated ? glyph::rune(name, attempt) : g);
            // Only runes are retried; a named drawing is accepted even if its pixels match an
            // earlier cell. The limit ends the search after attempt 51, and that last rune is kept
            // even if it is a duplicate.
            if (drawn.insert(pixels_of(img)).second || !generated || attempt > 50) break;
        }
        if (generated) atlas.runes.push_back(name);
        int cell = static_cast<int>(cells.size());
        cells.push_back(std::move(img));
        by_drawing[drawing] = cell;
        atlas.index[name] = cell;
    }
    // Rounds up to whole rows: 16 cells need 1 row, 17 need 2.
    atlas.rows = (static_cast<int>(cells.size()) + icon_columns - 1) / icon_columns;
    // Empty cells are white with no coverage, as the edges of drawn ones.
    atlas.image = Image(icon_columns * icon_cell, atlas.rows * icon_cell, Rgba{255, 255, 255, 0});
    for (std::size_t k = 0; k < cells.size(); ++k) {
        // Cells fill row by row: k = 17 is column 1 of row 1, so its corner is at (64, 64).
        int x0 = static_cast<int>(k) % icon_columns * icon_cell, y0 = static_cast<int>(k) / icon_columns * icon_cell;
        for (int y = 0; y < icon_cell; ++y)
            for (int x = 0; x < icon_cell; ++x) atlas.image.at(x0 + x, y0 + y) = cells[k].at(x, y);
    }
    return atlas;
}

void add_icons(Pack& pack, const data::model::GameData& gd) {
    Atlas atlas = build_atlas(icon_names(gd));
    nlohmann::json icons = nlohmann::json::object();
    // The index is an ordered map, so the names are written in sorted order whatever order the
    // cells were drawn in.
    for (const auto& [name, cell] : atlas.index) icons[name] = cell;
    pack.put("ui/icons.json", nlohmann::json{{"columns", icon_columns}, {"rows", atlas.rows}, {"icons", icons}}.dump(2) + "\n");
    pack.put("ui/icons.dds", encode_dds(atlas.image));
    pack.rune_icons = atlas.runes;
}

}  // namespace art
