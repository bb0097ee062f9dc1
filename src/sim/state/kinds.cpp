#include "sim/state/kinds.h"

#include "sim/state/try.h"

namespace sim::state {

using core::bin::Decoded;
using core::bin::Reader;
using core::bin::Writer;

std::string_view name(StructureKind k) {
    switch (k) {
        case StructureKind::Tower: return "Tower";
        case StructureKind::Gate: return "Gate";
        case StructureKind::Wonder: return "Wonder";
        case StructureKind::Pillar: return "Pillar";
        case StructureKind::GateTower: return "GateTower";
    }
    return "";
}

std::string_view phrase(StructureKind k) {
    switch (k) {
        case StructureKind::Tower: return "a tower";
        case StructureKind::Gate: return "the gate";
        case StructureKind::Wonder: return "the wonder";
        case StructureKind::Pillar: return "a spawn pillar";
        case StructureKind::GateTower: return "a gate tower";
    }
    return "";
}

void encode(Writer& w, const Phase& v) {
    w.index(static_cast<std::uint32_t>(v.value.index()));
    if (const auto* o = std::get_if<Phase::Opening>(&v.value)) {
        w.u64(o->until);
    } else if (const auto* f = std::get_if<Phase::Finished>(&v.value)) {
        w.optional(f->winner, [](Writer& w, std::uint8_t s) { w.u8(s); });
    }
}

void encode(Writer& w, Stance v) { w.index(static_cast<std::uint32_t>(v)); }
void encode(Writer& w, StructureKind v) { w.index(static_cast<std::uint32_t>(v)); }
void encode(Writer& w, Formation v) { w.index(static_cast<std::uint32_t>(v)); }

void encode(Writer& w, const Target& v) {
    w.index(static_cast<std::uint32_t>(v.value.index()));
    if (const auto* u = std::get_if<Target::Unit>(&v.value)) {
        encode(w, u->id);
    } else {
        encode(w, std::get<Target::Structure>(v.value).id);
    }
}

template <>
Decoded<Phase> decode<Phase>(Reader& r) {
    VH_TRY(i, r.index(3));
    switch (*i) {
        case 0: {
            VH_TRY(until, r.u64());
            return Phase{Phase::Opening{*until}};
        }
        case 1: return Phase{Phase::Battle{}};
        default: {
            VH_TRY(winner, r.optional<std::uint8_t>([](Reader& r) { return r.u8(); }));
            return Phase{Phase::Finished{*winner}};
        }
    }
}

template <>
Decoded<Stance> decode<Stance>(Reader& r) {
    VH_TRY(i, r.index(3));
    return static_cast<Stance>(*i);
}

template <>
Decoded<StructureKind> decode<StructureKind>(Reader& r) {
    VH_TRY(i, r.index(5));
    return static_cast<StructureKind>(*i);
}

template <>
Decoded<Formation> decode<Formation>(Reader& r) {
    VH_TRY(i, r.index(3));
    return static_cast<Formation>(*i);
}

template <>
Decoded<Target> decode<Target>(Reader& r) {
    VH_TRY(i, r.index(2));
    if (*i == 0) {
        VH_TRY(id, sim::ids::decode<UnitId>(r));
        return Target::unit(*id);
    }
    VH_TRY(id, sim::ids::decode<StructureId>(r));
    return Target::structure(*id);
}

}  // namespace sim::state
