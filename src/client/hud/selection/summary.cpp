/*
 * Turns game data, upgrade levels and live hit points into the name, subtitle and stat cells that
 * the HUD shows. The unit and structure paths both look up a definition, fold the bonuses into a
 * damage factor and armour points, and pass the results to shared helpers that format the text and
 * choose icon and paint. Cells are matched to nodes by index, so the order in which they are
 * appended here decides which node shows which stat. Nothing is kept between calls, and the icon,
 * tip and face views point at string literals, so they outlive the returned values.
 */
#include "client/hud/selection/summary.h"

#include <cmath>

#include <fmt/format.h>

#include "sim/rules/modifiers.h"

namespace client::hud::selection {

namespace {

using data::model::world::UpgradeStat;
using data::model::world::UpgradeTarget;

// Takes the tint's three components first, then the shade's; the glow is always zero.
icon::Paint paint_of(float tr, float tg, float tb, float sr, float sg, float sb) {
    icon::Paint p;
    p.tint = ui::Color::srgb(tr, tg, tb);
    p.shade = ui::Color::srgb(sr, sg, sb);
    p.glow = 0;
    return p;
}

struct Srgb {
    float r, g, b;
};

// The tints and shades by damage type, as sRGB.
struct TypeColours {
    Srgb tint, shade;
};

TypeColours colours_of(std::string_view type) {
    if (type == "hack") return {{0.9f, 0.94f, 1.0f}, {0.42f, 0.5f, 0.64f}};
    if (type == "pierce") return {{0.78f, 1.0f, 0.68f}, {0.24f, 0.6f, 0.26f}};
    if (type == "crush") return {{1.0f, 0.78f, 0.5f}, {0.66f, 0.34f, 0.12f}};
    return {{1.0f, 0.95f, 0.62f}, {0.88f, 0.58f, 0.12f}};
}

// Rounds to the nearest whole number instead of cutting off, so 12.6 becomes "13".
std::string whole(float v) { return fmt::format("{:.0f}", v); }

// The callers read the result in two ways: for attack it is a fraction added to 1, for armour it
// is a number of points added to the base.
float bonus(const data::model::GameData& data, const Levels& levels, UpgradeTarget target, UpgradeStat stat) {
    return sim::rules::modifiers::upgrades_bonus(data, levels, target, stat);
}

}  // namespace

icon::Paint damage_paint(std::string_view type) {
    const TypeColours c = colours_of(type);
    return paint_of(c.tint.r, c.tint.g, c.tint.b, c.shade.r, c.shade.g, c.shade.b);
}

icon::Paint armour_paint(std::string_view type) {
    const TypeColours c = colours_of(type);
    // Mixed in sRGB, component by component, as the colours were authored.
    auto mix = [](float a, float toward) { return a + 0.35f * (toward - a); };
    // Only the tint moves; the shade stays that of the damage type. For hack the red component
    // goes from 0.9 to 0.9 + 0.35 * (0.01 - 0.9), about 0.59.
    return paint_of(mix(c.tint.r, 0.01f), mix(c.tint.g, 0.59f), mix(c.tint.b, 0.67f), c.shade.r, c.shade.g,
                    c.shade.b);
}

icon::Paint neutral_paint() { return paint_of(0.94f, 0.9f, 0.82f, 0.7f, 0.62f, 0.48f); }

// Tests from the last type back to the first, each against the largest of the earlier ones, so
// ties go to the earlier type. Hack 10 with pierce 10 gives "hack", and so does an attack with no
// damage at all.
std::string_view dominant(const data::model::unit::DamageMap& d) {
    const float hack = std::fmax(d.hack, 0.0f);
    if (d.divine > std::fmax(std::fmax(hack, d.pierce), d.crush)) return "divine";
    if (d.crush > std::fmax(hack, d.pierce)) return "crush";
    if (d.pierce > hack) return "pierce";
    return "hack";
}

// The type is taken from the unscaled damage, since one common positive factor does not change
// which type leads. Hack 8 and pierce 2 with an extra of 0.3 show 13 in the hack paint. Reload and
// range are printed as given, so a caller must adjust them beforehand.
std::vector<Stat> attack_stats(const data::model::unit::Attack& attack, float extra) {
    const auto& d = attack.damage;
    const std::string_view type = dominant(d);
    std::vector<Stat> out;
    out.reserve(3);
    out.push_back({whole((extra + 1) * (d.hack + d.pierce + d.crush + d.divine)), damage_paint(type), type,
                   "Damage per hit"});
    out.push_back({fmt::format("{:.1f}s", attack.reload_s), neutral_paint(), "reload", "Time between attacks"});
    // The bound is strict: 1.9 reads "Melee", while exactly 2 reads "2m".
    out.push_back({attack.range_m < 2.0f ? std::string("Melee") : whole(attack.range_m) + "m", neutral_paint(),
                   "range", "Attack range"});
    return out;
}

std::vector<Stat> armour_stats(float hack, float pierce, float crush) {
    auto cell = [](float points, std::string_view type, std::string_view icon, std::string_view tip) {
        // The cap is applied before rounding, so a cell never reads "100%": 98.7 and 120 both give
        // "99%". There is no lower bound.
        return Stat{whole(std::fmin(points, 99.0f)) + "%", armour_paint(type), icon, tip};
    };
    return {cell(hack, "hack", "hack_armor", "Armor against hack damage"),
            cell(pierce, "pierce", "pierce_armor", "Armor against pierce damage"),
            cell(crush, "crush", "crush_armor", "Armor against crush damage")};
}

// Gives nothing without a loaded world or for an undefined kind. The hit points and count pass
// through unchanged; upgrades for them are the caller's job. The list holds at most three attack,
// three armour and two movement and sight cells, which exactly fills the panel's eight.
std::optional<Summary> unit_summary(const config::Game& game, const std::string& kind, std::uint64_t count,
                                    std::uint32_t hp, std::uint32_t max_hp, const Levels& levels) {
    if (!game.world) return std::nullopt;
    const auto* def = game.world->unit_def(kind);
    if (!def) return std::nullopt;
    const data::model::GameData& data = game.world->data();
    const auto flavour = data.flavour(*def);
    const bool ranged = def->stats.has_ranged_attack();

    Summary s;
    if (!def->stats.attacks.empty()) {
        // A copy, because the range is changed below and the shared game data must stay as it is.
        // Only the first attack of the definition is shown.
        auto attack = def->stats.attacks.begin()->second;
        if (ranged) attack.range_m += flavour.ranged_range_m;
        float factor = (1 + bonus(data, levels, UpgradeTarget::Units, UpgradeStat::Attack)) * flavour.attack;
        if (ranged) factor *= flavour.ranged_damage;
        // attack_stats adds 1 back, so the factor is passed less 1. An upgrade bonus of 0.2 with
        // flavour factors of 1.1 and 1.5 gives 1.98, passed as 0.98.
        s.stats = attack_stats(attack, factor - 1);
    }
    const float armour = bonus(data, levels, UpgradeTarget::Units, UpgradeStat::Armor);
    const auto& a = def->stats.armor;
    // Armour adds up in points instead of multiplying: 35 base, 5 from the flavour and 10 from
    // upgrades show "50%".
    for (Stat& c : armour_stats(a.hack + flavour.hack_armor + armour, a.pierce + flavour.pierce_armor + armour,
                                a.crush + flavour.crush_armor + armour))
        s.stats.push_back(std::move(c));
    s.stats.push_back({fmt::format("{:.1f}", def->stats.speed_mps * flavour.speed), neutral_paint(), "speed",
                       "Speed in metres per second"});
    s.stats.push_back({whole(def->stats.los_m), neutral_paint(), "sight", "Line of sight"});

    s.name = def->name;
    const auto faction = data.factions.find(def->faction);
    // A faction missing from the data shows its raw key instead of a name.
    s.subtitle = faction != data.factions.end() ? faction->second.name : def->faction;
    if (count >= 2) s.subtitle = fmt::format("{}  x{}", s.subtitle, count);
    s.hp = hp;
    s.max_hp = max_hp;
    s.count = count;
    return s;
}

std::vector<Stat> unit_stats(const config::Game& game, const std::string& kind) {
    // The base hit points serve as the test for a known kind. The zeros passed below do not
    // matter, as only the stats are kept.
    if (!game.world || !game.world->base_hp(kind)) return {};
    auto s = unit_summary(game, kind, 1, 0, 0, {});
    return s ? std::move(s->stats) : std::vector<Stat>{};
}

Summary structure_summary(const config::Game& game, sim::state::StructureKind kind, std::uint32_t hp,
                          std::uint32_t max_hp, const Levels& levels) {
    using sim::state::StructureKind;
    Summary s;
    s.subtitle = "Structure";
    s.hp = hp;
    s.max_hp = max_hp;
    s.count = 1;
    // Without a world the summary still carries the hit points, but no name, stats or face.
    if (!game.world) return s;
    const data::model::GameData& data = game.world->data();
    const auto& all = data.structures;
    // Starting at the tower keeps the pointer valid even for a value that no case matches.
    const data::model::world::Structure* def = &all.tower;
    // Stays empty for wonders and pillars, which makes their bonuses 0 whatever the levels.
    std::optional<UpgradeTarget> target;
    switch (kind) {
        case StructureKind::Tower:
            def = &all.tower, target = UpgradeTarget::Towers, s.face = "tower";
            break;
        case StructureKind::Gate:
            def = &all.gate, target = UpgradeTarget::Gate, s.face = "gate";
            break;
        case StructureKind::GateTower:
            // A gate tower uses the gate's upgrades but the tower's icon.
            def = &all.gate_tower, target = UpgradeTarget::Gate, s.face = "tower";
            break;
        case StructureKind::Wonder:
            def = &all.wonder;
            break;
        case StructureKind::Pillar:
            def = &all.pillar;
            break;
    }
    auto of = [&](UpgradeStat stat) { return target ? bonus(data, levels, *target, stat) : 0.0f; };
    s.name = def->name;
    // A structure without an attack shows just its three armour cells.
    if (def->stats.attack) s.stats = attack_stats(*def->stats.attack, of(UpgradeStat::Attack));
    const float armour = of(UpgradeStat::Armor);
    const auto& a = def->stats.armor;
    for (Stat& c : armour_stats(a.hack + armour, a.pierce + armour, a.crush + armour)) s.stats.push_back(std::move(c));
    return s;
}

}  // namespace client::hud::selection
