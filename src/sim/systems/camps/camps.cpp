/*
 * Works out the details of a camp without storing them: choose picks a pack and kind, raise builds
 * the guards as plain units, and the caller keeps both. A guard carries no link to its camp; leash
 * and provokes recover the clearing from its `post`, which raise sets to its starting place.
 */
#include "sim/systems/camps/camps.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <variant>

#include "core/num.h"
#include "sim/map/geometry.h"

namespace sim::systems::camps {

namespace {

// The first camp site in map order whose clearing holds `point`.
const map::CampSite* clearing_of(const world::World& world, Vec2 point) {
    for (const map::CampSite& site : world.map().camps)
        if (map::geometry::length(point - site.centre) <= site.radius_m) return &site;
    return nullptr;
}

// The clearing a camp guard is tied to; none for any other unit.
const map::CampSite* guarded_clearing(const world::World& world, const state::Unit& unit) {
    if (!unit.owner.is_neutral() || !unit.post) return nullptr;
    return clearing_of(world, *unit.post);
}

}  // namespace

Choice choose(const world::World& world, rng::Pcg32& rng, std::uint64_t now) {
    const auto& rules = world.data().rules.camps;
    Choice choice;
    if (!rules.packs.empty()) {
        // Dropping 8 bits leaves 24, which a float holds exactly, so the roll stays below 1: the
        // largest is 16777215 / 16777216.
        const float roll = static_cast<float>(rng.next_u32() >> 8) * 5.9604645e-8f;  // 2^-24
        if (auto pack = rules.pack_for(roll)) choice.pack = static_cast<std::size_t>(*pack);
    }
    const auto kinds = rules.kinds_of(choice.pack);
    // The highest qualifying index, not the first: kinds need not be listed
    // in the order they become available.
    for (std::size_t i = 0; i < kinds.size(); ++i)
        if (world.ticks(kinds[i].from_s) <= now) choice.kind = i;
    return choice;
}

std::vector<state::Unit> raise(const world::World& world, const map::CampSite& site,
                               const data::model::rules::CampKind& kind, std::uint32_t first) {
    struct Entry {
        const std::string* kind;
        Vec2 place;
    };
    std::vector<Entry> entries;
    if (kind.leader) {
        // The leader stands 0.8 of the radius ahead, at most 3.7 m: a radius of 4 gives 3.2, and
        // from 4.625 up the cap holds.
        const float ahead = core::num::fmin(0.8f * site.radius_m - 0.3f, 3.4f) + 0.3f;
        entries.push_back({&*kind.leader, site.centre + ahead * site.facing});
    }

    // Summed in 64 bits: two large counts must not wrap to a small arc.
    const std::uint64_t n = std::max<std::uint64_t>(std::uint64_t{site.barbarians} + kind.extra, 1);
    const Vec2 base = site.centre + 0.3f * site.facing;
    const Vec2 side{-site.facing.y, site.facing.x};
    const std::size_t members = static_cast<std::size_t>(std::min<std::uint64_t>(kind.units.size(), n));
    for (std::size_t i = 0; i < members; ++i) {
        float theta = 0.0f;
        // Spreads the places evenly from -1.2 to 1.2 radians around the facing: with n = 5 they
        // are -1.2, -0.6, 0, 0.6 and 1.2. Fewer units than places fill the arc from the -1.2 end,
        // and a single place lies straight ahead, which also avoids dividing by zero.
        if (n > 1) theta = (static_cast<float>(i) / static_cast<float>(n - 1) - 0.5f) * 2.4f;
        const Vec2 offset = site.facing * std::cos(theta) + side * std::sin(theta);
        entries.push_back({&kind.units[i], base + 2.2f * offset});
    }

    std::vector<state::Unit> out;
    // With `first` two below the largest id, room is 2 and the ids end one below the largest,
    // which stays unused.
    const std::uint32_t room = std::numeric_limits<std::uint32_t>::max() - first;
    for (const Entry& e : entries) {
        const auto hp = world.base_hp(*e.kind);
        if (!hp) continue;
        if (out.size() >= room) break;
        state::Unit unit;
        // Ids count from `out.size()`, so a skipped kind leaves no gap and the caller can advance
        // by the size returned.
        unit.id = state::UnitId{first + static_cast<std::uint32_t>(out.size())};
        unit.kind = *e.kind;
        unit.owner = ids::Owner::neutral();
        unit.position = e.place;
        unit.post = e.place;
        unit.hp = *hp;
        out.push_back(std::move(unit));
    }
    return out;
}

Leash leash(const world::World& world, const state::Unit& unit) {
    if (const map::CampSite* site = guarded_clearing(world, unit))
        return {site->centre, site->radius_m + world.data().rules.camps.leash_m};
    return {world.map().centre, world.map().centre_zone_radius_m};
}

bool provokes(const world::World& world, const state::Unit& attacker, const state::Unit& unit) {
    const map::CampSite* site = guarded_clearing(world, unit);
    if (site == nullptr) return true;
    return map::geometry::length(attacker.position - site->centre) <= site->radius_m + world.data().rules.camps.leash_m;
}

std::optional<std::uint8_t> last_killer(std::span<const event::Event> events, std::span<const state::UnitId> guards) {
    // Walks backwards so that the first match is the latest blow; a later death of some other unit
    // is passed over.
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
        const auto* died = std::get_if<event::Event::UnitDied>(&it->value);
        if (died == nullptr || !died->killer || died->killer->is_neutral()) continue;
        if (std::find(guards.begin(), guards.end(), died->unit) != guards.end()) return died->killer->seat;
    }
    return std::nullopt;
}

}  // namespace sim::systems::camps
