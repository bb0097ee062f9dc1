// The animated gauge materials of the top bar: the glass experience bar,
// the crown gem, its halo and the crest plate. Each record is its float4
// vectors in field order; their users create the materials and rewrite the
// uniforms every frame (the UI library uploads only a changed record).
//
//   auto bar = bars.add(gauge::XpBarMaterial{});
//   bars.get_mut(bar)->bar.state = {fill, glow, ready, flash};
#pragma once

#include <vector>

#include "engine/engine.h"
#include "ui/material.h"

namespace client::hud::gauge {

using ui::Float4;

// state: fill 0..1, intensity 0..1, ready 0 or 1, flash;
// mode: hold look 0 or 1, UI scale, glow 0..1, hover 0..1.
struct Bar {
    Float4 state{};
    Float4 mode{};
    friend bool operator==(const Bar&, const Bar&) = default;
};
struct XpBarMaterial {
    Bar bar;
    friend bool operator==(const XpBarMaterial&, const XpBarMaterial&) = default;
    std::vector<Float4> record() const { return {bar.state, bar.mode}; }
    engine::AssetId texture() const { return 0; }
};

// state: glow 0..1, hover 0..1, warm above 0.5, flash;
// extra: UI scale, pressed 0 or 1, 0, 0.
struct Gem {
    Float4 state{};
    Float4 extra{};
    friend bool operator==(const Gem&, const Gem&) = default;
};
struct GemMaterial {
    Gem gem;
    friend bool operator==(const GemMaterial&, const GemMaterial&) = default;
    std::vector<Float4> record() const { return {gem.state, gem.extra}; }
    engine::AssetId texture() const { return 0; }
};

// state: strength 0..1, UI scale, 0, 0.
struct Halo {
    Float4 state{};
    friend bool operator==(const Halo&, const Halo&) = default;
};
struct HaloMaterial {
    Halo halo;
    friend bool operator==(const HaloMaterial&, const HaloMaterial&) = default;
    // Padded to two vectors: the shader compiler folds an array of one into
    // a plain vector, which the record's upload does not address.
    std::vector<Float4> record() const { return {halo.state, Float4{}}; }
    engine::AssetId texture() const { return 0; }
};

// shape: UI scale, strip height, centre height, centre width;
// gem: gem centre height, gem radius, label fade, glow 0..1.
struct Crest {
    Float4 shape{};
    Float4 gem{};
    friend bool operator==(const Crest&, const Crest&) = default;
};
struct CrestMaterial {
    Crest crest;
    friend bool operator==(const CrestMaterial&, const CrestMaterial&) = default;
    std::vector<Float4> record() const { return {crest.shape, crest.gem}; }
    engine::AssetId texture() const { return 0; }
};

using XpBarNode = ui::MaterialNode<XpBarMaterial>;
using GemNode = ui::MaterialNode<GemMaterial>;
using HaloNode = ui::MaterialNode<HaloMaterial>;
using CrestNode = ui::MaterialNode<CrestMaterial>;

// Registers the gauge kinds' stores and records (the windowed program adds
// their shaders with `add_shaders`). Add after ui::UiPlugin.
struct GaugePlugin : engine::Plugin {
    void build(engine::App& app) override;
};

}  // namespace client::hud::gauge
