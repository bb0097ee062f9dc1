// The client's picture of the match for the current render frame: the newer
// of the two buffered frames around the play head, every unit of it with an
// interpolated position and what its motion between the two frames says, and
// the structures and projectiles of the newer frame. Every battle presenter
// reads it; only `refresh` writes it.
//
// The frame copy is made only when the bracketing pair changes (a few times a
// second); on the frames between, only the positions, heights and the time
// are recomputed in place, so the steady refresh allocates nothing.
//
//   if (const SceneUnit* u = scene.unit(id)) place(u->pos, u->lift);
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "client/config/game.h"
#include "engine/engine.h"
#include "netclient/timeline/timeline.h"
#include "protocol/frame.h"
#include "sim/ids.h"
#include "sim/state/kinds.h"
#include "sim/vec2.h"

namespace client::battle::scene {

// One unit of the scene, interpolated at the play head.
struct SceneUnit {
    protocol::frame::UnitView view;  // the newer frame's view, unchanged
    sim::Vec2 pos;                   // metres, at the play head
    bool moving = false;             // walked between the two frames
    sim::Vec2 step;                  // newer minus older position; the newer position when new
    sim::ids::UnitId id;
    float speed = 0;  // metres per tick; 0 when not moving
    float lift = 0;   // metres above the ground while thrown

    bool downed() const { return view.pinned; }
    bool operator==(const SceneUnit&) const = default;
};

// What melee_striker looks for: who strikes `target` in melee within
// `reach` of `point`.
struct Strike {
    sim::state::Target target;
    sim::Vec2 point;
    float reach = 0;
};

class Scene {
public:
    // The newer bracketing frame, whole; absent until the first frame came.
    std::optional<protocol::frame::Frame> frame;
    // The newer frame's projectiles, ascending id.
    std::vector<std::pair<std::uint32_t, protocol::frame::ProjectileView>> projectiles;
    // The play head (ticks) at the refresh.
    double time = 0;
    // One record per unit of the newer frame, ascending id.
    std::vector<SceneUnit> units;
    // The newer frame's structures, ascending id.
    protocol::frame::StructureMap structures;

    // Binary searches over the id-sorted lists.
    const SceneUnit* unit(sim::ids::UnitId id) const;
    const protocol::frame::StructureView* structure(sim::ids::StructureId id) const;
    const protocol::frame::PlayerView* player(std::uint8_t seat) const;

    // Whether the unit takes the local player's orders as far as its kind
    // goes (ownership is the caller's test); false for a unit not here.
    bool obeys(const config::Game& game, sim::ids::UnitId id) const;
    // Whether the local player's chosen cards let him command raised units.
    bool binds_raised(const config::Game& game) const;
    // Whether a next level exists for the local player.
    bool can_level_up(const config::Game& game) const;
    // Where a unit (interpolated) or a structure (stored) target stands.
    std::optional<sim::Vec2> target_at(const sim::state::Target& target) const;
    // The melee unit nearest to the point that strikes the target within
    // reach; ties go to the lowest id.
    const SceneUnit* melee_striker(const config::Game& game, const Strike& strike) const;

    // Rebuilds from a bracket at play head `head`. A new pair (by identity
    // and ticks) copies the newer frame; the same pair only moves the units.
    void rebuild(const netclient::timeline::Bracket& b, double head);

    bool operator==(const Scene& o) const {
        return frame == o.frame && projectiles == o.projectiles && time == o.time && units == o.units &&
               structures == o.structures;
    }

private:
    // What the in-place refresh needs per unit, parallel to `units`.
    struct Motion {
        sim::Vec2 from, to;
        std::uint8_t from_lift = 0, to_lift = 0;
    };
    struct Pair {
        const protocol::frame::Frame* older = nullptr;
        const protocol::frame::Frame* newer = nullptr;
        std::uint64_t older_tick = 0, newer_tick = 0;
        bool operator==(const Pair&) const = default;
    };
    void copy_pair(const protocol::frame::Frame& older, const protocol::frame::Frame& newer);
    void place(float t);

    std::vector<Motion> motion_;
    std::optional<Pair> pair_;
};

// Metres of a frame position.
sim::Vec2 metres(const protocol::frame::Pos& p);

// The refresh of one frame against a timeline: nothing when it holds no
// frame (the scene keeps its content); returns whether the scene changed.
bool refresh_from(Scene& scene, const netclient::timeline::Timeline& timeline);

// The system: first of the battle chain. Without a timeline, or with an
// empty one, the scene and its change tick stay as they were.
void refresh(engine::OptRes<netclient::timeline::Timeline> timeline, engine::ResMut<Scene> scene);

}  // namespace client::battle::scene
