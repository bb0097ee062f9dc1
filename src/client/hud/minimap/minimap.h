// The minimap in the lower right corner of the battle HUD: a picture of the
// whole battlefield painted on the CPU. The terrain colours are copied once
// when the match opens; a few times a second the buildings, units, the
// battle camera's view frame, recent order marks and alarm pings are painted
// over a copy of them, and the image is rewritten only when its bytes
// changed. Pressing (and dragging) on it moves the camera there; a right
// click sends the selected units there, or sets the selected spawn pillars'
// rally point.
//
// Coordinates are view coordinates (metres, the local seat's orientation,
// origin at the map centre). The picture spans the map's side: one pixel per
// metre up to 512 m, a coarser step for larger maps; the square on screen
// stays 220 logical pixels.
//
//   minimap->ping(at, now, view::SeatColour{0.95f, 0.22f, 0.16f});   // an alarm
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "client/battle/camera/camera.h"
#include "client/battle/orders/picking.h"
#include "client/battle/scene/scene.h"
#include "client/battle/units/selection.h"
#include "client/config/game.h"
#include "client/hud/minimap/spot.h"
#include "client/net/game_link.h"
#include "client/net/match_info.h"
#include "client/theme/chisel/chisels.h"
#include "client/view/rotation.h"
#include "client/view/seats.h"
#include "engine/engine.h"
#include "render/image.h"

namespace client::hud::minimap {

using Colour = view::SeatColour;

inline constexpr Colour neutral_colour{0.6f, 0.6f, 0.6f};
inline constexpr Colour remembered_colour{0.5f, 0.5f, 0.5f};
inline constexpr Colour white{1.0f, 1.0f, 1.0f};
inline constexpr Colour pole_colour{0.2f, 0.15f, 0.1f};
// The open ground, when there is no terrain picture of the minimap's size.
inline constexpr Colour ground_colour{0.36f, 0.50f, 0.27f};

// Seconds between repaints, with and without a ping showing; how long marks
// and pings live.
inline constexpr float repaint_s = 0.25f;
inline constexpr float ping_repaint_s = 0.05f;
inline constexpr float mark_life_s = 2.5f;
inline constexpr float ping_life_s = 3.0f;

// The largest picture side that keeps one pixel per metre.
inline constexpr std::uint32_t fine_limit_px = 512;

// How the picture spans the battlefield.
struct Span {
    float side_m = 220.0f;        // view metres across
    std::uint32_t pixels = 220;   // pixels across (and down)
    float metres_per_pixel = 1.0f;

    // One pixel per metre up to 512 m (a part metre counts as a pixel),
    // 512 pixels over a larger side; a side that is not positive or not a
    // number counts as 220 m.
    static Span of_side(float side_m);
    // The map's side from the game data; 220 m without it.
    static Span of(const config::Game& game);

    // The pixel place of a view coordinate, in pixels but not yet whole.
    float place(float v) const { return (v + side_m * 0.5f) / metres_per_pixel; }
    std::size_t bytes() const { return static_cast<std::size_t>(pixels) * pixels * 4; }
    bool operator==(const Span&) const = default;
};

struct Mark {
    engine::Vec3 at;  // view point; only x and z are drawn
    float time = 0;   // engine clock seconds
    bool operator==(const Mark&) const = default;
};

struct Ping {
    engine::Vec3 at;
    float time = 0;
    Colour colour;
    bool operator==(const Ping&) const = default;
};

struct Minimap {
    Span span;
    std::vector<std::uint8_t> ground;   // the base picture, never changed after the build
    std::vector<std::uint8_t> painted;  // what the image holds; empty until the first repaint
    std::vector<Mark> marks;
    std::vector<Ping> pings;
    engine::Handle<render::Image> image;
    float since = repaint_s;  // seconds since the last repaint
    std::vector<std::uint8_t> work;  // the next picture, kept to spare an allocation

