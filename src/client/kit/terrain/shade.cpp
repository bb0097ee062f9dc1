/*
 * Computes the colour, glow and normal of one ground point from its world position, the settings
 * and the image callbacks. `fragment` drives the rest: control images become layer weights, the
 * grass edge is fringed, the layers that show are sampled, and paving and height hints settle the
 * final weights before the mix is graded, painted and shaded. No state is kept, and the
 * irregularity comes from hashes of position, so equal inputs give equal results. Most effects
 * have a setting that turns them off at zero, and their function then hands its input back early.
 * The order matters, since later steps rely on weights that sum to about 1.
 */
#include "client/kit/terrain/shade.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace client::kit::terrain::shade {

namespace {

V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
V2 operator*(V2 a, float k) { return {a.x * k, a.y * k}; }
V2 operator/(V2 a, float k) { return {a.x / k, a.y / k}; }
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, float k) { return {a.x * k, a.y * k, a.z * k}; }
V3 operator*(V3 a, V3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
float dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
float dot4(const V4& a, const V4& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3]; }
float mix(float a, float b, float t) { return a + (b - a) * t; }
V3 mix(V3 a, V3 b, float t) { return a + (b - a) * t; }
float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float smoothstep(float e0, float e1, float x) {
    const float t = clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}
float fract(float v) { return v - std::floor(v); }
V2 floor2(V2 v) { return {std::floor(v.x), std::floor(v.y)}; }
V2 fract2(V2 v) { return {fract(v.x), fract(v.y)}; }
float length(V2 v) { return std::sqrt(dot(v, v)); }
// A zero vector comes back unchanged instead of dividing by zero.
V3 normalise(V3 v) {
    const float l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return l > 0 ? v * (1.0f / l) : v;
}
V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
V3 rgb(const V4& v) { return {v[0], v[1], v[2]}; }

// A direction turned by an angle (radians).
V2 rotated(V2 v, float a) { return {v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a)}; }

// The floor on the sum keeps all-zero weights at zero instead of NaN; such a result does not sum
// to 1.
Weights normalised(Weights w) {
    const float sum = std::max(w.sum(), 0.0001f);
    for (int i = 0; i < 8; ++i) w.at(i) /= sum;
    return w;
}

// The flow at p: its direction from the doubled angle, and its strength.
V3 flow_at(const TerrainSettings& s, const Images& im, V2 p) {
    const V4 f = im.flow(image_uv(s, p));
    const V2 d{f[0] * 2 - 1, f[1] * 2 - 1};
    // A brush direction and its opposite are the same stroke, so the image holds twice the angle
    // and both share one colour. A texel of (0.5, 1) decodes to (0, 1), which is 90°, and halves
    // to 45°.
    const float angle = std::atan2(d.y, d.x) / 2;
    return {std::cos(angle), std::sin(angle), f[2]};
}

}  // namespace

