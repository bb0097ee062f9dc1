// A demo look turned into what the renderer draws: the review camera's
// picture effects and grade, its image-based light, and the sun. The
// decisions are pure functions of the look; the spawners put them on
// entities on render layer 7, where everything of the demo scene and the
// kit sheet stands.
//
//   auto env = client::kit::demo::lighting(images, look);
//   client::kit::demo::spawn_camera(commands, target, env, look);
//   client::kit::demo::spawn_sun(commands, look);
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "client/kit/demo/look.h"
#include "client/post/curves.h"
#include "client/post/grade.h"
#include "client/post/occlusion.h"
#include "engine/engine.h"
#include "engine/transform.h"
#include "render/components.h"
#include "render/effects.h"

namespace client::kit::demo {

// The review scenes' render layer, and its mask.
inline constexpr std::uint8_t layer = 7;
inline constexpr std::uint8_t layer_mask = 1u << layer;

// The camera a look dresses; the modes move it by this marker.
struct DemoCamera {
    friend bool operator==(const DemoCamera&, const DemoCamera&) = default;
};
// The sun spawned from a look.
struct DemoSun {
    friend bool operator==(const DemoSun&, const DemoSun&) = default;
};

inline constexpr float fov_y = 0.87266463f;  // 50 degrees
inline constexpr float near_m = 0.3f;
inline constexpr float far_m = 1000.0f;
// The exposure the looks' lux and intensities are written for.
inline constexpr float demo_ev100 = 9.7f;

// How the renderer draws a look's operator: the nearest one it has, and
// whether that is a stand-in for another curve.
struct ToneChoice {
    ::render::Tonemapper tonemapper;
    bool substitute = false;
    std::string_view drawn_as;  // the renderer's operator, for the log line
};
ToneChoice renderer_tone(Tonemap t);

// The grade curves of the look: at most four keys a channel, an empty
// channel the identity.
post::curves::Curves grade_curves(const DemoLook& look);

// What `finish` gives without the curve image: the bloom and the grade
// pass's settings.
struct Finish {
    ::render::Bloom bloom;
    post::grade::Grade grade;
    post::curves::Curves curves;
    post::occlusion::Occlusion occlusion;
    friend bool operator==(const Finish&, const Finish&) = default;
};
Finish finish_of(const DemoLook& look);

// The post bundle on the camera: the finish with the curves baked into a
// lookup image added to `images`.
struct PostBundle {
    ::render::Bloom bloom;
    post::grade::Grade grade;
    post::grade::GradeCurves curves;
    post::occlusion::Occlusion occlusion;
};
PostBundle finish(const DemoLook& look, engine::Assets<::render::Image>& images);

::render::ColorGrading grading(const DemoLook& look);
::render::DistanceFog fog(const DemoLook& look);
// Gaussian depth of field focused at 2.75 m on a 0.01866 m sensor with the
// f-number that blurs infinity by `softness` pixels of a 1080-line picture;
// none for softness 0 or less.
std::optional<::render::DepthOfField> depth_of_field(const DemoLook& look);
// The camera's effects: HDR, the operator, the grading, FXAA at its high
// setting without multisampling, the ambient occlusion, the fog, the bloom
// and the depth of field.
::render::CameraEffects camera_effects(const DemoLook& look);

// The sun's light and shadows.
::render::DirectionalLight sun_light(const DemoLook& look);
::render::SunShadows sun_shadows(const DemoLook& look);
// The rotation that turns the sun's local -z along its fixed direction.
engine::Quat sun_rotation();

// The environment light of the look (two cube images added to `images`).
::render::EnvironmentLight lighting(engine::Assets<::render::Image>& images, const DemoLook& look);

// Spawns the dressed camera rendering into `target`; returns it.
engine::Entity spawn_camera(engine::Commands& commands, engine::Handle<::render::Image> target,
                            const ::render::EnvironmentLight& environment, const DemoLook& look,
                            engine::Assets<::render::Image>& images);
// Spawns the sun of the look; returns it.
engine::Entity spawn_sun(engine::Commands& commands, const DemoLook& look);

// The info line for a look whose operator the renderer draws with another.
void note_tone(const DemoLook& look);

}  // namespace client::kit::demo
