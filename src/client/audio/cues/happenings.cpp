// Match events that sound where they happened, rage and dragons' roars,
// the newest order mark, repair taps, and the sound of a power.
#include <algorithm>
#include <cmath>
#include <type_traits>

#include "client/audio/catalog/catalog.h"
#include "client/audio/cues/lookup.h"
#include "client/audio/kinds/kinds.h"
#include "sim/systems/production/muster.h"

namespace client::audio::cues {

namespace {

using sim::event::Event;
using sim::state::StructureKind;

// Indexed by the number of the `VoiceKind`, so the names must keep that enum's order and cover all
// its values.
std::string_view death_name(kinds::VoiceKind v) {
    static constexpr std::array<std::string_view, 9> names{"death_human", "death_dwarf", "death_elf",
                                                           "death_orc",   "death_undead", "death_dragon",
                                                           "death_stone", "death_wood",  "fall"};
    return names[static_cast<std::size_t>(v)];
}

std::string_view collapse_name(StructureKind k) {
    switch (k) {
    case StructureKind::Tower: return "collapse_stone";
    case StructureKind::Gate: return "collapse_wood";
    case StructureKind::Wonder: return "collapse_stone";
    // A pillar borrows the lightning impact; the catalog's collapse sounds are of stone and wood
    // only.
    case StructureKind::Pillar: return "impact_lightning";
    case StructureKind::GateTower: return "collapse_wood";
    }
    return "collapse_stone";
}

}  // namespace

// Picks the branch by the event's type at compile time. A type without a branch makes no sound, so
// new events can be added to the variant without touching this function.
void happenings(const battle::Battlefield& field, const Event& event, Heard& heard, float now, std::vector<Cue>& out) {
    if (!field.game.world) return;
    const auto& data = field.game.world->data();
    std::visit(
        [&](const auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, Event::UnitSpawned>) {
                // Units of the player's own seat only, and one portal sound for all that appear
                // within a second. `last_portal` moves only when the sound is made, so a steady
                // stream of units still sounds again after the second is over.
                if (e.seat != field.match.seat || !(now - heard.last_portal > 1.0f)) return;
                heard.last_portal = now;
                for (const auto& area : sim::systems::production::muster::spawn_area(*field.game.world, e.seat)) {
                    sim::Vec2 mean{0, 0};
                    for (const auto& p : area) mean = {mean.x + p.x, mean.y + p.y};
                    // The middle of the area's points: (2, 4) and (4, 8) give (3, 6). The test
                    // keeps an empty area from dividing by zero.
                    if (!area.empty()) mean = {mean.x / static_cast<float>(area.size()), mean.y / static_cast<float>(area.size())};
                    out.push_back({"portal", lookup::at(field, mean, 0.5f), 0.12f, false});
                }
            } else if constexpr (std::is_same_v<E, Event::UnitDied>) {
                // Place and kind come from the scene, so a unit that has already left it dies
                // silently; its memory below is cleared either way.
                if (const auto* u = field.scene.unit(e.unit)) {
                    const auto* d = lookup::def(field, heard, u->view.kind);
                    const std::string_view name = d ? death_name(kinds::voice_of(*d)) : "death_human";
                    out.push_back({name, lookup::at(field, u->pos, 0.5f), 0.45f, true});
                }
                heard.hit_points.erase(e.unit);
                heard.roared.erase(e.unit);
            } else if constexpr (std::is_same_v<E, Event::StructureDestroyed>) {
                // The event is placed by the position remembered in `heard.structures`, so a
                // structure that was never recorded there makes no sound.
                if (auto it = heard.structures.find(e.structure); it != heard.structures.end())
                    out.push_back({collapse_name(e.kind), lookup::at(field, it->second.position, 2.0f), 0.8f, false});
            } else if constexpr (std::is_same_v<E, Event::PowerCast>) {
                // Casts of the player's own seat are left out here; `own_cast` is what names
                // those.
                if (e.seat != field.match.seat)
                    out.push_back({cast_name(data, e.power), lookup::at(field, e.at, 1.0f), 0.8f, false});
            } else if constexpr (std::is_same_v<E, Event::UnitCast>) {
                out.push_back({cast_name(data, e.ability), lookup::at(field, e.at, 1.0f), 0.4f, false});
            } else if constexpr (std::is_same_v<E, Event::Slam>) {
                // A scale of 1.2 is the reference, and an unknown unit or kind counts as that
                // size. It gives a loudness of 0.6; at the upper clamp of 2.4 it is about 0.93, at
                // the lower one of 0.6 about 0.46.
                float s = 1.0f;
                if (const auto* u = field.scene.unit(e.unit))
                    if (const auto* d = lookup::def(field, heard, u->view.kind)) s = d->scale / 1.2f;
                const float loud = std::min(1.0f, 0.6f * std::sqrt(std::clamp(s, 0.6f, 2.4f)));
                out.push_back({"impact_stone", lookup::at(field, e.at, 0.0f), loud, false});
                out.push_back({"struct_debris_stone", lookup::at(field, e.at, 0.0f), 0.35f, false});
            } else if constexpr (std::is_same_v<E, Event::DisasterStruck>) {
                // Placed at the centre of the map. As it is not marked as combat, `arrange` does
                // not drop it for distance.
                out.push_back({"quake_rumble", lookup::at(field, field.game.world->map().centre, 0.0f), 1.0f, false});
            } else if constexpr (std::is_same_v<E, Event::Raised>) {
                out.push_back({"raise", lookup::at(field, e.at, 0.5f), 0.6f, false});
            }
        },
        event.value);
}

