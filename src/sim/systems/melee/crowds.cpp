#include "sim/systems/melee/crowds.h"

#include <algorithm>
#include <bit>
#include <deque>
#include <unordered_map>
#include <utility>
#include <vector>

#include "sim/systems/melee/crowd.h"
#include "sim/systems/melee/ring.h"
#include "sim/systems/melee/rule.h"
#include "sim/systems/melee/search.h"
#include "sim/systems/melee/walled.h"
#include "sim/systems/movement/movement.h"

namespace sim::systems::melee {

namespace {

using state::Target;
using state::Unit;

}  // namespace

struct Crowds::Impl {
    // An attacker's measures: they hang only on its kind and owner.
    struct Seeker {
        world::KindNo kind;
        ids::Owner owner;
        bool melee = false;
        float radius = 0.5f;
        float reach = 0;
        std::optional<movement::Ground> ground;

        Rings rings(float target_radius) const { return Rings::of(radius, reach, target_radius); }
    };

    // What an answer hangs on besides the target: the attacker's id (its own
    // body and claim are left out), where it stands, its last goal, and its
    // kind and owner.
    struct Answer {
        state::UnitId id;
        Vec2 position;
        std::optional<Vec2> goal;
        const Seeker* seeker = nullptr;
        std::optional<Vec2> spot;

        bool fits(const Unit& u, const Seeker* s) const {
            return id == u.id && seeker == s && same(position, u.position) && goal.has_value() == u.goal.has_value() &&
                   (!goal || same(*goal, *u.goal));
        }
        // Bit for bit, so that a NaN matches itself and -0 does not match 0.
        static bool same(Vec2 a, Vec2 b) {
            return std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
                   std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y);
        }
    };

    struct Round {
        // Where the target stands: none when it cannot be attacked. Its
        // whole profile is made only when asked for (`Crowds::profile`):
        // most targets a tick asks about are only searched round.
        std::optional<fight::targets::Footprint> where;
        std::optional<std::optional<fight::targets::Profile>> profile;
        // The bodies and claims round it, once a search needs them.
        std::optional<Crowd> crowd;
        // Answers given so far: a unit asks about the same target more than
        // once a tick (whether it is crowded, then where to walk).
        std::vector<Answer> answers;
        // Per seeker that asked here: whether a search found every point of
        // the fan taken, and from the next search on, a cover of the melee
        // ring by every body and claim (`search`).
        struct Fill {
            const Seeker* seeker = nullptr;
            bool full = false;
            std::optional<Cover> cover;
        };
        std::vector<Fill> fills;
    };

    Impl(const world::World& w, const state::State& s, const Bodies& b)
        : world(w), state(s), bodies(b), passage(movement::Passage::from_state(w, s)), guards(b) {}

    Round& round(const Target& target) {
        const auto key = std::pair<std::size_t, std::uint32_t>{
            target.value.index(), std::visit([](const auto& t) { return t.id.value; }, target.value)};
        auto [it, fresh] = rounds.try_emplace(key);
        if (fresh) it->second.where = fight::targets::footprint(world, state, target);
        return it->second;
    }

    // The round's crowd, gathered on first use; the round has a footprint.
    const Crowd& crowd(const Target& target, Round& r) {
        if (!r.crowd) r.crowd = Crowd::gather(bodies, target, *r.where, scratch, order);
        return *r.crowd;
    }

    const Seeker& seeker(const Unit& attacker) {
        const world::KindNo kind = world.kind_no(attacker.kind);
        for (const Seeker& s : seekers)
            if (s.owner == attacker.owner && s.kind == kind) return s;
        Seeker s;
        s.kind = kind;
        s.owner = attacker.owner;
        const world::KindFacts& facts = world.facts(kind);
        s.melee = facts.melee;
        if (s.melee) {
            s.radius = facts.radius_m;
            s.reach = facts.reach_m;
            s.ground.emplace(ground_for(world, state, passage, attacker));
        }
        seekers.push_back(std::move(s));
        return seekers.back();
    }

