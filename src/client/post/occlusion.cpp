#include "client/post/occlusion.h"

#include <algorithm>

namespace client::post::occlusion {

float factor(const Occlusion& o, float v) { return 1.0f + (std::clamp(v, 0.0f, 1.0f) - 1.0f) * o.strength[0]; }

float visibility(float here, const std::array<float, 8>& ring, float radius_depth) {
    if (!(radius_depth > 0)) return 1;
    float open = 0;
    // Opposite samples (i, i + 4): on a plane their mean is this pixel's
    // depth; in a crease both stand nearer. A far larger step is another
    // object in front, which does not shade.
    for (std::size_t i = 0; i < 4; ++i) {
        const float mean = (ring[i] + ring[i + 4]) / 2;
        const float nearer = here - mean;
        const float shade = nearer > 4 * radius_depth ? 0.0f : std::clamp(nearer / radius_depth, 0.0f, 1.0f);
        open += 1.0f - shade;
    }
    return open / 4;
}

}  // namespace client::post::occlusion