// Everything goes, the play counts and `draws` included, so variants and variation start from the
// same point in every battle.
void reset(engine::ResMut<Heard> heard, engine::ResMut<battle::Loudness> loudness) {
    heard.get() = Heard{};
    loudness.get() = battle::Loudness{};
}

// Sounds when a unit's rage reaches its faction's maximum, not while it stays there. That takes
// the value of the frame before, which `heard.rage` keeps per unit.
void fury(const battle::Battlefield& field, Heard& heard, float now, std::vector<Cue>& out) {
    if (!field.game.world) return;
    const auto& data = field.game.world->data();
    for (const auto& u : field.scene.units) {
        auto [it, fresh] = heard.rage.try_emplace(u.id, u.view.rage);
        const std::optional<std::uint8_t> before = fresh ? std::nullopt : std::optional<std::uint8_t>(it->second);
        // Stored before any of the `continue`s below, so units without a definition or a raging
        // faction are in the map too. The size check after the loop depends on that.
        it->second = u.view.rage;
        const auto* d = lookup::def(field, heard, u.view.kind);
        if (!d) continue;
        const auto faction = data.factions.find(d->faction);
        if (faction == data.factions.end() || !faction->second.rage) continue;
        // Capped before the cast, since a maximum of 300 would wrap to 44 in eight bits and sound
        // far too early.
        const auto most = static_cast<std::uint8_t>(std::min<std::uint32_t>(faction->second.rage->max_stacks, 255));
        // With a maximum of 5, going from 4 to 5 sounds and staying at 5 does not. A maximum of
        // zero would be met all the time, so it is ruled out.
        if (most == 0 || (before && *before >= most) || u.view.rage < most) continue;
        // A unit that loses its rage and fills it again within six seconds stays silent, and that
        // rise is not made up for later, because the new value is already stored.
        if (auto last = heard.raged.find(u.id); last != heard.raged.end() && !(now - last->second > 6.0f)) continue;
        heard.raged[u.id] = now;
        out.push_back({"rage", lookup::at(field, u.pos, 1.5f), 0.5f, true});
    }
    // Every unit of the scene is in the map now; more means some left.
    if (heard.rage.size() != field.scene.units.size()) {
        for (auto it = heard.rage.begin(); it != heard.rage.end();) {
            if (field.scene.unit(it->first)) ++it;
            else it = heard.rage.erase(it);
        }
    }
}

// A dragon roars as soon as it has a target and again every 12 seconds while it has one. Losing
// the target does not reset the time, so switching targets brings no extra roar.
void roars(const battle::Battlefield& field, Heard& heard, float now, std::vector<Cue>& out) {
    for (const auto& u : field.scene.units) {
        if (!u.view.target) continue;
        const auto* d = lookup::def(field, heard, u.view.kind);
        if (!d || !kinds::is_dragon(*d)) continue;
        if (auto last = heard.roared.find(u.id); last != heard.roared.end() && now - last->second < 12.0f) continue;
        heard.roared[u.id] = now;
        out.push_back({"dragon_roar", lookup::at(field, u.pos, 2.0f), 0.7f, false});
    }
}