// Every step is invertible (xor with a shift, multiplication by an odd number), so different
// inputs never collide here. Zero maps to zero.
std::uint32_t scramble_bits(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

// Only the top 24 bits are kept, as many as a float holds exactly, so the result stays below 1;
// converting all 32 could round up to 1.
float bits_to_unit(std::uint32_t v) { return static_cast<float>(v >> 8) / 16777216.0f; }

// Both zeros compare equal but differ in their sign bit, which would give one cell two hashes.
std::uint32_t float_bits(float v) {
    const std::uint32_t b = std::bit_cast<std::uint32_t>(v);
    return b == 0x80000000u ? 0u : b;
}

// y is scrambled before x is mixed in, so (1, 2) and (2, 1) hash apart, and the added constant
// keeps cell (0, 0) from hashing to 0.
float hash(V2 cell) { return bits_to_unit(scramble_bits(float_bits(cell.x) ^ scramble_bits(float_bits(cell.y) + 0x9e3779b9u))); }

// Blends the hashes of the four surrounding lattice corners, so the result lies in 0 to 1 and
// equals the corner's own hash at whole coordinates. Neighbouring cells share corners, and the
// eased fractions have zero slope there, which hides the lattice lines.
float noise(V2 p) {
    const V2 cell = floor2(p);
    const V2 f = fract2(p);
    const V2 e{f.x * f.x * (3 - 2 * f.x), f.y * f.y * (3 - 2 * f.y)};
    const float a = hash(cell), b = hash(cell + V2{1, 0}), c = hash(cell + V2{0, 1}), d = hash(cell + V2{1, 1});
    return mix(mix(a, b, e.x), mix(c, d, e.x), e.y);
}

// Blended noise crowds around 0.5; this stretches it to −1 to 1, saturating below about 0.083 and
// above about 0.917.
float spread(float v) { return std::clamp((v - 0.5f) * 2.4f, -1.0f, 1.0f); }
float luma(V3 c) { return c.x * 0.3f + c.y * 0.59f + c.z * 0.11f; }
V3 unpack(const V4& s) { return {s[0] * 2 - 1, s[1] * 2 - 1, s[2] * 2 - 1}; }
// A rotation by about 53° (0.6 and 0.8 are its cosine and sine) with a scale of 0.71, so a second
// read of an image does not repeat in step with the first.
V2 turn(V2 v) { return V2{0.6f * v.x - 0.8f * v.y, 0.8f * v.x + 0.6f * v.y} * 0.71f; }
// Coordinates of v along and across `along`, which must have unit length. Only the part along it
// is divided, so a stretch of 2 draws the picture twice as long in that direction. Stretch must
// not be zero.
V2 local(V2 v, V2 along, float stretch) { return {dot(v, along) / stretch, -v.x * along.y + v.y * along.x}; }

float Weights::sum() const {
    float t = 0;
    for (int i = 0; i < 8; ++i) t += at(i);
    return t;
}

V2 image_uv(const TerrainSettings& s, V2 p) { return {p.x * s.area[0] + s.area[2], p.y * s.area[1] + s.area[3]}; }

// Negative values are cut to 0 because a fractional power of them is NaN. A sharpness above 1
// favours the stronger layer: 0.6 and 0.4 at sharpness 2 become 0.36 and 0.16, then about 0.69 and
// 0.31. With `extra` 0, layers e to h drop out.
Weights weights(const TerrainSettings& s, const Images& im, V2 p) {
    const V2 uv = image_uv(s, p);
    const V4 c = im.control(uv), c2 = im.control_b(uv);
    Weights w;
    for (std::size_t i = 0; i < 4; ++i) {
        w.first[i] = std::pow(std::max(c[i], 0.0f), s.sharpness);
        w.second[i] = std::pow(std::max(c2[i], 0.0f), s.sharpness) * s.extra;
    }
    return normalised(w);
}

float grass_of(const Weights& w) { return w.first[0] + w.second[2]; }

// Finds the four cells of a turned grid around the point and gives each its own brush direction,
// origin and image offset. Callers sample once per cell and blend by weight, which hides the seams
// between directions.
Frames frames_at(const TerrainSettings& s, const Images& im, V2 world) {
    Frames fr;
    const V2 t{world.x * GRID_TURN.x - world.y * GRID_TURN.y, world.x * GRID_TURN.y + world.y * GRID_TURN.x};
    const V2 warp = V2{noise(world * 0.31f) - 0.5f, noise(world * 0.31f + V2{9.3f, 2.1f}) - 0.5f} * GRID_WARP;
    // Subtracting half a cell makes base and its three neighbours the cells whose centres surround
    // the point. The warp moves the point by up to 0.225 of a cell, so the blend borders are not
    // straight.
    const V2 p = t / CELL_M - V2{0.5f, 0.5f} + warp;
    const V2 base = floor2(p), f = fract2(p);
    // Bilinear shares in the order of k below, x first: f = (0.25, 0.5) gives 0.375, 0.125, 0.375,
    // 0.125.
    V4 wt{(1 - f.x) * (1 - f.y), f.x * (1 - f.y), (1 - f.x) * f.y, f.x * f.y};
    float sum = 0;
    for (float& v : wt) sum += (v = std::pow(v, CELL_SHARPNESS));
    for (float& v : wt) v /= std::max(sum, 0.0001f);
    fr.weight = wt;
    // With strokes and fringe both off the flow image is not read; the frames then lie along x
    // with strength 0 and stretch 1.
    const bool read_flow = s.strokes[0] > 0 || s.fringe[0] > 0;
    for (int k = 0; k < 4; ++k) {
        const V2 cell = base + V2{float(k % 2), float(k / 2)};
        const V2 g = (cell + V2{0.5f, 0.5f}) * CELL_M;
        // The inverse of the turn above brings the cell's centre back to world space. The flow is
        // read there, not at the point, so the direction is constant within a frame and its
        // picture is not sheared.
        const V2 centre{g.x * GRID_TURN.x + g.y * GRID_TURN.y, -g.x * GRID_TURN.y + g.y * GRID_TURN.x};
        const V3 flow = read_flow ? flow_at(s, im, centre) : V3{1, 0, 0};
        const auto ku = std::size_t(k);
        fr.along[ku] = {flow.x, flow.y};
        fr.centre[ku] = centre;
        // A random offset per cell makes neighbouring frames read different parts of the image.
        fr.shift[ku] = V2{hash(cell), hash(cell + V2{17, 31})} * 13.0f;
        fr.stretch[ku] = mix(1.0f, s.fringe[3], flow.z);
        fr.strength += flow.z * wt[ku];
    }
    return fr;
}

// Cover from 0 to 1 of one tapering blade rooted at b, with `dir` of unit length. The half width
// is `width` at the root and 0 at the tip; halfway along it is 0.5 × 0.85 = 0.425 of `width`.
float blade(V2 p, V2 b, V2 dir, float span, float width) {
    const V2 o = p - b;
    const float a = dot(o, dir);
    if (a < 0 || a > span) return 0;
    const float t = a / span;
    const float side = std::abs(o.x * dir.y - o.y * dir.x);
    const float half = width * (1 - t) * (1 - 0.3f * t);
    return 1 - smoothstep(0.6f * half, half, side);
}

// Each grid cell may hold one tuft of four blades at a hashed spot. The neighbouring cells are
// searched too, because blades reach across cell borders.
float tufts(V2 world, V2 outward, float edge) {
    float cover = 0;
    const V2 home = floor2(world / TUFT_CELL_M);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const V2 id = home + V2{float(dx), float(dy)};
            if (hash(id + V2{7.3f, 1.9f}) > TUFT_DENSITY) continue;
            const V2 b = (id + V2{hash(id), hash(id + V2{3.1f, 5.7f})}) * TUFT_CELL_M;
            // Estimates how far the root lies beyond the grass edge by extending this point's own
            // distance along `outward`; positive is outside the grass. Roots are kept only in a
            // band around the edge.
            const float r = edge + dot(b - world, outward);
            if (r > TUFT_ROOT_OUT || r < -TUFT_ROOT_IN) continue;
            const float size = mix(0.45f, 1.0f, hash(id + V2{9.2f, 4.4f}));
            const float lean = (hash(id + V2{2.2f, 8.1f}) - 0.5f) * 1.1f;
            for (int i = 0; i < 4; ++i) {
                const float fi = float(i);
                // The blades fan out at −0.63, −0.21, 0.21 and 0.63 radians from `outward`, plus a
                // lean shared by the tuft and a jitter of each blade's own.
                const float fan = lean + (fi - 1.5f) * 0.42f + (hash(id + V2{1.7f * fi, 0.3f}) - 0.5f) * 0.5f;
                const V2 direction = rotated(outward, fan);
                const float span = TUFT_LENGTH_M * size * mix(0.55f, 1.0f, hash(id + V2{2.9f * fi, 6.6f}));
                cover = std::max(cover, blade(world, b, direction, span, TUFT_WIDTH_M * size));
            }
        }
    return cover;
}

