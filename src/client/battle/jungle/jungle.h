// The wild ground of the asset-pack battlefield: the forest round the map and
// in its blocked ground, rocks on the banks and the edge, undergrowth, stones
// in the open ground and along the paths, weeds at the wall feet, crystals,
// fallen logs, short fence runs and the dressed verge. Placed once per
// battle by jittered grids over the land square; every random value is a
// hash of grid cell indices or the land model's seeded noise, so the same
// map and seat give the same forest on every machine.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/battle/land/land.h"
#include "engine/transform.h"
#include "render/color.h"

namespace client::battle::jungle {

// One placed asset-pack model; its height is already set.
struct Prop {
    std::string model;
    engine::Transform transform;
    std::optional<::render::Color> tint;
    bool fades = false;      // a tree: fades when it hides what stands behind it
    bool shadeless = false;  // casts no shadow
    bool operator==(const Prop&) const = default;
};

// Every forest prop of the land, the verge's included, in placement order.
// Logs the counts of crystals, logs and fence pieces.
std::vector<Prop> props(const land::Land& land, const land::Sampler& sampler);

// Every model name the forest passes may place.
std::vector<std::string_view> names();

// A smooth pseudo-random value in [0, 1) for the cell indices (a, b).
float hash(std::uint32_t a, std::uint32_t b, std::uint32_t seed);

// The prop tilted about its own x and z axes by the land noise at view
// (x, z), by at most `sway` radians (rocks and ground decals never tilt),
// and resized by the noise there.
Prop grown(Prop prop, float x, float z, float sway);

// The entry min(trunc(x), n - 1) of a name table of n names; a negative or
// NaN x picks the first.
std::string_view pick(std::span<const std::string_view> table, float x);

// The rotation about the vertical axis by `turns` whole turns.
engine::Quat turn(float turns);

// One cell of a jittered grid: its point (view x, z) and its four values,
// the last two drawn when first asked for (most cells fail a test first).
struct Cell {
    float x = 0, z = 0;
    std::uint32_t column = 0, row = 0, seed = 0;  // the values' hash arguments: seed + i
    float g0 = 0, g1 = 0;
    float g2() const { return later(2); }
    float g3() const { return later(3); }

private:
    mutable float drawn_[2] = {};
    mutable bool have_[2] = {};
    float later(std::uint32_t i) const {
        if (!have_[i - 2]) {
            drawn_[i - 2] = hash(column, row, seed + i);
            have_[i - 2] = true;
        }
        return drawn_[i - 2];
    }
};

// The cells per side of a grid of `spacing` over the land (truncated,
// saturating; 0 for an empty land).
std::uint32_t cells(const land::Land& land, float spacing);

// The zone sample at a view point (the sampler's in the build; tests hand
// in their own), and optionally its wall and gate distances alone, which
// are far cheaper.
using ZonesAt = sim::map::land::Zones (*)(const void* context, float x, float z);
using WallsAt = land::Sampler::WallGate (*)(const void* context, float x, float z);
struct Zoner {
    ZonesAt at = nullptr;
    const void* context = nullptr;
    WallsAt walls = nullptr;
    sim::map::land::Zones operator()(float x, float z) const { return at(context, x, z); }
    land::Sampler::WallGate wall_gate(float x, float z) const {
        if (walls) return walls(context, x, z);
        const sim::map::land::Zones s = at(context, x, z);
        return {s.wall, s.gate};
    }
    static Zoner of(const land::Sampler& sampler);
};

// Passes 1 to 7: the outer and inner forest, rocks, tufts, river stones,
// undergrowth and open-ground stones, appended to `out`. `half` is half the
// map's side.
void forest(const land::Land& land, const Zoner& zones, float half, std::vector<Prop>& out);

// The floor stones along the path strokes (half widths from the strokes).
void path_stones(const land::Land& land, const Zoner& zones, std::span<const land::LaneLine> strokes,
                 std::vector<Prop>& out);

// The start of one run of floor stones.
struct StoneRun {
    sim::Vec2 centre;  // Q, view (x, z)
    sim::Vec2 along;   // the run's direction, a unit vector
    std::uint32_t count = 0;
    float f3 = 0, f4 = 0, f6 = 0;  // the noise values that pick turns, sizes and names
    float s = 0;                   // running length along the stroke
};
// The stones of one run, each kept only on flat enough ground; the run
// stops at the first stone that is not well inside open ground or comes
// within 2.4 m of a zone point.
void stone_run(const land::Land& land, const Zoner& zones, const StoneRun& run, std::vector<Prop>& out);

// The wall weeds, crystals and logs; returns the crystals and logs placed.
struct Wild {
    std::size_t crystals = 0, logs = 0;
};
Wild wild(const land::Land& land, const Zoner& zones, float half, std::vector<Prop>& out);

// The fence runs beside the path strokes; `counter` numbers every candidate
// spot of every stroke (the build starts it at 1). Returns the pieces placed.
std::size_t fences(const land::Land& land, const Zoner& zones, std::span<const land::LaneLine> strokes,
                   std::uint32_t& counter, std::vector<Prop>& out);

}  // namespace client::battle::jungle