    // A new mark or ping shows on the next refresh.
    void mark(engine::Vec3 at, float time);
    void ping(engine::Vec3 at, float time, Colour colour);
};

// The picture to paint over: the terrain picture when it is 8-bit, square
// and of the span's size; otherwise the open ground at full alpha.
std::vector<std::uint8_t> base_picture(const std::optional<render::Image>& terrain, const Span& span);

// One pixel, when it lies inside the picture; red, green and blue become the
// colour times 255, clamped and truncated; alpha is kept.
void dot(std::vector<std::uint8_t>& pixels, const Span& span, std::int64_t column, std::int64_t row, Colour colour);
// The whole pixel of a place in pixels: truncated toward zero, NaN as 0.
std::int64_t whole(float place);
// The (2r + 1) square of pixels centred on the view point's pixel.
void paint(std::vector<std::uint8_t>& pixels, const Span& span, float x, float z, int radius, Colour colour);

// A ping's ring at an age: its radius in pixels and its number of dots.
struct Ring {
    float radius = 0;
    int dots = 0;
};
Ring ring_at(float age);

// What one repaint draws over the base picture.
struct Picture {
    const battle::scene::Scene& scene;
    std::uint8_t seat = 0;
    const view::ViewRotation& rotation;
    const battle::camera::RtsCamera* camera = nullptr;  // the one battle camera on the battlefield, or none
    float now = 0;
};
// Paints buildings, units, the camera frame, marks and pings, in that order.
void draw(std::vector<std::uint8_t>& pixels, const Minimap& minimap, const Picture& picture);

// Drops marks and pings that lived out their time, paints into `work`, and
// rewrites the image when the bytes differ from `painted`. Returns whether
// it wrote the image.
bool repaint(Minimap& minimap, engine::Assets<render::Image>& images, const Picture& picture);

// The camera of a query when there is exactly one.
template <class Q>
auto only_camera(Q& cameras) -> decltype(&std::get<0>(*cameras.begin())) {
    decltype(&std::get<0>(*cameras.begin())) found = nullptr;
    std::size_t n = 0;
    for (auto&& item : cameras) found = &std::get<0>(item), ++n;
    return n == 1 ? found : nullptr;
}

void build(engine::Commands commands, engine::Res<theme::chisel::Chisels> chisels, engine::Res<config::Game> game,
           engine::Res<view::ViewRotation> rotation, engine::ResMut<engine::Assets<render::Image>> images);

void refresh(engine::OptResMut<Minimap> minimap, engine::ResMut<engine::Assets<render::Image>> images,
             engine::Res<battle::scene::Scene> scene, engine::Res<net::MatchInfo> info,
             engine::Res<view::ViewRotation> rotation, engine::Query<const battle::camera::RtsCamera> cameras,
             engine::Res<engine::Time> time);

// While the minimap is pressed the camera looks at the pressed point (from
// the battle view, leaving the island); the point may lie past the edge
// while the press is dragged outside the node.
void steer(engine::Query<const ui::Interaction, const ui::RelativeCursorPosition, const MinimapNode> nodes,
           engine::Query<battle::camera::RtsCamera> cameras);

// One frame of the right button on the minimap, over plain inputs.
struct Click {
    engine::Vec3 at;  // the view point under the cursor
    float now = 0;
    bool shift = false;
};
struct Orders {
    battle::orders::Pointer& pointer;
    battle::orders::Markers& markers;
    net::GameLink* link = nullptr;
    Minimap* minimap = nullptr;
};
void order_at(const Click& click, const battle::units::Selection& selection, const view::ViewRotation& rotation,
              Orders out);

void command(Nodes nodes, engine::Query<const ::render::Window> windows,
             engine::Res<battle::camera::VirtualCursor> virtual_cursor, engine::Res<engine::CursorPosition> cursor,
             engine::Res<engine::Input<engine::MouseButton>> mouse, engine::Res<engine::Input<engine::Key>> keyboard,
             engine::Res<engine::Time> time, engine::Query<const battle::camera::RtsCamera> cameras,
             engine::Res<view::ViewRotation> rotation, engine::Res<battle::units::Selection> selection,
             engine::ResMut<battle::orders::Pointer> pointer, engine::ResMut<battle::orders::Markers> markers,
             engine::OptResMut<net::GameLink> link, engine::OptResMut<Minimap> minimap);

}  // namespace client::hud::minimap
