#include "ui/node.h"

#include <cmath>

namespace ui {

float Viewport::ui_scale() const {
    float s = scale_factor_override.value_or(scale_factor);
    // A broken factor from the platform must not collapse the interface.
    return std::isfinite(s) && s > 0 ? s : 1.0f;
}

}  // namespace ui
