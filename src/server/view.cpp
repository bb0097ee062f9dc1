/*
 * Builds the frame one seat is shown from the full match state, leaving out or blanking what its
 * observers do not reveal. frame and frame_seen both lead to frame_recalled, which gathers the
 * units, then the structures, players and projectiles, and blanks unit targets at the end, when it
 * is known what the frame contains. Nothing is kept between calls: what a seat remembers of fogged
 * structures comes from the state's remembered sets and from the earlier frame the caller passes
 * in.
 */
#include "server/view.h"

#include <algorithm>
#include <optional>
#include <variant>

#include "sim/rules/modifiers.h"
#include "sim/rules/structures.h"

namespace server::view {

namespace {

using protocol::frame::CrownView;
using protocol::frame::OrderView;
using protocol::frame::PlayerView;
using protocol::frame::Pos;
using protocol::frame::ProjectileView;
using protocol::frame::StructureView;
using protocol::frame::UnitView;
using sim::state::State;
using sim::state::Structure;
using sim::state::StructureKind;

// Clamps before narrowing, so 300 becomes 255 where a bare cast would give 44.
std::uint8_t capped_byte(std::uint32_t v) { return static_cast<std::uint8_t>(std::min<std::uint32_t>(v, 255)); }

// Searches by seat number and does not assume that players are stored at their seat's index. Gives
// null when no player has the seat, which the callers check.
const sim::state::PlayerState* player_of(const State& state, std::uint8_t seat) {
    for (const auto& p : state.players)
        if (p.seat == seat) return &p;
    return nullptr;
}

std::optional<OrderView> order_view(const sim::state::Order& order) {
    using sim::state::Order;
    struct Shown {
        // An idle unit has no order view. The field is also empty for other seats' units, so an
        // absent order on those says nothing about what they are doing.
        std::optional<OrderView> operator()(const Order::Idle&) const { return std::nullopt; }
        std::optional<OrderView> operator()(const Order::Move& o) const {
            return OrderView{OrderView::Move{Pos::from_vec2(o.to)}};
        }
        std::optional<OrderView> operator()(const Order::AttackMove& o) const {
            return OrderView{OrderView::AttackMove{Pos::from_vec2(o.to)}};
        }
        std::optional<OrderView> operator()(const Order::Attack& o) const {
            return OrderView{OrderView::Attack{o.target}};
        }
        std::optional<OrderView> operator()(const Order::Repair& o) const {
            return OrderView{OrderView::Repair{o.structure.value}};
        }
    };
    return std::visit(Shown{}, order.value);
}

// The owner's upgrade level that strengthens a structure of this kind; the
// wonder and the pillars have none.
std::uint8_t grade_of(const State& state, const Structure& s) {
    const char* key = nullptr;
    switch (s.kind) {
        case StructureKind::Tower:
            key = "workshop.tower_works";
            break;
        case StructureKind::Gate:
        case StructureKind::GateTower:
            key = "workshop.gate_works";
            break;
        case StructureKind::Wonder:
        case StructureKind::Pillar:
            // Leaves before the lookup, so key is set whenever the upgrades are searched.
            return 0;
    }
    const auto* owner = player_of(state, s.seat);
    // A structure whose seat has no player gets grade 0, the same as an owner without the upgrade.
    if (!owner) return 0;
    const auto it = owner->upgrades.find(key);
    return it == owner->upgrades.end() ? 0 : capped_byte(it->second);
}

// A crown is shown to its owner, to a seat that has scouted it and to a seat
// that sees the tower, and only while the tower stands.
std::optional<CrownView> crown_view(const Structure& s, std::uint8_t seat, bool in_sight) {
    if (!s.crown || !s.standing) return std::nullopt;
    // One bit per seat: a value of 5 shows the crown to seats 0 and 2. Seats from 8 up have no bit
    // and count as not having scouted.
    const bool scouted = seat < 8 && (s.crown->scouted & (1u << seat)) != 0;
    if (!in_sight && !scouted) return std::nullopt;  // in_sight covers the owner
    return CrownView{s.crown->crown, s.crown->started, s.crown->ready_at};
}

std::optional<StructureView> structure_view(const sim::world::World& world, const State& state, std::uint8_t seat,
                                            const sim::fog::Observers& observers, const Structure& s,
                                            const Frame* recalled) {
    const bool own = s.seat == seat;
    // Decides whether live values may be copied. It is stricter than the next line, where a
    // structure that is not fogged also counts as visible although no observer sees it now.
    const bool seen_now = own || observers.sees(s.position);
    const bool sees = seen_now || !s.fogged;
    // The size test comes first because a seat may have no remembered set.
    const bool discovered = seat < state.remembered.size() && state.remembered[seat].contains(s.id);
    if (!discovered && !sees) return std::nullopt;

    // Worked out for unseen structures too, since a scouted crown is shown without sight of the
    // tower.
    const std::optional<CrownView> crown = crown_view(s, seat, seen_now);
    StructureView v;
    if (seen_now) {
        v.kind = s.kind;
        v.owner = s.seat;
        v.pos = Pos::from_vec2(s.position);
        v.hp = protocol::frame::health(s.hp);
        v.max_hp = protocol::frame::health(sim::rules::modifiers::structure_max_hp(world, state, s));
        v.standing = s.standing;
        v.crown = crown;
        v.grade = grade_of(state, s);
    } else if (const StructureView* was = recalled ? recalled->structures.find(s.id) : nullptr) {
        // Out of sight the last view is repeated unchanged: a tower last shown with 400 hit points
        // still shows 400 after dropping to 100, until it is seen again.
        v = *was;
        // Adds a crown scouted since that view was taken; one already in the view stays as it was
        // remembered.
        if (!was->crown) v.crown = crown;
    } else {
        // Known but never shown to this client: what anyone could tell from
        // the data.
        const auto full = protocol::frame::health(sim::rules::structure_def(world.data(), s.kind).stats.hp);
        v.kind = s.kind;
        v.owner = s.seat;
        v.pos = Pos::from_vec2(s.position);
        v.hp = full;
        v.max_hp = full;
        // An assumption in place of the live value, like the full health and the grade of 0, so
        // that nothing about the present condition leaks.
        v.standing = true;
        v.crown = crown;
        v.grade = 0;
    }
    // Set after all three branches, because a recalled view brings along the flag from its own
    // tick.
    v.visible = sees;
    return v;
}

// Takes no viewing seat: every client gets the same view of a player, so anything added here
// becomes known to all seats.
PlayerView player_view(const sim::state::PlayerState& p, std::uint64_t tick, std::span<const std::string> names) {
    PlayerView v;
    v.seat = p.seat;
    // A seat beyond the end of the list keeps the view's default name.
    if (p.seat < names.size()) v.name = names[p.seat];
    v.alive = p.in_match;
    v.level = p.level;
    v.cards = p.cards;
    v.blessed = p.blessings.any(tick);
    v.avatar = p.avatar;
    v.stroll_point = p.stroll_point;
    v.upgrades.reserve(p.upgrades.size());
    for (const auto& [key, tier] : p.upgrades) v.upgrades.push_back(key, tier);
    return v;
}

}  // namespace

namespace {

// What a unit's view takes from its kind and owner alone: the same for every
// unit of that kind and owner at one tick.
struct KindFacts {
    std::uint16_t kind = protocol::frame::no_kind;
    std::uint16_t max_hp = 0;
    // Empty for a kind without such an ability, or without a definition; view_of then leaves the
    // unit's mana unset.
    std::optional<float> mana_s;  // the secondary ability's, when it has one
};

// The result is shared through KindCache, so it may depend only on the unit's kind and owner. A
// value that differs between two such units belongs in view_of.
KindFacts kind_facts(const sim::world::World& world, const State& state, const protocol::kinds::Kinds& kinds,
                     const sim::state::Unit& unit) {
    KindFacts k;
    // A kind absent from the table is still sent, marked with no_kind.
    k.kind = kinds.index(unit.kind).value_or(protocol::frame::no_kind);
    k.max_hp = protocol::frame::health(sim::rules::modifiers::max_hp(world, state, unit));
    const auto* def = world.facts(unit.kind).def;
    if (def && def->secondary) k.mana_s = def->secondary->mana_s;
    return k;
}

// A frame shows thousands of units of a few dozen kinds: their kind facts
// are worked out once per kind and owner.
class KindCache {
public:
    // Holds references and the results of one state, so a cache must not outlive that state or be
    // used after it changes.
    KindCache(const sim::world::World& world, const State& state, const protocol::kinds::Kinds& kinds)
        : world_(world), state_(state), kinds_(kinds), facts_(world.kind_count() * owners) {}

