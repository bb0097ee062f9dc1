// Small state enumerations shared by the match state, commands, events and
// the wire: the match phase, a unit's stance, what is aimed at, the kind of a
// structure and a group's formation.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "core/bin.h"
#include "core/fields.h"
#include "core/fields_bin.h"
#include "sim/ids.h"

namespace sim::state {

using sim::ids::StructureId;
using sim::ids::UnitId;

// Wire form: index, then the variant's fields.
struct Phase {
    struct Opening {
        std::uint64_t until = 0;  // tick at which the opening hold ends
        VH_FIELDS(Opening, until)
        bool operator==(const Opening&) const = default;
    };
    struct Battle {
        VH_FIELDS(Battle)
        bool operator==(const Battle&) const = default;
    };
    struct Finished {
        std::optional<std::uint8_t> winner;  // absent when nobody won
        VH_FIELDS(Finished, winner)
        bool operator==(const Finished&) const = default;
    };

    std::variant<Opening, Battle, Finished> value = Opening{};
    VH_FIELDS(Phase, value)

    bool is_battle() const { return std::holds_alternative<Battle>(value); }
    bool operator==(const Phase&) const = default;
};

// Wire form: one index.
enum class Stance : std::uint8_t { Aggressive, Defensive, Hold };

// Wire form: index 0 then the unit id, or index 1 then the structure id.
struct Target {
    struct Unit {
        UnitId id;
        VH_FIELDS(Unit, id)
        bool operator==(const Unit&) const = default;
    };
    struct Structure {
        StructureId id;
        VH_FIELDS(Structure, id)
        bool operator==(const Structure&) const = default;
    };

    std::variant<Unit, Structure> value = Unit{};
    VH_FIELDS(Target, value)

    static Target unit(UnitId id) { return Target{Unit{id}}; }
    static Target structure(StructureId id) { return Target{Structure{id}}; }
    bool operator==(const Target&) const = default;
};

// Wire form: one index.
enum class StructureKind : std::uint8_t { Tower, Gate, Wonder, Pillar, GateTower };

// "Tower", "Gate", "Wonder", "Pillar", "GateTower".
std::string_view name(StructureKind k);
// How match notes describe the kind: "a tower", "the gate", ...
std::string_view phrase(StructureKind k);

// Wire form: one index.
enum class Formation : std::uint8_t { Line, Box, Spread };

void encode(core::bin::Writer& w, const Phase& v);
void encode(core::bin::Writer& w, Stance v);
void encode(core::bin::Writer& w, const Target& v);
void encode(core::bin::Writer& w, StructureKind v);
void encode(core::bin::Writer& w, Formation v);

// Reads any state record or enumeration.
template <class T>
core::bin::Decoded<T> decode(core::bin::Reader& r) {
    return core::bin::get<T>(r);
}

}  // namespace sim::state

template <>
struct core::bin::Codec<sim::state::Stance> : EnumCodec<sim::state::Stance, 3> {};
template <>
struct core::bin::Codec<sim::state::StructureKind> : EnumCodec<sim::state::StructureKind, 5> {};
template <>
struct core::bin::Codec<sim::state::Formation> : EnumCodec<sim::state::Formation, 3> {};
