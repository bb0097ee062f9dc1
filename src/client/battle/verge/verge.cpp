/*
 * Scatters small ground props along the borders of walkable land and sets rows of stakes near
 * given pairs of points. `props` runs four passes, each over its own jittered grid, and each pass
 * filters cells by walk distance, hash and mostly zones before choosing a model. The choices come
 * from hashes and noise of the position, so no generator state is carried from cell to cell. Cheap
 * tests stand before the zone and grass samples, because the grids are dense. `stakes` is separate
 * and works from the pairs alone.
 */
#include "client/battle/verge/verge.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

#include <fmt/format.h>

#include "client/battle/stakes/stakes.h"
#include "core/num.h"
#include "logging/logging.h"

namespace client::battle::verge {

namespace {

namespace lm = sim::map::land;
using jungle::Prop;

constexpr std::string_view log_target = "client::battle::verge";

constexpr std::array<std::string_view, 3> decals{"Ground_Decal1", "Ground_Decal2", "Ground_Decal3"};
constexpr std::array<std::string_view, 6> growth{"Plant_01", "Plant_02", "Plant_03", "Plant_05", "Ivy3", "Plant_04"};
constexpr std::array<std::string_view, 3> rocks{"Rock_17A", "Rock_17B", "Rock_17C"};
constexpr std::array<std::string_view, 2> leaves{"Ground_Decal_Leaves1", "Ground_Decal_Leaves2"};
constexpr std::array<std::string_view, 4> mushrooms{"Mushroom3A", "Mushroom1", "Mushroom4A", "Mushroom3B"};
constexpr std::array<std::string_view, 2> ivy{"Ivy2", "Ivy4"};
// Plant_06 is listed twice to take two of the three slots.
constexpr std::array<std::string_view, 3> plants{"Plant_06", "Plant_07", "Plant_06"};
constexpr std::array<std::string_view, 3> trunks{"Trunk_01", "Trunk_02", "Trunk_03"};
constexpr std::string_view grass_tuft = "Ground_Decal_grass1";

// The base height below which the ground is a water bed (written -0.15).
constexpr float bed_floor = -0.14999998f;

struct Stake {
    float along, lateral;
};
// Offsets from the pair's first point, along its direction and across it: three rows on each side.
constexpr std::array<Stake, 6> rows{{{5.5f, -6.0f}, {7.5f, -7.6f}, {4.2f, 6.4f}, {6.8f, 7.2f}, {9.5f, -5.2f}, {10.0f, 6.0f}}};

// Row 1 of a two-name list when the floor of v is at least 1.
std::string_view second_when(std::span<const std::string_view> list, float v) {
    // Takes anything from 1 up as the second name, so a value of exactly 2 cannot run past the
    // list.
    return list[v >= 1 ? 1 : 0];
}

std::string_view by(std::span<const std::string_view> list, float v) { return jungle::pick(list, v); }

// Yaw is in whole turns: the quaternion needs the half angle, which is pi × yaw, so 0.25 turns the
// prop by 90 degrees. `sink` lowers it into the ground to hide its underside on slopes.
Prop at(const land::Land& land, std::string_view model, float x, float z, float sink, float yaw, float s) {
    Prop p;
    p.model = std::string(model);
    p.transform.translation = {x, land.height_at(x, z) - sink, z};
    p.transform.rotation = {0, std::sin(3.1415927f * yaw), 0, std::cos(3.1415927f * yaw)};
    p.transform.scale = {s, s, s};
    return p;
}

// The verge's grid cells: h0 and h1 drawn at once, h2 and h3 when first
// asked for.
using Cell = jungle::Cell;

template <class Fn>
void each(const land::Land& land, float spacing, std::uint32_t salt, Fn&& fn) {
    const std::uint32_t n = jungle::cells(land, spacing);
    for (std::uint32_t i = 0; i < n; ++i)
        for (std::uint32_t j = 0; j < n; ++j) {
            Cell c;
            c.column = j;
            c.row = i;
            // Seeds lie 7 apart per salt, so the passes do not share draws: salt 31 starts at 217
            // and 33 at 231. A new pass needs a salt of its own.
            c.seed = 7 * salt;
            c.g0 = jungle::hash(j, i, 7 * salt);
            c.g1 = jungle::hash(j, i, 7 * salt + 1);
            // For a hash from 0 to 1 the offset runs from 0.05 to 0.95 of the spacing, so a point
            // never leaves its cell.
            c.x = land.origin_x + spacing * (static_cast<float>(j) + 0.5f + 0.9f * (c.g0 - 0.5f));
            c.z = land.origin_z + spacing * (static_cast<float>(i) + 0.5f + 0.9f * (c.g1 - 0.5f));
            fn(c);
        }
}

std::size_t sprinkles(const land::Land& land, const land::Sampler& sampler, std::vector<Prop>& out) {
    const std::size_t before = out.size();
    // No threshold of this pass exceeds this: a higher h2 never keeps.
    const float most = 0.35f * 1.0f + 0.05f;
    each(land, 1.6f, 37, [&](const Cell& c) {
        const float walk = land.walk_at(c.x, c.z);
        // The walk band is tested first, so cells outside it never draw h2. Written as a negation,
        // it also rejects a NaN.
        if (!(walk >= -9 && walk < 5) || c.g2() > most) return;
        const lm::Zones zones = sampler.zones(c.x, c.z);
        if (!zone_ok(zones)) return;
        const float n = lm::fbm(0.09f * c.x, 0.09f * c.z, 309);
        const bool grassy = sampler.grass(land, c.x, c.z, zones) > 0.5f;
        // Noise makes the patches: on grass the share kept runs from 0.05 up to 0.40, on bare
        // ground from 0.06 to 0.28. Grassy noise of 0.61 is halfway up its step and gives 0.225.
        const float t = grassy ? 0.35f * lm::smoothstep(0.52f, 0.7f, n) + 0.05f
                               : 0.22f * lm::smoothstep(0.45f, 0.68f, n) + 0.06f;
        if (!(c.g2() <= t)) return;
        const Pick pick = sprinkle(grassy, c.g3());
        // The hashes that jittered the point also set yaw and scale, so no further draws are
        // needed.
        out.push_back(at(land, pick.model, c.x, c.z, 0.01f, c.g0, pick.a * c.g1 + pick.b));
    });
    return out.size() - before;
}

std::size_t edge_pieces(const land::Land& land, const land::Sampler& sampler, std::vector<Prop>& out) {
    const std::size_t before = out.size();
    each(land, 0.58f, 31, [&](const Cell& c) {
        const float walk = land.walk_at(c.x, c.z);
        if (!(walk >= -12 && walk < 1.6f)) return;
        // Neither side keeps an h2 above both its thresholds' largest
        // values, which need no zone sample: the grassy side's share q is
        // at most 1, and the bare side's J is known here.
        const float n = lm::smoothstep(0.36f, 0.66f, lm::fbm(0.21f * c.x, 0.21f * c.z, 303));
        const float j = 0.3f * lm::smoothstep(0.42f, 0.7f, lm::fbm(0.3f * c.x, 0.3f * c.z, 305)) + 0.05f;
        if (c.g2() > 0.6f * n + 0.36f && c.g2() > j) return;
        const lm::Zones zones = sampler.zones(c.x, c.z);
        const float g = sampler.grass(land, c.x, c.z, zones);
        if (g > 0.12f) {
            // The share peaks where grass and bare ground mix evenly and reaches zero at 0.96, so
            // full grass gets no edge pieces. At g = 0.27 it is 1 - 0.23 / 0.46 = 0.5.
            const float q = 1 - std::fabs(g - 0.5f) / 0.46f;
            if (q <= 0 || c.g2() > q * (0.6f * n + 0.36f)) return;
            if (!zone_ok(zones)) return;
            const auto pick = edge_grassy(lm::fbm(0.14f * c.x, 0.14f * c.z, 301), c.g3());
            if (!pick) return;
            Prop p = at(land, pick->model, c.x, c.z, 0.02f, c.g0, pick->a * c.g1 + pick->b);
            out.push_back(jungle::grown(std::move(p), c.x, c.z, 0.22f));
            return;
        }
        // Repeats the test in `spills` to save the four grass samples below for cells that can
        // still pass.
        if (c.g2() > j) return;
        const std::array<float, 4> shares{sampler.grass(land, c.x + 1.8f, c.z), sampler.grass(land, c.x - 1.8f, c.z),
                                          sampler.grass(land, c.x, c.z + 1.8f), sampler.grass(land, c.x, c.z - 1.8f)};
        if (!spills(c.g2(), j, shares)) return;
        if (!zone_ok(zones)) return;
        const Pick pick = edge_bare(c.g3());
        out.push_back(at(land, pick.model, c.x, c.z, 0.01f, c.g0, pick.a * c.g1 + pick.b));
    });
    return out.size() - before;
}

std::size_t stumps(const land::Land& land, const land::Sampler& sampler, std::vector<Prop>& out) {
    const std::size_t before = out.size();
    each(land, 8.5f, 33, [&](const Cell& c) {
        const float walk = land.walk_at(c.x, c.z);
        if (!(walk >= 0.9f && walk < 4.5f) || !(c.g2() <= 0.3f)) return;
        if (!zone_ok(sampler.zones(c.x, c.z))) return;
        // h2 is at most 0.3 here, so in `stump` the third satellite stays within 0.7 of the trunk.
        for (Prop& p : stump(land, c.x, c.z, std::array<float, 4>{c.g0, c.g1, c.g2(), c.g3()})) out.push_back(std::move(p));
    });
    return out.size() - before;
}

std::size_t creepers(const land::Land& land, std::vector<Prop>& out) {
    const std::size_t before = out.size();
    each(land, 1.9f, 35, [&](const Cell& c) {
        const float walk = land.walk_at(c.x, c.z);
        // Takes no zone sample, unlike the other passes; the bed height keeps ivy out of the water
        // instead.
        if (!(walk >= 0.2f && walk < 1.2f) || !(c.g2() <= 0.32f) || !(land.bed_at(c.x, c.z) >= bed_floor)) return;
        Prop p = at(land, second_when(ivy, std::floor(2 * c.g3())), c.x, c.z, 0.03f, c.g0, 0.5f * c.g1 + 0.7f);
        out.push_back(jungle::grown(std::move(p), c.x, c.z, 0.22f));
    });
    return out.size() - before;
}

// d normalised, or (0, 0) when it has no finite length.
sim::Vec2 unit_or_zero(float x, float z) {
    // A zero vector gives an infinite inverse and an overflowing one gives zero; both tests are
    // needed to catch the two, and NaN fails the first.
    const float inv = 1.0f / std::sqrt(x * x + z * z);
    if (!(inv > 0) || !std::isfinite(inv)) return {0, 0};
    return {x * inv, z * inv};
}

}  // namespace

// Covers every model that the passes and `stakes` can place, so a new list must be added here too.
// Plant_06 comes out twice.
std::vector<std::string_view> names() {
    std::vector<std::string_view> out{grass_tuft, "Barricade1_stake"};
    using List = std::span<const std::string_view>;
    for (const List list : std::initializer_list<List>{decals, growth, rocks, leaves, mushrooms, ivy, plants, trunks})
        out.insert(out.end(), list.begin(), list.end());
    return out;
}

bool zone_ok(const lm::Zones& z) { return z.courtyard >= 0.5f && z.forecourt >= 0 && z.spot >= 2.2f && z.middle > -3; }

Pick sprinkle(bool grassy, float h3) {
    if (grassy) {
        // Scaling by 4 below 0.75 spans 0 to 3, an even share for each of the three decals. The
        // remaining range, scaled by 6, spans 4.5 to 6 and so reaches only the end of the growth
        // list.
        if (h3 < 0.75f) return {by(decals, 4 * h3), 0.5f, 0.6f};
        return {by(growth, 6 * h3), 0.5f, 0.6f};
    }
    if (h3 < 0.55f) return {by(rocks, 3 * h3 / 0.55f), 0.2f, 0.22f};
    return {second_when(leaves, std::floor(2 * (h3 - 0.55f) / 0.45f)), 0.45f, 0.5f};
}

// m selects a kind of patch and h3 the piece in it. The first test takes two separate bands, so
// the later ones rely on it: `m < 0.6` means 0.44 to 0.6, and what falls through to the end is
// 0.84 and up, where over half the range of h3 yields nothing.
std::optional<Pick> edge_grassy(float m, float h3) {
    if (m < 0.44f || (m >= 0.72f && m < 0.84f)) {
        if (h3 < 0.12f) return Pick{grass_tuft, 0.5f, 0.7f};
        return Pick{by(plants, 3 * h3), 0.55f, 0.42f};
    }
    if (m < 0.6f) {
        if (h3 < 0.5f) return Pick{by(growth, 12 * h3), 0.36f, 0.42f};
        if (h3 < 0.78f) return Pick{by(decals, 3 * (h3 - 0.5f) / 0.28f), 0.4f, 0.55f};
        // h3 is at least 0.78 here, so the value spans 2.34 to 3, the last slot.
        return Pick{by(plants, 3 * h3), 0.35f, 0.3f};
    }
    if (m < 0.72f) {
        if (h3 < 0.32f) return Pick{by(mushrooms, 4 * h3 / 0.32f), 0.45f, 0.45f};
        if (h3 < 0.58f) return Pick{second_when(ivy, std::floor(2 * (h3 - 0.32f) / 0.26f)), 0.45f, 0.55f};
        if (h3 < 0.74f) return Pick{by(rocks, 3 * (h3 - 0.58f) / 0.16f), 0.2f, 0.28f};
        return Pick{by(plants, 3 * h3), 0.4f, 0.32f};
    }
    if (h3 < 0.45f) return Pick{by(plants, 3 * h3 / 0.45f), 0.36f, 0.28f};
    return std::nullopt;
}

Pick edge_bare(float h3) {
    if (h3 < 0.5f) return {by(rocks, 6 * h3), 0.22f, 0.24f};
    // The second leaf decal starts at h3 = 0.75.
    return {second_when(leaves, std::floor(4 * (h3 - 0.5f))), 0.4f, 0.5f};
}

bool spills(float h2, float j, std::span<const float, 4> shares) {
    if (h2 > j) return false;
    float g = 0;
    for (float s : shares) g = std::fmax(g, s);
    return !(h2 > j * g);
}

std::vector<Prop> stump(const land::Land& land, float x, float z, std::span<const float, 4> h) {
    std::vector<Prop> out;
    out.reserve(5);
    out.push_back(at(land, by(trunks, 3 * h[3]), x, z, 0.06f, h[0], 0.4f * h[1] + 0.7f));
    for (std::size_t i = 0; i < 4; ++i) {
        // Steps of 0.27 turn, about 97 degrees, spread the four satellites round the trunk without
        // closing the circle: the last stands 0.81 turn from the first.
        const float theta = 6.2831855f * (h[0] + 0.27f * static_cast<float>(i));
        const float r = 0.5f * h[i] + 0.55f;
        const float px = x + r * std::cos(theta), pz = z + r * std::sin(theta);
        const std::string_view model = i < 3 ? by(mushrooms, 4 * h[i]) : second_when(ivy, std::floor(2 * h[1]));
        out.push_back(jungle::grown(at(land, model, px, pz, 0.02f, h[i], 0.35f * h[1] + 0.45f), px, pz, 0.22f));
    }
    return out;
}

std::vector<Prop> props(const land::Land& land, const land::Sampler& sampler) {
    std::vector<Prop> out;
    const std::size_t sprinkled = sprinkles(land, sampler, out);
    const std::size_t edges = edge_pieces(land, sampler, out);
    const std::size_t stumped = stumps(land, sampler, out);
    const std::size_t crept = creepers(land, out);
    logging::info(log_target, fmt::format("verge: {} sprinkled, {} edge pieces, {} stump pieces, {} creepers", sprinkled,
                                          edges, stumped, crept));
    // Runs after all four passes so that it covers every prop they added.
    for (Prop& p : out) p.shadeless = true;
    return out;
}

std::vector<Prop> stakes(const land::Land& land, std::span<const GateWonder> pairs) {
    std::vector<Prop> out;
    for (std::size_t e = 0; e < pairs.size(); ++e) {
        const sim::Vec2 g = pairs[e].first, w = pairs[e].second;
        // Points from the pair's second point to its first, so positive `along` lies beyond the
        // first. Vec2's y is the world's z.
        const sim::Vec2 d = unit_or_zero(g.x - w.x, g.y - w.y);
        for (std::size_t t = 0; t < rows.size(); ++t) {
            const float u = 2.3f * static_cast<float>(t) + static_cast<float>(e);
            const float n = lm::fbm(0.37f * g.x + u, 0.37f * g.y + u, 307);
            const float a = 0.8f * n + rows[t].along;
            const float b = 0.6f * (n - 0.5f) + rows[t].lateral;
            // (-d.y, d.x) is the sideways axis. With g at the origin, d = (1, 0) and n = 0.5, the
            // first row lands at x = 5.9, z = -6.
            const float px = g.x + a * d.x + b * -d.y, pz = g.y + a * d.y + b * d.x;
            // Only the row's reference point is tested, so a row is dropped or kept whole.
            if (land.walk_at(px, pz) < -0.4f) continue;
            // Turns each row toward its own side: at n = 0.5 the factor is 0.35 either way, about
            // 19 degrees from d.
            const float f = 0.4f * (n - 0.5f) + 0.35f * (rows[t].lateral > 0 ? 1.0f : rows[t].lateral < 0 ? -1.0f : 0.0f);
            // stakes::row takes an unusable direction as (1, 0).
            const float cx = d.x - f * d.y, cz = d.y + f * d.x;
            for (engine::Transform tf : stakes::row({px, 0, pz}, cx, cz, 3, 5.3f * n + static_cast<float>(t))) {
                // The row was laid out from height 0, so each stake adds the ground under its own
                // place and the row follows a slope.
                tf.translation.y += land.height_at(tf.translation.x, tf.translation.z);
                out.push_back({"Barricade1_stake", tf, std::nullopt, false, false});
            }
        }
    }
    return out;
}

}  // namespace client::battle::verge
