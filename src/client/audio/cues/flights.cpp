// Missiles: the launch of each projectile when it is first seen, and its
// impact where it was going once it is gone. A bolt, a lightning or an orb
// first seen beside a standing tower came from that tower's crown.
#include <algorithm>
#include <cmath>

#include "client/audio/cues/lookup.h"

namespace client::audio::cues {

namespace {

using data::model::world::ShotKind;
using sim::state::StructureKind;

// Only bolts, lightning and orbs have a tower's version; `crowned` changes nothing for the other
// kinds.
std::string_view launch_name(ShotKind k, bool crowned) {
    switch (k) {
    case ShotKind::Arrow: return "launch_arrow";
    case ShotKind::Bolt: return crowned ? "launch_ballista" : "launch_bolt";
    case ShotKind::Lightning: return crowned ? "launch_tesla" : "launch_lightning";
    case ShotKind::Orb: return crowned ? "launch_crystal" : "launch_orb";
    case ShotKind::Stone: return "launch_stone";
    case ShotKind::Axe: return "launch_axe";
    case ShotKind::Magic: return "launch_magic";
    }
    return "launch_arrow";
}

// Goes from the most specific to the plainest: a tower's shot keeps its own impact even against a
// structure, then the target's material decides, then the kind of missile alone.
std::string_view impact_name(const Flight& f) {
    const auto kind = static_cast<ShotKind>(f.shot);
    if (f.crowned) {
        if (kind == ShotKind::Bolt) return "impact_ballista";
        if (kind == ShotKind::Lightning) return "impact_tesla";
        if (kind == ShotKind::Orb) return "impact_crystal";
    }
    if (f.target_kind < 5) {
        const auto target = static_cast<StructureKind>(f.target_kind);
        const bool wood = target == StructureKind::Gate || target == StructureKind::GateTower;
        switch (kind) {
        case ShotKind::Arrow:
        case ShotKind::Bolt: return wood ? "struct_wood_pierce" : "struct_stone_pierce";
        case ShotKind::Stone: return wood ? "struct_wood" : "struct_stone";
        case ShotKind::Axe: return wood ? "struct_wood_hack" : "struct_stone_hack";
        // Lightning, orbs and magic sound the same on a structure as anywhere else.
        default: break;
        }
    }
    switch (kind) {
    case ShotKind::Arrow: return "impact_arrow";
    case ShotKind::Bolt: return "impact_bolt";
    case ShotKind::Lightning: return "impact_lightning";
    case ShotKind::Orb: return "impact_orb";
    case ShotKind::Stone: return "impact_stone";
    case ShotKind::Axe: return "melee_axe_flesh";
    case ShotKind::Magic: return "impact_magic";
    }
    return "impact_arrow";
}

}  // namespace

// Compares the scene's projectiles with `heard.flights`, keyed by id, so each one gives one launch
// and one impact. What the impact needs is stored in the flight, because the projectile is no
// longer in the scene when it lands.
void flights(const battle::Battlefield& field, Heard& heard, std::vector<Cue>& out) {
    const auto& scene = field.scene;
    for (const auto& [id, p] : scene.projectiles) {
        std::optional<engine::Vec3> target;
        if (auto t = scene.target_at(p.target)) target = lookup::at(field, *t, 0.0f);
        if (auto it = heard.flights.find(id); it != heard.flights.end()) {
            // Follows a moving target. When the target can no longer be found, the last known
            // place stays and the impact sounds there.
            if (target) it->second.position = {target->x, 0.5f, target->z};
            continue;
        }
        const sim::Vec2 at = client::battle::scene::metres(p.pos);
        const engine::Vec3 from = lookup::at(field, at, 1.5f);
        bool crowned = false;
        for (const auto& [sid, s] : scene.structures) {
            if (s.kind != StructureKind::Tower || !s.standing) continue;
            const sim::Vec2 q = client::battle::scene::metres(s.pos);
            const float dx = q.x - at.x, dy = q.y - at.y;
            // Measured flat and only when the projectile is first seen, while it is still near its
            // origin. Offsets of 2 and 2 metres are 2.83 apart and count; 3 and 1 are 3.16 and do
            // not.
            if (std::sqrt(dx * dx + dy * dy) <= 3.0f) {
                crowned = true;
                break;
            }
        }
        out.push_back({launch_name(p.kind, crowned), from, 0.38f, true});
        Flight f;
        // Without a known target the impact falls back to the place of launch.
        f.position = target ? engine::Vec3{target->x, 0.5f, target->z} : from;
        f.shot = static_cast<std::uint8_t>(p.kind);
        // The kind is noted now, as the structure may be gone by the time of the impact; otherwise
        // it stays at 5.
        if (const auto* s = std::get_if<sim::state::Target::Structure>(&p.target.value))
            if (const auto* view = scene.structure(s->id)) f.target_kind = static_cast<std::uint8_t>(view->kind);
        f.crowned = crowned;
        heard.flights.emplace(id, f);
    }
    // Those gone landed.
    for (auto it = heard.flights.begin(); it != heard.flights.end();) {
        const std::uint32_t id = it->first;
        // The binary search relies on the scene keeping its projectiles sorted by rising id.
        const auto found = std::lower_bound(scene.projectiles.begin(), scene.projectiles.end(), id,
                                            [](const auto& entry, std::uint32_t v) { return entry.first < v; });
        const bool here = found != scene.projectiles.end() && found->first == id;
        if (here) {
            ++it;
            continue;
        }
        out.push_back({impact_name(it->second), it->second.position, 0.4f, true});
        it = heard.flights.erase(it);
    }
}

}  // namespace client::audio::cues
