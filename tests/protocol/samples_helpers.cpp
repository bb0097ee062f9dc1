/*
 * Builds random frames and then plausible successors to them, drawing from the one generator the
 * caller passes by reference. Small draws feed the makers of single views; frame() fills its maps
 * through some(), and next() copies a frame and passes its maps through evolve(). The makers
 * advance the shared generator, so adding, removing or reordering a draw changes the values that
 * come after it for the same seed.
 */
#include "samples.h"

namespace protocol::samples {

using namespace frame;
using sim::state::Target;

namespace {

// Gives 0 to n - 1. n must not be 0, since the remainder would then be undefined.
std::uint64_t below(std::mt19937_64& rng, std::uint64_t n) { return rng() % n; }
bool coin(std::mt19937_64& rng) { return rng() & 1; }
Pos pos(std::mt19937_64& rng) { return Pos{std::uint16_t(below(rng, 65536)), std::uint16_t(below(rng, 65536))}; }
Owner owner(std::mt19937_64& rng) {
    // A draw of 4, one in five, is neutral; otherwise the owner is one of seats 0 to 3.
    return below(rng, 5) == 4 ? Owner::neutral() : Owner::of_seat(std::uint8_t(below(rng, 4)));
}
Target target(std::mt19937_64& rng) {
    return coin(rng) ? Target::unit(UnitId{std::uint32_t(below(rng, 5000))})
                     : Target::structure(StructureId{std::uint32_t(below(rng, 5000))});
}

// Makes n entries with keys from 1 to span, in the order drawn. Keys may repeat, so n is the
// number of draws and not a promise of n distinct keys.
template <class K, class V, class Make>
FlatMap<K, V> some(std::mt19937_64& rng, std::size_t n, std::uint32_t span, Make&& make) {
    std::vector<std::pair<K, V>> entries;
    for (std::size_t i = 0; i < n; ++i) entries.emplace_back(K{std::uint32_t(below(rng, span) + 1)}, make(rng));
    return FlatMap<K, V>::from_entries(std::move(entries));
}

}  // namespace

UnitView unit(std::mt19937_64& rng) {
    UnitView u;
    // About a third have no kind; the others take 0 to 39.
    u.kind = std::uint16_t(below(rng, 3) == 0 ? no_kind : below(rng, 40));
    u.owner = owner(rng);
    u.pos = pos(rng);
    // hp and max_hp are drawn apart, so hp may exceed max_hp: the values exercise the fields, not
    // the rules of play.
    u.hp = std::uint16_t(below(rng, 2000));
    u.max_hp = std::uint16_t(below(rng, 2000));
    if (coin(rng)) u.target = target(rng);
    u.status = std::uint16_t(below(rng, 2048));
    switch (below(rng, 5)) {
        case 0: u.order = OrderView{OrderView::Move{pos(rng)}}; break;
        case 1: u.order = OrderView{OrderView::AttackMove{pos(rng)}}; break;
        case 2: u.order = OrderView{OrderView::Attack{target(rng)}}; break;
        case 3: u.order = OrderView{OrderView::Repair{std::uint32_t(below(rng, 1000))}}; break;
        // A draw of 4 leaves the order as UnitView's default made it.
        default: break;
    }
    if (coin(rng)) u.posture = Posture{sim::state::Formation(below(rng, 3)), sim::state::Stance(below(rng, 3))};
    u.rage = std::uint8_t(below(rng, 256));
    u.repairing = coin(rng);
    u.rallied = coin(rng);
    u.hidden = coin(rng);
    u.mana = std::uint8_t(below(rng, 256));
    u.lift = std::uint8_t(below(rng, 256));
    u.pinned = coin(rng);
    if (coin(rng)) u.swing = Swing{below(rng, 100000), below(rng, 100000)};
    return u;
}

StructureView structure(std::mt19937_64& rng) {
    StructureView s;
    s.kind = sim::state::StructureKind(below(rng, 5));
    s.owner = std::uint8_t(below(rng, 4));
    s.pos = pos(rng);
    s.hp = std::uint16_t(below(rng, 20000));
    s.max_hp = std::uint16_t(below(rng, 20000));
    s.standing = coin(rng);
    s.visible = coin(rng);
    if (coin(rng)) s.crown = CrownView{coin(rng) ? "ember" : "frost", below(rng, 1000), below(rng, 2000)};
    s.grade = std::uint8_t(below(rng, 6));
    return s;
}

ProjectileView projectile(std::mt19937_64& rng) {
    ProjectileView p;
    p.pos = pos(rng);
    p.target = target(rng);
    p.owner = owner(rng);
    p.fired = below(rng, 100000);
    // Lands 1 to 40 after it was fired, never at the same moment.
    p.lands = p.fired + 1 + below(rng, 40);
    p.kind = data::model::world::ShotKind(below(rng, 7));
    return p;
}

PlayerView player(std::mt19937_64& rng, std::uint8_t seat) {
    PlayerView p;
    p.seat = seat;
    // Seat 0 gets a name outside ASCII, so lengths in bytes and in characters differ in UTF-8.
    // Seat 1 is "Player 2".
    p.name = seat == 0 ? "Ærin" : "Player " + std::to_string(seat + 1);
    p.alive = coin(rng);
    p.level = std::uint32_t(1 + below(rng, 4));
    for (std::uint64_t i = 0, n = below(rng, 4); i < n; ++i) p.cards.push_back("card_" + std::to_string(below(rng, 9)));
    p.blessed = coin(rng);
    p.avatar.value = sim::state::AvatarState::Held{std::uint32_t(1 + below(rng, 4)), below(rng, 500)};
    // Whole and half numbers are exact in a float. A draw of 0 for y gives -0.0f, which equals 0
    // but has another sign bit.
    if (coin(rng)) p.stroll_point = sim::Vec2{float(below(rng, 100)) * 0.5f, -float(below(rng, 100))};
    p.upgrades = FlatMap<std::string, std::uint32_t>::from_entries(
        {{"armory.weapons", std::uint32_t(below(rng, 4))}, {"workshop.tower_works", std::uint32_t(below(rng, 4))}});
    return p;
}

Frame frame(std::mt19937_64& rng, std::uint64_t tick, std::size_t units) {
    Frame f;
    f.tick = tick;
    f.phase.value = sim::state::Phase::Battle{};
    f.own.seat = 1;
    f.own.hero = "hero";
    f.own.gold = 125.5f;
    f.own.upgrades = {{"armory.weapons", 2}};
    for (std::uint8_t s = 0; s < 4; ++s) f.players.push_back(player(rng, s));
    // The added 4 keeps the span above 0 when there are no units, as below() divides by it. Ten
    // units draw their ids from 1 to 44.
    const auto span = std::uint32_t(4 * units + 4);
    f.units = some<UnitId, UnitView>(rng, units, span, unit);
    f.structures = some<StructureId, StructureView>(rng, 40, 200, structure);
    f.projectiles = some<std::uint32_t, ProjectileView>(rng, units / 10 + 1, span, projectile);
    if (coin(rng)) f.boss_due = below(rng, 100000);
    f.disaster_at = below(rng, 100000);
    f.escalation = std::uint32_t(below(rng, 5));
    return f;
}

namespace {

// One roll settles an entry's fate. With a share of 0.2, a roll under 0.05 drops it, one from
// there up to 0.2 remakes it under the same key, and a higher one copies it.
template <class K, class V, class Make>
FlatMap<K, V> evolve(std::mt19937_64& rng, const FlatMap<K, V>& m, double share, std::uint32_t span, Make&& make) {
    std::uniform_real_distribution<double> u(0, 1);
    std::vector<std::pair<K, V>> entries;
    for (const auto& [k, v] : m) {
        const double roll = u(rng);
        if (roll < share / 4) continue;                           // gone
        entries.emplace_back(k, roll < share ? make(rng) : v);   // changed or kept
    }
    // At least one entry is added, even to an empty map: 80 entries at a share of 0.5 give 10 + 1.
    // A fresh key may match one already kept.
    const auto fresh = std::size_t(share * double(m.size()) / 4) + 1;
    for (std::size_t i = 0; i < fresh; ++i) entries.emplace_back(K{std::uint32_t(below(rng, span) + 1)}, make(rng));
    return FlatMap<K, V>::from_entries(std::move(entries));
}

}  // namespace

Frame next(std::mt19937_64& rng, const Frame& f, double share) {
    Frame n = f;
    n.tick = f.tick + 1 + below(rng, 3);
    const auto span = std::uint32_t(4 * f.units.size() + 4);
    n.units = evolve(rng, f.units, share, span, unit);
    n.structures = evolve(rng, f.structures, share / 4, 200, structure);
    // A share of 1 carries no projectile over unchanged: about a quarter go and the rest are
    // remade under their keys.
    n.projectiles = evolve(rng, f.projectiles, 1.0, span, projectile);
    // Needs at least four players in f, as frame() makes.
    n.players[std::size_t(below(rng, 4))] = player(rng, std::uint8_t(below(rng, 4)));
    n.own.gold += 1;
    return n;
}

}  // namespace protocol::samples
