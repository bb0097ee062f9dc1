// What the mouse points at during a battle, and the hit tests that turn a
// match point into a unit, a building or one of the local base's spawn
// pillars. Every picker goes through these tests so that a click, a right
// click and a cast agree on what lies under the cursor.
//
//   if (auto id = orders::unit_under(scene, game, at, {info.seat, Owners::Own})) pick(*id);
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "client/battle/camera/camera.h"
#include "client/battle/scene/scene.h"
#include "client/config/game.h"
#include "client/net/match_info.h"
#include "client/view/rotation.h"
#include "engine/engine.h"
#include "render/components.h"
#include "sim/ids.h"
#include "sim/vec2.h"

namespace client::battle::orders {

using Screen = std::pair<float, float>;  // logical pixels, origin top left

// What the next left click does.
struct Mode {
    enum class Kind : std::uint8_t { Normal, AttackMove, Rally, Power };
    Kind kind = Kind::Normal;
    std::string power;  // the armed power's key, only for Power

    static Mode normal() { return {}; }
    static Mode attack_move() { return {Kind::AttackMove, {}}; }
    static Mode rally() { return {Kind::Rally, {}}; }
    static Mode cast(std::string key) { return {Kind::Power, std::move(key)}; }
    bool operator==(const Mode&) const = default;
};

struct Stamp {
    float time = 0;
    sim::Vec2 at;
    bool operator==(const Stamp&) const = default;
};

struct Clicked {
    bool own = false;
    std::uint32_t unit = 0;
    float time = 0;
    bool operator==(const Clicked&) const = default;
};

struct Pointer {
    Mode mode;
    std::optional<engine::Vec3> ground;      // the battlefield under the cursor
    std::optional<sim::Vec2> match_point;    // the same in match coordinates
    std::optional<sim::Vec2> forced;         // replaces the cursor ray when set
    bool over_ui = false;
    std::optional<Screen> press;             // where the left button went down outside the HUD
    std::optional<Stamp> last_click;         // the last left click that was not a drag
    std::optional<Stamp> last_move;          // the last move order sent
    Clicked clicked;
    bool operator==(const Pointer&) const = default;
};

enum class MarkKind : std::uint8_t { Move = 0, AttackMove = 1, Attack = 2, Rally = 3, Repair = 4, Walk = 5 };

struct Mark {
    engine::Vec3 at;
    float time = 0;
    MarkKind kind = MarkKind::Move;
    bool operator==(const Mark&) const = default;
};

// Recent order marks, oldest first.
struct Markers {
    std::vector<Mark> marks;
    void mark(engine::Vec3 at, float time, MarkKind kind) { marks.push_back({at, time, kind}); }
    bool operator==(const Markers&) const = default;
};

// Marks the one node that shows the selection rectangle.
struct DragBox {};

// Whose units a unit test accepts, relative to a seat.
enum class Owners : std::uint8_t { Own, NotOwn };
struct Filter {
    std::uint8_t seat = 0;
    Owners owners = Owners::Own;
    bool accepts(const sim::ids::Owner& owner) const;
};

// How far outside its body a unit still counts as under the point.
inline constexpr float unit_slack = 0.8f;
// How far outside its radius a building still counts.
inline constexpr float structure_slack = 1.0f;
inline constexpr float pillar_reach = 2.6f;
// A press that moved further than this (logical pixels) is a drag.
inline constexpr float drag_threshold = 10.0f;

// The body radius of a unit kind index; 0.5 m outside the kind table.
float kind_radius(const config::Game& game, std::uint16_t kind);
// A building kind's radius; 0 without game data.
float structure_radius(const config::Game& game, sim::state::StructureKind kind);

// The nearest accepted unit within its radius plus the slack; ties keep
// the lowest id.
std::optional<sim::ids::UnitId> unit_under(const scene::Scene& scene, const config::Game& game, sim::Vec2 point,
                                           Filter filter);
// The first standing building in sight (ascending id) within its radius
// plus the slack; order decides, not distance.
std::optional<sim::ids::StructureId> structure_under(const scene::Scene& scene, const config::Game& game,
                                                     sim::Vec2 point);
// The nearest of the local base's pillars within reach; ties keep the
// lowest index; none when the seat has no base.
std::optional<std::uint64_t> pillar_under(const config::Game& game, const net::MatchInfo& info, sim::Vec2 point);

// Whether a press held to the cursor is a drag.
bool is_drag(Screen press, Screen cursor);

// A battle camera as the screen tests see it.
struct View {
    render::Camera3d camera;
    engine::GlobalTransform at;
    Screen viewport;  // logical size
};
// The logical pixel a world point is drawn at; none behind the eye, for a
// degenerate camera or a point off the projection.
std::optional<Screen> to_screen(const View& view, engine::Vec3 world);

// The local seat's obedient units drawn inside the rectangle (inclusive),
// optionally of one kind only.
std::set<sim::ids::UnitId> box_select(const scene::Scene& scene, const config::Game& game, const net::MatchInfo& info,
                                      const view::ViewRotation& rotation, const View& view, Screen a, Screen b,
                                      std::optional<std::uint16_t> kind = std::nullopt);

}  // namespace client::battle::orders
