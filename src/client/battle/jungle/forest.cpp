// The forest proper: the trees round the map and in its blocked ground, the
// rocks of its edge and banks, tufts and river stones in the wet ground,
// undergrowth, and the few stones of the open ground.
#include <algorithm>
#include <array>
#include <cmath>

#include "client/battle/jungle/grid.h"
#include "client/battle/jungle/jungle.h"
#include "client/battle/jungle/tables.h"
#include "sim/map/land.h"

namespace client::battle::jungle {

namespace {

namespace lm = sim::map::land;
using detail::placed;
using Table = std::span<const std::string_view>;
using namespace tables;

Prop tree(Prop p) {
    p.fades = true;
    return p;
}

// 1.
void outer_forest(const land::Land& land, float half, std::vector<Prop>& out) {
    // Trees start 1 m outside the map square. g2 picks the table and g3 the entry, so the two
    // choices do not affect each other. Sizes run from 1.2 to 1.9, and the 0.2 m drop sinks the
    // foot into the ground.
    detail::each(land, 2.6f, 6, [&](const Cell& c) {
        if (!(detail::outside(c.x, c.z, half) >= 1)) return;
        const auto name = c.g2() < 0.82f ? pick(pines, 5 * c.g3()) : pick(trees, 6 * c.g3());
        out.push_back(tree(placed(name, c.x, land.height_at(c.x, c.z) - 0.2f, c.z, c.g0, 0.7f * c.g1 + 1.2f)));
    });
}

// 2.
void edge_rocks_pass(const land::Land& land, float half, std::vector<Prop>& out) {
    detail::each(land, 2.2f, 7, [&](const Cell& c) {
        const float e = detail::outside(c.x, c.z, half);
        // Keeps a band from 0.3 to 3.2 m outside the square, and there only ground at least 1 into
        // the blocked side, where walk_at is positive. Written as negated tests, so a NaN is
        // rejected too.
        if (!(e >= 0.3f && e < 3.2f) || !(land.walk_at(c.x, c.z) >= 1)) return;
        const auto name = c.g2() < 0.25f ? pick(edge_rocks, 4 * c.g3()) : pick(rocks, 9 * c.g3());
        out.push_back(placed(name, c.x, land.height_at(c.x, c.z) - 0.4f, c.z, c.g0, 0.6f * c.g1 + 0.9f));
    });
}

// 3.
void tufts_and_river_stones(const land::Land& land, std::vector<Prop>& out) {
    detail::each(land, 0.9f, 8, [&](const Cell& c) {
        const float base = land.bed_at(c.x, c.z);
        if (!(base < detail::dry)) return;
        const float open = land.walk_at(c.x, c.z);
        // Wet ground splits at a bed height of -0.5. The shallow part gets tufts, and only on
        // blocked ground; the deeper part gets stones. Shallow ground with walk_at below -1
        // matches neither branch and stays empty.
        if (base >= -0.5f && open >= -1) {
            if (!(c.g1 >= 0.55f && open > 0 && c.g2() >= 0.45f)) return;
            Prop p = placed(pick(tufts, 4 * c.g3()), c.x, land.height_at(c.x, c.z), c.z, c.g0, 0.5f * c.g1 + 0.8f);
            out.push_back(grown(std::move(p), c.x, c.z, 0.2f));
        } else if (base < -0.5f) {
            // The stones of the stream bed lie at its floor, whatever the
            // relief drew there.
            if (!(c.g2() < 0.06f)) return;
            out.push_back(placed(pick(river_stones, 3 * c.g3()), c.x, -0.57f, c.z, c.g0, 0.5f * c.g1 + 0.5f));
        }
    });
}

// 4.
void bank_rocks_and_bushes(const land::Land& land, std::vector<Prop>& out) {
    detail::each(land, 1.25f, 1, [&](const Cell& c) {
        const float open = land.walk_at(c.x, c.z);
        // A narrow strip just inside blocked ground. The bed limit here is damp, not dry, so
        // slightly wet banks are included.
        if (!(open >= 0.5f && open < 2.1f) || !(land.bed_at(c.x, c.z) >= detail::damp)) return;
        const float h = land.height_at(c.x, c.z);
        // Rocks need both noises to be low; where either is high, bushes and plants take the cell
        // instead. The noise changes slowly between cells, so each kind forms patches.
        if (lm::fbm(0.11f * c.x, 0.11f * c.z, 33) <= 0.52f && lm::fbm(0.3f * c.x, 0.3f * c.z, 34) <= 0.7f) {
            const Table table = c.g3() > 0.6f && lm::fbm(0.11f * c.x, 0.11f * c.z, 31) > 0.74f ? Table(big_rocks) : Table(rocks);
            const float high = std::fmax(land.height_at(c.x + 1.5f, c.z + 1.5f), land.height_at(c.x - 1.5f, c.z - 1.5f));
            // Higher ground gets larger rocks. With high at 3 m, b is 1.25; with g2 at 0.4 the
            // size is 0.99 * 1.25, about 1.24, and the rock sinks by half of that, about 0.62 m.
            const float b = std::clamp(high / 2.4f, 0.7f, 1.4f);
            const float s = (0.85f * c.g2() + 0.65f) * b;
            Prop p = placed(pick(table, 9 * c.g3()), c.x, h - 0.5f * s, c.z, c.g2(), s);
            // Tilts the rock about its own axes by at most 0.175 radians each way, on top of its
            // turn.
            p.transform.rotation = p.transform.rotation *
                                   engine::Quat::from_axis_angle({1, 0, 0}, (c.g0 - 0.5f) * 0.35f) *
                                   engine::Quat::from_axis_angle({0, 0, 1}, (c.g1 - 0.5f) * 0.35f);
            out.push_back(std::move(p));
            return;
        }
        const auto name = c.g2() < 0.5f ? pick(bushes, 9 * c.g3()) : pick(plants, 6 * c.g3());
        out.push_back(placed(name, c.x, h - 0.05f, c.z, c.g1, 0.4f * c.g0 + 0.9f));
    });
}

std::string_view inner_tree(float x, float z, float g2) {
    if (g2 < 0.06f) return pick(dead_trees, g2 / 0.06f * 5);
    if (g2 < 0.16f) return pick(small_trees, (g2 - 0.06f) / 0.1f * 3);
    const float q = (g2 - 0.16f) / 0.84f;
    if (q < 0.08f) return pick(trees_b, q / 0.08f * 5);
    const float w = (q - 0.08f) / 0.92f;
    // Slow noise sets the mix of a whole stand, and a weaker, finer noise roughens its border. Low
    // m is mostly pines, the middle mostly trees, and high m has no pines.
    const float m = lm::fbm(0.022f * x, 0.022f * z, 41) + (lm::fbm(0.09f * x, 0.09f * z, 45) - 0.5f) * 0.25f;
    if (m < 0.44f) return w < 0.8f ? pick(pines, w / 0.8f * 5) : pick(trees, (w - 0.8f) / 0.2f * 6);
    if (m < 0.64f) return w < 0.3f ? pick(pines, w / 0.3f * 5) : pick(trees, (w - 0.3f) / 0.7f * 6);
    return w < 0.5f ? pick(trees_b, 2 * w * 5) : pick(trees, (w - 0.5f) * 2 * 6);
}

// 5.
void inner_forest(const land::Land& land, float half, std::vector<Prop>& out) {
    detail::each(land, 3.3f, 2, [&](const Cell& c) {
        if (!(land.walk_at(c.x, c.z) >= 2.4f) || !(land.bed_at(c.x, c.z) >= detail::dry)) return;
        if (!(detail::slope(land, c.x, c.z) <= 0.9f)) return;
        // Thins the forest into glades. The same g2 later picks the model, so the trees left in a
        // glade have g2 of 0.7 or more and are never dead, small or from trees_b.
        if (lm::fbm(0.07f * c.x, 0.07f * c.z, 43) > 0.72f && c.g2() < 0.7f) return;
        if (!(detail::outside(c.x, c.z, half) <= 0)) return;
        Prop p = placed(inner_tree(c.x, c.z, c.g2()), c.x, land.height_at(c.x, c.z) - 0.15f, c.z, c.g3(),
                        0.5f * c.g0 + 0.9f);
        out.push_back(tree(grown(std::move(p), c.x, c.z, 0.06f)));
    });
}

// Slices g2 as inner_tree does. On dry ground, values from 0.66 to 0.76 are grass everywhere;
// above that, mushrooms and leaves replace grass only where the noise exceeds 0.6.
std::string_view undergrowth_name(float x, float z, float base, float g2) {
    if (base < 0) return g2 < 0.7f ? pick(grass, g2 / 0.7f * 3) : pick(rocks, 9 * g2);
    if (g2 < 0.42f) return pick(bushes, g2 / 0.42f * 9);
    if (g2 < 0.66f) return pick(plants, (g2 - 0.42f) / 0.24f * 6);
    if (g2 >= 0.76f && lm::fbm(0.05f * x, 0.05f * z, 61) > 0.6f)
        return g2 < 0.84f ? pick(mushrooms, (g2 - 0.76f) / 0.08f * 6) : pick(leaves, (g2 - 0.84f) / 0.16f * 4);
    return pick(grass, std::fmax(g2 - 0.66f, 0.0f) / 0.34f * 3);
}

// 6.
void undergrowth(const land::Land& land, float half, std::vector<Prop>& out) {
    detail::each(land, 1.6f, 3, [&](const Cell& c) {
        if (!(detail::outside(c.x, c.z, half) <= 20)) return;
        const float open = land.walk_at(c.x, c.z);
        // Undergrowth thickens with depth into blocked ground: at 1.4 a cell needs g1 of at least
        // 0.7, and from 4.5 on every cell passes.
        if (!(open >= 1.4f) || !(c.g1 >= (1 - lm::smoothstep(1.4f, 4.5f, open)) * 0.7f)) return;
        const float base = land.bed_at(c.x, c.z);
        if (!(base > -0.6f)) return;
        Prop p = placed(undergrowth_name(c.x, c.z, base, c.g2()), c.x, land.height_at(c.x, c.z) - 0.05f, c.z, c.g3(),
                        0.6f * c.g0 + 0.75f);
        out.push_back(grown(std::move(p), c.x, c.z, 0.2f));
    });
}

// 7.
void open_stones_pass(const land::Land& land, const Zoner& zones, std::vector<Prop>& out) {
    detail::each(land, 4.0f, 5, [&](const Cell& c) {
        // The tests on the land and the cell come first, so the zones are sampled only for the few
        // cells that pass them.
        if (!(land.walk_at(c.x, c.z) <= -2) || !(c.g3() >= 0.93f)) return;
        const lm::Zones z = zones(c.x, c.z);
        if (!(z.courtyard >= 1) || !(z.middle >= 2)) return;
        out.push_back(placed(pick(open_stones, 4 * c.g2()), c.x, land.height_at(c.x, c.z) - 0.02f, c.z, c.g0,
                             0.3f * c.g1 + 0.35f));
    });
}

}  // namespace

void forest(const land::Land& land, const Zoner& zones, float half, std::vector<Prop>& out) {
    // Each pass walks its grid with its own seed number, which keeps their hash seeds apart (7k to
    // 7k + 3). Reusing a number would tie two passes' choices together. The order of the calls is
    // the order of the props in out.
    outer_forest(land, half, out);
    edge_rocks_pass(land, half, out);
    tufts_and_river_stones(land, out);
    bank_rocks_and_bushes(land, out);
    inner_forest(land, half, out);
    undergrowth(land, half, out);
    open_stones_pass(land, zones, out);
}

}  // namespace client::battle::jungle
