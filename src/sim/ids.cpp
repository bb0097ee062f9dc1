#include "sim/ids.h"

#include <ostream>

namespace sim::ids {

std::string to_string(UnitId id) { return "UnitId(" + std::to_string(id.value) + ")"; }
std::string to_string(StructureId id) { return "StructureId(" + std::to_string(id.value) + ")"; }
std::string to_string(const Owner& o) {
    return o.seat ? "Seat(" + std::to_string(*o.seat) + ")" : std::string("Neutral");
}
std::ostream& operator<<(std::ostream& os, UnitId id) { return os << to_string(id); }
std::ostream& operator<<(std::ostream& os, StructureId id) { return os << to_string(id); }
std::ostream& operator<<(std::ostream& os, const Owner& o) { return os << to_string(o); }

void encode(core::bin::Writer& w, UnitId id) { w.u32(id.value); }
void encode(core::bin::Writer& w, StructureId id) { w.u32(id.value); }
void encode(core::bin::Writer& w, const Owner& o) {
    if (o.seat) {
        w.index(0);
        w.u8(*o.seat);
    } else {
        w.index(1);
    }
}

template <>
core::bin::Decoded<UnitId> decode<UnitId>(core::bin::Reader& r) {
    auto v = r.u32();
    if (!v) return core::unexpected(v.error());
    return UnitId{*v};
}

template <>
core::bin::Decoded<StructureId> decode<StructureId>(core::bin::Reader& r) {
    auto v = r.u32();
    if (!v) return core::unexpected(v.error());
    return StructureId{*v};
}

template <>
core::bin::Decoded<Owner> decode<Owner>(core::bin::Reader& r) {
    auto i = r.index(2);
    if (!i) return core::unexpected(i.error());
    if (*i == 1) return Owner::neutral();
    auto s = r.u8();
    if (!s) return core::unexpected(s.error());
    return Owner::of_seat(*s);
}

}  // namespace sim::ids
