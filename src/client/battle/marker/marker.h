// The 3D order marker: when the player sends units moving (green) or
// attack-moving (red), three glowing arrows swoop down in a spiral onto the
// target, a ring flashes outwards as they land and a dot pulses in the
// middle; the whole marker lives 0.95 s. A hero walk on the floating island
// gets a half-size green one.
//
// Every mesh, texture and material is made once at start-up (`prepare`
// fills MarkerArt); a playing marker only swaps prebuilt handles and writes
// scales, so a frame of markers allocates nothing.
//
//   app.add_plugin(marker::MarkerPlugin{});
//   marker::spawn_marker(commands, art, {10, 0, 4}, now, marker::Kind::Move, 1.0f);
#pragma once

#include <array>
#include <cstdint>
#include <variant>

#include "engine/engine.h"
#include "render/components.h"
#include "render/material.h"
#include "render/mesh.h"

namespace client::battle::orders {
struct Markers;
}

namespace client::battle::marker {

enum class Kind : std::uint8_t { Move = 0, AttackMove = 1 };
inline constexpr std::size_t kind_count = 2;
// Brightness levels 0 (invisible) to 8 (full) of every marker material.
inline constexpr std::size_t level_count = 9;
inline constexpr std::size_t arrow_count = 3;
// Ribbon frames per arrow: frame k has its head at path parameter k / 47.
inline constexpr std::size_t frame_count = 48;
inline constexpr float life_s = 0.95f;
// The studio's looping marker replays this often (seconds).
inline constexpr float loop_period_s = 1.8f;
inline constexpr std::uint32_t texture_size = 128;

// The kind's colour, sRGB, alpha 1.
render::Color kind_srgb(Kind kind);

// The arrow-glow extension of the standard material: the arrow's linear
// colour and x: opacity, y: bands of light per second, z: phase of the
// band, w: length-to-width ratio of the arrow in its texture square.
struct ArrowSettings {
    render::Color colour;
    std::array<float, 4> settings{0, 0, 0, 1};
    friend bool operator==(const ArrowSettings&, const ArrowSettings&) = default;
};
struct ArrowGlow {
    ArrowSettings glow;
    render::MaterialSource source(const render::StandardMaterial& base) const;
    void write(render::MaterialWriter& w) const;
};
using GlowMaterial = render::Extended<render::StandardMaterial, ArrowGlow>;

// Everything a marker shows, made once.
struct MarkerArt {
    // [arrow][frame]
    std::array<std::array<engine::Handle<render::Mesh>, frame_count>, arrow_count> ribbons;
    engine::Handle<render::Mesh> plane;
    engine::Handle<render::Image> ring_texture, dot_texture;
    struct Looks {
        std::array<engine::Handle<GlowMaterial>, level_count> glows;
        std::array<engine::Handle<render::StandardMaterial>, level_count> rings;
        std::array<engine::Handle<render::StandardMaterial>, level_count> dots;
    };
    std::array<Looks, kind_count> kinds;
};

// On the marker's root: the frame time (seconds) it appeared at.
struct Marker {
    float born = 0;
    friend bool operator==(const Marker&, const Marker&) = default;
};

// On each of the root's five children.
struct Ribbon {
    std::uint8_t arrow = 0;
    Kind kind = Kind::Move;
    friend bool operator==(const Ribbon&, const Ribbon&) = default;
};
struct Ring {
    Kind kind = Kind::Move;
    friend bool operator==(const Ring&, const Ring&) = default;
};
struct Dot {
    Kind kind = Kind::Move;
    friend bool operator==(const Dot&, const Dot&) = default;
};
using Part = std::variant<Ribbon, Ring, Dot>;

// While present, a move marker replays at this world point every 1.8 s
// (the screenshot studio inserts it).
struct MarkerLoop {
    engine::Vec3 at;
};

// The texture shapes over [-1, 1]²: a thin glowing circle of radius 0.8,
// and a soft dot of radius 0.35.
float ring_shape(float x, float y);
float dot_shape(float x, float y);
// A 128 × 128 sRGB image, white, with the shape as its alpha.
render::Image shape_texture(float (*shape)(float, float));

// One arrow ribbon (arrow index 0 … 2) with its head at path parameter
// `head` in [0, 1], relative to the marker's root.
render::Mesh ribbon(std::uint32_t arrow, float head);

// What a marker shows at R, its age as a share of its life.
struct Pose {
    std::uint32_t ribbon_frame = 0;
    std::uint32_t ribbon_level = 0;
    float ring_scale = 0;
    std::uint32_t ring_level = 0;
    float dot_scale = 0;
    std::uint32_t dot_level = 0;
    friend bool operator==(const Pose&, const Pose&) = default;
};
Pose pose_at(float r);

// Spawns a marker root at `at` with its three ribbons, ring and dot.
void spawn_marker(engine::Commands& commands, const MarkerArt& art, engine::Vec3 at, float time, Kind kind,
                  float scale);

// The systems. `prepare` at start-up; the others while in game.
struct Stores {
    engine::Assets<render::Mesh>& meshes;
    engine::Assets<render::Image>& images;
    engine::Assets<render::StandardMaterial>& materials;
    engine::Assets<GlowMaterial>& glows;
};
MarkerArt make_art(Stores stores);
void prepare(engine::OptResMut<engine::Assets<render::Mesh>> meshes,
             engine::OptResMut<engine::Assets<render::Image>> images,
             engine::OptResMut<engine::Assets<render::StandardMaterial>> materials,
             engine::OptResMut<engine::Assets<GlowMaterial>> glows, engine::Commands commands);

struct LastSeen {
    float time = 0;
};
void spawn_orders(engine::Res<orders::Markers> markers, engine::OptRes<MarkerArt> art, engine::Res<engine::Time> time,
                  engine::Commands commands, engine::Local<LastSeen> last);
void looping(engine::OptRes<MarkerLoop> loop, engine::OptRes<MarkerArt> art, engine::Res<engine::Time> time,
             engine::Commands commands, engine::Local<LastSeen> last);
void animate(engine::OptRes<MarkerArt> art, engine::Res<engine::Time> time,
             engine::Query<engine::Entity, const Marker> roots,
             engine::Query<const Part, const engine::Parent, render::Mesh3d, render::MeshMaterial<GlowMaterial>> ribbons,
             engine::Query<const Part, const engine::Parent, engine::Transform,
                           render::MeshMaterial<render::StandardMaterial>>
                 flats,
             engine::Commands commands);

// The arrow-glow material, `prepare` at start-up, and the marker systems
// while in game (`spawn_orders` after the clicks).
struct MarkerPlugin : engine::Plugin {
    void build(engine::App& app) override;
};

}  // namespace client::battle::marker