// Moves the grass share to the larger of the softened edge and the tuft cover, scaling the other
// layers to fill the rest. This needs w to sum to 1: grass 0.4 wanted at 0.7 is scaled by 1.75,
// and the other 0.6 by 0.5 to 0.3.
Weights fringed(const TerrainSettings& s, const Weights& w, float smoothed, V2 world, float edge, V2 outward,
                float strength) {
    if (s.fringe[0] <= 0 || strength <= 0.001f) return w;
    const float grass = grass_of(w);
    const float cover = tufts(world, outward, edge) * strength * s.fringe[0];
    const float soft = mix(grass, smoothstep(EDGE_SOFT_LOW, EDGE_SOFT_HIGH, smoothed), strength);
    const float wanted = std::max(soft, cover);
    const float grow = wanted / std::max(grass, 0.0001f);
    const float shrink = (1 - wanted) / std::max(1 - grass, 0.0001f);
    Weights out = w;
    // Indices 0 and 6 are the grass layers and must match `grass_of`.
    for (int i = 0; i < 8; ++i) out.at(i) *= (i == 0 || i == 6) ? grow : shrink;
    // Scaling cannot raise a share of zero, so a tuft over bare ground is put into layer a
    // directly.
    if (grass < 0.0001f) out.first[0] = wanted;
    return normalised(out);
}

