/*
 * Builds a snapshot from a frame on one end and rebuilds the frame on the other. Small fields are
 * copied whole, while units, structures and projectiles go through MapDelta, whose between and
 * apply must both run against the same baseline frame; the baseline tick stored in the snapshot
 * ties the two together.
 */
#include "protocol/delta.h"

#include <string>

namespace protocol::delta {

std::string DeltaError::message() const {
    struct Text {
        std::string operator()(const MissingBaseline& e) const {
            return "snapshot " + std::to_string(e.tick) + " needs baseline " + std::to_string(e.baseline) +
                   ", which is not available";
        }
        std::string operator()(const WrongBaseline& e) const {
            return "snapshot " + std::to_string(e.tick) + " needs baseline " + std::to_string(e.baseline) + ", got " +
                   std::to_string(e.got);
        }
    };
    return std::visit(Text{}, value);
}

Snapshot snapshot(const Frame& f, const Frame* baseline, std::uint32_t last_sequence) {
    Snapshot s;
    s.tick = f.tick;
    // Left empty for a complete snapshot, which is how frame() knows that it needs no baseline.
    if (baseline) s.baseline = baseline->tick;
    s.last_sequence = last_sequence;
    s.phase = f.phase;
    s.own = f.own;
    s.players = f.players;
    s.units = MapDelta<frame::UnitId, frame::UnitView>::between(baseline ? &baseline->units : nullptr, f.units);
    s.structures = MapDelta<frame::StructureId, frame::StructureView>::between(
        baseline ? &baseline->structures : nullptr, f.structures);
    s.projectiles = MapDelta<std::uint32_t, frame::ProjectileView>::between(
        baseline ? &baseline->projectiles : nullptr, f.projectiles);
    s.boss_due = f.boss_due;
    s.disaster_at = f.disaster_at;
    s.escalation = f.escalation;
    return s;
}

// Consumes the snapshot, but the baseline checks come before the first move, so its contents are
// intact after an error. last_sequence is not carried into the frame; a caller that needs it takes
// it from the snapshot.
core::Result<Frame, DeltaError> Snapshot::frame(const Frame* given) && {
    const Frame* base = nullptr;
    if (baseline) {
        if (!given) return core::unexpected(DeltaError{DeltaError::MissingBaseline{tick, *baseline}});
        if (given->tick != *baseline)
            return core::unexpected(DeltaError{DeltaError::WrongBaseline{tick, *baseline, given->tick}});
        // base stays null when the snapshot names no baseline, and each apply() below then returns
        // just the changed entries.
        base = given;
    }
    Frame f;
    f.tick = tick;
    f.phase = std::move(phase);
    f.own = std::move(own);
    f.players = std::move(players);
    f.units = std::move(units).apply(base ? &base->units : nullptr);
    f.structures = std::move(structures).apply(base ? &base->structures : nullptr);
    f.projectiles = std::move(projectiles).apply(base ? &base->projectiles : nullptr);
    f.boss_due = boss_due;
    f.disaster_at = disaster_at;
    f.escalation = escalation;
    return f;
}

}  // namespace protocol::delta
