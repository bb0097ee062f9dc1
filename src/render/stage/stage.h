// The stage: every 3D camera of the main view draws into one off-screen
// image, sized from the window's logical size times a render scale that the
// graphics quality caps; a full-window backdrop shows it beneath everything
// else. Cameras marked OwnTarget keep their own targets.
//
// The decisions are a pure function (plan) of the window, the quality and
// the cameras; the systems only apply them, writing nothing on a frame in
// which nothing changed.
#pragma once

#include "engine/engine.h"
#include "render/components.h"
#include "render/image.h"
#include "render/overlay.h"
#include "render/quality.h"
#include "render/window.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace render::stage {

struct Stage {
    engine::Handle<Image> image;  // strong
    std::uint32_t width = 1;
    std::uint32_t height = 1;
    float scale = 1.0f;
    friend bool operator==(const Stage&, const Stage&) = default;
};

struct Backdrop {};
struct OwnTarget {};

// The cap on the render scale: low 1, medium 1.25, high none.
float scale_cap(Quality q);

struct Plan {
    std::uint32_t width = 1, height = 1;  // the image's size
    float scale = 1;                      // r
    float factor = 1;                     // the scale factor used (kept for the next frame)
};

// The image size and render scale for a window. A factor that is not finite
// and positive (a minimised window may report none) is replaced by
// last_factor, the last good one (1 at first).
Plan plan(const Window& window, Quality quality, float last_factor);

// Whether a camera's target must be pointed at the stage.
bool needs_retarget(const CameraTarget& target, const engine::Handle<Image>& stage_image, float scale);

// Spawns the stage image (1 x 1 render target), the Stage resource and the
// backdrop (hidden, a full-window overlay quad beneath every other one).
void setup(engine::Commands cmd, engine::ResMut<engine::Assets<Image>> images);

// What fit keeps between frames.
struct FitMemory {
    float last_factor = 1;
};

// One frame of the stage: resize, re-scale, re-target, show or hide the
// backdrop. The look is any resource with a `quality` member of type Quality.
template <class Look>
void fit(engine::Commands cmd, engine::ResMut<Stage> stage, engine::Res<Look> look,
         engine::Query<engine::Entity, const Window, engine::With<PrimaryWindow>> windows,
         engine::ResMut<engine::Assets<Image>> images,
         engine::Query<engine::Entity, const Camera3d, engine::Without<OwnTarget>> cameras,
         engine::Query<engine::Entity, Visibility, engine::With<Backdrop>> backdrops, engine::Local<FitMemory> memory);

namespace detail {
void apply_fit(engine::Commands& cmd, engine::ResMut<Stage>& stage, Quality quality, const Window& window,
               engine::ResMut<engine::Assets<Image>>& images,
               engine::Query<engine::Entity, const Camera3d, engine::Without<OwnTarget>>& cameras,
               engine::Query<engine::Entity, Visibility, engine::With<Backdrop>>& backdrops, FitMemory& memory);
}

template <class Look>
void fit(engine::Commands cmd, engine::ResMut<Stage> stage, engine::Res<Look> look,
         engine::Query<engine::Entity, const Window, engine::With<PrimaryWindow>> windows,
         engine::ResMut<engine::Assets<Image>> images,
         engine::Query<engine::Entity, const Camera3d, engine::Without<OwnTarget>> cameras,
         engine::Query<engine::Entity, Visibility, engine::With<Backdrop>> backdrops, engine::Local<FitMemory> memory) {
    const Window* window = nullptr;
    for (auto [e, w] : windows) {
        if (window) return;  // several: skip the frame
        window = &w;
    }
    if (!window) return;
    detail::apply_fit(cmd, stage, look->quality, *window, images, cameras, backdrops, *memory);
}

// Adds setup to Startup and fit<Look> to Update.
template <class Look>
struct StagePlugin : engine::Plugin {
    void build(engine::App& app) override {
        app.add_systems(engine::Startup, ENGINE_SYSTEM(setup));
        app.add_systems(engine::Update, ENGINE_SYSTEM(fit<Look>));
    }
};

}  // namespace render::stage
