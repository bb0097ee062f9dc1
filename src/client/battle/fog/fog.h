// The fog of war: a small square RGBA image over the whole map, 2 m of
// ground per texel, dark blue with an alpha that says how veiled the ground
// is (0 seen now, 110 seen before, 160 never seen). It is repainted ten
// times a second from the current Scene: the local seat's units and
// standing structures see by their kind's sight range, and the centre zone
// stays clear for a while after the seat's last unit left it. The image is
// written only when its bytes change, so a still picture costs no upload.
//
// Texel (i, j) covers the 2 m square of the world plane centred at
// x = (i + 0.5) × 2 − size / 2, z = (j + 0.5) × 2 − size / 2: columns run
// along +x, rows along +z, row 0 first in the image.
//
//   auto fog = fog::create(game, images);   // at the match's set-up
//   commands.insert_resource(std::move(fog));
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "client/battle/scene/scene.h"
#include "client/config/game.h"
#include "client/net/match_info.h"
#include "client/view/rotation.h"
#include "engine/engine.h"
#include "render/image.h"
#include "render/mesh.h"
#include "sim/vec2.h"

namespace client::battle::fog {

// The veil's colour (sRGB) and its darkness values.
inline constexpr std::uint8_t veil_r = 26, veil_g = 36, veil_b = 70;
inline constexpr std::uint8_t seen_now = 0, explored_before = 110, never_seen = 160;
// Metres of ground per texel, and seconds between repaints.
inline constexpr float texel_m = 2.0f;
inline constexpr float period_s = 0.1f;
// The centre zone stays fully clear this long after the last own unit left
// it, then fades to the explored veil over the next `centre_fade_s`.
inline constexpr double centre_hold_s = 3.5;
inline constexpr double centre_fade_s = 1.5;

// Something that sees: a match position (metres) and its sight radius.
struct Source {
    sim::Vec2 at;
    float radius_m = 0;
};

struct Fog {
    // The Scene's play head (ticks) at the last refresh that found an own
    // unit inside the centre zone.
    std::optional<double> centre_seen;
    // side × side bytes, row-major: 1 where the texel was ever seen or
    // revealed this match. Only ever gains texels.
    std::vector<std::uint8_t> explored;
    // The darkness bytes last written into the image; empty at first.
    std::vector<std::uint8_t> shown;
    engine::Handle<render::Image> image;
    std::uint32_t side = 0;
    // Seconds since the last refresh; starts at one period so that the
    // first frame paints.
    float timer = period_s;

    // Scratch of the refresh, kept so that a refresh allocates nothing
    // once it ran.
    struct Work {
        std::vector<Source> sources;
        std::vector<std::uint8_t> seen;
        std::vector<std::uint8_t> dark;
        std::vector<std::uint16_t> rows;
        std::vector<sim::Vec2> col_sim, row_sim;
        std::vector<std::uint8_t> smooth;
    } work;
};

// Marks the plane that shows the fog image when the full-screen pass is not
// used.
struct Veil {};

// The veil plane of the plain battlefield: the map's square in the x-z
// plane, facing up, its texture coordinates laid so that the standard
// material (which reads v from the image's top row down) shows the fog
// image's row 0 at the north edge (z = -half) and column 0 at the west.
render::Mesh veil_mesh(float half);

// Texels per edge for a map of `size_m` metres: round(size × 0.5), at least
// one, so that even a degenerate map has an image.
std::uint32_t side_for(float size_m);

// The blank image of n × n texels: the veil colour with alpha 160
// everywhere, sRGB, clamped at its edges, filtered linearly, no mip levels.
render::Image image(std::uint32_t n);

// A new fog for the loaded game's map; its blank image is added to the store.
Fog create(const config::Game& game, engine::Assets<render::Image>& images);

// What one repaint reads besides the fog itself.
struct View {
    const scene::Scene& scene;
    const config::Game& game;
    std::uint8_t seat = 0;
    const view::ViewRotation& rotation;
};

// The local seat's sight sources in the Scene, into `out` (emptied first):
// its units by their kind's sight range (kinds without a definition left
// out), then its standing structures by their kind's. Neutral units and
// other seats never see for the player.
void sources(const View& view, std::vector<Source>& out);

// The world point (on the ground) at the centre of texel (i, j).
engine::Vec3 texel_centre(std::uint32_t i, std::uint32_t j, float size_m);

// One repaint (steps after the timer): sight, the centre zone, darkness,
// the 3 × 3 smoothing and the upload when the bytes changed. Returns whether
// the image was written.
bool repaint(Fog& fog, const View& view, engine::Assets<render::Image>& images);

// The system: every frame while in a match, after the Scene's refresh;
// repaints once a period has passed.
void refresh(engine::OptResMut<Fog> fog, engine::Res<scene::Scene> scene, engine::Res<config::Game> game,
             engine::Res<net::MatchInfo> info, engine::Res<view::ViewRotation> rotation, engine::Res<engine::Time> time,
             engine::ResMut<engine::Assets<render::Image>> images);

}  // namespace client::battle::fog