Weights height_blend(const TerrainSettings& s, const Weights& w, const Weights& heights) {
    if (s.blend_depth <= 0) return w;
    Weights lifted;
    float top = -1e30f;
    for (int i = 0; i < 8; ++i) top = std::max(top, lifted.at(i) = w.at(i) + heights.at(i) * s.blend_depth);
    top -= s.blend_depth;
    Weights kept;
    // A layer that is as good as absent stays out, however high its hint.
    for (int i = 0; i < 8; ++i) kept.at(i) = w.at(i) < 0.001f ? 0.0f : std::max(lifted.at(i) - top, 0.0f);
    return normalised(kept);
}

// Decides paving by the stone, not by the point: the map's first two channels lead to a common
// centre, and the layer's share is tested there. Texels with the same centre and third channel
// therefore agree, and a stone is not cut through.
float stone_kept(const TerrainSettings& s, const Images& im, int map, V2 world, float tile, float here, int layer) {
    const auto& size = im.stone_size[std::size_t(map)];
    const V2 uv = fract2(world / tile);
    // `fract` of a tiny negative number can round to exactly 1, which would index one past the
    // end. The inner maximum keeps the range valid for a map of size 0.
    const int tx = std::clamp(int(std::floor(uv.x * float(size[0]))), 0, std::max(size[0] - 1, 0));
    const int ty = std::clamp(int(std::floor(uv.y * float(size[1]))), 0, std::max(size[1] - 1, 0));
    const V4 texel = im.stone(map, tx, ty);
    const V2 centre = world + V2{texel[0] * 2 - 1, texel[1] * 2 - 1} * (STONE_OFFSET * tile);
    const float share = weights(s, im, centre).at(layer);
    const float cut = s.paving[1] + (texel[2] - 0.5f) * s.paving[2];
    const float whole = smoothstep(cut - 0.02f, cut + 0.02f, share);
    const float gap = smoothstep(s.paving[3] - 0.1f, s.paving[3] + 0.1f, here);
    // Joints between stones (fourth channel 0.5 or less) also need enough of the layer at the
    // point itself.
    return texel[3] > 0.5f ? whole : gap * whole;
}

V2 paved(const TerrainSettings& s, const Images& im, const Weights& raw, V2 world) {
    const float c = raw.first[2], d = raw.first[3];
    if (s.paving[0] <= 0) return {c, d};
    float cobble = 0, tiles = 0;
    if (c > PRESENT || c + d > 0) {
        cobble = stone_kept(s, im, 0, world, s.tiles[2], c, 2);
        tiles = stone_kept(s, im, 1, world, s.tiles[3], d, 3);
    }
    // Both maps can claim the same point; 1 and 0.5 are scaled to about 0.67 and 0.33 so that
    // together they do not exceed 1.
    if (cobble + tiles > 1) {
        const float sum = cobble + tiles;
        cobble /= sum;
        tiles /= sum;
    }
    return {cobble, tiles};
}

// Paving takes its shares outright and the other six layers are scaled into what remains: paving
// of 0.5 and 0.2 leaves them 0.3.
Weights stones(const Weights& w, V2 paving) {
    const float rest = std::max(1 - paving.x - paving.y, 0.0f);
    const float others = std::max(w.sum() - w.first[2] - w.first[3], 0.0001f);
    Weights out = w;
    for (int i : {0, 1, 4, 5, 6, 7}) out.at(i) *= rest / others;
    out.first[2] = paving.x;
    out.first[3] = paving.y;
    // With no other layer to scale, the remainder goes to layer b. `fragment` samples that layer
    // wherever c or d is present for this reason.
    if (rest > 0 && others <= 0.0001f) out.first[1] = rest;
    return out;
}

