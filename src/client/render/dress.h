// Camera and sun dressing: the resolved look turned into the cameras'
// picture effects, the post steps, the image-based light and the sun.
// The decisions are pure functions; the systems apply them to every camera
// and sun when the render look changes, and to each one added later,
// writing only what differs.
//
//   const CameraDressing d = dress_camera(look, slot(render_look), render_look.quality, fov, sky_lights);
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "client/post/edges.h"
#include "client/post/grade.h"
#include "client/post/occlusion.h"
#include "client/post/painted.h"
#include "client/render/preset.h"
#include "engine/engine.h"
#include "engine/transform.h"
#include "render/components.h"
#include "render/effects.h"

namespace client::render {

// A 3D camera carrying it keeps whatever look it was given.
struct OwnLook {};
// The directional light that stands for the sun.
struct SunLight {};

// Per look slot, built ahead so that a switch of looks only swaps handles.
struct SkyLights {
    std::vector<std::optional<::render::EnvironmentLight>> lights;
    std::vector<engine::Handle<::render::Image>> curve_images;
    // What each slot was built from: a rebuild keeps the entries whose
    // sky or curves are the same, so a switch of preset only swaps handles.
    std::vector<std::optional<LookSky>> skies;
    std::vector<post::curves::Curves> curves;
};

// What one camera gets; a missing part is removed from the camera.
struct CameraDressing {
    std::optional<::render::EnvironmentLight> environment;
    ::render::CameraEffects effects;
    std::optional<post::grade::Grade> grade;
    std::optional<post::grade::GradeCurves> curves;
    std::optional<post::edges::SoftEdges> edges;
    std::optional<post::occlusion::Occlusion> occlusion;
    friend bool operator==(const CameraDressing&, const CameraDressing&) = default;
};

// The grading that changes nothing.
::render::ColorGrading neutral_grading();

// Depth of field for a blur of `blur` pixels at infinity in a 1080-line
// picture, focused at 2.75 m, for a vertical field of view in radians;
// none for no blur.
std::optional<::render::DepthOfField> depth_of_field(float blur, float fov_y);

// The dressing of a camera (fov: its vertical field of view when its
// projection is a perspective one).
CameraDressing dress_camera(const LookPreset& look, std::size_t slot, Quality quality, std::optional<float> fov_y,
                            const SkyLights& sky);

struct SunDressing {
    ::render::DirectionalLight light;
    ::render::SunShadows shadows;
    engine::Transform transform;
    ::render::AmbientLight ambient;
    post::painted::PaintedLight painted;
};

// 100 m from the origin at that elevation and azimuth (degrees).
engine::Vec3 sun_place(float elevation, float azimuth);
// The rotation that turns local -z along `dir`, +y up (+z up for a
// direction straight up or down).
engine::Quat facing(engine::Vec3 dir);

SunDressing dress_sun_for(const LookPreset& look, Quality quality, const Tuning& tuning);

// The eight slots' looks: presets 0 to 6 at Medium without the island,
// then the island look.
std::array<LookPreset, slot_count> slot_looks(const Tuning& tuning);

// Inserts RenderLook, Tuning and SkyLights where missing; build_sky_lights
// at start-up and, before dress_cameras, on a change; dress_cameras and
// dress_sun every frame.
struct DressPlugin : engine::Plugin {
    void build(engine::App& app) override;
};

// Systems. build_sky_lights runs at start-up and again when RenderLook
// changed, before dress_cameras.
void build_sky_lights(engine::OptRes<RenderLook> render_look, engine::OptRes<Tuning> tuning,
                      engine::OptResMut<SkyLights> sky, engine::OptResMut<engine::Assets<::render::Image>> images);
using DressedCameras =
    engine::Query<engine::Entity, const ::render::Camera3d, engine::Opt<const ::render::EnvironmentLight>,
                  engine::Opt<const ::render::CameraEffects>, engine::Opt<const post::grade::Grade>,
                  engine::Opt<const post::grade::GradeCurves>, engine::Opt<const post::edges::SoftEdges>,
                  engine::Opt<const post::occlusion::Occlusion>, engine::Without<OwnLook>>;
void dress_cameras(engine::Commands commands, engine::OptRes<RenderLook> render_look, engine::OptRes<Tuning> tuning,
                   engine::OptRes<SkyLights> sky, DressedCameras cameras);
using DressedSuns = engine::Query<engine::Entity, const ::render::DirectionalLight, engine::Opt<const ::render::SunShadows>,
                                  engine::Opt<const engine::Transform>, engine::With<SunLight>>;
void dress_sun(engine::Commands commands, engine::OptRes<RenderLook> render_look, engine::OptRes<Tuning> tuning,
               engine::OptRes<::render::AmbientLight> ambient, engine::OptRes<post::painted::PaintedLight> painted,
               DressedSuns suns);

}  // namespace client::render
