/*
 * Answers what the ground is like at a world point by turning the point into match coordinates and
 * asking the zone and weight functions there. Lane lines go the other way, from match coordinates
 * out to the world. The methods are const and share the shapes and view rotation set at
 * construction.
 */
#include "client/battle/land/land.h"

#include <cmath>

#include "sim/map/geometry.h"

namespace client::battle::land {

namespace lm = sim::map::land;

Sampler::Sampler(const data::model::GameData& game, const view::ViewRotation& view)
    : shapes_(lm::shapes(game)), view_(view) {}

sim::Vec2 Sampler::match_point(float x, float z) const { return view_.to_sim({x, 0.0f, z}); }

lm::Zones Sampler::zones(float x, float z) const { return lm::zones_of(shapes_, match_point(x, z)); }

float Sampler::grass(const Land& land, float x, float z) const { return grass(land, x, z, zones(x, z)); }

// For callers that already hold the zones of this same point. `raw` must not have been through
// `visual` yet, which is applied here to a copy.
float Sampler::grass(const Land& land, float x, float z, const lm::Zones& raw) const {
    const sim::Vec2 p = match_point(x, z);
    lm::Zones zs = raw;
    lm::visual(zs, p);
    const Weights w = weights(zs, p, land.bed_at(x, z));
    float sum = 0;
    for (float v : w) sum += v;
    // Slots 0 and 6 are the two grass shares. The floor turns an all-zero sum into 0 instead of a
    // division by zero.
    return (w[0] + w[6]) / std::fmax(sum, 0.0001f);
}

Sampler::WallGate Sampler::wall_gate(float x, float z) const {
    // As zones_of takes them: the point and its quarter-turned copies, each
    // turned from the previous one, the nearest of the four.
    sim::Vec2 q = match_point(x, z);
    WallGate out{sim::map::geometry::distance_to_segment(q, shapes_.wall_start, shapes_.wall_end),
                 sim::map::geometry::length(q - shapes_.gate)};
    for (int k = 1; k <= 3; ++k) {
        q = sim::map::geometry::rotate_quarters(q, shapes_.centre, 1);
        // The two minimums are independent: wall and gate may come from different quarter turns.
        out.wall = std::fmin(out.wall, sim::map::geometry::distance_to_segment(q, shapes_.wall_start, shapes_.wall_end));
        out.gate = std::fmin(out.gate, sim::map::geometry::length(q - shapes_.gate));
    }
    return out;
}

std::vector<LaneLine> Sampler::lane_lines() const {
    const sim::Vec2 middle{shapes_.size_m / 2, shapes_.size_m / 2};
    std::vector<LaneLine> out;
    out.reserve(shapes_.lanes.size() * 4);
    // Lines come out a quarter at a time: with 3 lanes, index 7 is lane 1 turned by two quarters.
    for (unsigned q = 0; q < 4; ++q) {
        for (const auto& lane : shapes_.lanes) {
            LaneLine line;
            line.half_width = lane.half_width_m;
            line.points.reserve(lane.line.size());
            for (const sim::Vec2 p : lane.line) {
                const engine::Vec3 v = view_.to_world(sim::map::geometry::rotate_quarters(p, middle, q));
                line.points.push_back({v.x, v.z});
            }
            out.push_back(std::move(line));
        }
    }
    return out;
}

}  // namespace client::battle::land
