/*
 * Turns match points into placed models and supplies the repeatable variation used to choose and
 * shift them. `Frame::piece` makes a transform from a position and a facing, and `brazier` adds
 * flame and light on top of it. `hash` interpolates between `lattice` values, while `bed_plant`
 * maps a draw and the land noise to a plant name. Results follow from the arguments and the
 * frame's rotation, with no stored state here.
 */
#include "client/battle/basekit/frame.h"

#include <array>
#include <algorithm>
#include <cmath>

#include "client/battle/details/bloom.h"
#include "core/num.h"
#include "sim/map/land.h"

namespace client::battle::basekit {

render::Color stone_tint() { return render::Color::srgb(1.25f, 1.18f, 1.0f, 1); }

bool tinted(std::string_view model) {
    static constexpr std::array<std::string_view, 6> prefixes{"Stone_wall", "Stair_el", "Column",
                                                              "Block",      "Floor",    "Brickwall"};
    for (auto p : prefixes)
        if (model.starts_with(p)) return true;
    return false;
}

Piece Frame::piece(std::string_view model, sim::Vec2 from, sim::Vec2 to, float scale) const {
    const engine::Vec3 a = rotation.to_world(from), b = rotation.to_world(to);
    const float dx = b.x - a.x, dz = b.z - a.z;
    // No direction (coinciding or non-finite points): unturned.
    const float inv = 1.0f / std::hypot(dx, dz);
    // Equal points make `inv` infinite, infinitely distant ones make it 0 and NaN fails both
    // tests, so each ends with theta 0. For dx = 0 and dz = 1, theta is -pi/2.
    const bool turned = inv > 0 && std::isfinite(inv);
    // Turning +x by theta about +y gives (cos theta, 0, -sin theta): the
    // direction (dx, dz) once normalised.
    const float theta = turned ? std::atan2(-dz * inv, dx * inv) : 0.0f;
    Piece p;
    p.model = std::string(model);
    p.transform.translation = {a.x, 0, a.z};
    p.transform.rotation = engine::Quat::from_axis_angle({0, 1, 0}, theta);
    p.transform.scale = {scale, scale, scale};
    if (tinted(model)) p.tint = stone_tint();
    return p;
}

}  // namespace client::battle::basekit

namespace client::battle::basekit {

namespace {

float lattice(std::int32_t i, std::int32_t j, std::uint32_t salt) {
    std::uint32_t k = (static_cast<std::uint32_t>(j) * 73856093u) ^ (salt * 83492791u) ^
                      (static_cast<std::uint32_t>(i) * 19349663u);
    k = ((k >> 13) ^ (k * 2654435761u)) * 1597334677u;
    return static_cast<float>(k % 100000u) / 100000.0f;
}

}  // namespace

float hash(std::size_t index, std::uint32_t salt) {
    const float x = static_cast<float>(salt) * 1.37f + 0.71f;
    // Index 1 gives y = 3.84, so cell 3 and fraction 0.84; index 2 gives 7.55, in cell 7.
    // Neighbouring indices thus share no lattice row.
    const float y = static_cast<float>(static_cast<std::uint64_t>(index)) * 3.71f + 0.13f;
    const float flx = std::floor(x), fly = std::floor(y);
    const auto ix = core::num::sat_cast<std::int32_t>(flx), iy = core::num::sat_cast<std::int32_t>(fly);
    const float fx = x - flx, fy = y - fly;
    const float ux = fx * fx * (3 - 2 * fx), uy = fy * fy * (3 - 2 * fy);
    // Wrapping neighbours, as the lattice's integer arithmetic wraps.
    const auto ix1 = static_cast<std::int32_t>(static_cast<std::uint32_t>(ix) + 1u);
    const auto iy1 = static_cast<std::int32_t>(static_cast<std::uint32_t>(iy) + 1u);
    const float a = lattice(ix, iy, salt), b = lattice(ix1, iy, salt);
    const float c = lattice(ix, iy1, salt), e = lattice(ix1, iy1, salt);
    // Bilinear blend of the four corners: at ux = uy = 1 the terms cancel down to `e`. The result
    // stays between the corner values, hence in [0, 1).
    return a + (b - a) * ux + (c - a) * uy + (a - b - c + e) * ux * uy;
}

Piece brazier(const Frame& frame, sim::Vec2 from, sim::Vec2 toward, bool tall) {
    Piece p = frame.piece(tall ? "Jar1A" : "Jar2B", from, toward, 1.25f);
    // Flame height in the piece's frame; the light sits 0.48 above it, at 1.71 for the tall jar
    // and 1.20 for the low one.
    const float f = tall ? 1.23f : 0.72f;
    p.effect = std::pair{kit::effects::KitEffect::Torch, engine::Vec3{0, f, 0}};
    p.light = PieceLight{render::Color::srgb(1.0f, 0.6f, 0.3f, 1.0f), 90000.0f, 7.0f, {0, f + 0.48f, 0}};
    return p;
}

std::string_view bed_plant(float x, float y, float t) {
    if (const auto flower = details::bloom(t)) return *flower;
    static constexpr std::array<std::string_view, 15> plants{
        "Plant_01", "Plant_02", "Fern1",   "Bush_06", "Plant_03", "Bush_01", "Plant_05", "Bush_08",
        "Plant_04", "Bush_03",  "Plant_06", "Bush_09", "Bush_05", "Plant_07", "Bush_07"};
    // Noise of 0.5 maps to 0.5 and so to entry 7; anything up to 0.1875 maps to 0, the first
    // entry.
    const float n = std::fmax(sim::map::land::fbm(0.23f * x, 0.23f * y, 161) * 1.6f - 0.3f, 0.0f);
    const float f = t < 0.22f ? t / 0.22f : std::fmin(n, 0.999f);
    // The cap at 14 matters if t / 0.22 rounds up to 1, which would index one past the end.
    const auto i = std::min<std::uint32_t>(core::num::sat_cast<std::uint32_t>(std::floor(15.0f * f)), 14);
    return plants[i];
}

}  // namespace client::battle::basekit
