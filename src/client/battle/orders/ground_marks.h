// Line-drawn feedback on the battlefield, drawn anew every frame: a red
// circle growing where an attack order was given, a green one round a
// building sent for repair, a small flag where a rally point was set, and
// for the selected pillars of the local base a line to each one's rally
// point, with a flag on every rally point of the seat.
//
//   render::Lines lines;
//   orders::draw_marks(lines, markers, now);  // prunes old marks, draws the rest
//   orders::banner(lines, {10, 0, 4});
//
// Moves, attack-moves and island walks are shown by the 3D order marker
// (client::battle::marker), not here.
#pragma once

#include <vector>

#include "client/battle/orders/picking.h"
#include "client/battle/units/selection.h"
#include "render/lines.h"

namespace client::battle::orders {

// A mark this old (seconds) or older is dropped from Markers.
inline constexpr float mark_life_s = 0.9f;
// How much a circle grows over a mark's life (metres).
inline constexpr float circle_growth_m = 1.5f;
inline constexpr float attack_radius_m = 1.2f;
inline constexpr float repair_radius_m = 3.0f;
inline constexpr int circle_segments = 32;
// Circles float this far over the mark so that the ground never hides them.
inline constexpr float circle_lift_m = 0.1f;
// Rally lines run at this height between pillar and rally point.
inline constexpr float rally_line_height_m = 0.25f;
// Rally points closer than this (match metres) to one already flagged share its flag.
inline constexpr float flag_merge_m = 0.5f;

inline constexpr render::LineColor attack_colour = render::LineColor::linear(1.0f, 0.2f, 0.2f, 1.0f);
inline constexpr render::LineColor repair_colour = render::LineColor::linear(0.45f, 0.95f, 0.5f, 1.0f);
inline constexpr render::LineColor pole_colour = render::LineColor::srgb(0.85f, 0.8f, 0.7f, 1.0f);
inline constexpr render::LineColor flag_colour = render::LineColor::srgb(0.18f, 0.45f, 0.95f, 1.0f);
inline constexpr render::LineColor rally_line_colour = render::LineColor::srgb(0.18f, 0.45f, 0.95f, 0.6f);

// A flag standing on the world point `at`: a 4 m pole and a triangular
// pennant that always points along world +x.
void banner(render::Lines& lines, engine::Vec3 at);

// A circle lying flat on the ground plane round `centre`.
void ground_circle(render::Lines& lines, engine::Vec3 centre, float radius, render::LineColor colour);

// Drops every mark `mark_life_s` old or older (keeping the order of the
// rest) and draws the attack, repair and rally marks that remain.
void draw_marks(render::Lines& lines, Markers& markers, float now);

// What the rally lines read.
struct RallyView {
    const scene::Scene& scene;
    const config::Game& game;
    const net::MatchInfo& info;
    const units::Selection& selection;
    const view::ViewRotation& rotation;
};
// The lines from the selected pillars to their rally points and one flag
// per distinct rally point; nothing before the first frame. `flagged` is
// scratch room kept by the caller so that a frame allocates nothing.
void draw_rallies(render::Lines& lines, const RallyView& view, std::vector<sim::Vec2>& flagged);

// The systems (update, while in game, after the scene refresh).
void draw_markers(engine::Res<engine::Time> time, engine::ResMut<Markers> markers, engine::ResMut<render::Lines> lines);

struct FlaggedRallies {
    std::vector<sim::Vec2> points;
};
void rally_flag(engine::Res<scene::Scene> scene, engine::Res<config::Game> game, engine::Res<net::MatchInfo> info,
                engine::Res<units::Selection> selection, engine::Res<view::ViewRotation> rotation,
                engine::ResMut<render::Lines> lines, engine::Local<FlaggedRallies> flagged);

}  // namespace client::battle::orders
