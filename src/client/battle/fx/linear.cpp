// Apart from colour_of, which the windowless menus use too: this one
// converts through the renderer's colour type.
#include "client/battle/fx/colour.h"

namespace client::battle::fx {

render::Color linear(const Colour& c) { return render::Color::srgb(c.r, c.g, c.b, c.a); }

}  // namespace client::battle::fx
