#include "data/baseline/raw.h"

#include <array>

#include "data/json/reader.h"

namespace data::baseline::raw {

namespace {

using json::Key;

// The table's records over the shared strict reader: each reads one record
// of its declared shape, as an object of its keys or an array of its values.
class Parser {
public:
    explicit Parser(std::string_view s) : r_(s) {}

    bool file(RawFile& out) { return record_file(out) && r_.end(); }
    std::string error() const { return r_.error(); }

private:
    json::Reader r_;

    bool text(std::string& out) { return r_.text(out); }
    bool num(double& out) { return r_.f64(out); }

    template <class T, class F>
    bool keyed(std::map<std::string, T>& out, F&& read) {
        return r_.map([&](const std::string& k) {
            T value{};
            if (!read(value)) return false;
            out.insert_or_assign(k, std::move(value));
            return true;
        });
    }

    bool numbers(std::map<std::string, double>& out) {
        return keyed(out, [&](double& d) { return num(d); });
    }

    bool record_bonus(RawBonus& out) {
        static constexpr std::array<Key, 2> keys{{{"vs", true}, {"multiplier", true}}};
        return r_.record("struct RawBonus", keys,
                         [&](std::size_t f) { return f == 0 ? text(out.vs) : num(out.multiplier); });
    }

    bool record_unit(RawUnit& u) {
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
        double* scalars[] = {&u.food,       &u.wood,         &u.gold,        &u.favor, &u.pop, &u.hp,
                             &u.hack_armor, &u.pierce_armor, &u.crush_armor, &u.speed, &u.los, &u.size};
        return r_.record("struct RawUnit", keys, [&](std::size_t f) {
            switch (f) {
            case 0: return text(u.name);
            case 1: return text(u.type);
            case 14: return keyed(u.attacks, [&](std::map<std::string, double>& damage) { return numbers(damage); });
            case 15:
                return keyed(u.bonus, [&](std::vector<RawBonus>& bonuses) {
                    return r_.list([&] {
                        bonuses.emplace_back();
                        return record_bonus(bonuses.back());
                    });
                });
            case 16: return numbers(u.rof);
            case 17: return numbers(u.range);
            default: return num(*scalars[f - 2]);
            }
        });
    }

    bool record_faction(RawFaction& out) {
        static constexpr std::array<Key, 1> keys{{{"units", true}}};
        return r_.record("struct RawFaction", keys,
                         [&](std::size_t) { return keyed(out.units, [&](RawUnit& u) { return record_unit(u); }); });
    }

    bool record_file(RawFile& out) {
        static constexpr std::array<Key, 2> keys{{{"source", true}, {"factions", true}}};
        return r_.record("struct RawFile", keys, [&](std::size_t f) {
            if (f == 0) return text(out.source);
            return keyed(out.factions, [&](RawFaction& faction) { return record_faction(faction); });
        });
    }
};

}  // namespace

core::Result<RawFile, std::string> parse(std::string_view text) {
    Parser p(text);
    RawFile out;
    if (!p.file(out)) return core::unexpected(p.error());
    return out;
}

}  // namespace data::baseline::raw