// Pulls saturation by grade[0], then brightness towards grade[2] by grade[1]. The luma weights sum
// to 1, so the first step keeps the level: 0.4 pulled halfway to 0.2 is 0.3, a factor of 0.75.
V3 graded(const TerrainSettings& s, V3 colour) {
    const float level = luma(colour);
    const V3 calm = mix(V3{level, level, level}, colour, s.grade[0]);
    const float pressed = mix(level, s.grade[2], s.grade[1]);
    return calm * (pressed / std::max(level, 0.0001f));
}

// Streaks of noise in each frame's own axes, so they follow the flow. Their sum is centred on
// zero, so strokes lighten as well as darken; hue moves red and blue in opposite directions.
V3 painted(const TerrainSettings& s, V3 colour, V2 world, const Frames& frames) {
    if (s.strokes[0] <= 0) return colour;
    float stroke = 0, hue = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        const float wk = frames.weight[k];
        if (wk < 0.01f) continue;
        const V2 v = local(world - frames.centre[k], frames.along[k], 1) + frames.shift[k];
        const float lng = noise({v.x * s.strokes[1], v.y * s.strokes[2]});
        const float fine = noise(V2{v.x * s.strokes[1] * 2.7f, v.y * s.strokes[2] * 2.3f} + V2{5.2f, 1.3f});
        stroke += (0.65f * lng + 0.35f * fine - 0.5f) * wk;
        hue += (noise(V2{v.x * s.strokes[1] * 0.5f, v.y * s.strokes[2] * 0.4f} + V2{11, 4}) - 0.5f) * wk;
    }
    // Where the flow has no strength the strokes still show at 55%.
    const float strength = s.strokes[0] * mix(0.55f, 1.0f, frames.strength);
    return colour * (1 + stroke * strength) * V3{1 + hue * s.strokes[3], 1, 1 - hue * s.strokes[3]};
}

// Reads the shade image as light (first channel), tone (second) and rim (third); the result is
// mixed with the unshaded colour by `shading`.
V3 shaded(const TerrainSettings& s, const Images& im, V3 colour, V2 world) {
    if (s.shading <= 0) return colour;
    const V4 sh = im.shade(image_uv(s, world));
    const V3 lit = mix(rgb(s.shadow), V3{1, 1, 1}, sh[0]);
    const float mid = 0.65f * noise(world * MID_SCALE) + 0.35f * noise(world * (MID_SCALE * 3.3f) + V2{3.7f, 1.3f});
    const float hue = 0.7f * noise(world * HUE_SCALE + V2{11.3f, 7.9f}) + 0.3f * noise(world * (HUE_SCALE * 2.7f) + V2{2.1f, 9.4f});
    const float speckle =
        0.6f * noise(world * SPECKLE_SCALE + V2{5.1f, 2.7f}) + 0.4f * noise(world * (SPECKLE_SCALE * 2.3f));
    const V3 variation = mix(rgb(s.cool), rgb(s.warm), clamp01(0.6f * sh[1] + spread(hue) * 0.5f * HUE_SPREAD * 0.5f + 0.2f));
    // Centred on 1: a tone of 0.5 with all noise at its middle gives 0.89 + 0.11 = 1.
    const float value = 0.89f + 0.22f * sh[1] + spread(mid) * 0.5f * MID_VALUE + spread(speckle) * 0.5f * SPECKLE_VALUE;
    const V3 paint = colour * lit * variation * (value * (1 + sh[2] * s.rim));
    return mix(colour, paint, s.shading);
}

// The noise is sampled at a place that drifts with time, so the flicker, 0.88 to 1.12, wanders
// over the ground. The amount is the shade image's fourth channel.
V3 glowing(const TerrainSettings& s, const Images& im, V3 colour, V2 world, float time) {
    if (s.glow[3] <= 0) return {};
    const float amount = im.shade(image_uv(s, world))[3];
    const float flicker = 0.88f + 0.24f * noise(world * 0.45f + V2{1.3f * time, 0.9f * time});
    return colour * rgb(s.glow) * (amount * flicker * s.glow[3]);
}

