// The two upgrade shops, named by purchases under way in the state, by the
// orders that buy from them and by the events that report the purchases.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/fields_bin.h"

namespace sim::state {

// Wire form: one index.
enum class Shop : std::uint8_t { Armory, Workshop };

// "armory" or "workshop"; upgrade tables key their entries by this text.
std::string_view name(Shop s);

}  // namespace sim::state

template <>
struct core::bin::Codec<sim::state::Shop> : EnumCodec<sim::state::Shop, 2> {};
