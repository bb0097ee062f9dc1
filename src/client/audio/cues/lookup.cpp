/*
 * Keeps two tables in the scratch part of Heard: unit definitions by kind number, and melee
 * strikers sorted by the target they go for. index_strikers fills the second from one scene and
 * striker searches it, reading units back by stored position, so both must see the same unit list.
 */
#include "client/audio/cues/lookup.h"

#include <algorithm>
#include <cmath>

namespace client::audio::cues::lookup {

namespace {

// Bit 32 sets structures apart: unit 5 gives 5, structure 5 gives 4294967301, so equal ids don't
// meet while they fit in 32 bits.
std::uint64_t key_of(const sim::state::Target& t) {
    if (const auto* u = std::get_if<sim::state::Target::Unit>(&t.value)) return u->id.value;
    return (1ull << 32) | std::get<sim::state::Target::Structure>(t.value).id.value;
}

}  // namespace

const data::model::unit::UnitDef* def(const battle::Battlefield& field, Heard& heard, std::uint16_t kind) {
    auto& s = heard.scratch;
    const void* world = field.game.world.get();
    // Another world pointer empties both tables and sizes them to the current kind names.
    if (s.world != world) {
        s.world = world;
        s.defs.assign(field.game.kinds.names().size(), nullptr);
        s.resolved.assign(field.game.kinds.names().size(), false);
    }
    if (!world || kind >= s.defs.size()) return nullptr;
    if (!s.resolved[kind]) {
        // Marked before the lookup, so a kind without a name or definition stays null and isn't
        // looked up again.
        s.resolved[kind] = true;
        if (auto name = field.game.kinds.name(kind)) s.defs[kind] = field.game.world->unit_def(std::string(*name));
    }
    return s.defs[kind];
}

void index_strikers(const battle::Battlefield& field, Heard& heard) {
    auto& list = heard.scratch.strikers;
    list.clear();
    const auto& units = field.scene.units;
    for (std::uint32_t i = 0; i < units.size(); ++i) {
        const auto& u = units[i];
        if (!u.view.target) continue;
        const auto* d = def(field, heard, u.view.kind);
        if (!d || !d->stats.attacks.contains(data::model::unit::AttackMode::Melee)) continue;
        list.emplace_back(key_of(*u.view.target), i);
    }
    // Pairs sort by key, then by position, as the binary search in striker needs.
    std::sort(list.begin(), list.end());
}

const client::battle::scene::SceneUnit* striker(const battle::Battlefield& field, const Heard& heard,
                                                const sim::state::Target& target, sim::Vec2 point, float reach) {
    const auto& list = heard.scratch.strikers;
    const std::uint64_t key = key_of(target);
    auto it = std::lower_bound(list.begin(), list.end(), std::pair<std::uint64_t, std::uint32_t>{key, 0});
    const client::battle::scene::SceneUnit* best = nullptr;
    float best_d = 0;
    for (; it != list.end() && it->first == key; ++it) {
        const auto& u = field.scene.units[it->second];
        const float dx = u.pos.x - point.x, dy = u.pos.y - point.y;
        const float d = dx * dx + dy * dy;
        // Written as a negation so that a NaN distance is rejected too.
        if (!(std::sqrt(d) <= reach)) continue;
        if (!best || d < best_d) {
            best = &u;
            best_d = d;
        }
    }
    return best;
}

}  // namespace client::audio::cues::lookup
