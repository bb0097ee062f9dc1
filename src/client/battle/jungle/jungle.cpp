/*
 * Supplies the random values, name picks and transforms that the placement passes build on, and
 * runs those passes in order. props() wraps the sampler in a Zoner, takes the path strokes once
 * for both the stones and the fences, and lets each pass append to one list. Nothing here keeps
 * state between calls: values come from cell indices, positions and fixed seeds, so equal input
 * gives an equal forest.
 */
#include "client/battle/jungle/jungle.h"

#include <cmath>
#include <initializer_list>

#include <fmt/format.h>

#include "client/battle/jungle/tables.h"
#include "client/battle/verge/verge.h"
#include "core/num.h"
#include "logging/logging.h"
#include "sim/map/land.h"

namespace client::battle::jungle {

namespace lm = sim::map::land;

namespace {

constexpr std::string_view log_target = "client::battle::jungle";

float smooth(float t) { return t * t * (3.0f - 2.0f * t); }

float corner(std::int32_t i, std::int32_t j, std::uint32_t seed) {
    // The land noise's lattice with the seed term of this hash.
    return lm::detail::lattice(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j), seed * 83492791u);
}

// Plain functions that turn the untyped context back into the sampler; Zoner::of must pair them
// with a Sampler pointer.
lm::Zones sampled(const void* context, float x, float z) {
    return static_cast<const land::Sampler*>(context)->zones(x, z);
}

land::Sampler::WallGate sampled_walls(const void* context, float x, float z) {
    return static_cast<const land::Sampler*>(context)->wall_gate(x, z);
}

}  // namespace

// Reads smooth lattice noise at a point far from that of the next index. For a = 2, u is 34.63 *
// 3.1, about 107.35, so the value blends lattice columns 107 and 108; a = 3 lands about 53 columns
// further on.
float hash(std::uint32_t a, std::uint32_t b, std::uint32_t seed) {
    const float u = (static_cast<float>(a) * 17.13f + 0.37f) * 3.1f;
    const float v = (static_cast<float>(b) * 11.71f + 0.73f) * 3.1f;
    const float fu = std::floor(u), fv = std::floor(v);
    const auto iu = core::num::sat_cast<std::int32_t>(fu), iv = core::num::sat_cast<std::int32_t>(fv);
    const float su = smooth(u - fu), sv = smooth(v - fv);
    // Neighbours on u32, wrapping as the lattice's arithmetic does.
    const auto iu1 = static_cast<std::int32_t>(static_cast<std::uint32_t>(iu) + 1u);
    const auto iv1 = static_cast<std::int32_t>(static_cast<std::uint32_t>(iv) + 1u);
    const float c00 = corner(iu, iv, seed), c10 = corner(iu1, iv, seed);
    const float c01 = corner(iu, iv1, seed), c11 = corner(iu1, iv1, seed);
    // Bilinear blend of the four corners, with the weights already smoothed.
    return c00 + (c10 - c00) * su + (c01 - c00) * sv + (c00 - c10 - c01 + c11) * su * sv;
}

Prop grown(Prop prop, float x, float z, float sway) {
    // Matched by the start of the model's name. Only the tilt is dropped; the resizing below still
    // applies.
    if (prop.model.starts_with("Ground_Decal") || prop.model.starts_with("Rock")) sway = 0;
    // Noise of 0.5 means upright. At 0.75 with a sway of 0.2 the tilt is 0.1 radians.
    const float t1 = (lm::fbm(0.9f * x, 0.9f * z, 151) - 0.5f) * 2.0f * sway;
    const float t2 = (lm::fbm(0.9f * x, 0.9f * z, 153) - 0.5f) * 2.0f * sway;
    prop.transform.rotation = prop.transform.rotation * engine::Quat::from_axis_angle({1, 0, 0}, t1) *
                              engine::Quat::from_axis_angle({0, 0, 1}, t2);
    // Multiplies the size the pass chose: with both noises at 0.5 the factor is 0.31 + 0.72 =
    // 1.03. The slow noise makes neighbours alike in size, the fast one varies them a little.
    const float f = lm::fbm(0.18f * x, 0.18f * z, 155) * 0.62f + 0.72f + (lm::fbm(1.7f * x, 1.7f * z, 157) - 0.5f) * 0.3f;
    prop.transform.scale = prop.transform.scale * f;
    return prop;
}

std::string_view pick(std::span<const std::string_view> table, float x) {
    // Must come before size() - 1, which would wrap round for an empty table.
    if (table.empty()) return {};
    const auto last = static_cast<std::uint32_t>(table.size() - 1);
    // sat_cast truncates toward zero and takes NaN to 0; negatives clamp to 0.
    const auto k = x > 0 ? core::num::sat_cast<std::uint32_t>(x) : 0u;
    return table[k < last ? k : last];
}

engine::Quat turn(float turns) { return engine::Quat::from_axis_angle({0, 1, 0}, 6.2831855f * turns); }

std::uint32_t cells(const land::Land& land, float spacing) {
    if (land.side < 2) return 0;
    // side counts height points, so there is one step fewer between them. Only whole cells count:
    // 100 m at a spacing of 3.3 gives 30 cells, and the last metre gets none.
    const float w = static_cast<float>(land.side - 1) * land::Land::cell;
    return core::num::sat_cast<std::uint32_t>(w / spacing);
}

// Keeps only the sampler's address, so the sampler must outlive the Zoner.
Zoner Zoner::of(const land::Sampler& sampler) { return {&sampled, &sampler, &sampled_walls}; }

std::vector<std::string_view> names() {
    using namespace tables;
    std::vector<std::string_view> out;
    using Table = std::span<const std::string_view>;
    // Kept by hand: a table that a pass starts to use must be added here too, or its names will be
    // missing from the list.
    for (const Table table : std::initializer_list<Table>{pines, trees, trees_b, small_trees, dead_trees, rocks,
                             big_rocks, edge_rocks, river_stones, open_stones, bushes, plants, tufts, grass, mushrooms,
                             leaves, fence_names, fence_elements, crystals, logs, weeds})
        out.insert(out.end(), table.begin(), table.end());
    for (const Floor& f : floors) out.push_back(f.name);
    return out;
}

std::vector<Prop> props(const land::Land& land, const land::Sampler& sampler) {
    const Zoner zones = Zoner::of(sampler);
    const float half = sampler.size_m() * 0.5f;
    const std::vector<land::LaneLine> strokes = sampler.lane_lines();
    std::vector<Prop> out;
    forest(land, zones, half, out);
    path_stones(land, zones, strokes, out);
    for (Prop& p : verge::props(land, sampler)) out.push_back(std::move(p));
    const Wild counts = wild(land, zones, half, out);
    // Passed by reference, so the numbering of fence spots runs on from one stroke to the next.
    std::uint32_t counter = 1;
    const std::size_t fenced = fences(land, zones, strokes, counter, out);
    logging::info(log_target, fmt::format("kit scenery: {} crystals, {} logs, {} fence pieces", counts.crystals,
                                          counts.logs, fenced));
    return out;
}

}  // namespace client::battle::jungle
