// Player orders that enter a tick. Plain values: what an order does and why
// it may be refused belongs to the command systems. The order of variants and
// fields is the wire order and part of the game protocol.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/bin.h"
#include "sim/ids.h"
#include "sim/state/kinds.h"
#include "sim/state/shop.h"
#include "sim/vec2.h"

namespace sim::command {

using sim::ids::StructureId;
using sim::ids::UnitId;

// The shop of a purchase, also known by this name to the orders.
using sim::state::name;
using sim::state::Shop;

// One queued step of a shift-click order.
struct Waypoint {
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
        sim::state::Target target;
        VH_FIELDS(Attack, target)
        bool operator==(const Attack&) const = default;
    };

    std::variant<Move, AttackMove, Attack> value = Move{};

    VH_FIELDS(Waypoint, value)
    bool operator==(const Waypoint&) const = default;
};

using Units = std::vector<UnitId>;

struct Command {
    struct WalkAvatar {
        std::uint32_t level = 0;
        std::uint64_t pedestal = 0;
        VH_FIELDS(WalkAvatar, level, pedestal)
        bool operator==(const WalkAvatar&) const = default;
    };
    struct SetRally {
        std::optional<Vec2> point;
        VH_FIELDS(SetRally, point)
        bool operator==(const SetRally&) const = default;
    };
    struct SetPadRally {
        std::uint64_t pillar = 0;
        std::optional<Vec2> point;
        VH_FIELDS(SetPadRally, pillar, point)
        bool operator==(const SetPadRally&) const = default;
    };
    struct Move {
        Units units;
        Vec2 to;
        VH_FIELDS(Move, units, to)
        bool operator==(const Move&) const = default;
    };
    struct AttackMove {
        Units units;
        Vec2 to;
        VH_FIELDS(AttackMove, units, to)
        bool operator==(const AttackMove&) const = default;
    };
    // The hurried form of Move, sent for a quick repeated move order.
    struct Rush {
        Units units;
        Vec2 to;
        VH_FIELDS(Rush, units, to)
        bool operator==(const Rush&) const = default;
    };
    struct Enqueue {
        Units units;
        Waypoint waypoint;
        VH_FIELDS(Enqueue, units, waypoint)
        bool operator==(const Enqueue&) const = default;
    };
    struct SetFormation {
        Units units;
        sim::state::Formation formation = sim::state::Formation::Line;
        VH_FIELDS(SetFormation, units, formation)
        bool operator==(const SetFormation&) const = default;
    };
    struct SetStance {
        Units units;
        sim::state::Stance stance = sim::state::Stance::Aggressive;
        VH_FIELDS(SetStance, units, stance)
        bool operator==(const SetStance&) const = default;
    };
    struct Stop {
        Units units;
        VH_FIELDS(Stop, units)
        bool operator==(const Stop&) const = default;
    };
    struct Attack {
        Units units;
        sim::state::Target target;
        VH_FIELDS(Attack, units, target)
        bool operator==(const Attack&) const = default;
    };
    struct LevelUp {
        VH_FIELDS(LevelUp)
        bool operator==(const LevelUp&) const = default;
    };
    // 0 the card of the light path, 1 the card of the dark path. A u64 on
    // the wire, never a bool: other values must be carried to be refused.
    struct ChooseCard {
        std::uint64_t option = 0;
        VH_FIELDS(ChooseCard, option)
        bool operator==(const ChooseCard&) const = default;
    };
    struct CastPower {
        std::string power;
        Vec2 at;
        VH_FIELDS(CastPower, power, at)
        bool operator==(const CastPower&) const = default;
    };
    struct CastPowerOn {
        std::string power;
        UnitId target;
        VH_FIELDS(CastPowerOn, power, target)
        bool operator==(const CastPowerOn&) const = default;
    };
    struct BuyUpgrade {
        Shop shop = Shop::Armory;
        std::string line;
        VH_FIELDS(BuyUpgrade, shop, line)
        bool operator==(const BuyUpgrade&) const = default;
    };
    // Walk the avatar to a ground point relative to the centre of `level`.
    struct Stroll {
        std::uint32_t level = 0;
        Vec2 to;
        VH_FIELDS(Stroll, level, to)
        bool operator==(const Stroll&) const = default;
    };
    struct CrownTower {
        StructureId tower;
        std::string crown;
        VH_FIELDS(CrownTower, tower, crown)
        bool operator==(const CrownTower&) const = default;
    };
    struct Repair {
        Units units;
        StructureId structure;
        VH_FIELDS(Repair, units, structure)
        bool operator==(const Repair&) const = default;
    };

    using Variant = std::variant<WalkAvatar, SetRally, SetPadRally, Move, AttackMove, Rush, Enqueue,
                                 SetFormation, SetStance, Stop, Attack, LevelUp, ChooseCard, CastPower,
                                 CastPowerOn, BuyUpgrade, Stroll, CrownTower, Repair>;
    static constexpr std::uint32_t variant_count = std::variant_size_v<Variant>;

    Variant value = LevelUp{};

    Command() = default;
    template <class V>
        requires std::constructible_from<Variant, V&&> && (!std::same_as<std::remove_cvref_t<V>, Command>)
    Command(V&& v) : value(std::forward<V>(v)) {}

    // The same order aimed at `units`: unit-carrying orders get the list in
    // place of theirs and keep every other field; other orders come back
    // unchanged and the list is dropped.
    Command with_units(Units units) const;

    VH_FIELDS(Command, value)
    bool operator==(const Command&) const = default;
};

// A command with the seat that gave it; the server adds the seat of the
// connection, a bot its own.
struct Commanded {
    std::uint8_t seat = 0;
    Command command;
    VH_FIELDS(Commanded, seat, command)
    bool operator==(const Commanded&) const = default;
};

void encode(core::bin::Writer& w, Shop v);
void encode(core::bin::Writer& w, const Waypoint& v);
void encode(core::bin::Writer& w, const Command& v);
// Seat then command.
void encode(core::bin::Writer& w, const Commanded& v);

template <class T>
core::bin::Decoded<T> decode(core::bin::Reader& r) {
    return core::bin::get<T>(r);
}

}  // namespace sim::command