Layer brushed(const TerrainSettings& s, const Images& im, int layer, V2 world, const Frames& fr, float tile) {
    Layer out;
    // Layer's default normal points up; it must be cleared before the weighted sum.
    out.normal = {};
    for (std::size_t k = 0; k < 4; ++k) {
        const float wk = fr.weight[k];
        if (wk < 0.01f) continue;
        const V2 uv = local(world - fr.centre[k], fr.along[k], fr.stretch[k]) / tile + fr.shift[k];
        out.colour = out.colour + rgb(im.base(layer, uv)) * wk;
        const V3 n = unpack(im.normal(layer, uv));
        const V2 a = fr.along[k];
        // The texel's normal is relative to the brush frame, so it is turned back by the frame's
        // direction before it is summed.
        out.normal = out.normal + V3{n.x * a.x - n.y * a.y, n.x * a.y + n.y * a.x, n.z} * wk;
    }
    const V3 mean = rgb(im.mean(layer, world / tile));
    // Averaging unrelated reads flattens contrast, so the deviation from the mean colour is raised
    // again: one frame alone gives a factor of 1, four equal ones (squares summing to 0.25) give
    // 2.
    const float boost = 1 / std::sqrt(std::max(dot4(fr.weight, fr.weight), 0.25f));
    const V3 c = mean + (out.colour - mean) * (boost * s.detail);
    // The raised deviation can go below black.
    out.colour = {std::max(c.x, 0.0f), std::max(c.y, 0.0f), std::max(c.z, 0.0f)};
    return out;
}

// Uses world / tile without any frame, the same mapping as `stone_kept`, so pictures and stone
// maps stay aligned.
Layer rigid(const Images& im, int layer, V2 world, float tile, float swap) {
    const V2 uv = world / tile;
    const V2 uv2 = turn(uv) + V2{0.37f, 0.61f};
    return {mix(rgb(im.base(layer, uv)), rgb(im.base(layer, uv2)), swap),
            mix(unpack(im.normal(layer, uv)), unpack(im.normal(layer, uv2)), swap)};
}

