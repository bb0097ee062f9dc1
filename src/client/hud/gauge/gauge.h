// The gauge materials: the glass experience bar, the round medal with its
// progress track, the half-round gem that hangs from the top bar, the
// level-up halo and the crest plate behind the top bar. Each is one
// uniform record of float4 vectors in field order, drawn by its own
// fragment shader (registered by the windowed program, gauge/shaders.h).
// GaugePlugin registers the five kinds and nothing else: the users create
// the materials and write their records whenever their state changes. The
// interface uploads a record only when it differs from the last one, so a
// user may write the same value every frame at no cost.
//
//   auto bar = materials->add(gauge::XpBarMaterial{});
//   materials->get_mut(bar)->bar.state[0] = share;  // filled share 0..1
//   commands.spawn(node, ui::MaterialNode<gauge::XpBarMaterial>{bar});
#pragma once

#include <vector>

#include "engine/app.h"
#include "engine/assets.h"
#include "ui/material.h"

namespace client::hud::gauge {

using ui::Float4;

// The glass bar. Lengths in logical pixels.
struct Bar {
    // x filled share (0..1), y intensity of the liquid (0..1), z ready (1
    // hides the front's effects), w added white flash.
    Float4 state{};
    // x countdown (above 0.5 the ember palette: the amber hold look), y
    // pixel scale (below 1 counts as 1), z glow (0..1), w hover (0..1).
    Float4 mode{};
    friend bool operator==(const Bar&, const Bar&) = default;
};

// The round medal: x filled share of the track (0..1), y ready (a golden
// pulsing core), z countdown (above 0.5 the ember track), w hover. It fills
// the node's inscribed circle, so its node is square.
struct Medal {
    Float4 state{};
    friend bool operator==(const Medal&, const Medal&) = default;
};

// The hanging gem: state x glow (0..1), y hover (0..1), z warm palette
// above 0.5, w flash; extra x pixel scale, y pressed (20 % darker at 1).
struct Gem {
    Float4 state{};
    Float4 extra{};
    friend bool operator==(const Gem&, const Gem&) = default;
};

// The level-up halo: x strength (0..1; below 0.005 nothing is drawn), y
// pixel scale.
struct Halo {
    Float4 state{};
    friend bool operator==(const Halo&, const Halo&) = default;
};

// The crest plate, in logical pixels with y down from the node's top edge:
// shape x pixel scale, y strip height, z centre block height, w centre
// block half-width; gem x the bulge's centre y, y its radius, z unread
// (the top bar keeps its label fade there), w glow (0..1).
struct Crest {
    Float4 shape{};
    Float4 gem{};
    friend bool operator==(const Crest&, const Crest&) = default;
};

struct XpBarMaterial {
    Bar bar;
    friend bool operator==(const XpBarMaterial&, const XpBarMaterial&) = default;
    std::vector<Float4> record() const { return {bar.state, bar.mode}; }
    engine::AssetId texture() const { return 0; }
};

struct MedalMaterial {
    Medal medal;
    friend bool operator==(const MedalMaterial&, const MedalMaterial&) = default;
    std::vector<Float4> record() const { return {medal.state}; }
    engine::AssetId texture() const { return 0; }
};

struct GemMaterial {
    Gem gem;
    friend bool operator==(const GemMaterial&, const GemMaterial&) = default;
    std::vector<Float4> record() const { return {gem.state, gem.extra}; }
    engine::AssetId texture() const { return 0; }
};

struct HaloMaterial {
    Halo halo;
    friend bool operator==(const HaloMaterial&, const HaloMaterial&) = default;
    std::vector<Float4> record() const { return {halo.state}; }
    engine::AssetId texture() const { return 0; }
};

struct CrestMaterial {
    Crest crest;
    friend bool operator==(const CrestMaterial&, const CrestMaterial&) = default;
    std::vector<Float4> record() const { return {crest.shape, crest.gem}; }
    engine::AssetId texture() const { return 0; }
};

using XpBarNode = ui::MaterialNode<XpBarMaterial>;
using MedalNode = ui::MaterialNode<MedalMaterial>;
using GemNode = ui::MaterialNode<GemMaterial>;
using HaloNode = ui::MaterialNode<HaloMaterial>;
using CrestNode = ui::MaterialNode<CrestMaterial>;

// Registers the five material kinds; add after ui::UiPlugin.
struct GaugePlugin : engine::Plugin {
    void build(engine::App& app) override;
};

}  // namespace client::hud::gauge
