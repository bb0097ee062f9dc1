// How one icon is painted: the glyph's top-left and bottom colours, an
// optional disc behind it and the strength of its glow halo. Colours are
// ui::Color (linear); the icon material receives them as they are.
#pragma once

#include <optional>

#include "ui/decoration.h"

namespace client::hud::icon {

struct Paint {
    ui::Color tint = ui::Color::white();  // the glyph's top-left
    ui::Color shade = ui::Color::white();  // the glyph's bottom
    std::optional<ui::Color> back;         // a painted disc behind the glyph
    float glow = 0;                        // halo strength, 0 for none
    friend bool operator==(const Paint&, const Paint&) = default;

    // A paint from one colour's hue: pale over saturated on a dark disc of
    // that hue, glowing at 0.55. Yellows (hue 40 to 75) would read as
    // washed-out gold on the plates, so they take the orange of hue 36.
    static Paint painted(ui::Color colour);
};

// HSV (hue in degrees, saturation, value) as sRGB components, alpha 1.
ui::Color hsv(float hue, float saturation, float value);
// The hue in degrees [0, 360) of the colour's sRGB form; 0 for greys.
float hue_of(ui::Color colour);

}  // namespace client::hud::icon
