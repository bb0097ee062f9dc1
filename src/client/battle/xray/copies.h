#pragma once
// X-ray copies: every mesh of every unit body gets a hidden second copy that
// shares its mesh (and skin) and is drawn with the x-ray material of the
// owner's colour. The copy shows as the unit's x-ray fade rises, which sight
// fading drives while the unit stands hidden behind an occluder; the
// occluders are the fading objects' bulks near the camera, gathered at most
// twice a second.

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "client/battle/auras/copy.h"
#include "client/battle/camera/camera.h"
#include "client/battle/fade/marks.h"
#include "client/battle/scene/scene.h"
#include "client/battle/units/bodies.h"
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

// On a unit body with copies: the instance of its colour's material that
// all its copies share, carrying the unit's strength.
struct XrayInstance {
    engine::Handle<XrayMaterial> material;
    bool operator==(const XrayInstance&) const = default;
};

// Meshes that just appeared, with the frames they have waited for their
// place in the tree to settle.
struct Pending {
    std::vector<std::pair<engine::Entity, std::uint32_t>> entries;
};

struct Xray {
    std::vector<Occluder> occluders;  // nearest the focus first, at most 192
    // The shared material of each palette colour (packed sRGB).
    std::unordered_map<std::uint32_t, engine::Handle<XrayMaterial>> materials;
    Schedule schedule;  // focus at the last rebuild, timer, dirty
    engine::Handle<render::Image> boxes;  // the occluders as the materials read them
};

// Every match starts with no occluders and no materials.
void reset(engine::Commands commands);

void notice(engine::Query<engine::Entity, engine::Added<render::Mesh3d>, engine::Without<XrayCopy>,
                          engine::Without<units::TeamRing>, engine::Without<auras::AuraCopy>>
                meshes,
            engine::ResMut<Pending> pending);

void attach(engine::Commands commands, engine::ResMut<Pending> pending, engine::Res<scene::Scene> scene,
            engine::Res<net::MatchInfo> info,
            engine::Query<const render::Mesh3d, engine::Opt<const render::gltf::SkinnedMesh>> meshes,
            engine::Query<const engine::Parent> parents,
            engine::Query<const units::UnitBody, engine::Opt<const XrayInstance>> bodies,
            engine::ResMut<engine::Assets<XrayMaterial>> materials,
            engine::ResMut<engine::Assets<render::Image>> images, engine::ResMut<Xray> xray);

void gather(engine::Res<engine::Time> time, engine::Query<const camera::RtsCamera> cameras,
            engine::Query<const fade::Bulk> bulks, engine::Query<engine::Entity, engine::Added<fade::Bulk>> added,
            engine::Query<const XrayInstance> instances, engine::ResMut<engine::Assets<XrayMaterial>> materials,
            engine::ResMut<engine::Assets<render::Image>> images, engine::ResMut<Xray> xray,
            engine::Local<std::size_t> bulks_seen);

void reveal(engine::Res<engine::Time> time,
            engine::Query<engine::Entity, const fade::Xrayed, fade::XrayFade, engine::Opt<const XrayInstance>> bodies,
            engine::Query<const XrayCopy, engine::Visibility> copies,
            engine::ResMut<engine::Assets<XrayMaterial>> materials);

// The x-ray material kind and the resources the systems use.
struct XrayPlugin : engine::Plugin {
    void build(engine::App& app) override;
};

}  // namespace client::battle::xray
