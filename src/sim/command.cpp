/*
 * Re-aims an order at another unit list, leaving the original untouched, and encodes orders
 * through the generic writer.
 */
#include "sim/command.h"

#include <type_traits>
#include <utility>

namespace sim::command {

namespace bin = core::bin;

namespace {

// Matches a member called units of exactly type Units, so CastPowerOn, whose single UnitId is
// named target, falls through to the unchanged branch.
template <class T>
concept CarriesUnits = requires(T t) {
    { t.units } -> std::same_as<Units&>;
};

}  // namespace

Command Command::with_units(Units units) const {
    return std::visit(
        [&](const auto& v) -> Command {
            using V = std::decay_t<decltype(v)>;
            if constexpr (CarriesUnits<V>) {
                // The visited order is const, so the list is replaced in a copy.
                V copy = v;
                copy.units = std::move(units);
                return Command(std::move(copy));
            } else {
                return *this;
            }
        },
        value);
}

void encode(bin::Writer& w, Shop v) { bin::put(w, v); }
void encode(bin::Writer& w, const Waypoint& v) { bin::put(w, v); }
void encode(bin::Writer& w, const Command& v) { bin::put(w, v); }
void encode(bin::Writer& w, const Commanded& v) { bin::put(w, v); }

}  // namespace sim::command
