// What lines the paths: runs of flat floor stones laid into the open ground,
// and short fence runs at the verge beside them.
#include <array>
#include <cmath>

#include "client/battle/jungle/grid.h"
#include "client/battle/jungle/jungle.h"
#include "client/battle/jungle/tables.h"
#include "sim/map/land.h"

namespace client::battle::jungle {

namespace {

namespace lm = sim::map::land;
using namespace tables;

// Lands in 0 to 1 for negative input too, since floor rounds down: -0.3 gives 0.7.
float frac(float v) { return v - std::floor(v); }

sim::Vec2 turned(sim::Vec2 d, float a) {
    const float c = std::cos(a), s = std::sin(a);
    return {d.x * c - d.y * s, d.x * s + d.y * c};
}

// The direction and length of a segment.
struct Step {
    sim::Vec2 d, n;
    float length;
};
Step step(sim::Vec2 a, sim::Vec2 b) {
    const float dx = b.x - a.x, dz = b.y - a.y;
    const float l = std::sqrt(dx * dx + dz * dz);
    // The floor keeps a zero-length segment from dividing by zero. Below 1 cm, d and n come out
    // shorter than unit length, while length stays true.
    const float k = std::fmax(l, 0.01f);
    const sim::Vec2 d{dx / k, dz / k};
    return {d, {-d.y, d.x}, l};
}

// The shortest rotation from +y to the unit vector n.
engine::Quat from_up(engine::Vec3 n) {
    // cross((0, 1, 0), n) = (n.z, 0, -n.x); w = 1 + n.y, then normalised.
    const float x = n.z, z = -n.x, w = 1 + n.y;
    // Zero only when n points straight down; the line below then picks a half turn about x.
    // stone_run passes normals with a positive y, so it does not get there.
    const float l = std::sqrt(x * x + z * z + w * w);
    if (!(l > 0)) return engine::Quat::from_axis_angle({1, 0, 0}, 3.1415927f);
    return {x / l, 0, z / l, w / l};
}

// Whether the ground round R within r follows the plane through it.
bool flat_enough(const land::Land& land, float x, float z, float r) {
    const float h = land.height_at(x, z);
    const float gx = land.height_at(x + r, z) - land.height_at(x - r, z);
    const float gz = land.height_at(x, z + r) - land.height_at(x, z - r);
    for (int k = 0; k < 8; ++k) {
        const float a = static_cast<float>(k) * 0.7853982f;
        const float c = std::cos(a), s = std::sin(a);
        const float expect = h + 0.5f * (gx * c + gz * s);
        // Half of gx is the rise over one r, so a steady slope passes and bumps or steps more than
        // 3.5 cm off the plane fail. With r = 1, gx = 0.4 and gz = 0, the point at +x is expected
        // 0.2 m above h. The negated test makes NaN fail too.
        if (!(std::fabs(land.height_at(x + r * c, z + r * s) - expect) <= 0.035f)) return false;
    }
    return true;
}

}  // namespace

void stone_run(const land::Land& land, const Zoner& zones, const StoneRun& run, std::vector<Prop>& out) {
    for (std::uint32_t i = 0; i < run.count; ++i) {
        const float fi = static_cast<float>(i);
        // The bearing is taken from the run's centre, not from the stone before: stone i lies 1.35
        // * i metres out, and stone 0 on the centre whatever beta is. Noise of 0.75 gives 0.6 rad.
        const float beta = (lm::fbm(1.7f * fi, run.s, 215) - 0.5f) * 2.4f;
        const sim::Vec2 dir = turned(run.along, beta);
        const float x = run.centre.x + dir.x * 1.35f * fi, z = run.centre.y + dir.y * 1.35f * fi;
        // Coming within 0.4 m of the walkable edge, or too near a spot, ends the whole run; uneven
        // ground below skips just the one stone.
        if (land.walk_at(x, z) > -0.4f || zones(x, z).spot < 2.4f) return;
        // With i = 2 and f6 = 0.5 this is frac(1.24) * 5 = 1.2, so Floor2.
        const Floor& floor = floors[static_cast<std::size_t>(frac(0.37f * fi + run.f6) * 5) % floors.size()];
        const float size = frac(0.21f * fi + run.f4) * 0.35f + 0.75f;
        if (!flat_enough(land, x, z, 0.95f * size)) continue;
        // Differences over a 1.2 m baseline, which is why the upward part of the normal is 1.2 and
        // its square 1.44.
        const float nx = -(land.height_at(x + 0.6f, z) - land.height_at(x - 0.6f, z));
        const float nz = -(land.height_at(x, z + 0.6f) - land.height_at(x, z - 0.6f));
        const float nl = std::sqrt(nx * nx + 1.44f + nz * nz);
        // The sink scales with the stone but stops 4.5 cm short of the full thickness: Floor1 at
        // size 1 goes down 0.119 m.
        Prop p = detail::placed(floor.name, x, land.height_at(x, z) - (floor.thickness * size - 0.045f), z, 0, size);
        p.transform.rotation = from_up({nx / nl, 1.2f / nl, nz / nl}) * turn(frac(0.29f * fi + run.f3));
        p.tint = ::render::Color::srgb(0.8f, 0.76f, 0.7f, 1.0f);
        out.push_back(std::move(p));
    }
}

void path_stones(const land::Land& land, const Zoner& zones, std::span<const land::LaneLine> strokes,
                 std::vector<Prop>& out) {
    for (const land::LaneLine& stroke : strokes) {
        const float w = stroke.half_width;
        // Distance along the stroke up to the current segment, so that the noise read at s runs on
        // across corners instead of restarting.
        float run_length = 0;
        for (std::size_t k = 1; k < stroke.points.size(); ++k) {
            const sim::Vec2 a = stroke.points[k - 1];
            const Step seg = step(a, stroke.points[k]);
            if (!(seg.length > 0)) continue;
            for (std::uint32_t j = 0;; ++j) {
                // Spots restart at each segment's first point: 6 m of segment gives 0, 2.6 and
                // 5.2.
                const float t = static_cast<float>(j) * 2.6f;
                if (!(t < seg.length)) break;
                const float s = run_length + t;
                const sim::Vec2 p{a.x + seg.d.x * t, a.y + seg.d.y * t};
                // The cheap noise first: most spots stop here.
                const float base = lm::fbm(0.09f * s, 0, 201);
                // The nearness bonus below adds at most 0.25, so a spot that fails here could not
                // pass there, and the zone sample is saved.
                if (base + 0.25f < 0.58f) continue;
                const lm::Zones z = zones(p.x, p.y);
                // The bonus is full up to 4 m from a spot and gone at 9 m: a base of 0.45 passes
                // at 4 m with 0.70 and fails at 9 m.
                if (!(base + (1 - lm::smoothstep(4, 9, z.spot)) * 0.25f >= 0.58f) || !(z.courtyard >= 1) ||
                    !(z.middle >= 0))
                    continue;
                const float f3 = lm::fbm(1.7f * p.x, 1.7f * p.y, 203);
                const float f4 = lm::fbm(1.9f * p.x, 1.9f * p.y, 205);
                const float f6 = lm::fbm(2.3f * p.x, 2.3f * p.y, 207);
                const float c7 = lm::fbm(2.9f * p.x, 2.9f * p.y, 209) - 0.5f;
                const float c8 = (lm::fbm(0.21f * s, 5.3f, 211) - 0.5f) * 2;
                // The shift across the path scales with its half width: c8 = 0.5 on a half width
                // of 4 moves the centre 1.4 m aside.
                const sim::Vec2 q{p.x + seg.d.x * 0.6f * c7 + seg.n.x * 0.7f * c8 * w,
                                  p.y + seg.d.y * 0.6f * c7 + seg.n.y * 0.7f * c8 * w};
                if (!(lm::fbm(0.8f * q.x, 0.8f * q.y, 213) >= 0.4f)) continue;
                StoneRun run;
                run.centre = q;
                run.along = turned(seg.d, (f3 - 0.5f) * 1.6f);
                // Truncated before the 2 is added: f4 = 0.5 gives 3 stones.
                run.count = static_cast<std::uint32_t>(3 * f4) + 2;
                run.f3 = f3;
                run.f4 = f4;
                run.f6 = f6;
                run.s = s;
                stone_run(land, zones, run, out);
            }
            run_length += seg.length;
        }
    }
}

std::size_t fences(const land::Land& land, const Zoner& zones, std::span<const land::LaneLine> strokes,
                   std::uint32_t& counter, std::vector<Prop>& out) {
    std::size_t placed = 0;
    for (const land::LaneLine& stroke : strokes) {
        const float w = stroke.half_width;
        for (std::size_t k = 1; k < stroke.points.size(); ++k) {
            const sim::Vec2 a = stroke.points[k - 1];
            const Step seg = step(a, stroke.points[k]);
            if (!(seg.length > 5.5f)) continue;
            // A turn about +y carries +x toward -z, hence the minus: it brings the model's x axis
            // onto the segment.
            const float yaw = std::atan2(-seg.d.y, seg.d.x);
            for (std::uint32_t j = 0;; ++j) {
                const float t = 5.5f + static_cast<float>(j) * 11.0f;
                if (!(t < seg.length)) break;
                // Counted before the noise test, so rejected spots use up a number too. The
                // caller's counter runs on across strokes and calls, and picks the models below.
                const std::uint32_t spot = counter++;
                const sim::Vec2 p{a.x + seg.d.x * t, a.y + seg.d.y * t};
                if (!(lm::fbm(0.07f * p.x, 0.07f * p.y, 233) >= 0.54f)) continue;
                const float side = lm::fbm(0.3f * p.x, 0.3f * p.y, 235) < 0.5f ? -1.0f : 1.0f;
                const auto pieces = static_cast<std::uint32_t>(2.5f * lm::fbm(0.9f * p.x, 0.9f * p.y, 237)) + 2;
                const std::string_view element = fence_elements[spot % 2];
                for (std::uint32_t i = 0; i < pieces; ++i) {
                    const float fi = static_cast<float>(i);
                    const float f = lm::fbm(p.x + 3.1f * fi, 3.1f * fi + p.y, 239);
                    const float u = f - 0.5f;
                    const float across = (0.3f * u + 0.84f * w) * side;
                    const float x = p.x + 1.72f * fi * seg.d.x + across * seg.n.x;
                    const float z = p.y + 1.72f * fi * seg.d.y + across * seg.n.y;
                    // The grid tests before the zone sample.
                    const float open = land.walk_at(x, z);
                    // The piece must stand inside walkable ground but near its edge: for a half
                    // width of 4, between 1.8 m and 0.2 m inside. Low f leaves gaps in the run.
                    if (!(open >= -0.45f * w && open < -0.2f) || !(f >= 0.18f)) continue;
                    const lm::Zones zs = zones(x, z);
                    if (!(zs.courtyard >= 2 && zs.middle >= 2 && zs.forecourt >= 2 && zs.spot >= 4.5f)) continue;
                    // The one noise value f decides gap, kind, size and lean. From 0.18 to 0.36 it
                    // gives the spot's element; above that the fence models take turns along the
                    // run.
                    const std::string_view name = f < 0.36f ? element : fence_names[(spot + i) % 3];
                    Prop prop = detail::placed(name, x, land.height_at(x, z) - 0.05f, z, 0, 0.1f * f + 0.95f);
                    prop.transform.rotation = engine::Quat::from_axis_angle({0, 1, 0}, yaw) *
                                              engine::Quat::from_axis_angle({0, 0, 1}, 0.22f * u) *
                                              engine::Quat::from_axis_angle({0, 1, 0}, 0.18f * u);
                    out.push_back(std::move(prop));
                    ++placed;
                }
            }
        }
    }
    return placed;
}

}  // namespace client::battle::jungle
