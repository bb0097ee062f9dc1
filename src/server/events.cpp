/*
 * Decides, event by event, whether one seat is told of it. The answer comes from visiting the
 * event's variant with a short-lived visitor that holds the seat, its earlier frame and what it
 * observes now. Restricted kinds have an overload each, and a template answers for the rest.
 * Nothing is kept between calls.
 */
#include "server/events.h"

#include <variant>

namespace server::events {

namespace {

using E = sim::event::Event;

struct Told {
    std::uint8_t seat;
    const protocol::frame::Frame* previous;
    const sim::fog::Observers& observers;

    bool mine(std::uint8_t s) const { return s == seat; }
    bool mine(const sim::ids::Owner& o) const { return o.seat == seat; }

    // The seat's own news.
    bool operator()(const E::AvatarArrived& e) const { return mine(e.seat); }
    bool operator()(const E::UnitSpawned& e) const { return mine(e.seat); }
    bool operator()(const E::Rejected& e) const { return mine(e.seat); }
    bool operator()(const E::ResearchStarted& e) const { return mine(e.seat); }
    bool operator()(const E::UpgradeBought& e) const { return mine(e.seat); }
    bool operator()(const E::CrownStarted& e) const { return mine(e.seat); }
    bool operator()(const E::CrownReady& e) const { return mine(e.seat); }
    bool operator()(const E::CampCleared& e) const { return mine(e.seat); }

    // Goes by the earlier frame, not by present sight. The killer may be absent and the frame
    // null, so both are tested before use.
    bool operator()(const E::UnitDied& e) const {
        return mine(e.owner) || (e.killer && mine(*e.killer)) || (previous && previous->units.contains(e.unit));
    }
    // Gates, pillars and wonders fall in plain view of the whole match; a
    // tower only for those who knew it was there.
    bool operator()(const E::StructureDestroyed& e) const {
        if (mine(e.seat) || e.kind != sim::state::StructureKind::Tower) return true;
        // A listed tower is not enough: its entry must also be marked visible. Without an earlier
        // frame the fall goes untold.
        const auto* was = previous ? previous->structures.find(e.structure) : nullptr;
        return was && was->visible;
    }
    bool operator()(const E::PowerCast& e) const { return mine(e.seat) || observers.sees(e.at); }
    bool operator()(const E::UnitCast& e) const { return mine(e.owner) || observers.sees(e.at); }
    bool operator()(const E::Slam& e) const { return mine(e.owner) || observers.sees(e.at); }
    bool operator()(const E::Raised& e) const { return mine(e.seat) || observers.sees(e.at); }

    // The rest concerns the whole match.
    template <class Other>
    bool operator()(const Other&) const {
        // An event kind without an overload of its own lands here and reaches every seat, so a new
        // private kind needs one above.
        return true;
    }
};

}  // namespace

bool visible(const sim::event::Event& event, std::uint8_t seat, const protocol::frame::Frame* previous,
             const sim::fog::Observers& observers) {
    return std::visit(Told{seat, previous, observers}, event.value);
}

}  // namespace server::events