    const world::World& world;
    const state::State& state;
    const Bodies& bodies;
    movement::Passage passage;
    Guards guards;
    // Looked up once per question and never walked, so no order is kept.
    struct KeyHash {
        std::size_t operator()(const std::pair<std::size_t, std::uint32_t>& k) const {
            return std::hash<std::uint64_t>{}((std::uint64_t{k.first} << 32) | k.second);
        }
    };
    std::unordered_map<std::pair<std::size_t, std::uint32_t>, Round, KeyHash> rounds;
    // Few kinds and owners meet in one fight.
    std::deque<Seeker> seekers;
    std::vector<Circle> obstacles;
    std::vector<Circle> occupied;
    Rooms rooms;
    std::vector<Body> scratch;
    std::vector<std::uint32_t> order;
};

namespace {

using Impl = Crowds::Impl;

// Round a crowded target most searches fail, most of them on a ring that
// places take all round. Once a search of a seeker has found every point of
// its fan taken, the ring gets a cover of the places of the plain search
// (each attacker's own are left out for it), and a later search the cover
// shows taken all round, whatever its bearing, tests no points of its fan.
// The cover proves only what is taken, which is cheaper to fill.
Cover* fill_for(Impl::Round::Fill& f, const Crowd& crowd, const Rings& r) {
    if (f.cover) return &*f.cover;
    if (!f.full) return nullptr;
    Cover& cover = f.cover.emplace();
    cover.reset(crowd.around.centre, r.ring, false);
    crowd.each_near_body(ring_reach(r.ring), r.radius, [&](const Body& b) {
        cover.add(b.id.value, b.circle.centre, Room::of(b.circle.centre, b.circle.radius, r.radius).room);
    });
    crowd.each_claim_on(r.ring, [&](const Claim& claim) {
        cover.add(claim.id.value, claim.circle.centre, Room::of(claim.circle.centre, claim.circle.radius, r.radius).room);
    });
    return &cover;
}

// The plain `open_spot` for a melee attacker, over the crowd's bodies.
std::optional<Vec2> search(Impl& c, Impl::Round& round, const Crowd& crowd, const Impl::Seeker& s, const Unit& attacker) {
    const Vec2 centre = crowd.around.centre;
    const Rings r = s.rings(round.where->radius);

    const auto occupied = [&] {
        c.occupied.clear();
        crowd.each_near_body(ring_reach(r.ring), r.radius, [&](const Body& b) {
            if (b.id != attacker.id) c.occupied.push_back(b.circle);
        });
        const std::size_t bodies = c.occupied.size();
        crowd.each_claim_on(r.ring, [&](const Claim& claim) {
            if (claim.id != attacker.id) c.occupied.push_back(claim.circle);
        });
        return Places{c.occupied, bodies};
    };
    const auto obstacles = [&] {
        crowd.obstacles_into(attacker.position, r, [&](state::UnitId id) { return id == attacker.id; }, c.obstacles);
        return std::span<const Circle>(c.obstacles);
    };

    const movement::Ground& ground = *s.ground;
    const auto passable = [&ground](Vec2 p) { return ground.passable(p); };
    // Walled in, the attacker can reach no point, free or taken.
    if (!walled_in(c.guards, crowd.around, r, attacker, {})) {
        auto fill = std::find_if(round.fills.begin(), round.fills.end(),
                                 [&](const Impl::Round::Fill& f) { return f.seeker == &s; });
        if (fill == round.fills.end()) fill = round.fills.insert(fill, Impl::Round::Fill{&s});
        Cover* cover = fill_for(*fill, crowd, r);
        const bool all_taken = cover && cover->all_taken(attacker.id.value);
        const bool kept_goal = attacker.goal && on_ring(*attacker.goal, centre, r.ring);
        // With the ring taken all round only a kept goal, which may lie off
        // the ring, is left to test.
        if (!all_taken || kept_goal) {
            bool fan_taken = false;
            if (auto spot = pick_around(
                    attacker, centre, r.ring, r.radius, r.outer, occupied, obstacles, passable, c.rooms,
                    [all_taken](Vec2, std::size_t, Vec2) { return all_taken ? Verdict::taken : Verdict::unsure; },
                    &fan_taken))
                return spot->spot;
            if (fan_taken) fill->full = true;
        }
    }
    if (any_ring_point_passable(centre, bearing(centre, attacker.position), r.ring, passable)) return std::nullopt;
    return centre;
}

// The plain placing of one target's attackers, all of them melee, over the
// crowd's bodies less the attackers, each list cut at the first shell too
// far off to matter, as in `search`.
std::vector<std::pair<state::UnitId, Placed>> place(Impl& c, const Target& target, std::span<const Unit* const> attackers) {
    std::vector<std::pair<state::UnitId, Placed>> out;
    Impl::Round& round = c.round(target);
    if (!round.where) return out;
    const Crowd& crowd = c.crowd(target, round);
    const Vec2 centre = crowd.around.centre;
    const std::vector<const Unit*> order = nearest_first(attackers, centre);
    const std::vector<state::UnitId> skip = ids_of(attackers);
    const auto listed = [&](state::UnitId id) { return std::binary_search(skip.begin(), skip.end(), id); };
    // The bodies that may keep an attacker of body `radius` off a point of
    // the ring `reach` off the centre, then the spots handed out so far.
    std::vector<Circle> taken;
    std::vector<state::UnitId> taken_by;
    const auto occupy = [&](float reach, float radius) {
        c.occupied.clear();
        crowd.each_near_body(reach, radius, [&](const Body& b) {
            if (!listed(b.id)) c.occupied.push_back(b.circle);
        });
        const std::size_t bodies = c.occupied.size();
        c.occupied.insert(c.occupied.end(), taken.begin(), taken.end());
        return Places{c.occupied, bodies};
    };
    // A crowd at one target hands out many spots, and every attacker tries
    // up to 33 points against all of them: once a ring has been tried often
    // enough to pay for it, it gets a cover of the same places (one per
    // seeker and ring), kept up to date as spots are handed out. It settles
    // most points outright, and tests the rest against only the places that
    // may take them.
    constexpr int worth_a_cover = 8;
    struct Kept {
        const Impl::Seeker* seeker;
        bool outer;
        float radius;  // the attacker's body
        int tries = 0;
        std::optional<Cover> cover;
    };
    std::deque<Kept> covers;
    const auto cover_for = [&](const Impl::Seeker& s, bool outer, float ring_radius, float radius) -> Cover* {
        auto it = std::find_if(covers.begin(), covers.end(),
                               [&](const Kept& k) { return k.seeker == &s && k.outer == outer; });
        if (it == covers.end()) it = covers.insert(it, Kept{&s, outer, radius});
        Kept& k = *it;
        if (k.cover) return &*k.cover;
        if (++k.tries < worth_a_cover) return nullptr;
        k.cover.emplace().reset(centre, ring_radius);
        crowd.each_near_body(ring_reach(ring_radius), radius, [&](const Body& b) {
            if (!listed(b.id))
                k.cover->add(b.id.value, b.circle.centre, Room::of(b.circle.centre, b.circle.radius, radius).room);
        });
        for (std::size_t i = 0; i < taken.size(); ++i)
            k.cover->add(taken_by[i].value, taken[i].centre, Room::of(taken[i].centre, taken[i].radius, radius).room);
        return &*k.cover;
    };
    const auto hand_out = [&](state::UnitId id, Circle spot) {
        taken.push_back(spot);
        taken_by.push_back(id);
        for (Kept& k : covers) {
            if (k.cover) k.cover->add(id.value, spot.centre, Room::of(spot.centre, spot.radius, k.radius).room);
        }
    };
    // A point the cover leaves unsure is tested against the few places
    // that may take some point of its bin, not against all.
    const auto judge_by = [](Cover* cover, state::UnitId id) {
        return [cover, id, sight = std::optional<Cover::Sight>{}](Vec2 from, std::size_t i, Vec2 p) mutable {
            if (!cover) return Verdict::unsure;
            if (!sight) sight = cover->sight(from, id.value);
            const Verdict verdict = cover->at(*sight, i);
            if (verdict != Verdict::unsure) return verdict;
            const std::optional<bool> taken = cover->taken(*sight, i, p);
            if (!taken) return Verdict::unsure;
            return *taken ? Verdict::taken : Verdict::free;
        };
    };

    std::vector<std::pair<const Unit*, Rings>> waiting;
    for (const Unit* a : order) {
        const Impl::Seeker& s = c.seeker(*a);
        const Rings r = s.rings(round.where->radius);
        const movement::Ground& ground = *s.ground;
        const auto passable = [&ground](Vec2 p) { return ground.passable(p); };
        const auto places = [&] { return occupy(ring_reach(r.ring), r.radius); };
        const auto ways = [&] {
            crowd.obstacles_into(a->position, r, listed, c.obstacles);
            return std::span<const Circle>(c.obstacles);
        };
        std::optional<Slot::Spot> spot;
        if (!walled_in(c.guards, crowd.around, r, *a, skip)) {
            Cover* cover = cover_for(s, false, r.ring, r.radius);
            spot = pick_around(*a, centre, r.ring, r.radius, r.outer, places, ways, passable, c.rooms,
                               judge_by(cover, a->id));
        }
        if (spot) {
            hand_out(a->id, Circle{spot->spot, r.radius});
            out.emplace_back(a->id, Placed{target, Slot{*spot}});
        } else if (any_ring_point_passable(centre, bearing(centre, a->position), r.ring, passable)) {
            waiting.emplace_back(a, r);
        } else {
            out.emplace_back(a->id, Placed{target, Slot{Slot::Spot{centre, std::nullopt}}});
        }
    }

    for (const auto& [a, r] : waiting) {
        const Impl::Seeker& s = c.seeker(*a);
        const movement::Ground& ground = *s.ground;
        const auto passable = [&ground](Vec2 p) { return ground.passable(p); };
        // No way to test: nothing here blocks one.
        const auto places = [&] { return Places{occupy(ring_reach(r.outer), r.radius).all, 0}; };
        Cover* cover = cover_for(s, true, r.outer, r.radius);
        const auto spot = pick_around(*a, centre, r.outer, r.radius, r.outer, places,
                                      [] { return std::span<const Circle>{}; }, passable, c.rooms,
                                      judge_by(cover, a->id));
        const Vec2 at = spot ? spot->spot : a->position;
        hand_out(a->id, Circle{at, r.radius});
        out.emplace_back(a->id, Placed{target, Slot{Slot::Wait{at}}});
    }
    return out;
}

}  // namespace

