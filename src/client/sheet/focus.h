// Where a sheet's shot looks: the point the battle camera is focused on, in
// view coordinates, found from the shot's scene and the frozen match (the
// local seat's base, the units gathered at a place, the island level the
// player stands on).
//
//   const engine::Vec3 at = client::sheet::focus_of(shot, {game, scene, rotation, seat});
#pragma once

#include <cstdint>
#include <optional>

#include "client/battle/scene/scene.h"
#include "client/config/game.h"
#include "client/sheet/plan.h"
#include "client/view/rotation.h"
#include "engine/transform.h"
#include "sim/vec2.h"

namespace client::sheet {

// Which units a crowd is made of.
struct Owners {
    enum class Kind { seat, neutral, any };
    Kind kind = Kind::any;
    std::uint8_t seat = 0;
    static Owners of_seat(std::uint8_t s) { return {Kind::seat, s}; }
    static Owners neutral() { return {Kind::neutral, 0}; }
    static Owners any() { return {Kind::any, 0}; }
};

// The mean match position of the scene's units of those owners standing at
// most `radius` metres from `point`; none when no unit does.
std::optional<sim::Vec2> crowd(const battle::scene::Scene& scene, sim::Vec2 point, float radius, Owners owners);

// What a focus is found from.
struct Where {
    const config::Game& game;
    const battle::scene::Scene* scene;  // none before the first frame
    const view::ViewRotation& rotation;
    std::uint8_t seat;  // the local seat
};

// The map's edge shot looks at one fixed view point for every seat.
inline constexpr engine::Vec3 edge_point{-30, 0, -104};

engine::Vec3 focus_of(const Shot& shot, const Where& where);

}  // namespace client::sheet
