#include "sim/digest.h"

#include <map>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/bin.h"

namespace sim::digest {
namespace {

using core::bin::Writer;
using namespace sim::state;

constexpr std::uint64_t fnv_offset = 14695981039346656037ULL;
constexpr std::uint64_t fnv_prime = 1099511628211ULL;

// Every record below is fed field by field. A field added to one of them and
// not fed here would let two different states share a digest without any
// test noticing, so each record's size is pinned: when one of these fails,
// feed the new field in the matching `put` below, then update the size. (A
// small field that fits into existing padding slips past; check the `put`
// whenever a record gains a field.) Variants also pin their number of
// alternatives, so a new alternative is fed as well.
static_assert(sizeof(State) == 440, "feed the new State field in put(State) and update the size");
static_assert(sizeof(Unit) == 360, "feed the new Unit field in put(Unit) and update the size");
static_assert(sizeof(Order) == 12, "feed the new Order field in put(Order) and update the size");
static_assert(sizeof(Order::Move) == 8, "feed the new field in put(Order) and update the size");
static_assert(sizeof(Order::AttackMove) == 8, "feed the new field in put(Order) and update the size");
static_assert(sizeof(Order::Attack) == 8, "feed the new field in put(Order) and update the size");
static_assert(sizeof(Order::Repair) == 4, "feed the new field in put(Order) and update the size");
static_assert(std::variant_size_v<decltype(Order::value)> == 5, "feed the new order in put(Order)");
static_assert(sizeof(Swing) == 24, "feed the new Swing field in put(Swing) and update the size");
static_assert(sizeof(Toss) == 48, "feed the new Toss field in put(Toss) and update the size");
static_assert(sizeof(Buff) == 24, "feed the new Buff field in put(Buff) and update the size");
static_assert(sizeof(BuffEffect) == 12, "feed the new field in put(BuffEffect) and update the size");
static_assert(sizeof(BuffEffect::AttackFactor) == 4, "feed the new field in put(BuffEffect) and update the size");
static_assert(sizeof(BuffEffect::ArmorPoints) == 4, "feed the new field in put(BuffEffect) and update the size");
static_assert(sizeof(BuffEffect::SpeedFactor) == 4, "feed the new field in put(BuffEffect) and update the size");
static_assert(sizeof(BuffEffect::Burn) == 8, "feed the new field in put(BuffEffect) and update the size");
static_assert(sizeof(BuffEffect::Lifesteal) == 4, "feed the new field in put(BuffEffect) and update the size");
static_assert(sizeof(BuffEffect::Heal) == 4, "feed the new field in put(BuffEffect) and update the size");
static_assert(std::is_empty_v<BuffEffect::Stun> && std::is_empty_v<BuffEffect::Undying> &&
                  std::is_empty_v<BuffEffect::Lifetime>,
              "feed the new field in put(BuffEffect)");
static_assert(std::variant_size_v<decltype(BuffEffect::value)> == 9, "feed the new effect in put(BuffEffect)");
static_assert(sizeof(Structure) == 160, "feed the new Structure field in put(Structure) and update the size");
static_assert(sizeof(CrownState) == 72, "feed the new CrownState field in put(CrownState) and update the size");
static_assert(sizeof(March) == 72, "feed the new March field in put(March) and update the size");
static_assert(sizeof(Projectile) == 96, "feed the new Projectile field in put(Projectile) and update the size");
static_assert(sizeof(SlowHit) == 16, "feed the new SlowHit field in put(SlowHit) and update the size");
static_assert(sizeof(BurnHit) == 16, "feed the new BurnHit field in put(BurnHit) and update the size");
static_assert(sizeof(Reveal) == 24, "feed the new Reveal field in put(Reveal) and update the size");
static_assert(sizeof(Corpse) == 24, "feed the new Corpse field in put(Corpse) and update the size");
static_assert(sizeof(CampState) == 64, "feed the new CampState field in put(CampState) and update the size");
static_assert(sizeof(BossState) == 32, "feed the new BossState field in put(BossState) and update the size");
static_assert(sizeof(DisasterState) == 16, "feed the new field in put(DisasterState) and update the size");
static_assert(sizeof(sim::rng::Pcg32) == 16, "feed the generator's new field in put(State) and update the size");

template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};

// Every overload is declared before the containers' templates use it.
void put(Writer& w, std::uint32_t v);
void put(Writer& w, std::uint64_t v);
void put(Writer& w, float v);
void put(Writer& w, UnitId v);
void put(Writer& w, StructureId v);
void put(Writer& w, const Owner& v);
void put(Writer& w, const Vec2& v);
void put(Writer& w, const Target& v);
void put(Writer& w, const PlayerState& v);
void put(Writer& w, const Order& v);
void put(Writer& w, const Swing& v);
void put(Writer& w, const Toss& v);
void put(Writer& w, const BuffEffect& v);
void put(Writer& w, const Buff& v);
void put(Writer& w, const Unit& v);
void put(Writer& w, const CrownState& v);
void put(Writer& w, const Structure& v);
void put(Writer& w, const March& v);
void put(Writer& w, const SlowHit& v);
void put(Writer& w, const BurnHit& v);
void put(Writer& w, const Projectile& v);
void put(Writer& w, const Reveal& v);
void put(Writer& w, const Corpse& v);
void put(Writer& w, const CampState& v);
void put(Writer& w, const BossState& v);
void put(Writer& w, const DisasterState& v);
template <class T>
void put(Writer& w, const std::optional<T>& v);
template <class T>
void put(Writer& w, const std::vector<T>& v);
template <class K, class V>
void put(Writer& w, const std::map<K, V>& m);

void put(Writer& w, std::uint32_t v) { w.u32(v); }
void put(Writer& w, std::uint64_t v) { w.u64(v); }
void put(Writer& w, float v) { w.f32(v); }

template <class T>
void put(Writer& w, const std::optional<T>& v) {
    w.tag(v.has_value());
    if (v) put(w, *v);
}

template <class T>
void put(Writer& w, const std::vector<T>& v) {
    w.count(v.size());
    for (const auto& e : v) put(w, e);
}

// Keys in the map's own order, which is the key order.
template <class K, class V>
void put(Writer& w, const std::map<K, V>& m) {
    w.count(m.size());
    for (const auto& [k, v] : m) {
        put(w, k);
        put(w, v);
    }
}

// Records with a wire encoding go through it.
void put(Writer& w, UnitId v) { sim::ids::encode(w, v); }
void put(Writer& w, StructureId v) { sim::ids::encode(w, v); }
void put(Writer& w, const Owner& v) { sim::ids::encode(w, v); }
void put(Writer& w, const Vec2& v) { sim::encode(w, v); }
void put(Writer& w, const Target& v) { encode(w, v); }
void put(Writer& w, const PlayerState& v) { encode(w, v); }

void put(Writer& w, const Order& v) {
    w.index(static_cast<std::uint32_t>(v.value.index()));
    std::visit(Overloaded{
                   [](const Order::Idle&) {},
                   [&](const Order::Move& o) { put(w, o.to); },
                   [&](const Order::AttackMove& o) { put(w, o.to); },
                   [&](const Order::Attack& o) { put(w, o.target); },
                   [&](const Order::Repair& o) { put(w, o.structure); },
               },
               v.value);
}

void put(Writer& w, const Swing& v) {
    put(w, v.target);
    w.u64(v.started);
    w.u64(v.strikes);
}

void put(Writer& w, const Toss& v) {
    put(w, v.from);
    put(w, v.to);
    w.u64(v.started);
    w.u64(v.lands);
    w.u64(v.stands);
    w.f32(v.height);
    put(w, v.thrower);
}

void put(Writer& w, const BuffEffect& v) {
    w.index(static_cast<std::uint32_t>(v.value.index()));
    std::visit(Overloaded{
                   [&](const BuffEffect::AttackFactor& e) { w.f32(e.factor); },
                   [&](const BuffEffect::ArmorPoints& e) { w.f32(e.points); },
                   [&](const BuffEffect::SpeedFactor& e) { w.f32(e.factor); },
                   [&](const BuffEffect::Burn& e) {
                       put(w, e.owner);
                       w.f32(e.dps);
                   },
                   [](const BuffEffect::Stun&) {},
                   [](const BuffEffect::Undying&) {},
                   [&](const BuffEffect::Lifesteal& e) { w.f32(e.share); },
                   [&](const BuffEffect::Heal& e) { w.f32(e.share); },
                   [](const BuffEffect::Lifetime&) {},
               },
               v.value);
}

void put(Writer& w, const Buff& v) {
    put(w, v.effect);
    w.u64(v.until);
}

void put(Writer& w, const Unit& v) {
    put(w, v.id);
    w.text(v.kind);
    put(w, v.owner);
    put(w, v.position);
    w.f32(v.hp);
    put(w, v.order);
    put(w, v.queue);
    put(w, v.target);
    w.boolean(v.engaged);
    put(w, v.swing);
    put(w, v.toss);
    put(w, v.buffs);
    put(w, v.march);
    put(w, v.march_goal);
    put(w, v.slot);
    w.boolean(v.in_formation);
    put(w, v.post);
    encode(w, v.formation);
    encode(w, v.stance);
    w.u32(v.rage);
    w.u64(v.rage_until);
    w.f32(v.secondary_timer);
    w.boolean(v.in_woods);
    w.u64(v.revealed_until);
    w.u8(v.detected_by);
    w.u64(v.ambush_until);
    w.u32(v.stuck_ticks);
    w.u64(v.ready_at);
    put(w, v.goal);
    put(w, v.pace);
    w.boolean(v.in_morale);
    w.boolean(v.repairing);
}

void put(Writer& w, const CrownState& v) {
    w.text(v.crown);
    w.u64(v.ready_at);
    w.boolean(v.ready);
    w.u64(v.started);
    w.u64(v.volley_at);
    w.u8(v.scouted);
}

void put(Writer& w, const Structure& v) {
    put(w, v.id);
    encode(w, v.kind);
    w.u8(v.seat);
    put(w, v.position);
    w.f32(v.hp);
    w.boolean(v.standing);
    put(w, v.crown);
    put(w, v.last_hit);
    put(w, v.rebuild_at);
    w.u32(v.falls);
    w.u64(v.ready_at);
    w.boolean(v.fogged);
}

void put(Writer& w, const March& v) {
    put(w, v.stalled_since);
    put(w, v.woods);
    put(w, v.pivot);
    put(w, v.heading);
    put(w, v.facing);
    put(w, v.destination);
    w.u64(v.started);
    w.f32(v.speed);
    put(w, v.owner);
    w.boolean(v.set_off);
}

void put(Writer& w, const SlowHit& v) {
    w.u64(v.duration);
    w.f32(v.factor);
}

void put(Writer& w, const BurnHit& v) {
    w.u64(v.duration);
    w.f32(v.dps);
}

void put(Writer& w, const Projectile& v) {
    put(w, v.slow);
    put(w, v.burn);
    put(w, v.target);
    put(w, v.at);
    w.u64(v.fired_at);
    w.u64(v.arrives);
    w.u32(v.id);
    w.f32(v.damage);
    put(w, v.owner);
    w.index(static_cast<std::uint32_t>(v.kind));
}

void put(Writer& w, const Reveal& v) {
    put(w, v.at);
    w.u64(v.until);
    w.f32(v.radius_m);
    w.u8(v.seat);
}

void put(Writer& w, const Corpse& v) {
    put(w, v.at);
    w.u64(v.died);
    w.boolean(v.used);
}

void put(Writer& w, const CampState& v) {
    put(w, v.pack);
    put(w, v.raise_at);
    put(w, v.guards);
    w.u64(v.kind);
}

void put(Writer& w, const BossState& v) {
    put(w, v.next_at);
    put(w, v.current);
    w.u32(v.number);
}

void put(Writer& w, const DisasterState& v) {
    w.u64(v.next_at);
    w.u32(v.shocks);
    w.boolean(v.warned);
}

void put(Writer& w, const State& v) {
    w.u64(v.tick);
    encode(w, v.phase);
    w.u64(v.rng.state());
    w.u64(v.rng.increment());
    put(w, v.players);
    put(w, v.units);
    put(w, v.structures);
    put(w, v.marches);
    put(w, v.projectiles);
    put(w, v.reveals);
    put(w, v.remembered);
    put(w, v.camps);
    put(w, v.boss);
    put(w, v.disaster);
    w.u32(v.next_id);
    w.u32(v.next_projectile_id);
    w.u32(v.next_march);
    put(w, v.corpses);
    put(w, v.level_holds);
}

}  // namespace

std::uint64_t fnv1a(std::string_view bytes) {
    std::uint64_t h = fnv_offset;
    for (const char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= fnv_prime;
    }
    return h;
}

std::uint64_t of(const state::State& s) {
    Writer w;
    put(w, s);
    return fnv1a(w.bytes());
}

std::uint64_t of(std::span<const event::Event> events) {
    Writer w;
    w.count(events.size());
    for (const auto& e : events) event::encode(w, e);
    return fnv1a(w.bytes());
}

}  // namespace sim::digest
