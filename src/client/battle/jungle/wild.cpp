// The small finds of the wild ground: weeds at the foot of the base walls,
// crystals near the open ground, and fallen logs in the forest.
#include <array>

#include "client/battle/jungle/grid.h"
#include "client/battle/jungle/jungle.h"
#include "client/battle/jungle/tables.h"
#include "sim/map/land.h"

namespace client::battle::jungle {

namespace {

namespace lm = sim::map::land;
using namespace tables;

// 10.
void wall_weeds(const land::Land& land, const Zoner& zones, std::vector<Prop>& out) {
    detail::each(land, 0.55f, 11, [&](const Cell& c) {
        if (!(land.walk_at(c.x, c.z) <= 0.5f) || !(c.g3() <= 0.55f)) return;
        const auto z = zones.wall_gate(c.x, c.z);
        // Runs from 0 at 1.05 m from the wall to 1 at 1.95 m; weeds stand only in that strip.
        const float f = (z.wall - 1.05f) / 0.9f;
        if (!(f >= 0 && f < 1) || !(z.gate >= 6.5f)) return;
        // Thins the weeds away from the wall: at f = 0.5 with noise 0.6 the limit is 0.45, and
        // cells with a higher g2 stay empty.
        if (c.g2() > (1 - f) * 1.5f * lm::fbm(0.7f * c.x, 0.7f * c.z, 227)) return;
        Prop p = detail::placed(weeds[c.g1 >= 0.5f ? 1 : 0], c.x, land.height_at(c.x, c.z) - 0.02f, c.z, c.g0,
                                0.3f * c.g1 + 0.3f);
        out.push_back(grown(std::move(p), c.x, c.z, 0.2f));
    });
}

// 11.
std::size_t crystal_pass(const land::Land& land, std::vector<Prop>& out) {
    std::size_t n = 0;
    detail::each(land, 2.2f, 12, [&](const Cell& c) {
        const float open = land.walk_at(c.x, c.z);
        // A belt just outside the walkable ground, from 0.3 m to 1.4 m beyond its edge, leaving
        // out beds lower than the damp level.
        if (!(open >= 0.3f && open < 1.4f) || !(land.bed_at(c.x, c.z) >= detail::damp)) return;
        if (!(lm::fbm(0.12f * c.x, 0.12f * c.z, 231) >= 0.64f) || !(c.g3() <= 0.55f)) return;
        Prop p = detail::placed(pick(crystals, 5 * c.g2()), c.x, land.height_at(c.x, c.z) - 0.08f, c.z, c.g0,
                                0.45f * c.g1 + 0.5f);
        // The tilts are right-hand factors, so they act about the crystal's own axes before the
        // heading from placed. g1 = 0.9 leans it 0.2 rad.
        p.transform.rotation = p.transform.rotation * engine::Quat::from_axis_angle({1, 0, 0}, (c.g1 - 0.5f) * 0.5f) *
                               engine::Quat::from_axis_angle({0, 0, 1}, (c.g0 - 0.5f) * 0.5f);
        out.push_back(std::move(p));
        ++n;
    });
    return n;
}

// 12.
std::size_t log_pass(const land::Land& land, float half, std::vector<Prop>& out) {
    std::size_t n = 0;
    detail::each(land, 7.0f, 13, [&](const Cell& c) {
        const float open = land.walk_at(c.x, c.z);
        // Deeper in than the crystals: the two belts do not overlap, as one ends at 1.4 m and this
        // starts at 1.5 m.
        if (!(open >= 1.5f && open < 6) || !(c.g3() <= 0.35f)) return;
        if (!(detail::slope(land, c.x, c.z) <= 0.5f) || !(detail::outside(c.x, c.z, half) <= 0)) return;
        out.push_back(detail::placed(pick(logs, 3 * c.g2()), c.x, land.height_at(c.x, c.z) - 0.12f, c.z, c.g0,
                                     0.3f * c.g1 + 0.8f));
        ++n;
    });
    return n;
}

}  // namespace

// The passes append to out in this order, after whatever it already holds. Crystals and logs are
// counted; weeds are not.
Wild wild(const land::Land& land, const Zoner& zones, float half, std::vector<Prop>& out) {
    wall_weeds(land, zones, out);
    Wild w;
    w.crystals = crystal_pass(land, out);
    w.logs = log_pass(land, half, out);
    return w;
}

}  // namespace client::battle::jungle
