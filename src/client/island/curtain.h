// The mist that veils every switch of the battle camera between the
// battlefield and the island: a full-window image under the interface that
// shows at once when the view flips and clears over 0.7 s while it swells.
// It runs on the real clock, so it plays with the game paused too.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>

#include "client/battle/camera/camera.h"
#include "engine/engine.h"
#include "render/image.h"
#include "ui/decoration.h"
#include "ui/node.h"

namespace client::island::curtain {

struct Curtain {
    float since = std::numeric_limits<float>::lowest();  // real seconds of the last start
    std::optional<bool> seen;                              // the island flag last frame
    bool operator==(const Curtain&) const = default;
};

inline constexpr std::uint32_t mist_side = 192;
inline constexpr float clear_seconds = 0.7f;

// The mist: 192 × 192 sRGB RGBA8, pale and bluish, never below alpha 0.55.
render::Image mist();

// The tint's alpha and the scale at `o` (0 just flipped, 1 clear).
float opacity(float o);
float swell(float o);

// Makes the mist and the curtain node on entering a match.
void hang(engine::Commands commands, engine::ResMut<engine::Assets<render::Image>> images);

// Restarts the curtain when the camera's island flag flips and plays it.
void draw(engine::Res<engine::Time> time, engine::Query<const battle::camera::RtsCamera> cameras,
          engine::Query<Curtain, ui::ImageNode, ui::UiTransform> curtains);

}  // namespace client::island::curtain
