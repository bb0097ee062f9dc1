// Things that happened during a tick, in the order the tick produced them.
// The server filters them per seat and the clients turn them into alerts,
// sounds and tallies. The order of variants and fields is the wire order and
// part of the game protocol. "seat" fields are seat numbers.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

#include "core/bin.h"
#include "core/fields.h"
#include "core/fields_bin.h"
#include "sim/ids.h"
#include "sim/map/island.h"
#include "sim/state/kinds.h"
#include "sim/state/shop.h"
#include "sim/vec2.h"

namespace sim::event {

using sim::ids::Owner;
using sim::ids::StructureId;
using sim::ids::UnitId;

struct Event {
    // The opening hold ended and the battle began.
    struct BattleStarted {
        VH_FIELDS(BattleStarted)
        bool operator==(const BattleStarted&) const = default;
    };
    struct AvatarArrived {
        std::uint8_t seat = 0;
        sim::map::island::Spot spot;
        VH_FIELDS(AvatarArrived, seat, spot)
        bool operator==(const AvatarArrived&) const = default;
    };
    struct UnitSpawned {
        UnitId unit;
        std::uint8_t seat = 0;
        std::string kind;
        VH_FIELDS(UnitSpawned, unit, seat, kind)
        bool operator==(const UnitSpawned&) const = default;
    };
    // A refused command; `reason` is the refusal sentence.
    struct Rejected {
        std::uint8_t seat = 0;
        std::string reason;
        VH_FIELDS(Rejected, seat, reason)
        bool operator==(const Rejected&) const = default;
    };
    // `killer` is absent for a unit whose time ran out; `bounty` is the gold
    // credited to the killer's seat (0 when none).
    struct UnitDied {
        UnitId unit;
        Owner owner;
        std::optional<Owner> killer;
        float bounty = 0;
        VH_FIELDS(UnitDied, unit, owner, killer, bounty)
        bool operator==(const UnitDied&) const = default;
    };
    struct StructureDestroyed {
        StructureId structure;
        sim::state::StructureKind kind = sim::state::StructureKind::Tower;
        std::uint8_t seat = 0;
        std::optional<Owner> by;
        VH_FIELDS(StructureDestroyed, structure, kind, seat, by)
        bool operator==(const StructureDestroyed&) const = default;
    };
    struct PillarRestored {
        std::uint8_t seat = 0;
        StructureId pillar;
        VH_FIELDS(PillarRestored, seat, pillar)
        bool operator==(const PillarRestored&) const = default;
    };
    struct GateRebuilt {
        std::uint8_t seat = 0;
        VH_FIELDS(GateRebuilt, seat)
        bool operator==(const GateRebuilt&) const = default;
    };
    struct PlayerEliminated {
        std::uint8_t seat = 0;
        VH_FIELDS(PlayerEliminated, seat)
        bool operator==(const PlayerEliminated&) const = default;
    };
    struct MatchFinished {
        std::optional<std::uint8_t> winner;  // absent when nobody won
        VH_FIELDS(MatchFinished, winner)
        bool operator==(const MatchFinished&) const = default;
    };
    struct LevelReached {
        std::uint8_t seat = 0;
        std::uint32_t level = 0;
        VH_FIELDS(LevelReached, seat, level)
        bool operator==(const LevelReached&) const = default;
    };
    // A chosen card is known by its power from then on.
    struct CardChosen {
        std::uint8_t seat = 0;
        std::uint32_t level = 0;
        std::string power;
        VH_FIELDS(CardChosen, seat, level, power)
        bool operator==(const CardChosen&) const = default;
    };
    struct PowerCast {
        std::uint8_t seat = 0;
        std::string power;
        Vec2 at;
        std::optional<UnitId> target;
        VH_FIELDS(PowerCast, seat, power, at, target)
        bool operator==(const PowerCast&) const = default;
    };
    // A unit used its secondary ability (a power key).
    struct UnitCast {
        Owner owner;
        UnitId unit;
        std::string ability;
        Vec2 at;
        std::optional<UnitId> target;
        VH_FIELDS(UnitCast, owner, unit, ability, at, target)
        bool operator==(const UnitCast&) const = default;
    };
    struct Slam {
        Owner owner;
        UnitId unit;
        Vec2 at;
        VH_FIELDS(Slam, owner, unit, at)
        bool operator==(const Slam&) const = default;
    };
    struct ResearchStarted {
        std::uint8_t seat = 0;
        sim::state::Shop shop = sim::state::Shop::Armory;
        std::string line;
        std::uint32_t tier = 0;
        VH_FIELDS(ResearchStarted, seat, shop, line, tier)
        bool operator==(const ResearchStarted&) const = default;
    };
    struct UpgradeBought {
        std::uint8_t seat = 0;
        sim::state::Shop shop = sim::state::Shop::Armory;
        std::string line;
        std::uint32_t tier = 0;
        VH_FIELDS(UpgradeBought, seat, shop, line, tier)
        bool operator==(const UpgradeBought&) const = default;
    };
    struct GuardsSpawned {
        std::uint32_t count = 0;
        VH_FIELDS(GuardsSpawned, count)
        bool operator==(const GuardsSpawned&) const = default;
    };
    // `boss` counts bosses from 0 and selects the boss era.
    struct BossAppeared {
        std::uint32_t boss = 0;
        VH_FIELDS(BossAppeared, boss)
        bool operator==(const BossAppeared&) const = default;
    };
    struct BossSlain {
        std::uint8_t seat = 0;
        std::uint32_t boss = 0;
        VH_FIELDS(BossSlain, seat, boss)
        bool operator==(const BossSlain&) const = default;
    };
    struct CrownStarted {
        std::uint8_t seat = 0;
        StructureId tower;
        std::string crown;
        VH_FIELDS(CrownStarted, seat, tower, crown)
        bool operator==(const CrownStarted&) const = default;
    };
    struct CrownReady {
        std::uint8_t seat = 0;
        StructureId tower;
        std::string crown;
        VH_FIELDS(CrownReady, seat, tower, crown)
        bool operator==(const CrownReady&) const = default;
    };
    // `camp` is the camp's number in the match's camp list, `kind` its kind.
    struct CampCleared {
        std::uint32_t camp = 0;
        std::uint8_t seat = 0;
        std::uint32_t gold = 0;
        std::string kind;
        VH_FIELDS(CampCleared, camp, seat, gold, kind)
        bool operator==(const CampCleared&) const = default;
    };
    struct DisasterWarning {
        std::string kind;
        float seconds = 0;
        VH_FIELDS(DisasterWarning, kind, seconds)
        bool operator==(const DisasterWarning&) const = default;
    };
    // `shock` counts the shocks of this disaster from 1.
    struct DisasterStruck {
        std::string kind;
        std::uint32_t shock = 0;
        VH_FIELDS(DisasterStruck, kind, shock)
        bool operator==(const DisasterStruck&) const = default;
    };
    // `seat` took `gold` from seat `from`.
    struct Spoils {
        std::uint8_t seat = 0;
        std::uint8_t from = 0;
        std::uint32_t gold = 0;
        VH_FIELDS(Spoils, seat, from, gold)
        bool operator==(const Spoils&) const = default;
    };
    // A fallen unit rose again as `unit` of the seat.
    struct Raised {
        UnitId unit;
        std::uint8_t seat = 0;
        Vec2 at;
        VH_FIELDS(Raised, unit, seat, at)
        bool operator==(const Raised&) const = default;
    };

    using Variant =
        std::variant<BattleStarted, AvatarArrived, UnitSpawned, Rejected, UnitDied, StructureDestroyed,
                     PillarRestored, GateRebuilt, PlayerEliminated, MatchFinished, LevelReached, CardChosen,
                     PowerCast, UnitCast, Slam, ResearchStarted, UpgradeBought, GuardsSpawned, BossAppeared,
                     BossSlain, CrownStarted, CrownReady, CampCleared, DisasterWarning, DisasterStruck, Spoils,
                     Raised>;
    static constexpr std::uint32_t variant_count = std::variant_size_v<Variant>;

    Variant value = BattleStarted{};
    VH_FIELDS(Event, value)

    Event() = default;
    template <class V>
        requires std::constructible_from<Variant, V&&> && (!std::same_as<std::remove_cvref_t<V>, Event>)
    Event(V&& v) : value(std::forward<V>(v)) {}

    bool operator==(const Event&) const = default;
};

void encode(core::bin::Writer& w, const Event& v);

template <class T>
core::bin::Decoded<T> decode(core::bin::Reader& r) {
    return core::bin::get<T>(r);
}

}  // namespace sim::event