// Only the newest mark counts, so several orders given in one frame make one sound. The mark's
// time is its identity: the same mark is still in the list on later frames and must not sound
// again. An empty list leaves `last_mark` as it was.
void orders(const client::battle::orders::Markers& markers, std::optional<float>& last_mark, std::vector<Cue>& out) {
    if (markers.marks.empty()) return;
    const auto& mark = markers.marks.back();
    if (last_mark && *last_mark == mark.time) return;
    last_mark = mark.time;
    using client::battle::orders::MarkKind;
    const bool attack = mark.kind == MarkKind::AttackMove || mark.kind == MarkKind::Attack;
    out.push_back({attack ? "order_attack" : "order_move", mark.at, 0.7f, false});
}

// Taps are not combat, so `arrange` would keep them at any distance; the cut at 30 is made here
// instead.
void taps(std::span<const engine::Vec3> strikes, engine::Vec3 listener, std::vector<Cue>& out) {
    for (const engine::Vec3& p : strikes) {
        const engine::Vec3 d = p - listener;
        if (std::sqrt(engine::dot(d, d)) <= 30.0f) out.push_back({"repair_tap", p, 0.45f, false});
    }
}

// Tries the power's own `sound` first, then the class of its first effect. An unknown power, or
// one without effects, gives "power". A `sound` that is not a built-in name is passed over in
// favour of the effects.
std::string_view cast_name(const data::model::GameData& data, std::string_view power) {
    using namespace data::model::progression;
    const auto it = data.powers.find(std::string(power));
    if (it == data.powers.end()) return "power";
    const Power& p = it->second;
    if (p.sound) {
        // The table's own text, which lives as long as the program.
        for (std::string_view name : catalog::builtin_names())
            if (name == *p.sound) return name;
    }
    if (p.effects.empty()) return "power";
    // Only the first effect is looked at, so the order of effects in the data decides the sound of
    // a mixed power.
    return std::visit(
        [](const auto& e) -> std::string_view {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, AreaDamage>) {
                const auto& d = e.damage;
                // Ties go to crush, then to pierce: hack 10, pierce 10 and crush 0 is a volley.
                // Hack or divine damage on top is a smite.
                if (d.crush >= d.hack && d.crush >= d.pierce && d.crush >= d.divine) return "cast_quake";
                if (d.pierce >= d.hack && d.pierce >= d.divine) return "cast_volley";
                return "cast_smite";
            } else if constexpr (std::is_same_v<E, Heal>) {
                return "cast_heal";
            } else if constexpr (std::is_same_v<E, AttackBuff>) {
                // The target and the direction both have to be favourable: a multiplier of 1.2 on
                // one's own side is a buff, while 0.8 there, or any value on others, is a curse.
                // Exactly 1 still counts as a buff.
                return e.affects == Affects::Own && e.multiplier >= 1.0f ? "cast_buff" : "cast_curse";
            } else if constexpr (std::is_same_v<E, ArmorBuff>) {
                return e.affects == Affects::Own && e.armor_points >= 0.0f ? "cast_shield" : "cast_curse";
            } else if constexpr (std::is_same_v<E, Speed>) {
                return e.affects == Affects::Own && e.multiplier >= 1.0f ? "cast_haste" : "cast_curse";
            } else if constexpr (std::is_same_v<E, Reveal>) {
                return "cast_reveal";
            } else if constexpr (std::is_same_v<E, Burn>) {
                return "cast_fire";
            } else if constexpr (std::is_same_v<E, Stun>) {
                return "cast_shout";
            } else if constexpr (std::is_same_v<E, Summon> || std::is_same_v<E, RaiseDead>) {
                return "cast_summon";
            } else if constexpr (std::is_same_v<E, Undying>) {
                return "cast_shield";
            } else if constexpr (std::is_same_v<E, Drain> || std::is_same_v<E, Lifesteal>) {
                return "cast_drain";
            } else if constexpr (std::is_same_v<E, Enrage>) {
                return "cast_buff";
            } else if constexpr (std::is_same_v<E, Launch>) {
                return "cast_quake";
            } else if constexpr (std::is_same_v<E, Recall>) {
                return "cast_haste";
            } else {
                // Effects with no sound class of their own end here instead of failing to compile.
                return "power";
            }
        },
        p.effects.front());
}

// The counterpart of the `PowerCast` branch in `happenings`: it answers for the given seat only
// and gives nothing for other seats or other events.
std::optional<std::string_view> own_cast(const sim::event::Event& event, const data::model::GameData& data,
                                         std::uint8_t seat) {
    const auto* cast = std::get_if<Event::PowerCast>(&event.value);
    if (!cast || cast->seat != seat) return std::nullopt;
    return cast_name(data, cast->power);
}

}  // namespace client::audio::cues
