/*
 * Builds the matrix a camera is drawn with, and takes a pixel with its depth back through the
 * inverse to a world point and a fog-image coordinate. clip_from_world chains the inverted camera
 * placement, the projection and the depth reversal; inverse turns that matrix round, and fog_uv
 * passes it to world_point for each pixel. Matrix products and inversions run in double and are
 * rounded to float only on the way out, while the per-pixel steps stay in float. Nothing is kept
 * between calls.
 */
#include "client/battle/fogpass/unproject.h"

#include <algorithm>
#include <cmath>

namespace client::battle::fogpass {

namespace {

using D4 = std::array<double, 16>;

// Gives a × b, so a point goes through b first and a second; swapping the arguments changes the
// result.
D4 multiply(const D4& a, const D4& b) {
    D4 out{};
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            double s = 0;
            for (int k = 0; k < 4; ++k) s += a[k * 4 + r] * b[c * 4 + k];
            out[c * 4 + r] = s;
        }
    return out;
}

// The camera's place in the world as a matrix (its axes and translation).
D4 model_of(const engine::GlobalTransform& g) {
    return {g.x_axis.x, g.x_axis.y, g.x_axis.z, 0, g.y_axis.x, g.y_axis.y, g.y_axis.z, 0,
            g.z_axis.x, g.z_axis.y, g.z_axis.z, 0, g.translation.x, g.translation.y, g.translation.z, 1};
}

std::optional<D4> invert(const D4& m) {
    // Gauss-Jordan with partial pivoting on [m | I].
    double a[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            a[r][c] = m[c * 4 + r];
            a[r][c + 4] = r == c ? 1.0 : 0.0;
        }
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        // Negated so that a NaN pivot is refused along with a zero one; a plain "less than" test
        // would let NaN through.
        if (!(std::fabs(a[pivot][col]) > 1e-300)) return std::nullopt;
        if (pivot != col)
            for (int c = 0; c < 8; ++c) std::swap(a[col][c], a[pivot][c]);
        const double p = a[col][col];
        for (int c = 0; c < 8; ++c) a[col][c] /= p;
        for (int r = 0; r < 4; ++r) {
            if (r == col) continue;
            const double f = a[r][col];
            if (f == 0.0) continue;
            for (int c = 0; c < 8; ++c) a[r][c] -= f * a[col][c];
        }
    }
    D4 out{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out[c * 4 + r] = a[r][c + 4];
    // Tiny pivots can still overflow the divisions, so the finished inverse is checked as a whole.
    for (double v : out)
        if (!std::isfinite(v)) return std::nullopt;
    return out;
}

// The projection, OpenGL-style (clip z from −w to w), as the renderer sets
// it up from the camera's settings.
D4 projection_of(const render::Camera3d& camera, double aspect) {
    D4 p{};
    if (const auto* q = std::get_if<render::Perspective>(&camera.projection)) {
        const double n = q->near;
        const double h = std::tan(static_cast<double>(q->fov_y) / 2.0) * n, w = h * aspect;
        p[0] = n / w;
        p[5] = n / h;
        // The far plane pushed to infinity.
        p[10] = -1.0;
        p[11] = -1.0;
        // A view point at z = −n gets clip z = n − 2n = −n with w = n, the −1 end; far away z / w
        // tends to 1.
        p[14] = -2.0 * n;
    } else {
        const auto& o = std::get<render::Orthographic>(camera.projection);
        const double hh = o.half_height, hw = hh * aspect, n = o.near, f = o.far;
        p[0] = 1.0 / hw;
        p[5] = 1.0 / hh;
        p[10] = -2.0 / (f - n);
        p[14] = -(f + n) / (f - n);
        p[15] = 1.0;
    }
    return p;
}

}  // namespace

Mat4 clip_from_world(const render::Camera3d& camera, float aspect, const engine::GlobalTransform& at) {
    // Clip z from −1..1 to 1..0: the renderer's reversed depth.
    const D4 reverse{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -0.5, 0, 0, 0, 0.5, 1};
    const auto view = invert(model_of(at));
    // Applied right to left: world to view, view to clip, then z becomes (w − z) / 2. For a
    // perspective camera the depth is then near / distance, so near 0.1 at 10 m gives 0.01. A
    // placement that cannot be inverted, such as a zero scale, leaves a zero matrix, for which
    // inverse() gives none.
    const D4 clip = multiply(multiply(reverse, projection_of(camera, aspect)), view ? *view : D4{});
    Mat4 out{};
    for (int k = 0; k < 16; ++k) out[k] = static_cast<float>(clip[k]);
    return out;
}

std::optional<Mat4> inverse(const Mat4& m) {
    D4 d{};
    for (int k = 0; k < 16; ++k) d[k] = m[k];
    const auto inv = invert(d);
    if (!inv) return std::nullopt;
    Mat4 out{};
    for (int k = 0; k < 16; ++k) out[k] = static_cast<float>((*inv)[k]);
    return out;
}

engine::Vec3 world_point(const Mat4& m, float x, float y, float depth) {
    // Screen y runs down and clip y runs up, hence the flip: (0, 0) becomes (−1, 1).
    const float ndc[4] = {x * 2.0f - 1.0f, 1.0f - y * 2.0f, depth, 1.0f};
    float world[4] = {0, 0, 0, 0};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) world[r] += m[c * 4 + r] * ndc[c];
    // The divide needs a non-zero w. Under an infinite far plane w goes to 0 with the depth, which
    // is why fog_uv turns depth 0 away before calling here.
    return {world[0] / world[3], world[1] / world[3], world[2] / world[3]};
}

std::optional<std::array<float, 2>> fog_uv(const Mat4& world_from_clip, const std::array<float, 4>& area, float x,
                                           float y, float depth) {
    if (!(depth > 0.0f)) return std::nullopt;
    const engine::Vec3 p = world_point(world_from_clip, x, y, depth);
    const float u = p.x * area[0] + area[2], v = p.z * area[1] + area[3];
    // Comparisons false for NaN: a point that cannot be rebuilt is not veiled.
    const auto inside = [](float t) { return t >= -outside && t <= 1.0f + outside; };
    // With area {0.01, 0.01, 0.5, 0.5}, x = 70 gives u = 1.2, which passes and is clamped to the
    // edge; x = 110 gives 1.6 and no veil.
    if (!inside(u) || !inside(v)) return std::nullopt;
    return std::array<float, 2>{std::clamp(u, 0.0f, 1.0f), std::clamp(v, 0.0f, 1.0f)};
}

}  // namespace client::battle::fogpass
