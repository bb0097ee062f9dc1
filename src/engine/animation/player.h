// Playing clips on a model: a graph of clip nodes (an asset shared by every
// copy of a model), a player per model copy holding its active animations,
// and a transitions component that fades earlier animations out when
// another one starts.
//
//   Graph g; auto idle = g.add_clip(idle_clip, 1.0f, Graph::root);
//   world.insert(e, GraphHandle{graphs.add(g)}, Player{}, Transitions{}, Targets{{node0, node1}});
//   world.get_mut<Transitions>(e)->play(*world.get_mut<Player>(e), idle, 0.2f).repeat();
#pragma once

#include "engine/animation/clip.h"
#include "engine/assets.h"
#include "engine/entity.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace engine {
class App;
class World;
}  // namespace engine

namespace engine::animation {

using NodeIndex = std::uint32_t;

struct Graph {
    static constexpr NodeIndex root = 0;
    struct Node {
        Handle<Clip> clip;  // empty for the root and blend nodes
        float weight = 1.0f;
        NodeIndex parent = root;
    };
    std::vector<Node> nodes{Node{}};

    NodeIndex add_clip(Handle<Clip> clip, float weight, NodeIndex parent);
    // The node's weight times its ancestors'.
    float weight_of(NodeIndex node) const;
};

struct GraphHandle {
    Handle<Graph> handle;
};

// The entities the clips' curve targets stand for, by target index; a null
// entity is a target this copy does not have.
struct Targets {
    std::vector<Entity> nodes;
};

class Active {
public:
    // Plays forever instead of once.
    Active& repeat() { repeat_ = true; return *this; }
    Active& play_once() { repeat_ = false; return *this; }
    Active& set_speed(float s) { speed_ = s; return *this; }
    Active& set_weight(float w) { weight_ = w; return *this; }
    // Moves the play head without counting completions on the way.
    Active& seek_to(float t) { seek_ = t; return *this; }
    // From the start again: completions, elapsed time and seek time cleared.
    Active& replay() { seek_ = 0; elapsed_ = 0; completions_ = 0; finished_ = false; return *this; }

    float seek_time() const { return seek_; }
    float elapsed() const { return elapsed_; }
    float speed() const { return speed_; }
    float weight() const { return weight_; }
    bool repeating() const { return repeat_; }
    std::uint32_t completions() const { return completions_; }
    // A clip played once that reached its end (it holds its last pose).
    bool finished() const { return finished_; }

    // Moves the play head by dt seconds of a clip of the given length.
    void advance(float dt, float duration);

private:
    float seek_ = 0, elapsed_ = 0, speed_ = 1, weight_ = 1;
    bool repeat_ = false, finished_ = false;
    std::uint32_t completions_ = 0;
};

struct Player {
    std::map<NodeIndex, Active> active;

    // Starts the node, or keeps it as it is when it already plays.
    Active& play(NodeIndex node) { return active[node]; }
    Active* animation(NodeIndex node);
    const Active* animation(NodeIndex node) const;
    void stop(NodeIndex node) { active.erase(node); }
    bool is_playing(NodeIndex node) const { return active.count(node) != 0; }
};

struct Transitions {
    struct Fade {
        NodeIndex node;
        float start_weight;
        float remaining;
        float duration;
    };
    std::optional<NodeIndex> main;
    std::vector<Fade> fading;

    // Plays node at full weight at once; what played before fades out over
    // `seconds` (stops at once for 0).
    Active& play(Player& player, NodeIndex node, float seconds);
    // Lowers the fading weights by dt and stops the faded.
    void advance(Player& player, float dt);
};

// One step of every player in the world: fades, play heads, then the
// blended pose written to the targets' transforms (only where it changed).
// Curves whose clip is not loaded are skipped.
void animate(World& world, float dt);
void animate_system(World& world);

// Registers the clip and graph stores and runs animate in PostUpdate
// before the transforms are propagated.
void add_animation(App& app);

}  // namespace engine::animation
