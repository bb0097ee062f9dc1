#include "client/battle/land/land.h"

#include <cmath>

#include "sim/map/geometry.h"

namespace client::battle::land {

namespace lm = sim::map::land;

Sampler::Sampler(const data::model::GameData& game, const view::ViewRotation& view)
    : shapes_(lm::shapes(game)), view_(view) {}

sim::Vec2 Sampler::match_point(float x, float z) const { return view_.to_sim({x, 0.0f, z}); }

lm::Zones Sampler::zones(float x, float z) const { return lm::zones_of(shapes_, match_point(x, z)); }

float Sampler::grass(const Land& land, float x, float z) const {
    const sim::Vec2 p = match_point(x, z);
    lm::Zones zs = lm::zones_of(shapes_, p);
    lm::visual(zs, p);
    const Weights w = weights(zs, p, land.bed_at(x, z));
    float sum = 0;
    for (float v : w) sum += v;
    return (w[0] + w[6]) / std::fmax(sum, 0.0001f);
}

std::vector<LaneLine> Sampler::lane_lines() const {
    const sim::Vec2 middle{shapes_.size_m / 2, shapes_.size_m / 2};
    std::vector<LaneLine> out;
    out.reserve(shapes_.lanes.size() * 4);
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
