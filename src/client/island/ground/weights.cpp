// The eight layer weights of a point: a hub's plaza ring and paths, a
// shop's paving, and per faction its own mix of the layers on the islands.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "client/island/ground/model.h"
#include "sim/map/land.h"

namespace client::island::ground {

using sim::map::land::fbm;
using sim::map::land::smoothstep;

namespace {

// The enumerators index Weights, so their order is the order of its eight slots.
enum Layer : std::size_t { a, b, c, d, e, f, g, h };

Weights hub(const Marks& m, float k, float dc) {
    Weights w{};
    const float s = dc + 0.8f * m.grain;
    // Despite its name this is 0 in the middle and 1 from 2.3 m on, so w[d] fills the middle and
    // paths end at its edge. At s 2.5 the ring is full: w[c] is 1 and the other layers are 0.
    const float centre = smoothstep(1.9f, 2.3f, s);
    const float ring = (1.0f - smoothstep(2.65f, 3.1f, s)) * centre;
    w[c] = std::max(ring, m.path * centre);
    w[d] = 1.0f - centre;
    w[e] = (1.0f - w[c]) * smoothstep(0.0f, 0.6f, m.path) * 0.6f;
    // What ring, middle and path fringe leave over is split by k: 0.8 open with k 0.25 gives 0.6
    // to w[a] and 0.2 to w[g], before the rim term.
    const float open = std::max(centre - w[c] - w[e], 0.0f);
    w[a] = (1.0f - k) * open;
    w[g] = std::max(1.0f - w[c] - w[d], 0.0f) * m.rim * 0.5f + k * open;
    return w;
}

Weights shop(const Marks& m, float k, float dc) {
    Weights w{};
    // Paths count 0.9 here, so even a full path outside the paving leaves 0.1 open.
    w[c] = std::max(1.0f - smoothstep(2.5f, 3.1f, dc + m.grain), 0.9f * m.path);
    const float open = std::max(1.0f - w[c], 0.0f);
    w[a] = (1.0f - k) * open;
    w[g] = std::max(1.0f - w[c], 0.0f) * m.rim * 0.5f + k * open;
    return w;
}

// The faction's mix before the rim term; names compare exactly.
Weights island(std::string_view faction, const Marks& m, float k, float q) {
    Weights w{};
    const float p = m.pad, t0 = m.path * (1.0f - p);
    // Pads win over paths, and the three shares add up to 1: pad 0.5 and path 0.4 give t0 0.2 and
    // open 0.3.
    const float open = std::max(1.0f - p - t0, 0.0f);
    const float bright = 0.6f * q;
    if (faction == "orcs") {
        const float l = 0.6f * smoothstep(0.5f, 0.7f, m.patch);
        // w[b], w[f] and w[h] share out exactly `open`: at q 0.5, w[b] takes 0.3 and w[f] 0.7 of
        // what l leaves.
        w[b] = std::max(0.6f - bright, 0.0f) * (1.0f - l) * open;
        w[c] = p;
        w[e] = t0;
        w[f] = (bright + 0.4f) * (1.0f - l) * open;
        w[h] = l * open;
    } else if (faction == "elves") {
        const float o = 0.8f * smoothstep(0.55f, 0.7f, m.patch);
        w[a] = (1.0f - o) * (1.0f - bright) * open;
        w[d] = p;
        w[e] = 0.8f * t0;
        w[g] = o * (1.0f - bright) * open;
        w[h] = 0.2f * t0 + bright * open;
    } else if (faction == "undead") {
        const float cc = 0.75f * smoothstep(0.55f, 0.72f, m.patch);
        const float dd = 1.0f - cc;
        const float c3 = 0.8f * dd * smoothstep(0.35f, 0.65f, m.patch);
        // cc, ee and the w[h] share again add up to the open ground, so changing one factor needs
        // its counterpart changed too.
        const float ee = (1.0f - c3) * dd * open;
        w[a] = cc * open;
        w[b] = q * ee;
        w[c] = p;
        w[e] = t0;
        w[f] = (1.0f - q) * ee;
        w[h] = dd * open * c3;
    } else if (faction == "dwarves") {
        const float cp = 0.8f * smoothstep(0.55f, 0.7f, m.patch);
        w[a] = cp * open;
        w[b] = (1.0f - q) * (1.0f - cp) * open;
        w[c] = p;
        w[e] = t0;
        w[f] = q * (1.0f - cp) * open;
    } else if (faction == "western_kingdoms") {
        w[a] = (1.0f - k) * open * (1.0f - 0.4f * q);
        w[c] = t0;
        w[d] = p;
        w[e] = 0.4f * q * open;
        w[g] = k * open * (1.0f - 0.4f * q);
    } else {
        // A faction name without a branch of its own lands here and still gets its paths and pads.
        w[a] = open;
        w[c] = p + t0;
    }
    // Must come last: it reads the w[c] and w[d] chosen above and adds to a w[g] that a branch may
    // have set.
    w[g] += std::max(1.0f - w[c] - w[d], 0.0f) * m.rim * 0.5f;
    return w;
}

}  // namespace

Weights weights(const Disc& disc, const std::vector<Segment>& paths, float x, float z) {
    const Marks m = marks(disc, paths, x, z);
    const float k = smoothstep(0.45f, 0.65f, m.patch);
    const float dc = std::hypot(x - disc.centre[0], z - disc.centre[2]);
    switch (disc.kind.of) {
        case DiscKind::Of::hub: return hub(m, k, dc);
        case DiscKind::Of::shop: return shop(m, k, dc);
        case DiscKind::Of::island: break;
    }
    // Only islands use q, so hubs and shops return before this extra noise is computed.
    const float q = smoothstep(0.58f, 0.72f, fbm(0.9f * x, 0.9f * z, disc.seed + 31u));
    return island(disc.kind.faction, m, k, q);
}

}  // namespace client::island::ground
