/*
 * Formats identities as text and converts them to and from binary. The stream operators reuse the
 * text functions, and the `encode` overloads go through `core::bin::put`.
 */
#include "sim/ids.h"

#include <ostream>

namespace sim::ids {

std::string to_string(UnitId id) { return "UnitId(" + std::to_string(id.value) + ")"; }
std::string to_string(StructureId id) { return "StructureId(" + std::to_string(id.value) + ")"; }
std::string to_string(const Owner& o) {
    // `std::to_string` takes the seat byte as an integer, so seat 2 gives "Seat(2)" and not a raw
    // character.
    return o.seat ? "Seat(" + std::to_string(*o.seat) + ")" : std::string("Neutral");
}
std::ostream& operator<<(std::ostream& os, UnitId id) { return os << to_string(id); }
std::ostream& operator<<(std::ostream& os, StructureId id) { return os << to_string(id); }
std::ostream& operator<<(std::ostream& os, const Owner& o) { return os << to_string(o); }

void encode(core::bin::Writer& w, UnitId id) { core::bin::put(w, id); }
void encode(core::bin::Writer& w, StructureId id) { core::bin::put(w, id); }
void encode(core::bin::Writer& w, const Owner& o) { core::bin::put(w, o); }

}  // namespace sim::ids

namespace core::bin {

void Codec<sim::ids::Owner>::put(Writer& w, const sim::ids::Owner& v) {
    if (v.seat) {
        w.index(0);
        w.u8(*v.seat);
    } else {
        w.index(1);
    }
}

Decoded<sim::ids::Owner> Codec<sim::ids::Owner>::get(Reader& r) {
    auto i = r.index(2);
    if (!i) return core::unexpected(i.error());
    // `put` writes no seat byte after index 1, so reading one here would consume the first byte of
    // whatever follows.
    if (*i == 1) return sim::ids::Owner::neutral();
    auto s = r.u8();
    if (!s) return core::unexpected(s.error());
    return sim::ids::Owner::of_seat(*s);
}

}  // namespace core::bin
