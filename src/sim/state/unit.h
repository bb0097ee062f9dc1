// A unit on the battlefield and the records it carries: orders, an attack
// under way, the flight of a thrown unit and timed effects.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "sim/ids.h"
#include "sim/state/kinds.h"
#include "sim/vec2.h"

namespace sim::state {

using sim::ids::Owner;

// The order a unit is carrying out, or one queued after it.
struct Order {
    struct Idle {
        VH_FIELDS(Idle)
        bool operator==(const Idle&) const = default;
    };
    struct Move {
        Vec2 to;
        VH_FIELDS(Move, to)
        bool operator==(const Move&) const = default;
    };
    struct AttackMove {
        Vec2 to;
        VH_FIELDS(AttackMove, to)
        bool operator==(const AttackMove&) const = default;
    };
    struct Attack {
        Target target;
        VH_FIELDS(Attack, target)
        bool operator==(const Attack&) const = default;
    };
    struct Repair {
        StructureId structure;
        VH_FIELDS(Repair, structure)
        bool operator==(const Repair&) const = default;
    };

    std::variant<Idle, Move, AttackMove, Attack, Repair> value = Idle{};

    VH_FIELDS(Order, value)
    bool operator==(const Order&) const = default;
};

// An attack under way: the blow is dealt once the tick reaches `strikes`.
struct Swing {
    Target target;
    std::uint64_t started = 0;
    std::uint64_t strikes = 0;

    VH_FIELDS(Swing, target, started, strikes)
    bool operator==(const Swing&) const = default;
};

// The flight of a thrown unit.
struct Toss {
    Vec2 from;
    Vec2 to;
    std::uint64_t started = 0;
    std::uint64_t lands = 0;
    std::uint64_t stands = 0;  // the unit may act again from this tick
    float height = 0;          // apex height in metres
    Owner thrower;

    // Share of the flight done at `tick`, from 0 at the throw to 1 on
    // landing; outside the flight, and for a flight of no length, it is held
    // at the nearer end.
    float share(std::uint64_t tick) const;
    // Ground position at `tick`: straight from `from` to `to`.
    Vec2 position_at(std::uint64_t tick) const;
    // Height above ground at `tick`: a parabola peaking at `height`.
    float height_at(std::uint64_t tick) const;

    VH_FIELDS(Toss, from, to, started, lands, stands, height, thrower)
    bool operator==(const Toss&) const = default;
};

// What a timed effect does. Each kind carries at most one value; `Burn` also
// the owner credited with its damage.
struct BuffEffect {
    struct AttackFactor {
        float factor = 1;
        VH_FIELDS(AttackFactor, factor)
        bool operator==(const AttackFactor&) const = default;
    };
    struct ArmorPoints {
        float points = 0;
        VH_FIELDS(ArmorPoints, points)
        bool operator==(const ArmorPoints&) const = default;
    };
    struct SpeedFactor {
        float factor = 1;
        VH_FIELDS(SpeedFactor, factor)
        bool operator==(const SpeedFactor&) const = default;
    };
    struct Burn {
        Owner owner;
        float dps = 0;
        VH_FIELDS(Burn, owner, dps)
        bool operator==(const Burn&) const = default;
    };
    struct Stun {
        VH_FIELDS(Stun)
        bool operator==(const Stun&) const = default;
    };
    struct Undying {
        VH_FIELDS(Undying)
        bool operator==(const Undying&) const = default;
    };
    struct Lifesteal {
        float share = 0;
        VH_FIELDS(Lifesteal, share)
        bool operator==(const Lifesteal&) const = default;
    };
    // Restores this share of maximum hit points when the buff's time comes.
    struct Heal {
        float share = 0;
        VH_FIELDS(Heal, share)
        bool operator==(const Heal&) const = default;
    };
    // The unit leaves the battlefield when the buff's time comes.
    struct Lifetime {
        VH_FIELDS(Lifetime)
        bool operator==(const Lifetime&) const = default;
    };

    std::variant<AttackFactor, ArmorPoints, SpeedFactor, Burn, Stun, Undying, Lifesteal, Heal, Lifetime>
        value = Stun{};

    // The status bit frames show for an active buff of this effect; 0 for
    // one that shows none.
    std::uint32_t status_bit() const;

    VH_FIELDS(BuffEffect, value)
    bool operator==(const BuffEffect&) const = default;
};

struct Buff {
    BuffEffect effect;
    std::uint64_t until = 0;

    bool active(std::uint64_t tick) const { return tick < until; }
    VH_FIELDS(Buff, effect, until)
    bool operator==(const Buff&) const = default;
};

struct Unit {
    UnitId id;
    std::string kind;  // key of the game data's unit definitions
    Owner owner;
    Vec2 position;
    float hp = 0;
    Order order;
    std::vector<Order> queue;
    std::optional<Target> target;
    // While false the seat's own view of the unit does not show `target`.
    bool engaged = false;
    std::optional<Swing> swing;
    std::optional<Toss> toss;
    std::vector<Buff> buffs;
    std::optional<std::uint32_t> march;
    // Path-finding destination while marching.
    std::optional<Vec2> march_goal;
    // Offset in the march formation: x to the right of the heading, y forward.
    std::optional<Vec2> slot;
    bool in_formation = false;
    // The point the unit is tied to while idle.
    std::optional<Vec2> post;
    Formation formation = Formation::Line;
    Stance stance = Stance::Aggressive;
    std::uint32_t rage = 0;
    std::uint64_t rage_until = 0;
    // Charge of the secondary ability, in seconds.
    float secondary_timer = 0;
    bool in_woods = false;
    std::uint64_t revealed_until = 0;
    // Who has detected the unit in the woods: bit s for seat s, bit 7 for
    // the neutral side.
    std::uint8_t detected_by = 0;
    std::uint64_t ambush_until = 0;
    // Ticks in a row of little headway while under way.
    std::uint32_t stuck_ticks = 0;
    // Tick from which the next attack may begin.
    std::uint64_t ready_at = 0;
    // Point wanted this tick, and the march's speed limit.
    std::optional<Vec2> goal;
    std::optional<float> pace;
    bool in_morale = false;
    bool repairing = false;

    VH_FIELDS(Unit, id, kind, owner, position, hp, order, queue, target, engaged, swing, toss, buffs, march,
              march_goal, slot, in_formation, post, formation, stance, rage, rage_until, secondary_timer, in_woods,
              revealed_until, detected_by, ambush_until, stuck_ticks, ready_at, goal, pace, in_morale, repairing)
    bool operator==(const Unit&) const = default;
};

}  // namespace sim::state
