// The post chain: a camera whose look has picture effects draws into a
// scene picture of its own (half floats with a readable depth), and its
// steps (plan.h), each a full-screen pass, carry that picture through to
// where the camera would have drawn, which stays whatever the camera's
// target is set to (the stage picks it): the chain takes the target as the
// destination whenever it is not the scene picture, and points the camera
// back at the scene picture. A camera without steps draws straight into its
// target; one that loses them draws there again.
//
// The fog of war is one of the steps, drawn by its own module: a camera
// marked Veil gets a VeilSlot that says which picture the veil reads and
// where, in which order, it draws.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "client/post/chain/plan.h"
#include "client/post/chain/steps.h"
#include "engine/engine.h"
#include "render/components.h"
#include "render/image.h"

namespace client::post::chain {

// The sun's illuminance the cameras' physical exposure is tuned for (the
// battle's EV100 11.4 shows a ground texel in a 9000 lux sun as authored).
// The tone step scales the picture by this over the brightest directional
// light's illuminance, so that every look's sun meets the exposure as
// that one does and the look's own exposure comes on top.
inline constexpr float reference_lux = 9000;

// On a camera: the fog of war veils its picture (set by the fog module).
struct Veil {};

// Where the veil step reads and draws, while the camera has a chain.
struct VeilSlot {
    engine::Handle<::render::Image> picture;  // the colour to veil
    engine::Handle<::render::Image> depth;    // the scene picture, for its depth
    ::render::CameraTarget target = ::render::WindowTarget{};
    int order = 0;
    int step = 0;
    bool active = true;
    friend bool operator==(const VeilSlot&, const VeilSlot&) = default;
};

// On a camera with steps.
struct Chain {
    std::vector<Step> steps;
    ::render::CameraTarget destination = ::render::WindowTarget{};
    std::uint32_t width = 0, height = 0;
    engine::Handle<::render::Image> scene;
    std::array<engine::Handle<::render::Image>, 2> pictures;
    engine::Handle<::render::Image> visibility;
    // One pass per step that draws here (the veil's is its module's).
    std::vector<engine::Entity> passes;
    engine::Handle<FocusStep> focus;
    engine::Handle<BloomStep> bloom;
    engine::Handle<ToneStep> tone;
    engine::Handle<VisibilityStep> visibility_step;
    engine::Handle<OcclusionStep> occlusion;
    engine::Handle<EdgesStep> edges;
    engine::Handle<GradeStep> grade;
    engine::Handle<SharpenStep> sharpen;
    engine::Handle<AntialiasStep> antialias;
};

// On a pass entity: the camera whose chain it belongs to.
struct StepOf {
    engine::Entity camera;
};

// The systems that redirect cameras (the fog module orders itself after).
struct Redirect {};

// Keeps every camera's chain, in PostUpdate after the transforms and
// before the renderer's sync. Writes a material or a pass only when it
// changed.
void follow(engine::World& w);

// How many cameras have a chain (tests).
std::size_t chained_cameras(engine::World& w);

struct ChainPlugin : engine::Plugin {
    void build(engine::App& app) override;
};

}  // namespace client::post::chain
