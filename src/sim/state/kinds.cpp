/*
 * Gives each structure kind its fixed display texts and writes the small state enumerations and
 * variants to the wire through core::bin::put, whose layout comes from the field lists and codecs
 * in the header.
 */
#include "sim/state/kinds.h"

namespace sim::state {

using core::bin::Writer;

std::string_view name(StructureKind k) {
    switch (k) {
        case StructureKind::Tower: return "Tower";
        case StructureKind::Gate: return "Gate";
        case StructureKind::Wonder: return "Wonder";
        case StructureKind::Pillar: return "Pillar";
        case StructureKind::GateTower: return "GateTower";
    }
    // Reached only by a value outside the enumeration. The switch has no default, so compilers
    // that warn about unhandled enumerators can point out a new kind.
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
    // Empty for a value outside the enumeration, as in name().
    return "";
}

void encode(Writer& w, const Phase& v) { core::bin::put(w, v); }
void encode(Writer& w, Stance v) { core::bin::put(w, v); }
void encode(Writer& w, const Target& v) { core::bin::put(w, v); }
void encode(Writer& w, StructureKind v) { core::bin::put(w, v); }
void encode(Writer& w, Formation v) { core::bin::put(w, v); }

}  // namespace sim::state