Crowds::Crowds(const world::World& world, const state::State& state, const Bodies& bodies)
    : impl_(std::make_unique<Impl>(world, state, bodies)) {}

Crowds::~Crowds() = default;

const Bodies& Crowds::bodies() const { return impl_->bodies; }

const std::optional<fight::targets::Profile>& Crowds::profile(const Target& target) {
    Impl::Round& round = impl_->round(target);
    if (!round.profile) {
        round.profile = round.where ? fight::targets::profile(impl_->world, impl_->state, target)
                                    : std::optional<fight::targets::Profile>{};
    }
    return *round.profile;
}

std::optional<Vec2> Crowds::open_spot(const Unit& attacker, const Target& target) {
    Impl& c = *impl_;
    Impl::Round& round = c.round(target);
    if (!round.where) return std::nullopt;
    const Vec2 centre = round.where->position;
    const Impl::Seeker& s = c.seeker(attacker);
    if (!s.melee) return centre;
    const Crowd& crowd = c.crowd(target, round);
    for (const Impl::Answer& a : round.answers)
        if (a.fits(attacker, &s)) return a.spot;
    const std::optional<Vec2> spot = search(c, round, crowd, s, attacker);
    round.answers.push_back(Impl::Answer{attacker.id, attacker.position, attacker.goal, &s, spot});
    return spot;
}

Assignment Crowds::assign() {
    Impl& c = *impl_;
    Assignment out;
    // Every attacker of a group fights in melee.
    for (const auto& [target, attackers] : attack_groups(c.world, c.state)) {
        for (auto& [id, placed] : place(c, target, attackers)) out.insert_or_assign(id, std::move(placed));
    }
    return out;
}

}  // namespace sim::systems::melee
