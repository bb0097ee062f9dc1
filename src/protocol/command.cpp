/*
 * Checks the shape of a player order without changing it. check_command visits the order with
 * Checks, which runs the small bounds checks its fields need and returns the first failure; an
 * empty result means the order passed. The limits come from the header and are inclusive, so 256
 * units, a 64-byte name and index 64 all pass.
 */
#include "protocol/command.h"

#include <cmath>

#include "core/numtext.h"

namespace protocol::command {

namespace {

using sim::command::Command;
using Check = std::optional<CommandError>;

Check units(const sim::command::Units& u) {
    if (u.size() > max_units) return CommandError{CommandError::TooManyUnits{u.size()}};
    return std::nullopt;
}

// The finite tests cannot be left out: fmax ignores a NaN when its other argument is a number, so
// (NaN, 5) would pass on the size test alone. The bound applies to each axis, not to the distance
// from the origin: (1000, -1000) passes, (1000.5, 0) fails.
Check point(sim::Vec2 p) {
    const bool usable = std::isfinite(p.x) && std::isfinite(p.y) &&
                        std::fmax(std::fabs(p.x), std::fabs(p.y)) <= max_coordinate_m;
    if (!usable) return CommandError{CommandError::BadPoint{p}};
    return std::nullopt;
}

// An absent point passes; only a present one is bounded.
Check point(const std::optional<sim::Vec2>& p) { return p ? point(*p) : std::nullopt; }

// Counts bytes, not characters, so a name with multi-byte UTF-8 letters reaches the limit sooner.
Check name(const std::string& n) {
    if (n.size() > max_name_bytes) return CommandError{CommandError::NameTooLong{n.size()}};
    return std::nullopt;
}

Check index(std::uint64_t i) {
    if (i > max_index) return CommandError{CommandError::BadIndex{i}};
    return std::nullopt;
}

Check waypoint(const sim::command::Waypoint& w) {
    using W = sim::command::Waypoint;
    if (const auto* m = std::get_if<W::Move>(&w.value)) return point(m->to);
    if (const auto* m = std::get_if<W::AttackMove>(&w.value)) return point(m->to);
    return std::nullopt;  // a target is not bounded here
}

// The first failing check of a list, in order.
template <class... C>
Check first(C... checks) {
    // The arguments are results already computed; the fold copies them into out from left to right
    // and stops at the first error. When all pass, out ends empty.
    Check out;
    ((out = checks, out.has_value()) || ...);
    return out;
}

// std::visit needs an overload for every alternative of the order, so a new kind does not compile
// until its bounds are decided here. The argument order in first() settles which error is
// reported: a Move with 257 units and a bad point gives TooManyUnits.
struct Checks {
    Check operator()(const Command::WalkAvatar& c) const { return first(index(c.level), index(c.pedestal)); }
    Check operator()(const Command::SetRally& c) const { return point(c.point); }
    Check operator()(const Command::SetPadRally& c) const { return first(index(c.pillar), point(c.point)); }
    Check operator()(const Command::Move& c) const { return first(units(c.units), point(c.to)); }
    Check operator()(const Command::AttackMove& c) const { return first(units(c.units), point(c.to)); }
    Check operator()(const Command::Rush& c) const { return first(units(c.units), point(c.to)); }
    Check operator()(const Command::Enqueue& c) const { return first(units(c.units), waypoint(c.waypoint)); }
    Check operator()(const Command::SetFormation& c) const { return units(c.units); }
    Check operator()(const Command::SetStance& c) const { return units(c.units); }
    Check operator()(const Command::Stop& c) const { return units(c.units); }
    Check operator()(const Command::Attack& c) const { return units(c.units); }
    Check operator()(const Command::LevelUp&) const { return std::nullopt; }
    Check operator()(const Command::ChooseCard& c) const { return index(c.option); }
    Check operator()(const Command::CastPower& c) const { return first(name(c.power), point(c.at)); }
    Check operator()(const Command::CastPowerOn& c) const { return name(c.power); }
    Check operator()(const Command::BuyUpgrade& c) const { return name(c.line); }
    Check operator()(const Command::Stroll& c) const { return point(c.to); }
    Check operator()(const Command::CrownTower& c) const { return name(c.crown); }
    Check operator()(const Command::Repair& c) const { return units(c.units); }
};

}  // namespace

std::string CommandError::message() const {
    struct Text {
        std::string operator()(const TooManyUnits& e) const {
            return "an order may name at most " + std::to_string(max_units) + " units, got " + std::to_string(e.count);
        }
        std::string operator()(const BadPoint& e) const {
            return "point [" + core::numtext::plain_f32(e.point.x) + ", " + core::numtext::plain_f32(e.point.y) +
                   "] is not a usable map position";
        }
        std::string operator()(const NameTooLong& e) const {
            return "name of " + std::to_string(e.bytes) + " bytes is too long";
        }
        std::string operator()(const BadIndex& e) const { return "index " + std::to_string(e.value) + " is out of range"; }
    };
    return std::visit(Text{}, value);
}

std::optional<CommandError> check_command(const Command& c) { return std::visit(Checks{}, c.value); }

}  // namespace protocol::command
