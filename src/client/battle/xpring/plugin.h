// The experience ring's materials: the ring's mist, the glyph stones and
// the crystals (with their see-through variants for sight fading), and
// the converted-material cache. The battle plugin adds it and registers
// `glow` and `tint_glyphs` in its order table.
#pragma once

#include "engine/engine.h"

namespace client::battle::xpring {

struct XpRingPlugin : engine::Plugin {
    void build(engine::App& app) override;
};

}  // namespace client::battle::xpring
