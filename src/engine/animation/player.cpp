/*
 * Advances the playing clips and writes the blended pose into the transforms of their target
 * entities. Each step, animate_system passes the frame time to animate, which runs a player's
 * fades, moves its play heads, sums the sampled curves per target and divides by the summed
 * weights. A clip's share is its own weight, which the fades lower, times the weights along its
 * path in the graph.
 */
#include "engine/animation/player.h"

#include "engine/app.h"
#include "engine/query.h"
#include "engine/system.h"
#include "engine/time.h"
#include "engine/transform.h"

#include <algorithm>
#include <cmath>

namespace engine::animation {

NodeIndex Graph::add_clip(Handle<Clip> clip, float weight, NodeIndex parent) {
    // The parent is compared with the size before the new node is added, so it must already exist;
    // an unknown one is replaced by the root.
    nodes.push_back(Node{std::move(clip), weight, parent < nodes.size() ? parent : root});
    return static_cast<NodeIndex>(nodes.size() - 1);
}

// A clip of weight 0.4 under a node of 0.5 and a root of 1 gives 0.2. An index outside the graph
// gives 1, so callers check the range first.
float Graph::weight_of(NodeIndex node) const {
    float w = 1;
    // Parents always precede their children, so the walk ends.
    for (std::size_t guard = 0; node < nodes.size() && guard < nodes.size(); ++guard) {
        w *= nodes[node].weight;
        if (node == root) break;
        node = nodes[node].parent;
    }
    return w;
}

void Active::advance(float dt, float duration) {
    if (!std::isfinite(dt)) return;
    elapsed_ += dt;
    // Elapsed time keeps growing after the end, while the play head stays put.
    if (finished_) return;
    seek_ += dt * speed_;
    // A clip without length is held at 0 and never counts as completed or finished.
    if (!(duration > 0)) {
        seek_ = 0;
        return;
    }
    // With a duration of 2, a head that reaches 2.2 goes back to 0.2 and counts one completion. A
    // step longer than the clip counts several, and playing backwards wraps the same way.
    if (repeat_) {
        while (seek_ >= duration) seek_ -= duration, ++completions_;
        while (seek_ < 0) seek_ += duration, ++completions_;
    } else if (seek_ >= duration || seek_ < 0) {
        // The head stops at the end it ran past: the duration going forwards, 0 going backwards.
        seek_ = seek_ >= duration ? duration : 0;
        ++completions_;
        finished_ = true;
    }
}

Active* Player::animation(NodeIndex node) {
    auto it = active.find(node);
    return it == active.end() ? nullptr : &it->second;
}
const Active* Player::animation(NodeIndex node) const {
    auto it = active.find(node);
    return it == active.end() ? nullptr : &it->second;
}

Active& Transitions::play(Player& player, NodeIndex node, float seconds) {
    // The nodes are listed first because stopping one erases it from the map, which must not
    // happen while looping over it.
    std::vector<NodeIndex> before;
    for (auto& [n, a] : player.active)
        if (n != node) before.push_back(n);
    for (NodeIndex n : before) {
        auto it = std::find_if(fading.begin(), fading.end(), [n](const Fade& f) { return f.node == n; });
        if (seconds <= 0) {
            player.stop(n);
            if (it != fading.end()) fading.erase(it);
        } else if (it == fading.end()) {
            fading.push_back({n, player.animation(n)->weight(), seconds, seconds});
        }
    }
    // The node may still be fading from an earlier change. If its fade stayed, advance would lower
    // its weight and then stop it.
    fading.erase(std::remove_if(fading.begin(), fading.end(), [node](const Fade& f) { return f.node == node; }),
                 fading.end());
    main = node;
    // A node that still plays goes on from its current head; call replay on the result to start it
    // over.
    return player.play(node).set_weight(1.0f);
}

void Transitions::advance(Player& player, float dt) {
    for (auto it = fading.begin(); it != fading.end();) {
        it->remaining -= dt;
        Active* a = player.animation(it->node);
        // An animation stopped elsewhere leaves its fade behind, which is dropped here.
        if (!a || it->remaining <= 0) {
            player.stop(it->node);
            it = fading.erase(it);
            continue;
        }
        // Falls in a straight line: a start weight of 0.8 with 0.125 of 0.5 seconds left gives
        // 0.2.
        a->set_weight(it->start_weight * it->remaining / it->duration);
        ++it;
    }
}

namespace {

// Weighted sums for one target, with a total weight for each property. A total of 0 means that no
// curve wrote the property, so the transform keeps its old value.
struct Accum {
    float t[3] = {0, 0, 0}, tw = 0;
    float r[4] = {0, 0, 0, 0}, rw = 0;
    float s[3] = {0, 0, 0}, sw = 0;
};

}  // namespace

void animate(World& w, float dt) {
    const auto* graphs = w.get_resource<Assets<Graph>>();
    const auto* clips = w.get_resource<Assets<Clip>>();
    if (!graphs || !clips) return;
    std::vector<Entity> players;
    // Collected up front, so the query is over before components are fetched for writing.
    for (auto [e, p] : w.query<Entity, const Player>()) players.push_back(e);
    // Per target, reused across players; `touched` lists the ones written.
    std::vector<Accum> acc;
    std::vector<std::uint32_t> touched;
    for (Entity e : players) {
        auto player = w.get_mut<Player>(e);
        const auto* gh = w.get<GraphHandle>(e);
        const Graph* graph = gh ? graphs->get(gh->handle) : nullptr;
        if (!player || !graph) continue;
        // Fades come before the sampling, so the new weights count in this same step. They also
        // run for a player without targets, whose play heads stand still.
        if (auto tr = w.get_mut<Transitions>(e)) tr->advance(*player, dt);
        const auto* targets = w.get<Targets>(e);
        if (!targets) continue;
        // Sized to this player's targets, which also bounds the curve targets below.
        acc.assign(targets->nodes.size(), Accum{});
        touched.clear();
        for (auto& [node, active] : player->active) {
            if (node >= graph->nodes.size()) continue;
            const Clip* clip = clips->get(graph->nodes[node].clip);
            if (!clip) continue;
            // Runs before the weight test, so a clip of weight 0 still moves on in time. A clip
            // that is not loaded does not.
            active.advance(dt, clip->duration);
            const float weight = active.weight() * graph->weight_of(node);
            if (!(weight > 0)) continue;
            for (const Curve& c : clip->curves) {
                if (c.target >= acc.size()) continue;
                const auto v = sample(c, active.seek_time());
                Accum& a = acc[c.target];
                // Weights added here are above 0, so all totals are 0 only before the first write,
                // and each target is listed once.
                if (a.tw == 0 && a.rw == 0 && a.sw == 0) touched.push_back(c.target);
                switch (c.property) {
                    case Property::translation:
                        for (int i = 0; i < 3; ++i) a.t[i] += v[i] * weight;
                        a.tw += weight;
                        break;
                    case Property::scale:
                        for (int i = 0; i < 3; ++i) a.s[i] += v[i] * weight;
                        a.sw += weight;
                        break;
                    case Property::rotation: {
                        // Keep every quaternion in the hemisphere of the first.
                        const float d = a.r[0] * v[0] + a.r[1] * v[1] + a.r[2] * v[2] + a.r[3] * v[3];
                        // Opposite signs of the same rotation would cancel in the sum. For the
                        // first curve the sum is still zero, so the sign is 1.
                        const float sgn = d < 0 ? -1.0f : 1.0f;
                        for (int i = 0; i < 4; ++i) a.r[i] += sgn * v[i] * weight;
                        a.rw += weight;
                        break;
                    }
                }
            }
        }
        for (std::uint32_t index : touched) {
            const Accum& a = acc[index];
            const Entity t = targets->nodes[index];
            auto old = w.get_mut<Transform>(t);
            if (!old) continue;
            Transform next = old.read();
            // Dividing by the total makes the weights relative: x values 2 and 5 with weights 1
            // and 0.5 give 4.5 / 1.5 = 3. A clip playing alone shows its full pose even at a low
            // weight.
            if (a.tw > 0) next.translation = {a.t[0] / a.tw, a.t[1] / a.tw, a.t[2] / a.tw};
            if (a.sw > 0) next.scale = {a.s[0] / a.sw, a.s[1] / a.sw, a.s[2] / a.sw};
            if (a.rw > 0) {
                const float n = std::sqrt(a.r[0] * a.r[0] + a.r[1] * a.r[1] + a.r[2] * a.r[2] + a.r[3] * a.r[3]);
                // Rotations that cancel out have no direction to scale to unit length, so the old
                // one stays.
                if (n > 0) next.rotation = {a.r[0] / n, a.r[1] / n, a.r[2] / n, a.r[3] / n};
            }
            if (!(next == old.read())) *old = next;
        }
    }
}

void animate_system(World& w) {
    const auto* time = w.get_resource<Time>();
    // Without a Time resource the step is 0: heads stand still, but the pose is still applied.
    animate(w, time ? static_cast<float>(time->delta_secs()) : 0.0f);
}

void add_animation(App& app) {
    // The graph store marks the work as done, so a second call does not add the system again.
    if (app.world().has<Assets<Graph>>()) return;
    init_asset<Clip>(app);
    init_asset<Graph>(app);
    // Running before the propagation lets the new poses reach child entities in the same frame.
    app.add_systems(PostUpdate, ENGINE_SYSTEM(animate_system).before(ENGINE_SYSTEM(propagate_transforms_system)));
}

}  // namespace engine::animation