Out fragment(const TerrainSettings& s, const Images& im, V2 world, V3 surface_in, float time) {
    Out out;
    // 1. Frames and the variety swap.
    const Frames frames = frames_at(s, im, world);
    const float swap = s.variety >= 0.0001f ? smoothstep(0.35f, 0.65f, noise(world * s.variety)) : 0.0f;
    out.swap = swap;
    // 2 to 5. The grass edge and its fringe.
    const Weights unfringed = weights(s, im, world);
    const float g = grass_of(unfringed);
    V2 slope{};
    float here = g;
    // The four extra reads are spent only near a grass edge. Elsewhere the slope stays zero, so
    // `fringed` gets strength 0 and returns the weights as they are.
    if (g > 0.01f && g < 0.99f) {
        const float east = grass_of(weights(s, im, world + V2{SLOPE_STEP_M, 0}));
        const float west = grass_of(weights(s, im, world - V2{SLOPE_STEP_M, 0}));
        const float north = grass_of(weights(s, im, world + V2{0, SLOPE_STEP_M}));
        const float south = grass_of(weights(s, im, world - V2{0, SLOPE_STEP_M}));
        slope = V2{east - west, north - south} / (2 * SLOPE_STEP_M);
        const float warp = (noise(world * 0.9f) - 0.5f) * 0.16f + (noise(world * 2.7f + V2{4.3f, 1.7f}) - 0.5f) * 0.08f;
        // The centre counts twice among six shares, and the warp adds up to ±0.12 to roughen the
        // edge.
        here = clamp01((2 * g + east + west + north + south) / 6 + warp);
    }
    const float steepness = length(slope);
    const V2 outward = slope * (-1 / std::max(steepness, 0.0001f));
    // Metres to the line where grass is 0.5, positive outside it: a share of 0.3 at a steepness of
    // 0.8 per metre gives 0.25 m. The floor keeps gentle slopes from producing huge distances.
    const float edge = (0.5f - here) / std::max(steepness, 0.05f);
    const Weights raw = fringed(s, unfringed, here, world, edge, outward, smoothstep(0.05f, 0.18f, steepness));
    // 6. The layers that show.
    std::array<Layer, 8> layers{};
    const std::array<float, 8> tiles{s.tiles[0], s.tiles[1], s.tiles[2], s.tiles[3],
                                     s.tiles_b[0], s.tiles_b[1], s.tiles_b[2], s.tiles_b[3]};
    if (raw.at(0) > PRESENT) layers[0] = brushed(s, im, 0, world, frames, tiles[0]);
    if (raw.at(1) > PRESENT || raw.at(2) > PRESENT || raw.at(3) > PRESENT) layers[1] = brushed(s, im, 1, world, frames, tiles[1]);
    const V2 paving = paved(s, im, raw, world);
    // The second, turned read would not match the stone maps, so paving switches it off.
    const float rigid_swap = s.paving[0] > 0 ? 0.0f : swap;
    if (paving.x > PRESENT) layers[2] = rigid(im, 2, world, tiles[2], rigid_swap);
    if (paving.y > PRESENT) layers[3] = rigid(im, 3, world, tiles[3], rigid_swap);
    for (int i = 4; i < 8; ++i)
        if (raw.at(i) > PRESENT) layers[std::size_t(i)] = brushed(s, im, i, world, frames, tiles[std::size_t(i)]);
    // 7 and 8. Height hints and the final weights.
    const float clumps = 0.6f * noise(world * 1.7f) + 0.4f * noise(world * 4.3f + V2{7.1f, 3.3f});
    // The grass layers a and g lean one way while b, e and f lean the other, so they give way to
    // each other in clumps.
    const std::array<float, 8> toward{clumps, 1 - clumps, 0.5f, 0.5f, 1 - clumps, 1 - clumps, clumps, 0.5f};
    Weights hints;
    for (int i = 0; i < 8; ++i) hints.at(i) = mix(luma(layers[std::size_t(i)].colour), toward[std::size_t(i)], 0.65f);
    // Paving is applied last, so height blending cannot thin a stone that was kept whole.
    const Weights w = stones(height_blend(s, raw, hints), paving);
    out.weights = w;
    // 9 and 10. The tinted mix and the darkening at the grass's foot and edge.
    V3 colour{};
    for (std::size_t i = 0; i < 8; ++i) colour = colour + layers[i].colour * rgb(s.tints[i]) * w.at(int(i));
    const float grass = grass_of(w);
    // 1 where grass is half the mix and 0 at either end; it flattens the normal by up to 30% along
    // the edge.
    const float edge_share = 4 * grass * (1 - grass);
    // `foot` peaks at grass shares of 0.6 to 0.65, `near` at 0.25 to 0.3, so the two darken
    // opposite sides of the edge.
    const float foot = smoothstep(0.3f, 0.6f, grass) * (1 - smoothstep(0.65f, 0.95f, grass));
    const float near = smoothstep(0, 0.25f, grass) * (1 - smoothstep(0.3f, 0.55f, grass));
    colour = colour * (1 - foot * s.grade[3]);
    colour = colour * (1 - near * EDGE_SHADOW) * mix(V3{1, 1, 1}, V3{0.9f, 1.0f, 0.88f}, 0.35f * near);
    // 11. Grade and strokes.
    colour = painted(s, graded(s, colour), world, frames);
    // 12. The normal in the surface's frame.
    V3 t{};
    for (std::size_t i = 0; i < 8; ++i) t = t + layers[i].normal * w.at(int(i));
    const V3 surface = normalise(surface_in);
    // World x laid into the surface's plane; on level ground the tangent is +x and the bitangent
    // −z.
    const V3 tangent = normalise(V3{1, 0, 0} - surface * surface.x);
    const V3 bitangent = cross(surface, tangent);
    const float tilt = s.normal_strength * (1 - 0.3f * edge_share);
    // The floor on z keeps the blended normal from tipping below the surface.
    const V3 bent = normalise(V3{t.x * tilt, t.y * tilt, std::max(t.z, 0.05f)});
    out.normal = normalise(tangent * bent.x + bitangent * bent.y + surface * bent.z);
    // 13. Shade and glow.
    out.base = shaded(s, im, colour, world);
    // Takes the shaded colour, so it must follow the line above.
    out.emissive = glowing(s, im, out.base, world, time);
    return out;
}

}  // namespace client::kit::terrain::shade
