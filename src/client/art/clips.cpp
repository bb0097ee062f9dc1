/*
 * Gives each loaded model its animation graph and steers the clips that bodies play from it.
 * prepare fills a model's animation and seconds once its glTF is in the store; clip then turns a
 * kind into a graph node, and the four controls use that node on the player entity named by
 * Animated. Until prepare has handled a model, clip yields nothing and the controls leave the body
 * as it is.
 */
#include "client/art/clips.h"

#include <algorithm>
#include <cmath>

namespace client::art {

using engine::animation::Player;
using engine::animation::Transitions;

void prepare(engine::ResMut<Art> art, engine::Res<GltfStore> gltfs, engine::Res<engine::Assets<engine::animation::Clip>> clip_store,
             engine::ResMut<engine::Assets<engine::animation::Graph>> graphs) {
    // Looked at without marking the library changed; written only when a
    // model is prepared.
    std::vector<std::string> ready;
    // A set animation marks the model as done, so it is prepared once, even when its file names
    // none of the known clips.
    for (const auto& [name, m] : art.read().models)
        if (!m.animation && gltfs->get(m.gltf)) ready.push_back(name);
    for (const std::string& name : ready) {
        Model& m = art->models.at(name);
        const auto* g = gltfs->get(m.gltf);
        engine::animation::Graph graph;
        std::map<Clip, GraphNode> nodes;
        for (Clip c : clips) {
            auto it = g->named_animations.find(std::string(clip_name(c)));
            if (it == g->named_animations.end()) continue;
            nodes[c] = graph.add_clip(it->second, 1.0f, engine::animation::Graph::root);
            if (const auto* clip = clip_store->get(it->second)) m.seconds[c] = clip->duration;
        }
        m.animation = std::pair{graphs->add(std::move(graph)), std::move(nodes)};
    }
}

std::optional<std::pair<GraphHandle, GraphNode>> Art::clip(std::string_view model, Clip kind) const {
    auto it = models.find(std::string(model));
    if (it == models.end() || !it->second.animation || it->second.animation->second.empty()) return std::nullopt;
    const auto& [graph, nodes] = *it->second.animation;
    auto n = nodes.find(kind);
    // A model without the wanted clip plays Idle in its place; one without Idle as well gives
    // nothing.
    if (n == nodes.end()) n = nodes.find(Clip::Idle);
    if (n == nodes.end()) return std::nullopt;
    return std::pair{graph, n->second};
}

std::pair<Clip, float> Art::pace(std::string_view model, float speed) const {
    auto it = models.find(std::string(model));
    if (it == models.end() || it->second.gaits.empty()) return {Clip::Walk, 1.0f};
    const auto& gaits = it->second.gaits;
    // Gaits are compared by the logarithm of the speed ratio, so half and double speed count as
    // equally far. With gaits of 1.5 and 4 m/s, a speed of 3 is 0.69 from the first and 0.29 from
    // the second, so the second wins. The floor of 0.01 keeps the logarithm finite at a
    // standstill.
    const float s = std::max(speed, 0.01f);
    std::size_t best = 0;
    float best_d = std::fabs(std::log(s / gaits[0].second));
    for (std::size_t i = 1; i < gaits.size(); ++i) {
        const float d = std::fabs(std::log(s / gaits[i].second));
        if (d < best_d) best = i, best_d = d;
    }
    // With the 4 m/s gait, a speed of 3 plays at 0.75, and a standstill at the lower bound of 0.3.
    const float rate = std::min(3.0f, std::max(0.3f, speed / gaits[best].second));
    return {gaits[best].first, rate};
}

namespace {

engine::animation::Active* active_of(const Art& art, std::string_view model, const Animated& a, Clip kind,
                                     engine::World& w) {
    auto node = art.clip(model, kind);
    if (!node) return nullptr;
    auto player = w.get_mut<Player>(a.player);
    if (!player) return nullptr;
    return player->animation(node->second);
}

}  // namespace

void switch_to(const Art& art, std::string_view model, Animated& animated, Clip kind, engine::World& w) {
    if (kind == animated.clip) return;
    auto node = art.clip(model, kind);
    if (!node) return;
    auto player = w.get_mut<Player>(animated.player);
    auto transitions = w.get_mut<Transitions>(animated.player);
    if (!player || !transitions) return;
    auto& active = transitions->play(*player, node->second, fade_seconds);
    if (kind == Clip::Death) active.play_once();
    else active.repeat();
    // The wanted kind is recorded even when clip fell back to the Idle node. active_of goes
    // through the same fallback, so align and set_rate still reach the animation that was started.
    animated.clip = kind;
}

void align(const Art& art, std::string_view model, const Animated& animated, float time, float tolerance, engine::World& w) {
    if (auto* a = active_of(art, model, animated, animated.clip, w); a && std::fabs(a->seek_time() - time) > tolerance)
        a->seek_to(time);
}

void restart(const Art& art, std::string_view model, const Animated& animated, Clip kind, float time, engine::World& w) {
    if (auto* a = active_of(art, model, animated, kind, w)) a->replay().seek_to(std::max(time, 0.0f));
}

void set_rate(const Art& art, std::string_view model, const Animated& animated, float rate, engine::World& w) {
    if (auto* a = active_of(art, model, animated, animated.clip, w)) a->set_speed(rate);
}

}  // namespace client::art
