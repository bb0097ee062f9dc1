// The mouse during a battle: left clicks and drags select, right clicks
// give orders, and an armed pointer mode turns the next left click into an
// attack-move, a rally point or a cast. `click_frame` holds every rule over
// plain inputs; the `click` system only gathers them from the engine.
#pragma once

#include <optional>
#include <vector>

#include "client/battle/orders/picking.h"
#include "client/battle/units/selection.h"
#include "client/hud/abilities/abilities.h"
#include "client/hud/notice.h"
#include "client/net/game_link.h"
#include "sim/command.h"

namespace client::battle::orders {

// Two clicks (or two move orders) this close in time and place make a
// double click (or a rush).
inline constexpr float double_time = 0.35f;
inline constexpr float double_reach = 2.0f;

// Sends through the link when there is one; otherwise the command is
// dropped. Nothing is reported either way.
void send(net::GameLink* link, const sim::command::Command& command);

struct MoveOrder {
    sim::Vec2 point;
    engine::Vec3 world;
    float now = 0;
    bool shift = false;
};
// A move for the units: queued with Shift, a rush when it repeats the last
// move quickly, else a plain move; nothing at all for no units.
void order_move(Pointer& pointer, net::GameLink* link, Markers& markers, const sim::command::Units& units,
                const MoveOrder& order);

// One frame of mouse input.
struct Buttons {
    bool left_pressed = false, left_released = false, right_pressed = false;
    bool shift = false;
    std::optional<Screen> cursor;
    float now = 0;
};

// What the mouse rules read.
struct Surroundings {
    const scene::Scene& scene;
    const config::Game& game;
    const net::MatchInfo& info;
    const view::ViewRotation& rotation;
    std::optional<View> view;  // the battle camera, none without exactly one
    std::vector<hud::abilities::Ability> powers;  // the power bar's entries
};

// What the mouse rules write.
struct Effects {
    Pointer& pointer;
    units::Selection& selection;
    Markers& markers;
    net::GameLink* link = nullptr;
    std::vector<hud::notice::Denied>* denied = nullptr;
};

void click_frame(const Buttons& input, const Surroundings& around, Effects out);

// The picked units in ascending id order.
sim::command::Units picked_units(const units::Selection& selection);

void click(engine::Res<engine::Input<engine::MouseButton>> mouse, engine::Res<engine::Input<engine::Key>> keyboard,
           engine::Query<const ::render::Window> windows, engine::Res<camera::VirtualCursor> virtual_cursor,
           engine::Res<engine::CursorPosition> cursor,
           engine::Query<const camera::RtsCamera, const ::render::Camera3d, const engine::GlobalTransform> cameras,
           engine::Res<scene::Scene> scene, engine::Res<config::Game> game, engine::Res<net::MatchInfo> info,
           engine::Res<view::ViewRotation> rotation, engine::Res<engine::Time> time, engine::ResMut<Pointer> pointer,
           engine::ResMut<units::Selection> selection, engine::ResMut<Markers> markers,
           engine::OptResMut<net::GameLink> link, engine::MessageWriter<hud::notice::Denied> denied);

}  // namespace client::battle::orders
