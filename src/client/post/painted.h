// The painted light of the look: how softly the sun's light falls off
// round a surface and how bright the rim against the light is.
//
// The renderer compiles its lighting into every material when the game is
// built, so there is no lighting text to reshape at run time: the values
// are kept and the plain lambert term without a rim is drawn. The rule of
// one attempt per set of values stays, so a change is reported once.
#pragma once

#include "engine/engine.h"

namespace client::post::painted {

// A resource, written by the sun dressing. Falloff 1 and rim 0 are the
// plain lighting.
struct PaintedLight {
    float falloff = 1;
    float rim = 0;
    friend bool operator==(const PaintedLight&, const PaintedLight&) = default;
};

// The state of the attempt to apply PaintedLight.
struct Patch {
    bool applied = false;  // an attempt was made for the values below
    float last_falloff = 0;
    float last_rim = 0;
    friend bool operator==(const Patch&, const Patch&) = default;
};

// Inserts PaintedLight and Patch where missing; patch_lighting every update.
struct PaintedPlugin : engine::Plugin {
    void build(engine::App& app) override;
};

// Once per set of values: logs at information level that the lighting
// cannot be reshaped, and notes the attempt.
void patch_lighting(engine::OptRes<PaintedLight> painted, engine::OptResMut<Patch> patch);

}  // namespace client::post::painted
