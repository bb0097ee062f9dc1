/*
 * Turns an icon name and a Paint into a material and keeps one handle per key. On a cache miss
 * material calls style, which resolves the alias, finds the cell and fills the shader's record;
 * fresh does the same past the cache. The tables from checked and power_aliases belong in Icons
 * before the first material is made, since a cached handle keeps the cell it was built with.
 */
#include "client/hud/icon/icons.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "core/num.h"
#include "logging/logging.h"

namespace client::hud::icon {

namespace {

constexpr std::string_view target = "client::hud::icon";

Float4 linear(ui::Color c) { return {c.r, c.g, c.b, c.a}; }

// NaN fails the first comparison and gives 0; 0.5 gives 127.5 + 0.5 = 128.
std::uint8_t byte(float v) {
    // 8-bit steps of the stored (sRGB) form, rounded.
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return core::num::sat_cast<std::uint8_t>(v * 255.0f + 0.5f);
}

void put(std::array<std::uint8_t, 12>& out, std::size_t at, ui::Color c) {
    const auto s = c.to_srgb();
    out[at] = byte(s[0]), out[at + 1] = byte(s[1]), out[at + 2] = byte(s[2]), out[at + 3] = byte(c.a);
}

}  // namespace

std::size_t MaterialKeyHash::operator()(const MaterialKey& k) const {
    std::size_t h = std::hash<std::string>{}(k.name);
    for (std::uint8_t b : k.colours) h = h * 131 + b;
    return h * 131 + k.glow;
}

MaterialKey key_of(std::string_view name, const Paint& paint) {
    MaterialKey k;
    k.name = std::string(name);
    put(k.colours, 0, paint.tint);
    put(k.colours, 4, paint.shade);
    if (paint.back) put(k.colours, 8, *paint.back);
    // Glows that fall in the same hundredth share a key: 0.551 and 0.558 both give 55.
    const float g = std::clamp(paint.glow * 100.0f, 0.0f, 255.0f);
    k.glow = core::num::sat_cast<std::uint8_t>(g);  // NaN gives 0
    return k;
}

IconStyle Icons::style(std::string_view name, const Paint& paint) const {
    std::string resolved(name);
    if (const auto a = aliases.find(resolved); a != aliases.end()) resolved = a->second;
    std::uint32_t k = 0;
    if (const auto i = index.find(resolved); i != index.end()) k = i->second;
    // A default Icons has 0 columns and rows; counting them as 1 avoids dividing by zero and makes
    // the cell the whole texture.
    const std::uint32_t c = std::max(columns, 1u);
    const std::uint32_t r = std::max(rows, 1u);
    IconStyle s;
    s.tint = linear(paint.tint);
    s.shade = linear(paint.shade);
    if (paint.back) s.back = linear(paint.back->with_alpha(1));
    // Cells count along the rows from the top left: with 8 columns and 4 rows, cell 10 is column 2
    // of row 1, so its corner is (0.25, 0.25) and its size (0.125, 0.25).
    s.cell = {static_cast<float>(k % c) / static_cast<float>(c), static_cast<float>(k / c) / static_cast<float>(r),
              1.0f / static_cast<float>(c), 1.0f / static_cast<float>(r)};
    s.state = {0, 0, paint.glow, 0};
    return s;
}

engine::Handle<IconMaterial> Icons::material(std::string_view name, const Paint& paint,
                                             engine::Assets<IconMaterial>& materials) {
    // The key holds the name before aliases are resolved, so a power and its icon's own name get
    // separate materials even in the same paint.
    MaterialKey key = key_of(name, paint);
    if (const auto hit = cache.find(key); hit != cache.end()) return hit->second;
    auto handle = materials.add(IconMaterial{style(name, paint), atlas});
    cache.emplace(std::move(key), handle);
    return handle;
}

engine::Handle<IconMaterial> Icons::fresh(std::string_view name, const Paint& paint,
                                          engine::Assets<IconMaterial>& materials) const {
    return materials.add(IconMaterial{style(name, paint), atlas});
}

std::pair<ui::Node, IconNode> Icons::node(std::string_view name, const Paint& paint, float size,
                                          engine::Assets<IconMaterial>& materials) {
    ui::Node n;
    n.width = ui::Val::Px(size);
    n.height = ui::Val::Px(size);
    return {n, IconNode{material(name, paint, materials)}};
}

std::unordered_map<std::string, std::string> power_aliases(const data::model::GameData& data) {
    // Callers name a power by its key (a hero's starter, a card, an ability
    // slot); its shown name resolves too, unless it is another power's key.
    std::unordered_map<std::string, std::string> out;
    for (const auto& [key, power] : data.powers)
        if (power.icon) out.insert_or_assign(key, *power.icon);
    // The second pass uses emplace, which leaves existing entries alone, so keys win over shown
    // names and the first of two equal shown names stays.
    for (const auto& [key, power] : data.powers)
        if (power.icon) out.emplace(power.name, *power.icon);
    return out;
}

AtlasIndex checked(AtlasIndex index) {
    // Widened before multiplying: 65536 x 65536 would wrap to 0 in 32 bits and put each cell past
    // the end.
    const std::uint64_t cells = std::uint64_t{std::max(index.columns, 1u)} * std::max(index.rows, 1u);
    std::vector<std::string> past;
    for (const auto& [name, cell] : index.icons)
        if (cell >= cells) past.push_back(name);
    // The map has no fixed order, so sorting keeps the warnings in the same order from run to run.
    std::sort(past.begin(), past.end());
    for (const auto& name : past) {
        // Must come before the erase, because at throws for a name that is gone.
        logging::warn(target, fmt::format("the icon \"{}\" names cell {}, past the atlas's {} cells; it draws cell 0",
                                          name, index.icons.at(name), cells));
        index.icons.erase(name);
    }
    return index;
}

}  // namespace client::hud::icon
