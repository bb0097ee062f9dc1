#pragma once
// X-ray copies: a second copy of every mesh of a unit body, sharing its
// mesh (and skin) and drawn with the x-ray material of the owner's colour.
// The copies exist only while the unit's x-ray fade shows, which sight
// fading drives while the unit stands hidden behind an occluder; they are
// spawned from the meshes the body remembers and despawned when the fade
// has sunk. Copies in one state (colour and fade step) share one material
// instance. The occluders are the fading objects' bulks near the camera,
// gathered at most twice a second.

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "client/battle/auras/copy.h"
#include "client/battle/camera/camera.h"
#include "client/battle/fade/marks.h"
#include "client/battle/scene/scene.h"
#include "client/battle/units/bodies.h"
#include "client/battle/units/copies.h"
#include "client/battle/units/rings.h"
#include "client/battle/xray/gather.h"
#include "client/battle/xray/material.h"
#include "client/net/match_info.h"
#include "engine/engine.h"
#include "render/components.h"
#include "render/gltf/gltf.h"

namespace client::battle::xray {

// On a copy: the unit body whose fade it shows.
struct XrayCopy {
    engine::Entity body;
    bool operator==(const XrayCopy&) const = default;
};

// On a unit body whose copies show: their state and the copies.
struct Shown {
    units::CopySet set;
    Rgb colour;  // taken when the copies were spawned
    bool operator==(const Shown&) const = default;
};

// Meshes that just appeared, with the frames they have waited for their
// place in the tree to settle.
struct Pending {
    units::WaitingMeshes entries;
};

struct Xray {
    std::vector<Occluder> occluders;  // nearest the focus first, at most 192
    // The shared material of each shown state, by state_key.
    std::unordered_map<std::uint64_t, engine::Handle<XrayMaterial>> materials;
    Schedule schedule;  // focus at the last rebuild, timer, dirty
    engine::Handle<render::Image> boxes;  // the occluders as the materials read them
};

// Every match starts with no occluders and no materials.
void reset(engine::Commands commands);

void notice(engine::Query<engine::Entity, engine::Added<render::Mesh3d>, engine::Without<XrayCopy>,
                          engine::Without<units::TeamRing>, engine::Without<auras::AuraCopy>>
                meshes,
            engine::ResMut<Pending> pending);

// A shown state's key: the palette colour and the fade step (1 to 32);
// never 0.
std::uint64_t state_key(Rgb colour, std::uint8_t level);

// The material every copy in that state shares, made on first use over the
// current occluders.
engine::Handle<XrayMaterial> shared_material(Xray& xray, engine::Assets<XrayMaterial>& materials,
                                             engine::Assets<render::Image>& images, Rgb colour, std::uint8_t level);

// Remembers each settled mesh on its unit body (units::MeshParts).
void attach(engine::Commands commands, engine::ResMut<Pending> pending, engine::Res<scene::Scene> scene,
            engine::Query<const render::Mesh3d, engine::Opt<const render::gltf::SkinnedMesh>> meshes,
            engine::Query<const engine::Parent> parents, engine::Query<const units::UnitBody> bodies);

void gather(engine::Res<engine::Time> time, engine::Query<const camera::RtsCamera> cameras,
            engine::Query<const fade::Bulk> bulks, engine::Query<engine::Entity, engine::Added<fade::Bulk>> added,
            engine::ResMut<engine::Assets<XrayMaterial>> materials,
            engine::ResMut<engine::Assets<render::Image>> images, engine::ResMut<Xray> xray,
            engine::Local<std::size_t> bulks_seen);

// Steps each body's fade and keeps its copies in step: spawned when it
// shows, moved to the shared material of a new step, despawned when it
// sinks to nothing. A body that is no longer a unit's (a corpse) is no
// longer measured, so its fade sinks.
void reveal(engine::Commands commands, engine::Res<engine::Time> time, engine::Res<scene::Scene> scene,
            engine::Res<net::MatchInfo> info,
            engine::Query<engine::Entity, const fade::Xrayed, fade::XrayFade, engine::Opt<const units::UnitBody>,
                          engine::Opt<const units::MeshParts>, engine::Opt<Shown>>
                bodies,
            engine::Query<render::MeshMaterial<XrayMaterial>, engine::With<XrayCopy>> drawn,
            engine::ResMut<engine::Assets<XrayMaterial>> materials,
            engine::ResMut<engine::Assets<render::Image>> images, engine::ResMut<Xray> xray);

// The x-ray material kind and the resources the systems use.
struct XrayPlugin : engine::Plugin {
    void build(engine::App& app) override;
};

}  // namespace client::battle::xray
