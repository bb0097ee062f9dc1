// Everything on the field besides units: structures and their crowns,
// missiles in flight, sight sources, corpses, neutral camps and the boss and
// disaster clocks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/model/shot_kind.h"
#include "sim/ids.h"
#include "sim/state/kinds.h"
#include "sim/vec2.h"

namespace sim::state {

using sim::ids::Owner;

// The crown a tower carries or is building.
struct CrownState {
    std::string crown;  // name in the game data's crowns
    std::uint64_t ready_at = 0;  // building ends at this tick
    bool ready = false;
    std::uint64_t started = 0;
    // Tick from which the crown may fire its next volley.
    std::uint64_t volley_at = 0;
    // Seats that have seen the tower, bit s for seat s.
    std::uint8_t scouted = 0;

    VH_FIELDS(CrownState, crown, ready_at, ready, started, volley_at, scouted)
    bool operator==(const CrownState&) const = default;
};

struct Structure {
    StructureId id;
    StructureKind kind = StructureKind::Tower;
    std::uint8_t seat = 0;
    Vec2 position;
    float hp = 0;
    // A destroyed structure stays in the map with this cleared.
    bool standing = true;
    std::optional<CrownState> crown;
    // Tick of the last hit that took hit points.
    std::optional<std::uint64_t> last_hit;
    // When a fallen gate or pillar is rebuilt.
    std::optional<std::uint64_t> rebuild_at;
    // How many times a pillar's rebuild has been scheduled.
    std::uint32_t falls = 0;
    // Tick from which the structure may fire its next volley.
    std::uint64_t ready_at = 0;
    // Hidden from other seats outside their sight and memory.
    bool fogged = false;

    VH_FIELDS(Structure, id, kind, seat, position, hp, standing, crown, last_hit, rebuild_at, falls, ready_at,
              fogged)
    bool operator==(const Structure&) const = default;
};

struct SlowHit {
    std::uint64_t duration = 0;  // ticks
    float factor = 1;            // speed factor applied

    VH_FIELDS(SlowHit, duration, factor)
    bool operator==(const SlowHit&) const = default;
};

struct BurnHit {
    std::uint64_t duration = 0;  // ticks
    float dps = 0;

    VH_FIELDS(BurnHit, duration, dps)
    bool operator==(const BurnHit&) const = default;
};

// A missile fired during a tick; it lives only within that tick and becomes
// a Projectile.
struct Shot {
    std::optional<SlowHit> slow;
    std::optional<BurnHit> burn;
    Target target;
    Vec2 at;  // position shown to clients
    std::uint64_t fired_at = 0;
    std::uint64_t arrives = 0;  // resolved in the first tick at or past this
    float damage = 0;
    Owner owner;  // also credited with any burn it causes
    data::model::world::ShotKind kind = data::model::world::ShotKind::Arrow;

    VH_FIELDS(Shot, slow, burn, target, at, fired_at, arrives, damage, owner, kind)
    bool operator==(const Shot&) const = default;
};

// A missile in flight.
struct Projectile {
    std::optional<SlowHit> slow;
    std::optional<BurnHit> burn;
    Target target;
    Vec2 at;
    std::uint64_t fired_at = 0;
    std::uint64_t arrives = 0;
    std::uint32_t id = 0;
    float damage = 0;
    Owner owner;
    data::model::world::ShotKind kind = data::model::world::ShotKind::Arrow;

    VH_FIELDS(Projectile, slow, burn, target, at, fired_at, arrives, id, damage, owner, kind)
    bool operator==(const Projectile&) const = default;
};

// A temporary sight source of one seat.
struct Reveal {
    Vec2 at;
    std::uint64_t until = 0;
    float radius_m = 0;
    std::uint8_t seat = 0;

    bool active(std::uint64_t tick) const { return tick < until; }
    VH_FIELDS(Reveal, at, until, radius_m, seat)
    bool operator==(const Reveal&) const = default;
};

// The body of a recently fallen unit, which a raising may use.
struct Corpse {
    Vec2 at;
    std::uint64_t died = 0;
    bool used = false;

    VH_FIELDS(Corpse, at, died, used)
    bool operator==(const Corpse&) const = default;
};

// One neutral camp, in the map's camp order.
struct CampState {
    // The pack of the camp rules the current kind was chosen from; none when
    // the rules have no packs.
    std::optional<std::size_t> pack;
    // When the camp raises new guards.
    std::optional<std::uint64_t> raise_at;
    // Living guards, in the order they were raised.
    std::vector<UnitId> guards;
    // Index of the current kind within the chosen kind list.
    std::size_t kind = 0;

    VH_FIELDS(CampState, pack, raise_at, guards, kind)
    bool operator==(const CampState&) const = default;
};

struct BossState {
    std::optional<std::uint64_t> next_at;
    std::optional<UnitId> current;  // the boss on the field
    // Bosses settled so far; picks the boss era.
    std::uint32_t number = 0;

    VH_FIELDS(BossState, next_at, current, number)
    bool operator==(const BossState&) const = default;
};

struct DisasterState {
    std::uint64_t next_at = 0;
    std::uint32_t shocks = 0;  // dealt in the current disaster
    bool warned = false;

    VH_FIELDS(DisasterState, next_at, shocks, warned)
    bool operator==(const DisasterState&) const = default;
};

// A marching group; its contents belong to the movement rules.
struct March {
    // The tick from which the pivot has not moved.
    std::optional<std::uint64_t> stalled_since;
    // The group's woods share; none keeps the march out of the woods.
    std::optional<float> woods;
    // The moving reference point of the formation.
    Vec2 pivot;
    // Forward direction of the formation, kept a unit vector.
    Vec2 heading{0, 1};
    // The heading taken on arrival.
    Vec2 facing{0, 1};
    Vec2 destination;
    std::uint64_t started = 0;
    float speed = 0;  // m/s
    Owner owner;
    // The gathering phase is over.
    bool set_off = false;

    VH_FIELDS(March, stalled_since, woods, pivot, heading, facing, destination, started, speed, owner, set_off)
    bool operator==(const March&) const = default;
};

}  // namespace sim::state

template <>
struct core::bin::Codec<data::model::world::ShotKind>
    : EnumCodec<data::model::world::ShotKind,
                static_cast<std::uint32_t>(data::model::EnumInfo<data::model::world::ShotKind>::names.size())> {};
