// The one colour a power shows in wherever it appears (battle effects,
// cards, the almanac, emblems): the colour its look sets, else one chosen by
// the kind of its first effect, else white.
//
//     const fx::Colour c = fx::colour_of(game.world->data(), "fire_rain");
//     material.base = fx::linear(c);
#pragma once

#include <string_view>

#include "render/color.h"

namespace data::model {
struct GameData;
}

namespace client::battle::fx {

// sRGB-encoded components in 0..1, as the data's colour texts are written.
struct Colour {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Colour&) const = default;
};

// The look's colour of the power `name`; a look whose colour text is
// malformed gives white without consulting the power. A power without a
// look is coloured by its first effect's kind (white without effects), and
// a name the data lacks is white. Pure.
Colour colour_of(const data::model::GameData& data, std::string_view name);

// The same colour as the renderer takes it (linear light).
::render::Color linear(const Colour& c);

}  // namespace client::battle::fx
