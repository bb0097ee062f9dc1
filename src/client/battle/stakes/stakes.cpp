/*
 * Computes the transforms of a row of stakes purely from its arguments: row() hashes the seed and
 * the stake's index once, then draws each jittered quantity from that hash with its own constant.
 * lean() turns the drawn angles into a rotation.
 */
#include "client/battle/stakes/stakes.h"

#include <bit>
#include <cmath>
#include <cstdint>

#include "core/num.h"

namespace client::battle::stakes {

namespace {

// Goes through a signed integer so that a negative value wraps to unsigned in a defined way;
// values too large saturate.
std::uint32_t rounded(float v) {
    return static_cast<std::uint32_t>(core::num::sat_cast<std::int32_t>(core::num::round_half_away(v)));
}

// The stake's hash and its per-quantity sub-values in [0, 1).
struct Roll {
    std::uint32_t k;
    // Each constant v yields its own value from the same stake hash, in steps of 1/10000. Drawing
    // a new quantity under a new constant leaves the others unchanged.
    float operator()(std::uint32_t v) const {
        return static_cast<float>((std::rotl(k ^ v, 13) * 0x27D4EB2Fu) % 10000u) / 10000.0f;
    }
};

// f normalised, or (1, 0) when it has no finite length.
void unit(float& x, float& z) {
    const float l = std::sqrt(x * x + z * z);
    // The negated comparison also catches a length that is not a number.
    if (!(l > 0) || !std::isfinite(l)) {
        x = 1;
        z = 0;
        return;
    }
    x /= l;
    z /= l;
}

}  // namespace

engine::Quat lean(float fx, float fz, float alpha, float tilt, float yaw) {
    unit(fx, fz);
    const float rx = fx * std::cos(alpha) - fz * std::sin(alpha);
    const float rz = fx * std::sin(alpha) + fz * std::cos(alpha);
    // The axis lies on the ground at right angles to the lean. For a facing of (1, 0) and alpha 0
    // it is (0, 0, -1), about which a positive tilt tips the top toward +x.
    engine::Vec3 axis{rz, 0, -rx};
    const float l = std::sqrt(rz * rz + rx * rx);
    axis = (l > 0 && std::isfinite(l)) ? engine::Vec3{rz / l, 0, -rx / l} : engine::Vec3{1, 0, 0};
    // The right-hand factor acts first: the stake spins while upright and is tipped afterwards, so
    // yaw does not change where it leans.
    return engine::Quat::from_axis_angle(axis, tilt) * engine::Quat::from_axis_angle({0, 1, 0}, yaw);
}

float roll(float a, std::int64_t i, float c) {
    const float fi = static_cast<float>(i);
    const std::uint32_t g = (rounded(a * 0.731f * 97) * 0x9E3779B1u) ^ (rounded((c * 0.613f + 0.07f) * 97) * 0xC2B2AE3Du) ^
                            (rounded((fi * 0.419f + 0.11f) * 97) * 0x85EBCA77u);
    return static_cast<float>((std::rotl(g, 13) * 0x27D4EB2Fu) % 10000u) / 10000.0f;
}

std::vector<engine::Transform> row(engine::Vec3 base, float fx, float fz, std::size_t count, float seed) {
    unit(fx, fz);
    const float nx = -fz, nz = fx;
    std::vector<engine::Transform> out;
    out.reserve(count);
    // Centres the row: three stakes have their middle at 1 and stand at -0.42, 0 and 0.42 m before
    // the jitter.
    const float middle = (static_cast<float>(count) - 1) * 0.5f;
    for (std::size_t i = 0; i < count; ++i) {
        const float fi = static_cast<float>(i);
        const Roll m{(rounded(seed * 0.731f * 97) * 0x9E3779B1u) ^ (rounded((fi * 0.419f + 0.11f) * 97) * 0x85EBCA77u)};
        // With up to 0.1 m of jitter each, neighbours stay 0.22 to 0.62 m apart along the row and
        // never swap places.
        const float along = (fi - middle) * 0.42f + (2 * m(0x3210EBBAu) - 1) * 0.1f;
        const float aside = (2 * m(0xD3F1C206u) - 1) * 0.3f;
        const float alpha = (2 * m(0xB31FEA15u) - 1) * 0.22f;
        const float tilt = (2 * m(0x5500C061u) - 1) * 0.14f + 0.55f;
        const float yaw = m(0x342EE870u) * 6.2831855f;
        const float s = (2 * m(0xD60FBEBCu) - 1) * 0.12f + 1.0f;
        engine::Transform t;
        t.translation = {base.x + fx * aside + nx * along, base.y - 0.15f, base.z + fz * aside + nz * along};
        t.rotation = lean(fx, fz, alpha, tilt, yaw);
        t.scale = {s, s, s};
        out.push_back(t);
    }
    return out;
}

}  // namespace client::battle::stakes
