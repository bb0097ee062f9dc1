#include "sim/systems/morale.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/num.h"
#include "sim/map/geometry.h"
#include "sim/rules/heroes.h"
#include "sim/spatial.h"

namespace sim::systems::morale {

namespace {

using data::model::progression::CardStat;
using data::model::progression::Morale;

bool within(std::int32_t a, std::int32_t centre, std::int32_t n) {
    const std::int64_t d = std::int64_t{a} - std::int64_t{centre};
    return d >= -std::int64_t{n} && d <= std::int64_t{n};
}

// One unit that may be rallied, with what the count needs of it.
struct Member {
    state::UnitId id;
    Vec2 position;
    spatial::BucketKey bucket;
};

// Units of one kind and one owner: only they keep each other company, and
// they share the trait and the hero cards that size their group and reach.
struct Band {
    const Morale* trait = nullptr;
    const state::Unit* first = nullptr;
    std::vector<Member> members;  // ascending id
};

// Whether `u` has at least `needed` units of its band (itself included)
// within `reach`. A unit counts when it lies in the square of spatial
// buckets a neighbour query of that radius covers and its distance is at
// most `reach`, edge included; the order of counting does not matter.
//
// `by_x` holds the members with a finite x, ascending by x; `odd` the rest.
// Only units whose x lies within `reach` of u's can be near enough, so the
// search for a finite reach looks at a window of `by_x` that is wide enough
// never to leave out a unit the distance test would accept.
bool has_company(const Member& u, const std::vector<Member>& members, const std::vector<const Member*>& by_x,
                 const std::vector<const Member*>& odd, float reach, std::uint32_t needed) {
    const std::int32_t n = core::num::sat_cast<std::int32_t>(std::ceil(reach * 0.25f));
    // A query of no extent finds nobody: the unit stands alone.
    if (n < 0) return 1 >= needed;
    std::uint32_t company = 1;
    const auto counts = [&](const Member& o) {
        if (o.id == u.id) return false;
        if (!within(o.bucket.x, u.bucket.x, n) || !within(o.bucket.y, u.bucket.y, n)) return false;
        return map::geometry::length(o.position - u.position) <= reach;
    };
    if (!(std::isfinite(reach) && reach >= 0.0f && std::isfinite(u.position.x))) {
        for (const Member& o : members) {
            if (counts(o) && ++company >= needed) return true;
        }
        return company >= needed;
    }
    // |dx| > w makes the distance exceed reach even after rounding: the
    // margin is far above a few units in the last place.
    const float w = reach * 1.001f + 1.0f;
    const float x = u.position.x;
    auto it = std::partition_point(by_x.begin(), by_x.end(), [&](const Member* o) { return o->position.x - x < -w; });
    for (; it != by_x.end() && (*it)->position.x - x <= w; ++it) {
        if (counts(**it) && ++company >= needed) return true;
    }
    for (const Member* o : odd) {
        if (counts(*o) && ++company >= needed) return true;
    }
    return company >= needed;
}

}  // namespace

state::State advance(const world::World& world, state::State state) {
    // A band is one kind of one owner.
    std::unordered_map<std::uint64_t, std::size_t> band_of;
    std::vector<Band> bands;
    bool any_rallied = false;
    for (const auto& [id, unit] : state.units) {
        any_rallied = any_rallied || unit.in_morale;
        const world::KindNo kind = world.kind_no(unit.kind);
        const Morale* trait = world.facts(kind).rallies;
        if (trait == nullptr) continue;
        const std::uint64_t owner = unit.owner.seat ? std::uint64_t{*unit.owner.seat} : 256;
        const std::uint64_t key = (std::uint64_t{kind.value} << 16) | owner;
        auto [b, added] = band_of.try_emplace(key, bands.size());
        if (added) bands.push_back(Band{trait, &unit, {}});
        bands[b->second].members.push_back({id, unit.position, spatial::bucket_of(unit.position)});
    }
    // Nothing can be or is rallied: nothing to count.
    if (bands.empty() && !any_rallied) return state;

    const auto& data = world.data();
    // Judged against the units as they stand now; written once all are judged.
    std::vector<state::UnitId> rallied;
    std::vector<const Member*> by_x;
    std::vector<const Member*> odd;
    for (const Band& band : bands) {
        // The hero cards read only the unit's owner and kind, so the whole
        // band has the same needs and reach.
        const state::Unit& u = *band.first;
        const float wanted = core::num::round_half_away(static_cast<float>(band.trait->needed) +
                                                        rules::heroes::bonus(data, state, u, CardStat::MoraleNeeded));
        // A unit is never company enough on its own, whatever the data says.
        const std::uint32_t needed = core::num::sat_cast<std::uint32_t>(core::num::fmax(wanted, 2.0f));
        const float reach = (band.trait->radius_m + rules::heroes::bonus(data, state, u, CardStat::MoraleRadius)) +
                            2.0f * world.facts(u.kind).radius_m;

        by_x.clear();
        odd.clear();
        for (const Member& m : band.members) (std::isfinite(m.position.x) ? by_x : odd).push_back(&m);
        std::sort(by_x.begin(), by_x.end(),
                  [](const Member* a, const Member* b) { return a->position.x < b->position.x; });
        for (const Member& m : band.members) {
            if (has_company(m, band.members, by_x, odd, reach, needed)) rallied.push_back(m.id);
        }
    }
    std::sort(rallied.begin(), rallied.end());

    // Both lists ascend by id, so one walk sets every flag.
    auto next = rallied.begin();
    for (auto& [id, unit] : state.units) {
        const bool on = next != rallied.end() && *next == id;
        if (on) ++next;
        unit.in_morale = on;
    }
    return state;
}

}  // namespace sim::systems::morale
