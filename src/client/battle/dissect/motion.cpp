// The pure parts of the breaking: the position roll, where a piece shows,
// how it is thrown, one frame of its motion, and the stump of a wonder.
#include "client/battle/dissect/breaking.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "core/num.h"

namespace client::battle::dissect {

namespace {

constexpr float gravity = 9.8f;
constexpr float settle_speed = 1.1f;   // a landing slower than this stops bouncing
constexpr float rest_speed = 0.06f;    // a sliding piece slower than this rests
constexpr float slide_drag = 2.6f;     // per second
constexpr float sink_wait_s = 1.0f;
constexpr float sink_time_s = 2.2f;
constexpr float sink_depth_m = 0.9f;

// Coordinates are rounded to steps of 1/97, so tiny differences in position mostly give the same
// key. Going through a signed integer gives negative coordinates a defined wrap to unsigned.
std::uint32_t roll_key(float c) {
    return static_cast<std::uint32_t>(core::num::sat_cast<std::int32_t>(core::num::round_half_away(c * 97.0f)));
}

}  // namespace

// A repeatable pseudo-random number from 0 to 0.9999 in steps of 1/10000, made from the position
// alone. The same spot gives the same roll on every call, with no generator state to keep.
float spot_roll(engine::Vec3 p) {
    std::uint32_t h = roll_key(p.x) * 0x9E3779B1u ^ roll_key(p.y) * 0x85EBCA77u ^ roll_key(p.z) * 0xC2B2AE3Du;
    h = std::rotl(h, 13) * 0x27D4EB2Fu;
    return static_cast<float>(h % 10000u) / 10000.0f;
}

// Takes rotation and scale from the source, but puts the origin at the piece's centre. This
// matches sub_mesh, which subtracts that same centre from the vertices; changing one without the
// other would shift the piece.
engine::Transform piece_transform(const engine::GlobalTransform& source, engine::Vec3 centre) {
    engine::Transform t = ::render::gltf::decompose(::render::gltf::matrix_of(source));
    t.translation = source.transform_point(centre);
    return t;
}

// The horizontal unit direction as x and z, with height ignored: from the origin to (3, 9, 4) it
// is (0.6, 0.8).
std::array<float, 2> outward(engine::Vec3 from, engine::Vec3 to) {
    const float dx = to.x - from.x, dz = to.z - from.z;
    const float inv = 1.0f / std::sqrt(dx * dx + dz * dz);
    // Points directly above each other make the inverse infinite, and a NaN fails the test too.
    // Both fall back to +x, so no piece gets a NaN velocity.
    if (!(std::isfinite(inv) && inv > 0.0f)) return {1.0f, 0.0f};
    return {dx * inv, dz * inv};
}

Debris carved_debris(engine::Vec3 c, std::array<float, 2> out, bool sinks) {
    // One roll drives push, lift and spin together. The offset makes it a different roll from the
    // one cut used for ranking at the same centre. Outward speed runs from 1.5 to just under 4 and
    // upward speed from 1 to just under 3.
    const float u = spot_roll(c + engine::Vec3{3.1f, 3.1f, 3.1f});
    Debris d;
    const float push = 2.5f * u + 1.5f;
    d.velocity = {out[0] * push, 2.0f * u + 1.0f, out[1] * push};
    d.spin = {5.0f * u - 2.5f, 3.5f * u, 2.5f - 5.0f * u};
    d.lift = 0.2f * u + 0.12f;
    d.sinks = sinks;
    return d;
}

// Same scheme as carved_debris with its own offset and ranges. The sinks flag keeps its default of
// false, so these pieces stay on the ground.
Debris collapse_debris(engine::Vec3 c, std::array<float, 2> out) {
    const float u = spot_roll(c + engine::Vec3{5.7f, 5.7f, 5.7f});
    Debris d;
    const float push = 3.0f * u + 1.0f;
    d.velocity = {out[0] * push, 2.5f * u + 0.5f, out[1] * push};
    d.spin = {4.0f * u - 2.0f, 2.4f * u, 2.0f - 4.0f * u};
    d.lift = 0.25f * u + 0.1f;
    return d;
}

float Floor::at(float x, float z) const {
    // Without a height field the battlefield is the plain ground at 0.
    const float ground = land != nullptr ? land->height_at(x, z) : 0.0f;
    return core::num::fmax(ground, land::Land::lowest);
}

// Advances one piece by dt and returns false once it has sunk fully and should be removed. A piece
// goes from flying to grounded to resting and never back.
bool move(Debris& d, engine::Transform& t, float now, float dt, const Floor& floor) {
    if (d.resting == 1) {
        if (!d.sinks) return true;
        // The clamp holds this at 0 during the wait. At 2.1 seconds after coming to rest it is
        // 0.5, and squaring gives a depth of 0.225, so the sinking starts slowly.
        const float s = std::clamp((now - d.rest_at - sink_wait_s) / sink_time_s, 0.0f, 1.0f);
        if (s >= 1.0f) return false;
        t.translation.y = floor.at(t.translation.x, t.translation.z) + d.lift - sink_depth_m * s * s;
        return true;
    }
    if (!d.grounded) d.velocity[1] -= gravity * dt;
    t.translation = t.translation + engine::Vec3{d.velocity[0], d.velocity[1], d.velocity[2]} * dt;
    const engine::Quat q = engine::Quat::from_axis_angle({1, 0, 0}, d.spin[0] * dt) *
                           engine::Quat::from_axis_angle({0, 1, 0}, d.spin[1] * dt) *
                           engine::Quat::from_axis_angle({0, 0, 1}, d.spin[2] * dt);
    t.rotation = q * t.rotation;
    // Read after the step, so the height is that of the ground under the new position.
    const float level = floor.at(t.translation.x, t.translation.z) + d.lift;
    if (d.grounded) {
        t.translation.y = level;
        // For a dt above about 0.38 seconds the factor would turn negative and throw the piece
        // into reverse; the floor of 0 just stops it.
        const float k = std::max(1.0f - slide_drag * dt, 0.0f);
        for (float& v : d.velocity) v *= k;
        for (float& w : d.spin) w *= k;
        const float speed =
            std::sqrt(d.velocity[0] * d.velocity[0] + d.velocity[1] * d.velocity[1] + d.velocity[2] * d.velocity[2]);
        if (speed < rest_speed) {
            d.velocity = {};
            d.resting = 1;
            d.rest_at = now;
        }
    } else if (t.translation.y <= level) {
        t.translation.y = level;
        // Each bounce keeps 0.38 of the vertical speed: a landing at 3 m/s rebounds at 1.14, the
        // next at about 0.43, and the one after that is too slow and begins the slide.
        if (d.velocity[1] < -settle_speed) {
            d.velocity[0] *= 0.6f;
            d.velocity[2] *= 0.6f;
            d.velocity[1] *= -0.38f;
            for (float& w : d.spin) w *= 0.6f;
        } else {
            d.velocity[1] = 0.0f;
            d.grounded = true;
        }
    }
    return true;
}

// Picks up to five indices among the fragments whose centres lie in the lowest 35 percent of the
// height range. With centres from 2 to 12 the limit is 5.5. The lowest fragment always qualifies,
// so a non-empty input leaves at least one piece standing.
std::vector<std::size_t> stump(const std::vector<Fragment>& fragments) {
    std::vector<std::size_t> low;
    if (fragments.empty()) return low;
    float lo = fragments[0].world_centre.y, hi = lo;
    for (const Fragment& f : fragments) lo = std::min(lo, f.world_centre.y), hi = std::max(hi, f.world_centre.y);
    const float threshold = lo + 0.35f * (hi - lo);
    for (std::size_t i = 0; i < fragments.size(); ++i)
        if (fragments[i].world_centre.y <= threshold) low.push_back(i);
    // Ordering by roll before cutting to five makes the choice independent of height within the
    // band, yet the same for the same positions.
    std::stable_sort(low.begin(), low.end(), [&](std::size_t a, std::size_t b) {
        return spot_roll(fragments[a].world_centre) < spot_roll(fragments[b].world_centre);
    });
    if (low.size() > 5) low.resize(5);
    return low;
}

}  // namespace client::battle::dissect
