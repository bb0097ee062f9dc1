/*
 * Turns the game data into a list of discs and answers questions about points on them from noise,
 * distances to paths and pads, and the wobbling rim of Disc::reach. marks is the common base:
 * relief, flow and shade all read it, so moving one of its thresholds can change the ground's
 * shape and its paint together. holder chooses a disc by distance over reach, and height adds that
 * disc's relief to its top. The overloads without a path list build the list anew on every call.
 */
#include "client/island/ground/model.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "client/island/ground/noise.h"
#include "data/model/game_data.h"
#include "sim/map/island.h"
#include "sim/map/land.h"

namespace client::island::ground {

namespace isl = sim::map::island;
using sim::map::land::fbm;
using sim::map::land::smoothstep;

namespace {

// The start value of the nearest searches. A disc without pads, such as a hub, keeps it and so
// gets a pad mark of 0.
constexpr float far = std::numeric_limits<float>::max();

float len(Vec2 v) { return std::sqrt(v[0] * v[0] + v[1] * v[1]); }

// The unit vector of v, or zero when it has no finite length.
Vec2 unit(Vec2 v) {
    // A zero vector gives an infinite inverse and an infinite one gives 0; the test below turns
    // both into zero.
    const float inv = 1.0f / len(v);
    if (!(std::isfinite(inv) && inv > 0)) return {0, 0};
    return {v[0] * inv, v[1] * inv};
}

Vec2 flat(const Disc& d) { return {d.centre[0], d.centre[2]}; }

float segment_distance(Vec2 p, const Segment& s) {
    const Vec2 ab{s.to[0] - s.from[0], s.to[1] - s.from[1]};
    const Vec2 ap{p[0] - s.from[0], p[1] - s.from[1]};
    // Clamping keeps the foot point on the segment: from (0, 0) to (4, 0), the point (6, 3) gives
    // t 1.5, cut to 1, and a distance of about 3.61. The floor under the divisor lets a segment of
    // no length act as a point.
    const float t = std::clamp((ap[0] * ab[0] + ap[1] * ab[1]) / std::max(ab[0] * ab[0] + ab[1] * ab[1], 0.000001f),
                               0.0f, 1.0f);
    return len({ap[0] - ab[0] * t, ap[1] - ab[1] * t});
}

float nearest_path(const std::vector<Segment>& paths, Vec2 p) {
    float best = far;
    for (const auto& s : paths) best = std::min(best, segment_distance(p, s));
    return best;
}

float nearest_pad(const Disc& d, Vec2 p) {
    float best = far;
    for (const auto& pad : d.pads) best = std::min(best, len({p[0] - pad[0], p[1] - pad[1]}));
    return best;
}

// Distance from the centre over the reach toward the point.
float reach_ratio(const Disc& d, float x, float z) {
    const float dx = x - d.centre[0], dz = z - d.centre[2];
    return std::sqrt(dx * dx + dz * dz) / d.reach(std::atan2(dz, dx));
}

// Levels 0 and 1 both map to 0, so the subtraction cannot wrap below zero.
std::uint32_t lv_of(std::uint32_t level) { return level == 0 ? 0 : level - 1; }

}  // namespace

float Disc::reach(float angle) const {
    // Noise 0.5 gives exactly `radius`. turn_fraction closes the circle, so the jump of atan2 from
    // π to −π leaves no step in the rim.
    return (0.94f + 0.12f * sector_noise(body_key(seed), 7, turn_fraction(angle))) * radius;
}

std::vector<Segment> Disc::paths() const {
    std::vector<Segment> out;
    const Vec2 c = flat(*this);
    // Spokes run inward; flow takes its brush direction from `from` to `to`, so swapping the ends
    // would turn the strokes round.
    for (const auto& d : spokes)
        out.push_back({{c[0] + d[0] * radius * 1.05f, c[1] + d[1] * radius * 1.05f}, c});
    if (kind.of == DiscKind::Of::hub) return out;
    // The junction lies 0.35 of the radius out along the first spoke, 3.5 m for a radius of 10, or
    // at the centre when there is no spoke.
    Vec2 m = c;
    if (!spokes.empty()) m = {c[0] + spokes[0][0] * radius * 0.35f, c[1] + spokes[0][1] * radius * 0.35f};
    for (const auto& p : pads) out.push_back({m, p});
    return out;
}

std::vector<Disc> discs(const config::Game& game) {
    std::vector<Disc> out;
    if (!game.world) return out;
    const auto& data = game.world->data();
    const auto& r = data.map.island;
    const std::uint64_t per = isl::per_island(data);
    // The 1500, the 3 m rise and this spacing repeat what layout::level_z and level_base use to
    // place avatars. Change them together, or avatars and ground part.
    const float step = 2.0f * (r.island_distance_m + r.island_radius_m) + 6.0f;
    for (const auto& [key, level] : data.levels) {
        const float lv = static_cast<float>(lv_of(key));
        const float y = 3.0f * lv, zl = 1500.0f - step * lv;
        // Simulation y includes the level's rise and grows toward smaller z. With a shift of 100,
        // a point at y 107 lands at zl − 7.
        const float shift = r.level_rise_m * lv;
        Disc hub;
        hub.kind = DiscKind::hub();
        hub.centre = {0, y, zl};
        hub.radius = r.centre_radius_m * 1.1f;
        hub.seed = key * 97u;
        // The islands wait in their own list because the hub must come first in the result, yet it
        // gathers its spokes while they are built.
        std::vector<Disc> islands;
        for (std::uint32_t i = 0; i < level.islands.size(); ++i) {
            const auto& entry = level.islands[i];
            const sim::Vec2 s = isl::island_centre(data, key, i);
            Disc d;
            d.kind = DiscKind::island(entry.faction);
            d.centre = {s.x, y, shift - s.y + zl};
            d.radius = r.island_radius_m;
            d.seed = key * 97u + 5u + 13u * i;
            // The hub's spoke and the island's own point at each other, so their paths lie on one
            // line.
            hub.spokes.push_back(unit({d.centre[0], d.centre[2] - zl}));
            d.spokes.push_back(unit({-d.centre[0], zl - d.centre[2]}));
            // Units beyond the pedestals of an island get no pad. The pedestal index runs through
            // the whole level: with 4 per island, unit 1 of island 2 is 9.
            const std::uint64_t shown = std::min<std::uint64_t>(per, entry.units.size());
            for (std::uint64_t j = 0; j < shown; ++j) {
                const sim::Vec2 p = isl::position(data, isl::Spot{isl::Spot::Pedestal{key, i * per + j}});
                d.pads.push_back({p.x, shift - p.y + zl});
            }
            islands.push_back(std::move(d));
        }
        out.push_back(std::move(hub));
        for (auto& d : islands) out.push_back(std::move(d));
    }
    const float x = r.island_distance_m + r.island_radius_m + 6.0f;
    for (const bool east : {false, true}) {
        Disc d;
        d.kind = DiscKind::shop();
        d.centre = {east ? x : -x, 0, 1508};
        d.radius = 4.6f;
        d.seed = east ? 708u : 701u;
        // The shop's path aims at (0, 1500), the centre of the first level's hub.
        d.spokes.push_back(unit({-d.centre[0], 1500.0f - 1508.0f}));
        out.push_back(std::move(d));
    }
    return out;
}

namespace {

// The disc deepest inside its reach among the candidates, the earlier on a tie.
template <class Range, class Get>
const Disc* deepest(const Range& discs, Get get, float x, float z) {
    const Disc* best = nullptr;
    float best_ratio = 0;
    for (const auto& item : discs) {
        const Disc& d = get(item);
        const float dx = x - d.centre[0], dz = z - d.centre[2];
        const float dist = std::sqrt(dx * dx + dz * dz);
        // A cheap cut before the angle and the noise. The reach never exceeds 1.06 × radius, so no
        // point within reach is lost here.
        if (!(dist < 1.25f * d.radius)) continue;
        const float ratio = dist / d.reach(std::atan2(dz, dx));
        // The strict comparison keeps the earlier disc on a tie.
        if (!best || ratio < best_ratio) best = &d, best_ratio = ratio;
    }
    return best;
}

}  // namespace

// The result points into the caller's list and lasts only as long as that list stays unchanged.
const Disc* holder(const std::vector<Disc>& discs, float x, float z) {
    return deepest(discs, [](const Disc& d) -> const Disc& { return d; }, x, z);
}

const Disc* holder(const std::vector<const Disc*>& discs, float x, float z) {
    return deepest(discs, [](const Disc* d) -> const Disc& { return *d; }, x, z);
}

std::optional<float> height(const std::vector<Disc>& discs, float x, float z) {
    const Disc* d = holder(discs, x, z);
    if (!d) return std::nullopt;
    const float r = reach_ratio(*d, x, z);
    // holder also accepts points beyond the rim, so the reach is tested again here.
    if (!(r <= 1.0f)) return std::nullopt;
    return d->centre[1] + relief(*d, x, z);
}

Marks marks(const Disc& disc, float x, float z) { return marks(disc, disc.paths(), x, z); }
float relief(const Disc& disc, float x, float z) { return relief(disc, disc.paths(), x, z); }
Flow flow(const Disc& disc, float x, float z) { return flow(disc, disc.paths(), x, z); }
Shade shade(const Disc& disc, float x, float z) { return shade(disc, disc.paths(), x, z); }
Weights weights(const Disc& disc, float x, float z) { return weights(disc, disc.paths(), x, z); }

Marks marks(const Disc& disc, const std::vector<Segment>& paths, float x, float z) {
    Marks m;
    m.grain = (fbm(1.7f * x, 1.7f * z, disc.seed + 11u) - 0.5f) * 0.5f;
    // Full path within 0.42 m of its line and none beyond 0.77 m; the grain shifts the distance
    // and frays the edge.
    m.path = 1.0f - smoothstep(0.42f, 0.77f, nearest_path(paths, {x, z}) + m.grain);
    m.pad = 1.0f - smoothstep(1.15f, 1.45f, nearest_pad(disc, {x, z}) + 0.6f * m.grain);
    m.patch = fbm(0.45f * x, 0.45f * z, disc.seed + 23u);
    m.rim = smoothstep(0.78f, 1.0f, reach_ratio(disc, x, z));
    return m;
}

float relief(const Disc& disc, const std::vector<Segment>& paths, float x, float z) {
    const Marks m = marks(disc, paths, x, z);
    const float r = reach_ratio(disc, x, z);
    const float dc = len({x - disc.centre[0], z - disc.centre[2]});
    // w flattens the plaza of a hub or shop: for a hub it is 0 within 2.85 m of the centre and 1
    // from 3.65 m on.
    float w = 1;
    if (disc.kind.of == DiscKind::Of::hub) w = smoothstep(2.85f, 3.65f, dc);
    if (disc.kind.of == DiscKind::Of::shop) w = smoothstep(2.8f, 3.6f, dc);
    const float dome = 0.14f * std::max(1.0f - r * r, 0.0f);
    const float bumps = (fbm(0.9f * x, 0.9f * z, disc.seed + 41u) - 0.5f) * 2.0f * 0.08f;
    const float raised = (bumps + dome) * (1.0f - 0.7f * m.path) * (1.0f - m.pad) * w;
    // On the middle of an island path at r 0.5, without bumps or pad, the dome of 0.105 shrinks to
    // 0.0315 and the path sinks it to −0.0135. A full pad gives 0, and the last factor brings the
    // ground to the top height at the rim.
    return (-0.045f * m.path * (1.0f - m.pad) + raised) * (1.0f - smoothstep(0.82f, 1.0f, r));
}

Flow flow(const Disc& disc, const std::vector<Segment>& paths, float x, float z) {
    const Vec2 tangent = unit({-(z - disc.centre[2]), x - disc.centre[0]});
    const float t = marks(disc, paths, x, z).path;
    Flow f{tangent, 0.55f + 0.4f * t};
    if (paths.empty()) return f;
    const Segment* nearest = nullptr;
    float best = 0;
    for (const auto& s : paths) {
        const float d = segment_distance({x, z}, s);
        if (!nearest || d < best) nearest = &s, best = d;
    }
    const Vec2 s = unit({nearest->to[0] - nearest->from[0], nearest->to[1] - nearest->from[1]});
    // Off the paths strokes circle the centre; the path mark turns them toward the nearest path.
    // If the two directions cancel out, the tangent set above stays.
    const Vec2 v{s[0] * t + tangent[0] * (1 - t), s[1] * t + tangent[1] * (1 - t)};
    const float l = len(v);
    if (l != 0 && std::isfinite(l)) f.dir = {v[0] / l, v[1] / l};
    return f;
}

Shade shade(const Disc& disc, const std::vector<Segment>& paths, float x, float z) {
    const float dpad = nearest_pad(disc, {x, z});
    const float s1 = smoothstep(0.75f, 1.15f, dpad), s2 = smoothstep(1.15f, 1.75f, dpad);
    // The ring is darkest, 0.82, at 1.15 m from a pad and back to 1 at 0.75 m and 1.75 m.
    return {1.0f - 0.18f * s1 * (1.0f - s2), fbm(0.18f * x, 0.18f * z, disc.seed + 53u), 0.8f * marks(disc, paths, x, z).rim};
}

}  // namespace client::island::ground
