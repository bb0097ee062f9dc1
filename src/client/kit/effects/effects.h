// The kinds of kit particle effect: an entity with a transform and one of
// these gets the kind's emitters as children (catalogue.h). One byte;
// values 0 to 5 are the kind of small life carrying its `LifeKind`
// (frogs to birds), the rest the named kinds.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "client/kit/life/life.h"

namespace client::kit::effects {

enum class KitEffect : std::uint8_t {
    Frogs = 0,
    Ripples = 1,
    Dragonflies = 2,
    Butterflies = 3,
    Leaves = 4,
    Birds = 5,
    Campfire = 6,
    Torch = 7,
    Fireflies = 8,
    ShaftMagic = 9,
    ShaftDay = 10,
    LanternGlow = 11,
    Mist = 12,
};

// The named kinds in catalogue order.
inline constexpr KitEffect named_kinds[] = {KitEffect::Campfire,   KitEffect::Torch,    KitEffect::Fireflies,
                                            KitEffect::ShaftMagic, KitEffect::ShaftDay, KitEffect::LanternGlow,
                                            KitEffect::Mist};

// The life effect of a kind, and the life kind an effect carries (none
// for the named kinds).
constexpr KitEffect life(life::LifeKind k) { return static_cast<KitEffect>(static_cast<std::uint8_t>(k)); }
constexpr std::optional<life::LifeKind> life_of(KitEffect e) {
    if (static_cast<std::uint8_t>(e) > 5) return std::nullopt;
    return static_cast<life::LifeKind>(static_cast<std::uint8_t>(e));
}

// The effect that a pack model of that name stands for: exact,
// case-sensitive names; any other name gives none. Mist (placed at the
// springs) and small life (placed at the scenery's spots) have no model.
std::optional<KitEffect> of_kind(std::string_view model);

// Whether the effect is a fire (the battle's ambient sound and fire
// positions follow these).
constexpr bool is_fire(KitEffect e) { return e == KitEffect::Campfire || e == KitEffect::Torch; }

}  // namespace client::kit::effects
