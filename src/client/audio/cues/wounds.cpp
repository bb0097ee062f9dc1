// Blows: a unit that lost hit points to a melee striker close by, and a
// structure battered (its hit, and the debris as it crumbles by stages).
#include <algorithm>
#include <array>
#include <cctype>

#include "client/audio/cues/lookup.h"
#include "client/audio/kinds/kinds.h"

namespace client::audio::cues {

namespace {

using sim::state::StructureKind;

// An empty needle would match any text.
bool contains(std::string_view hay, std::string_view needle) { return hay.find(needle) != std::string_view::npos; }

// The weapon the named weapon nodes show, by the first rule any of them meets.
Weapon weapon_from(const std::vector<std::string>& nodes) {
    std::vector<std::string> weapons;
    for (std::string n : nodes) {
        // The cast to unsigned char matters: tolower is undefined for negative values other than
        // EOF, which a plain char can hold.
        for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (contains(n, "weapon")) weapons.push_back(std::move(n));
    }
    // Nodes were given, but none has "weapon" in its name.
    if (weapons.empty()) return Weapon::Blunt;
    struct Rule {
        std::vector<std::string_view> words;
        Weapon weapon;
    };
    static const std::array<Rule, 4> rules{{
        {{"spear", "lance"}, Weapon::Spear},
        {{"axe"}, Weapon::Axe},
        {{"hammer", "mace", "pick", "club"}, Weapon::Blunt},
        {{"sword", "dagger", "blade"}, Weapon::Blade},
    }};
    // Rule order outranks node order. With "weapon_sword" listed before "weapon_axe" the result is
    // Axe, and "weapon_pickaxe" is Axe as well, because "axe" is tested before "pick".
    for (const Rule& r : rules)
        for (const std::string& n : weapons)
            for (std::string_view w : r.words)
                if (contains(n, w)) return r.weapon;
    return Weapon::Blunt;
}

// Stone, wood and bone drown out the weapon, so it counts only against armour and flesh, and Claw
// has one name for both. The views point at string literals and stay valid for as long as a cue
// holds them.
std::string_view blow_name(Weapon weapon, kinds::Surface surface) {
    using kinds::Surface;
    if (surface == Surface::Stone) return "melee_stone";
    if (surface == Surface::Wood) return "melee_wood";
    if (surface == Surface::Bone) return "melee_bone";
    const bool armour = surface == Surface::Armour;
    switch (weapon) {
    case Weapon::Claw: return "melee_claw";
    case Weapon::Blade: return armour ? "melee_blade_armour" : "melee_blade_flesh";
    case Weapon::Axe: return armour ? "melee_axe_armour" : "melee_axe_flesh";
    case Weapon::Spear: return armour ? "melee_spear_armour" : "melee_spear_flesh";
    case Weapon::Blunt: return armour ? "melee_blunt_armour" : "melee_blunt_flesh";
    }
    // Reached only by a value outside the cases above.
    return "melee_blade_flesh";
}

// Kinds other than these two sound as stone.
bool wooden(StructureKind k) { return k == StructureKind::Gate || k == StructureKind::GateTower; }

// Counts the thresholds passed: 0.8 gives 0, 0.5 gives 1 and 0.2 gives 2. A share exactly on a
// threshold hasn't passed it.
int stage(float x) { return (x < 0.66f ? 1 : 0) + (x < 0.33f ? 1 : 0); }

}  // namespace

// Answers drawn from the definition or the model's nodes are stored per kind. The Blade fallbacks
// are returned without being stored, so a kind whose definition, model or nodes can't be had now
// is tried again at the next call.
Weapon weapon_of(const battle::Battlefield& field, Heard& heard, std::uint16_t kind) {
    if (auto it = heard.weapons.find(kind); it != heard.weapons.end()) return it->second;
    const auto* d = lookup::def(field, heard, kind);
    if (!d) return Weapon::Blade;
    if (kinds::bare_handed(*d)) return heard.weapons[kind] = Weapon::Claw;
    const auto name = field.game.kinds.name(kind);
    const auto model = name ? field.art.unit_model(field.game, *name) : std::nullopt;
    if (!model) return Weapon::Blade;
    const auto nodes = field.art.node_names(*model, field.gltfs);
    if (!nodes || nodes->empty()) return Weapon::Blade;
    return heard.weapons[kind] = weapon_from(*nodes);
}

// Works in two passes: the first updates the remembered hit points and notes who lost some, the
// second pairs those units with strikers. The striker is inferred from target and distance, not
// read from an event.
void wounds(const battle::Battlefield& field, Heard& heard, std::vector<Cue>& out) {
    auto& wounded = heard.scratch.wounded;
    wounded.clear();
    const auto& units = field.scene.units;
    for (std::uint32_t i = 0; i < units.size(); ++i) {
        const auto& u = units[i];
        // try_emplace leaves an existing entry alone, so the old hit points can still be read
        // below. A unit met for the first time has nothing to compare with and is only recorded.
        auto [it, fresh] = heard.hit_points.try_emplace(u.id, u.view.hp);
        if (fresh) continue;
        const std::uint16_t before = it->second;
        it->second = u.view.hp;
        if (u.view.hp < before) wounded.push_back(i);
    }
    // Spares the indexing and its sort in frames where no unit lost hit points.
    if (wounded.empty()) return;
    lookup::index_strikers(field, heard);
    for (std::uint32_t i : wounded) {
        const auto& u = units[i];
        const auto* s = lookup::striker(field, heard, sim::state::Target::unit(u.id), u.pos, 4.0f);
        // A loss with no melee unit targeting the victim within 4 m makes no melee sound.
        if (!s) continue;
        const Weapon weapon = weapon_of(field, heard, s->view.kind);
        const auto* d = lookup::def(field, heard, u.view.kind);
        const kinds::Surface surface = d ? kinds::surface_of(*d) : kinds::Surface::Flesh;
        out.push_back({blow_name(weapon, surface), lookup::at(field, u.pos, 1.0f), 0.36f, true});
    }
}

// Compares hit points with the previous call and can add two cues for one structure: debris when a
// damage stage is crossed, and a blow when a striker is near. Debris needs no striker.
void batterings(const battle::Battlefield& field, Heard& heard, std::vector<Cue>& out) {
    bool indexed = false;
    for (const auto& [id, s] : field.scene.structures) {
        const sim::Vec2 pos = client::battle::scene::metres(s.pos);
        auto [it, fresh] = heard.structures.try_emplace(id, Battered{pos, s.hp});
        // Copied before the next line overwrites the entry. The store happens on gains as well as
        // losses, so a later drop is measured from the latest value.
        const Battered before = it->second;
        it->second = {pos, s.hp};
        if (fresh || !(before.hp > s.hp)) continue;
        const bool wood = wooden(s.kind);
        // A structure that no longer stands gives no debris, though its blow may still sound.
        if (s.standing) {
            // At least 1, to keep a zero maximum from dividing by zero.
            const float most = static_cast<float>(std::max<std::uint16_t>(s.max_hp, 1));
            // With a maximum of 900, a fall from 600 (0.67, stage 0) to 280 (0.31, stage 2) skips
            // a stage and still adds a single debris cue.
            if (stage(static_cast<float>(s.hp) / most) > stage(static_cast<float>(before.hp) / most))
                out.push_back({wood ? "struct_debris_wood" : "struct_debris_stone", lookup::at(field, pos, 3.0f), 0.6f,
                               false});
        }
        // The index is built at the first structure that lost hit points and reused for the rest
        // of the loop. It doesn't rely on wounds, which may have returned before indexing.
        if (!indexed) {
            lookup::index_strikers(field, heard);
            indexed = true;
        }
        // Distance is taken to the structure's position, with a reach of 9 m against the 4 m used
        // for units.
        const auto* striker = lookup::striker(field, heard, sim::state::Target::structure(id), pos, 9.0f);
        if (!striker) continue;
        // The striker's shortest attack decides how the blow lands.
        enum class Blow { Hack, Pierce, Crush } blow = Blow::Crush;
        // Without a definition or any attack the blow stays Crush.
        if (const auto* d = lookup::def(field, heard, striker->view.kind)) {
            const data::model::unit::Attack* shortest = nullptr;
            for (const auto& [mode, attack] : d->stats.attacks)
                if (!shortest || attack.range_m < shortest->range_m) shortest = &attack;
            if (shortest) {
                const auto& dmg = shortest->damage;
                // Crush must exceed both others and pierce must exceed hack. Equal values of 10
                // give Hack, while crush 10, pierce 10 and hack 5 give Pierce.
                blow = dmg.crush > dmg.hack && dmg.crush > dmg.pierce ? Blow::Crush
                       : dmg.pierce > dmg.hack                         ? Blow::Pierce
                                                                       : Blow::Hack;
            }
        }
        std::string_view name;
        switch (blow) {
        case Blow::Hack: name = wood ? "struct_wood_hack" : "struct_stone_hack"; break;
        case Blow::Pierce: name = wood ? "struct_wood_pierce" : "struct_stone_pierce"; break;
        case Blow::Crush: name = wood ? "struct_wood" : "struct_stone"; break;
        }
        out.push_back({name, lookup::at(field, pos, 1.5f), 0.4f, true});
    }
}

}  // namespace client::audio::cues
