// Identities of units and structures, and who a unit or structure belongs to.
//
// Codec convention used across the match records: `encode(Writer&, const T&)`
// is overloaded per type, and `decode<T>(Reader&)` is a function template with
// one explicit specialisation per type, so that each namespace can read every
// type it declares without inventing a name per type. Call it qualified
// (`sim::ids::decode<UnitId>(r)`).
#pragma once

#include <compare>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include "core/bin.h"

namespace sim::ids {

// Unique within a match and never reused; units and structures draw from
// one increasing sequence.
struct UnitId {
    std::uint32_t value = 0;
    auto operator<=>(const UnitId&) const = default;
};

struct StructureId {
    std::uint32_t value = 0;
    auto operator<=>(const StructureId&) const = default;
};

// Who a unit or structure belongs to: a seat (0 to 3) or the neutral side.
// Wire form: index 0 then the seat byte, or index 1 alone.
struct Owner {
    std::optional<std::uint8_t> seat;  // absent: neutral

    static Owner of_seat(std::uint8_t s) { return Owner{s}; }
    static Owner neutral() { return Owner{}; }
    bool is_neutral() const { return !seat.has_value(); }
    bool operator==(const Owner&) const = default;
};

// "UnitId(5)", "StructureId(12)", "Seat(2)", "Neutral".
std::string to_string(UnitId id);
std::string to_string(StructureId id);
std::string to_string(const Owner& o);
std::ostream& operator<<(std::ostream& os, UnitId id);
std::ostream& operator<<(std::ostream& os, StructureId id);
std::ostream& operator<<(std::ostream& os, const Owner& o);

void encode(core::bin::Writer& w, UnitId id);
void encode(core::bin::Writer& w, StructureId id);
void encode(core::bin::Writer& w, const Owner& o);

template <class T>
core::bin::Decoded<T> decode(core::bin::Reader& r);
template <>
core::bin::Decoded<UnitId> decode<UnitId>(core::bin::Reader& r);
template <>
core::bin::Decoded<StructureId> decode<StructureId>(core::bin::Reader& r);
template <>
core::bin::Decoded<Owner> decode<Owner>(core::bin::Reader& r);

}  // namespace sim::ids

// Structures are state records; their identity is known by that name too.
namespace sim::state {
using StructureId = sim::ids::StructureId;
}  // namespace sim::state
