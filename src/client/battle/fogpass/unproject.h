// What the fog pass computes for one pixel, in plain C++: the world point a
// screen point and its depth show, and where that point reads the fog
// image. The pass's material (fog_pass.mat) does the same, line by line.
//
// Depth is the renderer's: reversed, 1 at the near plane and 0 at the far
// one, which for a perspective camera lies at infinity, so that "nothing
// drawn" is exactly 0. Screen points are fractions of the view, x to the
// right and y down from the top.
//
//   const Mat4 inv = world_from_clip(camera, aspect, at);
//   if (auto uv = fog_uv(inv, pass.area, x, y, depth)) veil = sample(*uv);
#pragma once

#include <array>
#include <optional>

#include "engine/engine.h"
#include "render/components.h"

namespace client::battle::fogpass {

// Column-major 4 × 4: element (row r, column c) at [c * 4 + r].
using Mat4 = std::array<float, 16>;

// Past this far outside the image (in image widths) the veil stops.
inline constexpr float outside = 0.5f;

// The matrix the renderer draws a camera with: clip from world, depth in
// 0..1 reversed, a perspective camera's far plane at infinity (its `far`
// only culls), an orthographic camera's at its `far`.
Mat4 clip_from_world(const render::Camera3d& camera, float aspect, const engine::GlobalTransform& at);

// The inverse; none for a matrix that has none.
std::optional<Mat4> inverse(const Mat4& m);

// The world point under screen point (x, y) at that depth.
engine::Vec3 world_point(const Mat4& world_from_clip, float x, float y, float depth);

// The fog image coordinate a pixel reads: (x, z) × area.xy + area.zw,
// clamped to the image. None where nothing was drawn (depth 0 or less) and
// where the point lies more than half a map beyond the image on either axis.
std::optional<std::array<float, 2>> fog_uv(const Mat4& world_from_clip, const std::array<float, 4>& area, float x,
                                           float y, float depth);

}  // namespace client::battle::fogpass
