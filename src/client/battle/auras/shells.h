// Aura shells: translucent copies of a unit body's meshes that show its
// state — a swirling morale shell in the team colour, a red rage pulse, a
// green veil swirl, a gold blessing pulse and a status shell coloured by
// the unit's strongest status. A body's meshes are remembered on the third
// frame after they appeared; a kind's shells (one per mesh) are spawned when
// its strength rises above nothing and despawned when it falls back, so a
// crowd at rest has none. Shells share their mesh's buffers and a copy of
// its skin. Everything that looks the same draws one material instance:
// one per kind, colour, strength step and status, made when first shown
// and kept for the match; a shell whose state changes takes the instance
// of its new state.
//
//     app.add_plugin(auras::AurasPlugin{});  // the material kind and the records
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "client/battle/auras/rules.h"
#include "client/battle/scene/scene.h"
#include "client/battle/units/bodies.h"
#include "client/battle/units/copies.h"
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
// pushed out along the skinned normals; the tag carries the strength and
// the status.
struct AuraLook {
    std::array<float, 4> colour{};  // linear rgb, the kind's alpha factor
    std::array<float, 4> shape{};   // offset m, wobble m, pulse, status
    std::uint32_t tag = 0;

    render::MaterialSource source() const;
    void write(render::MaterialWriter& w) const;
    bool operator==(const AuraLook&) const = default;
};

// The look of a kind in a colour (sRGB), tag 0.
AuraLook look_of(Kind kind, view::SeatColour colour);

// The shells' strengths on a unit body, 0 to 1.
struct Glow {
    float morale = 0;
    float veil = 0;
    float blessing = 0;  // before its 0.45 cap
    float status = 0;
    std::uint8_t status_index = 0;  // kept while the status fades
    bool operator==(const Glow&) const = default;
};

// On a unit body: the shells of each kind that show.
struct Shells {
    std::array<units::CopySet, kinds> of_kind;
    bool operator==(const Shells&) const = default;
};

struct Auras {
    // Meshes waiting for their model to settle, with the frames waited.
    units::WaitingMeshes pending;
    // The shared look of each shown state, by state_key.
    std::unordered_map<std::uint64_t, engine::Handle<AuraLook>> looks;
};

// A shown state's key: the kind, its colour (sRGB), the strength step (1 to
// 32) and, for the status shell, the status index; never 0.
std::uint64_t state_key(Kind kind, view::SeatColour colour, std::uint8_t level, std::uint8_t status_index);

// The look every shell in that state shares, made on first use with the
// state's tag.
engine::Handle<AuraLook> shared_look(Auras& auras, engine::Assets<AuraLook>& looks, Kind kind,
                                     view::SeatColour colour, std::uint8_t level, std::uint8_t status_index);

// Every match starts with no pending meshes and no looks.
void reset(engine::Commands commands);

void notice(engine::Query<engine::Entity, engine::Added<render::Mesh3d>, engine::Without<AuraCopy>,
                          engine::Without<xray::XrayCopy>, engine::Without<units::TeamRing>>
                meshes,
            engine::ResMut<Auras> auras);

// Remembers each settled mesh on its unit body (units::MeshParts).
void attach(engine::Commands commands, engine::ResMut<Auras> auras, engine::Res<scene::Scene> scene,
            engine::Query<const render::Mesh3d, engine::Opt<const render::gltf::SkinnedMesh>> meshes,
            engine::Query<const engine::Parent> parents, engine::Query<const units::UnitBody> bodies);

// A zeroed Glow and no shells on every unit body without a Glow.
void mark(engine::Commands commands,
          engine::Query<engine::Entity, engine::With<units::UnitBody>, engine::Without<Glow>> bodies);

// Ramps each body's strengths and keeps its shells in step: spawned when a
// kind shows, moved to the shared look of a new state, despawned when it
// hides or the body stops being a unit's (a corpse).
void glow(engine::Commands commands, engine::Res<scene::Scene> scene, engine::Res<config::Game> game,
          engine::Res<net::MatchInfo> info, engine::Res<engine::Time> time,
          engine::Query<engine::Entity, const units::UnitBody, Glow, Shells, engine::Opt<const units::MeshParts>> bodies,
          engine::Query<render::MeshMaterial<AuraLook>, engine::With<AuraCopy>> drawn,
          engine::Query<engine::Entity, const Shells, engine::Without<units::UnitBody>> left,
          engine::ResMut<engine::Assets<AuraLook>> looks, engine::ResMut<Auras> auras);

struct AurasPlugin : engine::Plugin {
    void build(engine::App& app) override;
};

}  // namespace client::battle::auras
