/*
 * Handles blessing timers, a seat's starting state and its housing total, and hands the seat's
 * records to the generic field writer.
 */
#include "sim/state/player.h"

#include <utility>

namespace sim::state {

using core::bin::Writer;
using data::model::rules::Blessing;

namespace {

// Returns a reference into the given record, so granted() can raise the tick in place. Shadow,
// like a value outside the enumeration, ends at the shadow field.
std::uint64_t& until_of(Blessings& b, Blessing kind) {
    switch (kind) {
        case Blessing::Fire: return b.fire;
        case Blessing::Frost: return b.frost;
        case Blessing::Storm: return b.storm;
        case Blessing::Shadow: break;
    }
    return b.shadow;
}

}  // namespace

bool Blessings::any(std::uint64_t tick) const {
    return fire > tick || frost > tick || storm > tick || shadow > tick;
}

Blessings Blessings::granted(const std::vector<Blessing>& kinds, std::uint64_t until) const {
    Blessings out = *this;
    for (Blessing kind : kinds) {
        std::uint64_t& t = until_of(out, kind);
        // A grant never shortens a blessing: with fire at 500, a grant until 300 leaves 500 and
        // one until 800 makes it 800. A kind listed twice changes nothing the second time.
        if (t < until) t = until;
    }
    return out;
}

PlayerState PlayerState::fresh(std::uint8_t seat, std::string hero, std::string starter_power,
                               std::uint32_t starting_gold) {
    PlayerState p;
    p.seat = seat;
    p.hero = std::move(hero);
    p.gold = static_cast<float>(starting_gold);
    // Tick 0 leaves no cooldown to wait out.
    p.powers.emplace(std::move(starter_power), 0);
    return p;
}

float PlayerState::population(const std::map<UnitId, Unit>& units, const data::model::GameData& data) const {
    const auto own = Owner::of_seat(seat);
    float total = 0;
    // Float sums depend on the order of addition, so a container with another order could change
    // the total slightly.
    for (const auto& [id, unit] : units) {
        if (unit.owner != own) continue;
        const auto def = data.units.find(unit.kind);
        if (def == data.units.end() || def->second.summoned) continue;
        // A kind without a housing value counts as 0.
        total += data.housing(unit.kind).value_or(0.0f);
    }
    return total;
}

void encode(Writer& w, const Research& v) { core::bin::put(w, v); }
void encode(Writer& w, const Blessings& v) { core::bin::put(w, v); }
void encode(Writer& w, const AvatarState& v) { core::bin::put(w, v); }
void encode(Writer& w, const PlayerState& v) { core::bin::put(w, v); }

}  // namespace sim::state
