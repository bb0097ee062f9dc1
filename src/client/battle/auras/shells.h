// Aura shells: translucent copies of a unit body's meshes that show its
// state — a swirling morale shell in the team colour, a red rage pulse, a
// green veil swirl, a gold blessing pulse and a status shell coloured by
// the unit's strongest status. Every mesh of a body gets five shells, made
// once on the third frame after the mesh appeared; afterwards only the
// shells' tags (strength, status) and visibility change, each written only
// when it differs. Shells share their mesh's buffers and a copy of its skin;
// each body draws one instance per kind, copied from the shared material of
// the kind and colour.
//
//     app.add_plugin(auras::AurasPlugin{});  // the material kind and the records
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "client/battle/auras/rules.h"
#include "client/battle/scene/scene.h"
#include "client/battle/units/bodies.h"
#include "client/battle/units/rings.h"
#include "client/battle/xray/copies.h"
#include "client/config/game.h"
#include "client/net/match_info.h"
#include "engine/engine.h"
#include "render/components.h"
#include "render/gltf/gltf.h"
#include "render/material.h"

namespace client::battle::auras {

// The shell material: unlit, premultiplied over what is behind, both faces,
// pushed out along the skinned normals. One per kind and colour is shared;
// each body draws its own copy, whose tag carries that shell's strength.
struct AuraLook {
    std::array<float, 4> colour{};  // linear rgb, the kind's alpha factor
    std::array<float, 4> shape{};   // offset m, wobble m, pulse, status
    std::uint32_t tag = 0;

    render::MaterialSource source() const;
    void write(render::MaterialWriter& w) const;
    bool operator==(const AuraLook&) const = default;
};

// The shared look of a kind in a colour (sRGB).
AuraLook look_of(Kind kind, view::SeatColour colour);

// On a body with shells: its own instance of each kind's look.
struct AuraInstances {
    std::array<engine::Handle<AuraLook>, kinds> looks;
};

// The shells' strengths on a unit body, 0 to 1.
struct Glow {
    float morale = 0;
    float veil = 0;
    float blessing = 0;  // before its 0.45 cap
    float status = 0;
    std::uint8_t status_index = 0;  // kept while the status fades
    bool operator==(const Glow&) const = default;
};

struct Auras {
    // Meshes waiting for their model to settle, with the frames waited.
    std::vector<std::pair<engine::Entity, std::uint32_t>> pending;
    // (kind, colour as four sRGB bytes): the shared look.
    std::map<std::pair<std::uint8_t, std::uint32_t>, engine::Handle<AuraLook>> looks;
};

// What glow keeps between frames: each body's shell strengths of this
// frame by entity index.
struct Records {
    struct Record {
        std::array<float, kinds> strength{};
        std::uint8_t status_index = 0;
    };
    struct Slot {
        std::uint64_t frame = 0;
        std::uint32_t generation = 0;
        Record record;
        // The tags last written to the body's instances (whose first id is
        // `instances`), so that an unchanged one costs no asset lookup.
        engine::AssetId instances = 0;
        std::array<std::uint32_t, kinds> tags{};
    };
    std::vector<Slot> slots;
    std::uint64_t frame = 0;
};

// Every match starts with no pending meshes and no looks.
void reset(engine::Commands commands);

void notice(engine::Query<engine::Entity, engine::Added<render::Mesh3d>, engine::Without<AuraCopy>,
                          engine::Without<xray::XrayCopy>, engine::Without<units::TeamRing>>
                meshes,
            engine::ResMut<Auras> auras);

void attach(engine::Commands commands, engine::ResMut<Auras> auras, engine::Res<scene::Scene> scene,
            engine::Res<net::MatchInfo> info,
            engine::Query<const render::Mesh3d, engine::Opt<const render::gltf::SkinnedMesh>> meshes,
            engine::Query<const engine::Parent> parents,
            engine::Query<const units::UnitBody, engine::Opt<const AuraInstances>> bodies,
            engine::ResMut<engine::Assets<AuraLook>> looks);

// A zeroed Glow on every unit body without one.
void mark(engine::Commands commands,
          engine::Query<engine::Entity, engine::With<units::UnitBody>, engine::Without<Glow>> bodies);

void glow(engine::Res<scene::Scene> scene, engine::Res<config::Game> game, engine::Res<engine::Time> time,
          engine::Query<engine::Entity, const units::UnitBody, Glow, engine::Opt<const AuraInstances>> bodies,
          engine::Query<const AuraCopy, engine::Visibility> shells, engine::ResMut<engine::Assets<AuraLook>> looks,
          engine::Local<Records> records);

struct AurasPlugin : engine::Plugin {
    void build(engine::App& app) override;
};

}  // namespace client::battle::auras
