#include "sim/command.h"

#include <type_traits>
#include <utility>

namespace sim::command {

namespace bin = core::bin;

#define CMD_TRY(var, expr) \
    auto var = (expr);     \
    if (!var) return core::unexpected(var.error())

namespace {

template <class T>
concept CarriesUnits = requires(T t) {
    { t.units } -> std::same_as<Units&>;
};

void put_units(bin::Writer& w, const Units& units) {
    w.list(units, [](bin::Writer& w, UnitId id) { sim::ids::encode(w, id); });
}

bin::Decoded<Units> get_units(bin::Reader& r) {
    return r.list<UnitId>([](bin::Reader& r) { return sim::ids::decode<UnitId>(r); });
}

void put_point(bin::Writer& w, const std::optional<Vec2>& p) {
    w.optional(p, [](bin::Writer& w, const Vec2& v) { sim::encode(w, v); });
}

bin::Decoded<std::optional<Vec2>> get_point(bin::Reader& r) {
    return r.optional<Vec2>([](bin::Reader& r) { return sim::decode<Vec2>(r); });
}

void fields(bin::Writer& w, const Command::WalkAvatar& c) {
    w.u32(c.level);
    w.u64(c.pedestal);
}
void fields(bin::Writer& w, const Command::SetRally& c) { put_point(w, c.point); }
void fields(bin::Writer& w, const Command::SetPadRally& c) {
    w.u64(c.pillar);
    put_point(w, c.point);
}
void fields(bin::Writer& w, const Command::Move& c) {
    put_units(w, c.units);
    sim::encode(w, c.to);
}
void fields(bin::Writer& w, const Command::AttackMove& c) {
    put_units(w, c.units);
    sim::encode(w, c.to);
}
void fields(bin::Writer& w, const Command::Rush& c) {
    put_units(w, c.units);
    sim::encode(w, c.to);
}
void fields(bin::Writer& w, const Command::Enqueue& c) {
    put_units(w, c.units);
    encode(w, c.waypoint);
}
void fields(bin::Writer& w, const Command::SetFormation& c) {
    put_units(w, c.units);
    sim::state::encode(w, c.formation);
}
void fields(bin::Writer& w, const Command::SetStance& c) {
    put_units(w, c.units);
    sim::state::encode(w, c.stance);
}
void fields(bin::Writer& w, const Command::Stop& c) { put_units(w, c.units); }
void fields(bin::Writer& w, const Command::Attack& c) {
    put_units(w, c.units);
    sim::state::encode(w, c.target);
}
void fields(bin::Writer&, const Command::LevelUp&) {}
void fields(bin::Writer& w, const Command::ChooseCard& c) { w.u64(c.option); }
void fields(bin::Writer& w, const Command::CastPower& c) {
    w.text(c.power);
    sim::encode(w, c.at);
}
void fields(bin::Writer& w, const Command::CastPowerOn& c) {
    w.text(c.power);
    sim::ids::encode(w, c.target);
}
void fields(bin::Writer& w, const Command::BuyUpgrade& c) {
    encode(w, c.shop);
    w.text(c.line);
}
void fields(bin::Writer& w, const Command::Stroll& c) {
    w.u32(c.level);
    sim::encode(w, c.to);
}
void fields(bin::Writer& w, const Command::CrownTower& c) {
    sim::ids::encode(w, c.tower);
    w.text(c.crown);
}
void fields(bin::Writer& w, const Command::Repair& c) {
    put_units(w, c.units);
    sim::ids::encode(w, c.structure);
}

// Reads a unit list and a point: Move, AttackMove and Rush share this form.
template <class C>
bin::Decoded<Command> units_to(bin::Reader& r) {
    CMD_TRY(units, get_units(r));
    CMD_TRY(to, sim::decode<Vec2>(r));
    return Command(C{std::move(*units), *to});
}

bin::Decoded<Command> read_command(bin::Reader& r, std::uint32_t index) {
    switch (index) {
        case 0: {
            CMD_TRY(level, r.u32());
            CMD_TRY(pedestal, r.u64());
            return Command(Command::WalkAvatar{*level, *pedestal});
        }
        case 1: {
            CMD_TRY(point, get_point(r));
            return Command(Command::SetRally{*point});
        }
        case 2: {
            CMD_TRY(pillar, r.u64());
            CMD_TRY(point, get_point(r));
            return Command(Command::SetPadRally{*pillar, *point});
        }
        case 3: return units_to<Command::Move>(r);
        case 4: return units_to<Command::AttackMove>(r);
        case 5: return units_to<Command::Rush>(r);
        case 6: {
            CMD_TRY(units, get_units(r));
            CMD_TRY(waypoint, decode<Waypoint>(r));
            return Command(Command::Enqueue{std::move(*units), std::move(*waypoint)});
        }
        case 7: {
            CMD_TRY(units, get_units(r));
            CMD_TRY(formation, sim::state::decode<sim::state::Formation>(r));
            return Command(Command::SetFormation{std::move(*units), *formation});
        }
        case 8: {
            CMD_TRY(units, get_units(r));
            CMD_TRY(stance, sim::state::decode<sim::state::Stance>(r));
            return Command(Command::SetStance{std::move(*units), *stance});
        }
        case 9: {
            CMD_TRY(units, get_units(r));
            return Command(Command::Stop{std::move(*units)});
        }
        case 10: {
            CMD_TRY(units, get_units(r));
            CMD_TRY(target, sim::state::decode<sim::state::Target>(r));
            return Command(Command::Attack{std::move(*units), *target});
        }
        case 11: return Command(Command::LevelUp{});
        case 12: {
            CMD_TRY(option, r.u64());
            return Command(Command::ChooseCard{*option});
        }
        case 13: {
            CMD_TRY(power, r.text());
            CMD_TRY(at, sim::decode<Vec2>(r));
            return Command(Command::CastPower{std::move(*power), *at});
        }
        case 14: {
            CMD_TRY(power, r.text());
            CMD_TRY(target, sim::ids::decode<UnitId>(r));
            return Command(Command::CastPowerOn{std::move(*power), *target});
        }
        case 15: {
            CMD_TRY(shop, decode<Shop>(r));
            CMD_TRY(line, r.text());
            return Command(Command::BuyUpgrade{*shop, std::move(*line)});
        }
        case 16: {
            CMD_TRY(level, r.u32());
            CMD_TRY(to, sim::decode<Vec2>(r));
            return Command(Command::Stroll{*level, *to});
        }
        case 17: {
            CMD_TRY(tower, sim::ids::decode<StructureId>(r));
            CMD_TRY(crown, r.text());
            return Command(Command::CrownTower{*tower, std::move(*crown)});
        }
        case 18: {
            CMD_TRY(units, get_units(r));
            CMD_TRY(structure, sim::ids::decode<StructureId>(r));
            return Command(Command::Repair{std::move(*units), *structure});
        }
    }
    return core::unexpected(bin::DecodeError::BadEnumIndex);
}

}  // namespace

std::string_view name(Shop s) { return s == Shop::Armory ? "armory" : "workshop"; }

Command Command::with_units(Units units) const {
    return std::visit(
        [&](const auto& v) -> Command {
            using V = std::decay_t<decltype(v)>;
            if constexpr (CarriesUnits<V>) {
                V copy = v;
                copy.units = std::move(units);
                return Command(std::move(copy));
            } else {
                return *this;
            }
        },
        value);
}

void encode(bin::Writer& w, Shop v) { w.index(static_cast<std::uint32_t>(v)); }

void encode(bin::Writer& w, const Waypoint& v) {
    w.index(static_cast<std::uint32_t>(v.value.index()));
    if (const auto* m = std::get_if<Waypoint::Move>(&v.value)) {
        sim::encode(w, m->to);
    } else if (const auto* a = std::get_if<Waypoint::AttackMove>(&v.value)) {
        sim::encode(w, a->to);
    } else {
        sim::state::encode(w, std::get<Waypoint::Attack>(v.value).target);
    }
}

void encode(bin::Writer& w, const Command& v) {
    w.index(static_cast<std::uint32_t>(v.value.index()));
    std::visit([&](const auto& c) { fields(w, c); }, v.value);
}

void encode(bin::Writer& w, const Commanded& v) {
    w.u8(v.seat);
    encode(w, v.command);
}

template <>
bin::Decoded<Shop> decode<Shop>(bin::Reader& r) {
    CMD_TRY(i, r.index(2));
    return static_cast<Shop>(*i);
}

template <>
bin::Decoded<Waypoint> decode<Waypoint>(bin::Reader& r) {
    CMD_TRY(i, r.index(3));
    if (*i == 2) {
        CMD_TRY(target, sim::state::decode<sim::state::Target>(r));
        return Waypoint{Waypoint::Attack{*target}};
    }
    CMD_TRY(to, sim::decode<Vec2>(r));
    if (*i == 0) return Waypoint{Waypoint::Move{*to}};
    return Waypoint{Waypoint::AttackMove{*to}};
}

template <>
bin::Decoded<Command> decode<Command>(bin::Reader& r) {
    CMD_TRY(i, r.index(Command::variant_count));
    return read_command(r, *i);
}

template <>
bin::Decoded<Commanded> decode<Commanded>(bin::Reader& r) {
    CMD_TRY(seat, r.u8());
    CMD_TRY(command, decode<Command>(r));
    return Commanded{*seat, std::move(*command)};
}

#undef CMD_TRY

}  // namespace sim::command