    // The result may refer to spare_, which a later call can overwrite, so it has to be used
    // before the next unit is looked up.
    const KindFacts& of(const sim::state::Unit& unit) {
        const sim::world::KindNo no = world_.kind_no(unit.kind);
        const bool neutral = unit.owner.is_neutral();
        // Kinds missing from the data share one number but keep their own
        // index, and seats past the fourth have no column: both are worked
        // out each time.
        if (!world_.facts(no).def || (!neutral && *unit.owner.seat >= owners - 1)) {
            spare_ = kind_facts(world_, state_, kinds_, unit);
            return spare_;
        }
        // Each kind has a row of five slots: for kind number 3, seat 2 uses slot 3 * 5 + 2 = 17
        // and the neutral side slot 19.
        auto& slot = facts_[no.value * owners + (neutral ? owners - 1 : *unit.owner.seat)];
        // Filled the first time a kind and owner turn up, so pairs that are not in the frame cost
        // no work.
        if (!slot) slot = kind_facts(world_, state_, kinds_, unit);
        return *slot;
    }

private:
    static constexpr std::size_t owners = 5;  // seats 0 to 3, then the neutral side
    const sim::world::World& world_;
    const State& state_;
    const protocol::kinds::Kinds& kinds_;
    std::vector<std::optional<KindFacts>> facts_;
    KindFacts spare_;
};

UnitView view_of(const State& state, std::uint8_t seat, const sim::state::Unit& unit, const KindFacts& facts) {
    const std::uint64_t tick = state.tick;
    // A neutral unit has no seat, so it compares unequal to every viewer and is never own.
    const bool own = unit.owner.seat == seat;
    UnitView v;
    v.kind = facts.kind;
    v.owner = unit.owner;
    v.pos = Pos::from_vec2(unit.position);
    v.hp = protocol::frame::health(unit.hp);
    v.max_hp = facts.max_hp;
    // A target is passed on only while the unit is engaged. Whether the viewer may know of it is
    // settled later, in frame_recalled.
    if (unit.engaged) v.target = unit.target;
    v.status = protocol::frame::status(unit.buffs, tick);
    // Orders and posture reveal intentions, so they go to the owner alone.
    if (own) {
        v.order = order_view(unit.order);
        v.posture = protocol::frame::Posture{unit.formation, unit.stance};
    }
    // Rage ends on the tick named by rage_until: with a value of 100 it still shows at tick 99 and
    // is 0 at tick 100.
    v.rage = unit.rage_until > tick ? capped_byte(unit.rage) : 0;
    v.repairing = unit.repairing;
    v.rallied = unit.in_morale;
    // Tells the owner that the unit is concealed in the woods: it must be neither still revealed
    // nor detected. Other seats get false, even when they can see the unit.
    v.hidden = own && unit.in_woods && unit.revealed_until <= tick && unit.detected_by == 0;
    if (facts.mana_s) v.mana = protocol::frame::mana(unit.secondary_timer, *facts.mana_s);
    if (unit.toss) {
        const auto& t = *unit.toss;
        v.lift = protocol::frame::lift(tick, t.started, t.lands, t.height);
        // Covers the time on the ground after the landing: with lands at 50 and stands at 60,
        // ticks 50 to 59 are pinned and tick 60 is not.
        v.pinned = tick >= t.lands && tick < t.stands;
    }
    if (unit.swing) v.swing = protocol::frame::Swing{unit.swing->started, unit.swing->strikes};
    return v;
}

}  // namespace

// For a single unit, without the cache. The target is left as the unit has it, because there is no
// frame here to check it against.
UnitView unit_view(const sim::world::World& world, const State& state, const protocol::kinds::Kinds& kinds,
                   std::uint8_t seat, const sim::state::Unit& unit) {
    return view_of(state, seat, unit, kind_facts(world, state, kinds, unit));
}

Frame frame_recalled(const sim::world::World& world, const State& state, const protocol::kinds::Kinds& kinds,
                     std::uint8_t seat, const sim::fog::Observers& observers, const Frame* recalled,
                     std::span<const std::string> names) {
    Frame f;
    // The unit views are kept aside until the structures are known, so that
    // targets can be blanked before the map is built.
    std::vector<std::pair<sim::state::UnitId, UnitView>> units;
    units.reserve(state.units.size());
    KindCache facts(world, state, kinds);
    // Units that are not spotted are left out altogether. The order of the state is kept, which
    // the binary search below relies on.
    for (const auto& [id, unit] : state.units)
        if (observers.spots(state, unit, seat)) units.emplace_back(id, view_of(state, seat, unit, facts.of(unit)));

    // No sight test here: structure_view decides, since a structure out of sight may still be
    // remembered.
    for (const auto& [id, s] : state.structures)
        if (auto v = structure_view(world, state, seat, observers, s, recalled)) f.structures.push_back(id, *v);

    f.players.reserve(state.players.size());
    for (const auto& p : state.players) f.players.push_back(player_view(p, state.tick, names));
    // The full player state, private parts included, is copied for the viewing seat only. A seat
    // without a player keeps the default.
    if (const auto* own = player_of(state, seat)) f.own = *own;

    for (const auto& p : state.projectiles) {
        // A seat's own projectiles are shown wherever they are; others only while their current
        // position is in sight.
        if (p.owner.seat != seat && !observers.sees(p.at)) continue;
        f.projectiles.push_back(p.id, ProjectileView{Pos::from_vec2(p.at), p.target, p.owner, p.fired_at, p.arrives,
                                                     p.kind});
    }

    f.tick = state.tick;
    f.phase = state.phase;
    f.escalation = sim::rules::modifiers::escalation_steps(world, state);
    f.boss_due = state.boss.next_at;
    f.disaster_at = state.disaster.next_at;

    // Last, once the frame knows which units and structures it shows: the
    // seat learns of no target through another unit's aim.
    const auto unit_shown = [&units](sim::state::UnitId id) {
        // Needs the units in ascending id order. It looks only at ids, so blanking targets during
        // the loop below does not disturb it.
        const auto it = std::lower_bound(units.begin(), units.end(), id,
                                         [](const auto& e, sim::state::UnitId k) { return e.first < k; });
        return it != units.end() && it->first == id;
    };
    for (auto& [id, v] : units) {
        if (!v.target) continue;
        const auto& t = v.target->value;
        const bool seen = std::holds_alternative<sim::state::Target::Structure>(t)
                              ? f.structures.contains(std::get<sim::state::Target::Structure>(t).id)
                              : unit_shown(std::get<sim::state::Target::Unit>(t).id);
        // The attacker stays in the frame and only its aim is removed: if unit 7 aims at unit 12
        // and unit 12 is not shown, unit 7 appears without a target.
        if (!seen) v.target.reset();
    }
    f.units.reserve(units.size());
    // Moves the views out, so it has to come after every target has been checked.
    for (auto& [id, v] : units) f.units.push_back(id, std::move(v));
    return f;
}

Frame frame(const sim::world::World& world, const State& state, const protocol::kinds::Kinds& kinds,
            std::uint8_t seat, std::span<const std::string> names) {
    const auto observers = sim::fog::Observers::of(world, state, seat);
    // Without an earlier frame, a discovered structure that is out of sight is shown with the
    // values from the data, not as last seen.
    return frame_recalled(world, state, kinds, seat, observers, nullptr, names);
}

// Differs from frame in that the caller chooses the observers, for instance ones that see
// everything.
Frame frame_seen(const sim::world::World& world, const State& state, const protocol::kinds::Kinds& kinds,
                 std::uint8_t seat, const sim::fog::Observers& observers, std::span<const std::string> names) {
    return frame_recalled(world, state, kinds, seat, observers, nullptr, names);
}

// The same test that blanks targets in frame_recalled, for use on a finished frame. A remembered
// structure counts as seen even when it is out of sight, because the frame contains it.
bool target_seen(const Frame& frame, const sim::state::Target& target) {
    if (const auto* s = std::get_if<sim::state::Target::Structure>(&target.value))
        return frame.structures.contains(s->id);
    return frame.units.contains(std::get<sim::state::Target::Unit>(target.value).id);
}

}  // namespace server::view
