// The experience ring's components: the ring's root with its levels, which
// the glyph stones and crystals follow too, and the mark of its motes.
#pragma once

#include <vector>

#include "client/battle/xpring/materials.h"
#include "engine/engine.h"

namespace client::battle::xpring {

struct XpRing {
    struct Veil {
        engine::Handle<RingMaterial> material;
        float scale = 1, bias = 0;  // opacity = scale x level + bias
        bool operator==(const Veil&) const = default;
    };
    std::vector<Veil> veils;
    float level = 0;           // the ring's smoothed brightness, 0 .. 0.8
    float crystal_shown = -1;  // the level the crystal materials show
    float glyph_level = 0;     // the glyph stones' smoothed brightness, 0 .. 1
    float glyph_shown = -1;    // the glyph level the glyph materials show
    bool lit = false;          // the local player earns centre experience
    bool operator==(const XpRing&) const = default;
};

// Marks the ring's mote emitter.
struct RingMotes {
    bool operator==(const RingMotes&) const = default;
};

}  // namespace client::battle::xpring
