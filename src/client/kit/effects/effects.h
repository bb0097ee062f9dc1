// The kinds of kit particle effect: an entity with a transform and one of
// these gets the matching emitter. One byte; values 0 to 5 are the kinds of
// small life (frogs to birds).
#pragma once

#include <cstdint>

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

// Whether the effect is a fire (the battle's ambient sound and fire
// positions follow these).
constexpr bool is_fire(KitEffect e) { return e == KitEffect::Campfire || e == KitEffect::Torch; }

}  // namespace client::kit::effects
