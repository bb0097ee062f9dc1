#pragma once
// Sight fading's resources and the systems that make veil levels visible
// (one per veilable material kind, after the per-frame decision).
// The measuring and deciding systems are registered by the battle plugin in
// its own order.

#include "engine/engine.h"

namespace client::battle::fade {

struct FadePlugin : engine::Plugin {
    void build(engine::App& app) override;
};

// Box lists never outlive a match: every match starts with an empty cache.
void fresh_shapes(engine::Commands commands);

}  // namespace client::battle::fade
