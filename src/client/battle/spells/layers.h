// The spells' particle layers: each of the ten spell forms is two or three
// layers of one burst each, and each layer is built once into its own
// particle effect, tinted and scaled by the cast ("tint", "reach").
#pragma once

#include "data/model/looks.h"
#include "render/image.h"
#include "render/particles/effect.h"

#include <array>
#include <cstdint>
#include <span>

namespace client::battle::spells {

using data::model::looks::SpellForm;
using Effect = ::render::particles::Effect;

inline constexpr std::array<SpellForm, 10> all_forms{SpellForm::Nova,   SpellForm::Pillar, SpellForm::Rain,
                                                     SpellForm::Swirl,  SpellForm::Shards, SpellForm::Motes,
                                                     SpellForm::Mist,   SpellForm::Flames, SpellForm::Portal,
                                                     SpellForm::Storm};

// Where a layer's particles start: `extent` is a radius (Ball, Disc,
// Ring) or the height of the sky disc (Sky).
struct LayerShape {
    enum class Kind : std::uint8_t { Ball, Disc, Ring, Sky };
    Kind kind = Kind::Disc;
    float extent = 0;
    friend bool operator==(const LayerShape&, const LayerShape&) = default;
};

// How they leave it; speeds in m/s, `lift` only for Burst.
struct LayerMotion {
    enum class Kind : std::uint8_t { Burst, Rise, Fall, Spin };
    Kind kind = Kind::Rise;
    float speed_min = 0, speed_max = 0, lift = 0;
    friend bool operator==(const LayerMotion&, const LayerMotion&) = default;
};

struct Layer {
    LayerShape shape;
    LayerMotion motion;
    float count = 0;  // before the factor 1.6
    float life_min_s = 0, life_max_s = 0;
    float size_start_m = 0, size_end_m = 0;  // each drawn 2.2 times larger
    float gravity_mps2 = 0;
    float drag = 0;
    float delay_s = 0;
    float height_m = 0;  // of the emitter centre (not for Sky)
    float stretch = 0;   // along the velocity; 0: facing the camera
    float brightness = 1;
    bool additive = true;
    bool accent = false;  // the look's accent colour, else its main one
    bool shard = false;   // the shard image, else the dot
    friend bool operator==(const Layer&, const Layer&) = default;
};

// A form's layers; the position is the layer index.
std::span<const Layer> layers(SpellForm form);

// The layer's particle effect: capacity 512, one burst of 1.6 x count on
// each restart, "tint" and "reach" properties, slots "dot" and "shard".
Effect effect(const Layer& layer);

// The narrow diamond the shards draw: 32 x 32 linear RGBA8.
::render::Image shard();

}  // namespace client::battle::spells
