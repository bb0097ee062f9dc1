#include "sim/state/player.h"

#include <utility>

#include "sim/state/try.h"

namespace sim::state {

using core::bin::Decoded;
using core::bin::Reader;
using core::bin::Writer;
using data::model::rules::Blessing;

namespace {

void put_text(Writer& w, const std::string& s) { w.text(s); }

Decoded<std::optional<Vec2>> read_point(Reader& r) {
    return r.optional<Vec2>([](Reader& r) { return sim::decode<Vec2>(r); });
}

void put_point(Writer& w, const std::optional<Vec2>& p) {
    w.optional(p, [](Writer& w, const Vec2& v) { encode(w, v); });
}

// An ordered map: entry count, then key and value of each entry in key order.
template <class V, class Put>
void put_map(Writer& w, const std::map<std::string, V>& m, Put&& put) {
    w.count(m.size());
    for (const auto& [k, v] : m) {
        w.text(k);
        put(w, v);
    }
}

template <class V, class Get>
Decoded<std::map<std::string, V>> read_map(Reader& r, Get&& get) {
    VH_TRY(n, r.count());
    std::map<std::string, V> out;
    for (std::size_t i = 0; i < *n; ++i) {
        VH_TRY(k, r.text());
        VH_TRY(v, get(r));
        out.insert_or_assign(std::move(*k), std::move(*v));
    }
    return out;
}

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
    p.powers.emplace(std::move(starter_power), 0);
    return p;
}

float PlayerState::population(const std::map<UnitId, Unit>& units, const data::model::GameData& data) const {
    const auto own = Owner::of_seat(seat);
    float total = 0;
    for (const auto& [id, unit] : units) {
        if (unit.owner != own) continue;
        const auto def = data.units.find(unit.kind);
        if (def == data.units.end() || def->second.summoned) continue;
        total += data.housing(unit.kind).value_or(0.0f);
    }
    return total;
}

void encode(Writer& w, const Research& v) {
    encode(w, v.shop);
    w.text(v.line);
    w.u32(v.tier);
    w.u64(v.started);
    w.u64(v.done_at);
}

void encode(Writer& w, const Blessings& v) {
    w.u64(v.fire);
    w.u64(v.frost);
    w.u64(v.storm);
    w.u64(v.shadow);
}

void encode(Writer& w, const AvatarState& v) {
    w.index(static_cast<std::uint32_t>(v.value.index()));
    if (const auto* s = std::get_if<AvatarState::Standing>(&v.value)) {
        encode(w, s->spot);
    } else if (const auto* k = std::get_if<AvatarState::Walking>(&v.value)) {
        encode(w, k->from);
        encode(w, k->to);
        w.u64(k->arrives);
        put_point(w, k->point);
    } else {
        const auto& h = std::get<AvatarState::Held>(v.value);
        w.u32(h.level);
        w.u64(h.until);
    }
}

void encode(Writer& w, const PlayerState& v) {
    w.u8(v.seat);
    w.text(v.hero);
    w.boolean(v.in_match);
    w.u32(v.level);
    w.f32(v.xp);
    w.f32(v.xp_rate);
    w.f32(v.gold);
    encode(w, v.avatar);
    w.u32(v.spawn_budget);
    w.u32(v.waves);
    w.u64(v.pad_cursor);
    w.list(v.pillar_rallies, put_point);
    w.list(v.cards, put_text);
    w.optional(v.pending, [](Writer& w, std::uint32_t l) { w.u32(l); });
    w.u64(v.choice_deadline);
    put_map(w, v.powers, [](Writer& w, std::uint64_t t) { w.u64(t); });
    put_map(w, v.upgrades, [](Writer& w, std::uint32_t t) { w.u32(t); });
    put_map(w, v.research, [](Writer& w, const Research& x) { encode(w, x); });
    put_point(w, v.stroll_point);
    encode(w, v.blessings);
    w.u64(v.centre_sight_until);
}

template <>
Decoded<Research> decode<Research>(Reader& r) {
    Research v;
    VH_TRY(shop, sim::command::decode<sim::command::Shop>(r));
    v.shop = *shop;
    VH_TRY(line, r.text());
    v.line = std::move(*line);
    VH_TRY(tier, r.u32());
    v.tier = *tier;
    VH_TRY(started, r.u64());
    v.started = *started;
    VH_TRY(done_at, r.u64());
    v.done_at = *done_at;
    return v;
}

template <>
Decoded<Blessings> decode<Blessings>(Reader& r) {
    Blessings v;
    for (std::uint64_t* field : {&v.fire, &v.frost, &v.storm, &v.shadow}) {
        VH_TRY(t, r.u64());
        *field = *t;
    }
    return v;
}

template <>
Decoded<AvatarState> decode<AvatarState>(Reader& r) {
    using sim::map::island::Spot;
    VH_TRY(i, r.index(3));
    switch (*i) {
        case 0: {
            VH_TRY(spot, sim::map::island::decode<Spot>(r));
            return AvatarState{AvatarState::Standing{*spot}};
        }
        case 1: {
            VH_TRY(from, sim::map::island::decode<Spot>(r));
            VH_TRY(to, sim::map::island::decode<Spot>(r));
            VH_TRY(arrives, r.u64());
            VH_TRY(point, read_point(r));
            return AvatarState{AvatarState::Walking{*from, *to, *arrives, *point}};
        }
        default: {
            VH_TRY(level, r.u32());
            VH_TRY(until, r.u64());
            return AvatarState{AvatarState::Held{*level, *until}};
        }
    }
}

template <>
Decoded<PlayerState> decode<PlayerState>(Reader& r) {
    PlayerState v;
    VH_TRY(seat, r.u8());
    v.seat = *seat;
    VH_TRY(hero, r.text());
    v.hero = std::move(*hero);
    VH_TRY(in_match, r.boolean());
    v.in_match = *in_match;
    VH_TRY(level, r.u32());
    v.level = *level;
    VH_TRY(xp, r.f32());
    v.xp = *xp;
    VH_TRY(xp_rate, r.f32());
    v.xp_rate = *xp_rate;
    VH_TRY(gold, r.f32());
    v.gold = *gold;
    VH_TRY(avatar, decode<AvatarState>(r));
    v.avatar = std::move(*avatar);
    VH_TRY(spawn_budget, r.u32());
    v.spawn_budget = *spawn_budget;
    VH_TRY(waves, r.u32());
    v.waves = *waves;
    VH_TRY(pad_cursor, r.u64());
    v.pad_cursor = *pad_cursor;
    VH_TRY(rallies, r.list<std::optional<Vec2>>(read_point));
    v.pillar_rallies = std::move(*rallies);
    VH_TRY(cards, r.list<std::string>([](Reader& r) { return r.text(); }));
    v.cards = std::move(*cards);
    VH_TRY(pending, r.optional<std::uint32_t>([](Reader& r) { return r.u32(); }));
    v.pending = *pending;
    VH_TRY(deadline, r.u64());
    v.choice_deadline = *deadline;
    VH_TRY(powers, read_map<std::uint64_t>(r, [](Reader& r) { return r.u64(); }));
    v.powers = std::move(*powers);
    VH_TRY(upgrades, read_map<std::uint32_t>(r, [](Reader& r) { return r.u32(); }));
    v.upgrades = std::move(*upgrades);
    VH_TRY(research, read_map<Research>(r, [](Reader& r) { return decode<Research>(r); }));
    v.research = std::move(*research);
    VH_TRY(stroll, read_point(r));
    v.stroll_point = *stroll;
    VH_TRY(blessings, decode<Blessings>(r));
    v.blessings = *blessings;
    VH_TRY(sight, r.u64());
    v.centre_sight_until = *sight;
    return v;
}

}  // namespace sim::state
