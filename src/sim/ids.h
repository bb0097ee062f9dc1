// Identities of units and structures, and who a unit or structure belongs to.
//
// Codec convention used across the match records: `encode(Writer&, const T&)`
// is overloaded per type, and `decode<T>(Reader&)` is a function template, so
// that each namespace can read every type it declares without inventing a
// name per type. Call it qualified (`sim::ids::decode<UnitId>(r)`). Both go
// through the encoding derived from the records' field lists
// (core/fields_bin.h).
#pragma once

#include <compare>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

#include "core/bin.h"
#include "core/fields.h"
#include "core/fields_bin.h"

namespace sim::ids {

// Unique within a match and never reused; units and structures draw from
// one increasing sequence.
struct UnitId {
    std::uint32_t value = 0;
    VH_FIELDS(UnitId, value)
    auto operator<=>(const UnitId&) const = default;
};

struct StructureId {
    std::uint32_t value = 0;
    VH_FIELDS(StructureId, value)
    auto operator<=>(const StructureId&) const = default;
};

// Who a unit or structure belongs to: a seat (0 to 3) or the neutral side.
// Wire form: index 0 then the seat byte, or index 1 alone (the tag order of
// an optional reversed, hence a codec of its own below).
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
core::bin::Decoded<T> decode(core::bin::Reader& r) {
    return core::bin::get<T>(r);
}

}  // namespace sim::ids

template <>
struct core::bin::Codec<sim::ids::Owner> {
    static void put(Writer& w, const sim::ids::Owner& v);
    static Decoded<sim::ids::Owner> get(Reader& r);
};

// Structures are state records; their identity is known by that name too.
namespace sim::state {
using StructureId = sim::ids::StructureId;
}  // namespace sim::state
