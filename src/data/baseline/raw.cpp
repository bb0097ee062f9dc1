/*
 * Reads the JSON text of the reference unit table into plain records. parse builds a JSON tree and
 * walks it from file through faction and unit down to bonus. Each of these lists its keys in an
 * array and gives record a callback that stores one field, chosen by its index in that array. A
 * failure on the way down comes back to parse, which turns it into text.
 */
#include "data/baseline/raw.h"

#include <array>

#include "data/json/read.h"

namespace data::baseline::raw {

namespace {

using json::Key;
using json::Value;

// Each record reads as an object of its keys or an array of its values.
template <class T, std::size_t N, class F>
json::Read<T> record(const Value& v, const std::array<Key, N>& keys, std::string_view expected, F field) {
    // Value-initialized, so a field the callback never assigns stays 0 or empty. On an error the
    // partly filled record is dropped.
    T out{};
    auto e = json::read_record(v, keys, expected, true, [&](std::size_t f, const Value& x) { return field(out, f, x); });
    if (e) return core::unexpected(std::move(*e));
    return out;
}

json::Read<std::map<std::string, double>> numbers(const Value& v) { return json::as_map(v, json::as_f64); }

json::Read<RawBonus> bonus(const Value& v) {
    static constexpr std::array<Key, 2> keys{{{"vs", true}, {"multiplier", true}}};
    return record<RawBonus>(v, keys, "struct RawBonus", [](RawBonus& b, std::size_t f, const Value& x) {
        return f == 0 ? json::assign(b.vs, json::as_string(x)) : json::assign(b.multiplier, json::as_f64(x));
    });
}

json::Read<std::vector<RawBonus>> bonuses(const Value& v) { return json::as_list(v, bonus); }

json::Read<RawUnit> unit(const Value& v) {
    // The callback below goes by position in this list, so inserting or moving a key shifts the
    // indices its cases stand for.
    static constexpr std::array<Key, 18> keys{{{"name", true},
                                               {"type", true},
                                               {"food", false},
                                               {"wood", false},
                                               {"gold", false},
                                               {"favor", false},
                                               {"pop", true},
                                               {"hp", true},
                                               {"hack_armor", true},
                                               {"pierce_armor", true},
                                               {"crush_armor", true},
                                               {"speed", true},
                                               {"los", true},
                                               {"size", true},
                                               {"attacks", true},
                                               {"bonus", false},
                                               {"rof", false},
                                               {"range", false}}};
    return record<RawUnit>(v, keys, "struct RawUnit", [](RawUnit& u, std::size_t f, const Value& x) {
        // Has to follow the order of keys 2 to 13, because the default case subtracts 2: key 7,
        // `hp`, lands on scalars[5], which is &u.hp.
        double* scalars[] = {&u.food,       &u.wood,         &u.gold,        &u.favor, &u.pop, &u.hp,
                             &u.hack_armor, &u.pierce_armor, &u.crush_armor, &u.speed, &u.los, &u.size};
        switch (f) {
        case 0: return json::assign(u.name, json::as_string(x));
        case 1: return json::assign(u.type, json::as_string(x));
        // Two levels of map: numbers reads the inner one, damage by type, for each attack key.
        case 14: return json::assign(u.attacks, json::as_map(x, numbers));
        case 15: return json::assign(u.bonus, json::as_map(x, bonuses));
        case 16: return json::assign(u.rof, numbers(x));
        case 17: return json::assign(u.range, numbers(x));
        default: return json::assign(*scalars[f - 2], json::as_f64(x));
        }
    });
}

json::Read<RawFaction> faction(const Value& v) {
    static constexpr std::array<Key, 1> keys{{{"units", true}}};
    return record<RawFaction>(v, keys, "struct RawFaction", [](RawFaction& out, std::size_t, const Value& x) {
        return json::assign(out.units, json::as_map(x, unit));
    });
}

json::Read<RawFile> file(const Value& v) {
    static constexpr std::array<Key, 2> keys{{{"source", true}, {"factions", true}}};
    return record<RawFile>(v, keys, "struct RawFile", [](RawFile& out, std::size_t f, const Value& x) {
        return f == 0 ? json::assign(out.source, json::as_string(x)) : json::assign(out.factions, json::as_map(x, faction));
    });
}

}  // namespace

core::Result<RawFile, std::string> parse(std::string_view text) {
    auto v = json::parse(json::without_bom(text));
    if (!v) return core::unexpected(v.error().message());
    auto out = file(*v);
    if (!out) return core::unexpected(out.error().message());
    // Moved into a new result, since the inner one carries the reader's error type and this one
    // carries text.
    return std::move(*out);
}

}  // namespace data::baseline::raw
