// The walkable tops of the floating island as circular patches of ground:
// a hub in the middle of every level, one disc per carousel island and the
// two shop pads beside level I. Everything placed or painted on the tops
// asks this model which disc holds a point, how high the ground is there,
// how it is marked (paths, pedestal pads, the rim) and how it is textured
// (eight layer weights, shade, a flow direction for brush strokes). Built
// once from the game data, then pure formulas: every client paints the same
// island.
//
//   const auto discs = ground::discs(game);
//   if (const Disc* d = ground::holder(discs, x, z)) paint(ground::weights(*d, x, z));
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "client/config/game.h"

namespace client::island::ground {

using Vec2 = std::array<float, 2>;  // world (x, z)

// What a disc is; an island carries its carousel entry's faction name.
struct DiscKind {
    enum class Of : std::uint8_t { hub, island, shop };
    Of of = Of::hub;
    std::string faction;

    static DiscKind hub() { return {Of::hub, {}}; }
    static DiscKind island(std::string faction) { return {Of::island, std::move(faction)}; }
    static DiscKind shop() { return {Of::shop, {}}; }
    bool operator==(const DiscKind&) const = default;
};

struct Segment {
    Vec2 from, to;
    bool operator==(const Segment&) const = default;
};

struct Disc {
    std::vector<Vec2> spokes;  // unit directions from the centre in which paths leave
    std::vector<Vec2> pads;    // world (x, z) of the pedestals on this disc
    DiscKind kind;
    std::array<float, 3> centre{};  // world x, top height, world z
    float radius = 0;
    std::uint32_t seed = 0;

    // The radius toward `angle` (radians, from +x toward +z): 0.94 to 1.06
    // times `radius`, smooth over seven sectors.
    float reach(float angle) const;
    // Spokes from just outside the rim to the centre, then (but on a hub)
    // from the junction to every pad.
    std::vector<Segment> paths() const;
    bool operator==(const Disc&) const = default;
};

struct Marks {
    float path = 0;   // 1 on a path
    float pad = 0;    // 1 on a pedestal pad
    float grain = 0;  // fine noise, about −0.25 to 0.25
    float patch = 0;  // coarse noise, 0 to 1
    float rim = 0;    // 1 at the edge
    bool operator==(const Marks&) const = default;
};

struct Flow {
    Vec2 dir{};  // unit, or the tangent (zero at the centre)
    float strength = 0;
    bool operator==(const Flow&) const = default;
};

struct Shade {
    float pad_ring = 1;
    float mottle = 0;
    float edge = 0;
    bool operator==(const Shade&) const = default;
};

// Layers a to h of the kit terrain, not normalised.
using Weights = std::array<float, 8>;

// Per level in key order its hub, then its islands; then the west and east
// shop. This order breaks ties in `holder`.
std::vector<Disc> discs(const config::Game& game);

// The disc whose reach the point lies deepest inside, among those whose
// centre is nearer than 1.25 × radius; the earlier on a tie.
const Disc* holder(const std::vector<Disc>& discs, float x, float z);
// The same over a part of the list in list order (a painter's discs near
// one row): the answer of the whole list wherever the left-out discs are
// no candidates.
const Disc* holder(const std::vector<const Disc*>& discs, float x, float z);
// The ground's height, or none off every disc or beyond the holder's reach.
std::optional<float> height(const std::vector<Disc>& discs, float x, float z);
// Height above the disc's top height: a dome with bumps, sunk paths, flat
// pads and plazas, fading out toward the reach.
float relief(const Disc& disc, float x, float z);
Marks marks(const Disc& disc, float x, float z);
Flow flow(const Disc& disc, float x, float z);
Shade shade(const Disc& disc, float x, float z);
Weights weights(const Disc& disc, float x, float z);

// The same with the disc's `paths()` computed once by the caller, for the
// painters that ask millions of points of one disc.
Marks marks(const Disc& disc, const std::vector<Segment>& paths, float x, float z);
float relief(const Disc& disc, const std::vector<Segment>& paths, float x, float z);
Flow flow(const Disc& disc, const std::vector<Segment>& paths, float x, float z);
Shade shade(const Disc& disc, const std::vector<Segment>& paths, float x, float z);
Weights weights(const Disc& disc, const std::vector<Segment>& paths, float x, float z);

}  // namespace client::island::ground
