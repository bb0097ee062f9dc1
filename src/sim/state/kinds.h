// Small state enumerations shared by the match state, commands, events and
// the wire: the match phase, a unit's stance, what is aimed at, the kind of a
// structure and a group's formation.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "core/bin.h"
#include "sim/ids.h"

namespace sim::state {

using sim::ids::StructureId;
using sim::ids::UnitId;

// Wire form: index, then the variant's fields.
struct Phase {
    struct Opening {
        std::uint64_t until = 0;  // tick at which the opening hold ends
        bool operator==(const Opening&) const = default;
    };
    struct Battle {
        bool operator==(const Battle&) const = default;
    };
    struct Finished {
        std::optional<std::uint8_t> winner;  // absent when nobody won
        bool operator==(const Finished&) const = default;
    };

    std::variant<Opening, Battle, Finished> value = Opening{};

    bool is_battle() const { return std::holds_alternative<Battle>(value); }
    bool operator==(const Phase&) const = default;
};

// Wire form: one index.
enum class Stance : std::uint8_t { Aggressive, Defensive, Hold };

// Wire form: index 0 then the unit id, or index 1 then the structure id.
struct Target {
    struct Unit {
        UnitId id;
        bool operator==(const Unit&) const = default;
    };
    struct Structure {
        StructureId id;
        bool operator==(const Structure&) const = default;
    };

    std::variant<Unit, Structure> value = Unit{};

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

template <class T>
core::bin::Decoded<T> decode(core::bin::Reader& r);
template <>
core::bin::Decoded<Phase> decode<Phase>(core::bin::Reader& r);
template <>
core::bin::Decoded<Stance> decode<Stance>(core::bin::Reader& r);
template <>
core::bin::Decoded<Target> decode<Target>(core::bin::Reader& r);
template <>
core::bin::Decoded<StructureKind> decode<StructureKind>(core::bin::Reader& r);
template <>
core::bin::Decoded<Formation> decode<Formation>(core::bin::Reader& r);

}  // namespace sim::state
