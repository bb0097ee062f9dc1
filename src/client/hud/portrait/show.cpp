// The portrait's frame: choose the subject and put it on the stage, measure
// a new model, make it gesture and turn, and keep the stage on its own
// render layer.
#include <algorithm>
#include <cmath>
#include <limits>

#include "client/art/clips.h"
#include "client/audio/voices/spoken.h"
#include "client/battle/camera/camera.h"
#include "client/hud/portrait/portrait.h"
#include "client/kit/components.h"
#include "client/states/app_state.h"

namespace client::hud::portrait {

namespace {

using engine::Entity;
using engine::World;

// The model's root on the stage, turned toward the camera.
engine::Transform model_root(float scale = 1) {
    // `liven` swings the body around this same 0.45 rad, so the two values have to change
    // together.
    return {stage_centre, engine::Quat::from_axis_angle({0, 1, 0}, 0.45f), {scale, scale, scale}};
}

// Ties the body to the match. The Portrait resource is not removed with it, which is why `forget`
// clears the shown key on entry.
engine::DespawnOnExit<states::AppState> on_exit() { return {states::AppState::InGame}; }

// Collects first and despawns afterwards, so the query is not walked while its entities disappear.
void remove_bodies(World& w) {
    std::vector<Entity> bodies;
    for (auto [e] : w.query<Entity>().with<PortraitBody>()) bodies.push_back(e);
    for (Entity e : bodies) w.despawn(e);
}

Entity spawn_body(World& w, const engine::Transform& at) {
    return w.spawn(PortraitBody{}, at, engine::Visibility::inherited, ::render::RenderLayers{stage_layer}, on_exit());
}

// The one portrait camera, or none when there is none or several.
std::optional<Entity> only_camera(World& w) {
    std::optional<Entity> found;
    int n = 0;
    for (auto [e] : w.query<Entity>().with<PortraitCamera>().with<::render::Camera3d>()) found = e, ++n;
    // Several cameras count as none, so `show` then neither switches nor frames any of them.
    return n == 1 ? found : std::nullopt;
}

// Puts the look's model on the stage; false when its scene is not loaded
// yet (the stage stays as it is and the next frame tries again).
bool place(World& w, const PortraitLook& look) {
    // A kit model needs no art resources and is not checked for loading, so this branch always
    // succeeds. "kit:Column3A" becomes the name "Column3A".
    if (look.model.starts_with("kit:")) {
        remove_bodies(w);
        const Entity body = spawn_body(w, model_root());
        const Entity prop = w.spawn(kit::KitProp{look.model.substr(4)}, engine::Transform{},
                                    engine::Visibility::inherited, ::render::RenderLayers{stage_layer});
        w.set_parent(prop, body);
        return true;
    }
    const art::Art* art = w.get_resource<art::Art>();
    const art::GltfStore* gltfs = w.get_resource<art::GltfStore>();
    // On false the caller leaves the shown key alone, which makes it try again on the next frame.
    if (!art || !gltfs) return false;
    if (look.model.starts_with("prop:")) {
        const auto prop = art->prop(look.model.substr(5), *gltfs);
        if (!prop) return false;
        const auto& extent = prop->second;
        const float size = std::max({extent[0], extent[1], extent[2]});
        remove_bodies(w);
        // Scales the prop so that its largest side equals the look's size: for size 2.4 and a
        // largest side of 4 the scale is 0.6. The lower bound of 0.1 prevents a division by zero
        // for an empty extent.
        const Entity body = spawn_body(w, model_root(look.size / std::fmax(size, 0.1f)));
        // The offset is in the body's space, so the root's scale and turn apply to it too.
        const Entity scene = w.spawn(::render::gltf::SceneRoot{prop->first},
                                     engine::Transform::from_translation({-1.75f, 0, -1.38f}),
                                     engine::Visibility::inherited, ::render::RenderLayers{stage_layer});
        w.set_parent(scene, body);
        return true;
    }
    const auto scene_ref = art->scene(look.model, *gltfs);
    if (!scene_ref) return false;
    // The old body goes only once the new scene is known to be available, so the stage does not
    // stand empty during loading.
    remove_bodies(w);
    const Entity body = spawn_body(w, model_root());
    // The look's details go on the body, not on the scene below it. `switch_bodies` later looks
    // for Dressed there, and `fit` looks for Unfitted.
    w.insert(body, art::Dressed{look.model, look.colour, look.finish});
    if (look.outfit) w.insert(body, *look.outfit);
    if (look.fit) w.insert(body, Unfitted{});
    if (look.riderless) w.insert(body, art::Riderless{});
    if (look.spectral) w.insert(body, art::Spectral{});
    const Entity scene = w.spawn(::render::gltf::SceneRoot{*scene_ref}, engine::Transform{},
                                 engine::Visibility::inherited, ::render::RenderLayers{stage_layer});
    w.set_parent(scene, body);
    return true;
}

template <class F>
void each_descendant(const World& w, Entity root, F&& f) {
    // Starts from the children, so f is not called for the root itself. The stack gives no useful
    // visiting order, and callers must not depend on one.
    std::vector<Entity> todo(w.children(root).begin(), w.children(root).end());
    while (!todo.empty()) {
        const Entity e = todo.back();
        todo.pop_back();
        f(e);
        const auto kids = w.children(e);
        todo.insert(todo.end(), kids.begin(), kids.end());
    }
}

// Reaches bodies that are both dressed and animated; kit and prop bodies carry no Dressed and are
// left out.
void switch_bodies(World& w, art::Clip clip) {
    const art::Art* art = w.get_resource<art::Art>();
    if (!art) return;
    std::vector<Entity> bodies;
    for (auto [e] : w.query<Entity>().with<PortraitBody>().with<art::Dressed>().with<art::Animated>())
        bodies.push_back(e);
    for (Entity e : bodies) {
        const std::string model = w.get<art::Dressed>(e)->model;
        auto animated = w.get_mut<art::Animated>(e);
        // A clip that is already playing is left to run, so a second "move" line does not restart
        // the walk.
        if (animated.read().clip == clip) continue;
        art::switch_to(*art, model, *animated, clip, w);
    }
}

}  // namespace

void show(World& w) {
    if (!w.has<Portrait>()) return;
    const auto* scene = w.get_resource<battle::scene::Scene>();
    const auto* selection = w.get_resource<battle::units::Selection>();
    const auto* game = w.get_resource<config::Game>();
    std::optional<PortraitLook> look;
    // If any of the three is missing the look stays empty, which hides the frame and switches the
    // camera off.
    if (scene && selection && game) {
        int cameras = 0;
        bool island = false;
        // The flag ends up holding the last camera's value, which is why it counts below only when
        // there was exactly one camera.
        for (auto [camera] : w.query<const battle::camera::RtsCamera>()) ++cameras, island = camera.on_island;
        // `subject` takes references, so absent resources are replaced by empty statics that
        // outlive the call.
        static const art::Art no_art;
        static const net::MatchInfo no_info;
        static const selection::Focus no_focus;
        static const Inspected no_inspected;
        const auto* art = w.get_resource<art::Art>();
        const auto* info = w.get_resource<net::MatchInfo>();
        const auto* focus = w.get_resource<selection::Focus>();
        const auto* inspected = w.get_resource<Inspected>();
        look = subject(*scene, *selection, *game, art ? *art : no_art, info ? *info : no_info,
                       focus ? *focus : no_focus, cameras == 1 && island, inspected ? *inspected : no_inspected);
    }

    const ui::Display want = look ? ui::Display::flex : ui::Display::none;
    std::vector<Entity> frames;
    // Gathers only the nodes that need a change, so a steady frame is not written to on each pass.
    for (auto [e, node] : w.query<Entity, const ui::Node>().with<PortraitFrame>())
        if (node.display != want) frames.push_back(e);
    for (Entity e : frames) w.get_mut<ui::Node>(e)->display = want;
    const auto camera = only_camera(w);
    if (camera) {
        auto c = w.get_mut<::render::Camera3d>(*camera);
        // Compares through read() first, because access for writing would mark the camera changed
        // every frame.
        if (c.read().active != look.has_value()) c->active = look.has_value();
    }

    if (!look) {
        // The body stays on the stage with the camera off. With the key cleared, the next look is
        // placed afresh even if it is the same one.
        if (w.resource<Portrait>().shown) w.resource_mut<Portrait>()->shown.reset();
        return;
    }
    const Key key = look->key();
    // The key leaves out size and the three flags, so a change in those alone does not replace the
    // body.
    if (w.resource<Portrait>().shown == key) return;
    // Until the scene is loaded, the old body, framing and key all stay, and the same key test
    // fails again next frame.
    if (!place(w, *look)) return;
    if (camera) {
        // The camera aims at 0.8 of the size above the ground: 1.44 m for a size of 1.8. The x and
        // y here rely on stage_centre having 0 for both.
        const engine::Vec3 focus{0, 0.8f * look->size, stage_centre.z};
        w.insert(*camera, PortraitCamera{focus, look->size});
        w.insert(*camera, framing(focus, look->size, 0, 0));
    }
    // Set last, so the key names a model that really is on the stage.
    w.resource_mut<Portrait>()->shown = key;
}

// Replaces the size guessed from the unit's radius with one taken from the visible meshes. Since
// the key does not contain the size, `show` does not undo the result.
void fit(World& w) {
    std::vector<Entity> bodies;
    for (auto [e] : w.query<Entity>().with<PortraitBody>().with<Unfitted>()) bodies.push_back(e);
    for (Entity body : bodies) {
        auto unfitted = w.get_mut<Unfitted>(body);
        if (unfitted.read().frames < 255) ++unfitted->frames;
        const std::uint8_t frames = unfitted.read().frames;
        if (frames < 3) continue;
        constexpr float inf = std::numeric_limits<float>::infinity();
        // Starts inside out, so the first corner sets both bounds.
        engine::Vec3 lo{inf, inf, inf}, hi{-inf, -inf, -inf};
        bool any = false;
        each_descendant(w, body, [&](Entity e) {
            const auto* box = w.get<::render::Aabb>(e);
            const auto* at = w.get<engine::GlobalTransform>(e);
            const auto* seen = w.get<::render::InheritedVisibility>(e);
            // Parts that are hidden, or have no bounds or global transform, would distort the box
            // and are left out.
            if (!box || !at || !seen || !seen->visible) return;
            for (const engine::Vec3& p : box_corners(*box, *at)) {
                lo = {std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z)};
                hi = {std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z)};
                any = true;
            }
        });
        if (!any) {
            // The size-based framing stays for a model that never shows.
            if (frames >= 30) w.remove<Unfitted>(body);
            continue;
        }
        const engine::Vec3 extent = hi - lo;
        // The height counts in full and the wider horizontal side at 0.8, plus a margin of 15
        // percent. An extent of 2 x 3 x 4 gives 0.8 * 4 = 3.2, more than the height of 3, so the
        // size is 3.68.
        const float size = 1.15f * std::fmax(extent.y, 0.8f * std::fmax(extent.x, extent.z));
        const engine::Vec3 focus = (lo + hi) * 0.5f;
        std::vector<Entity> cameras;
        for (auto [e] : w.query<Entity>().with<PortraitCamera>()) cameras.push_back(e);
        // Changes the framing data only; `liven` turns it into the camera's transform.
        for (Entity e : cameras) w.insert(e, PortraitCamera{focus, size});
        w.remove<Unfitted>(body);
    }
}

void liven(World& w) {
    if (!w.has<engine::Time>()) return;
    const auto& time = w.resource<engine::Time>();
    const float t = static_cast<float>(time.elapsed_secs());
    const float dt = static_cast<float>(time.delta_secs());
    if (!w.has<Gesture>()) w.insert_resource(Gesture{});
    // Works on a copy, which is written back below only if something differs, so an idle portrait
    // does not mark the resource changed.
    Gesture g = w.resource<Gesture>();

    // Until the sound brings its voice lines, no resource means no gestures.
    if (const auto* spoken = w.get_resource<audio::voices::Spoken>(); spoken && spoken->line && g.line != spoken->said_at) {
        // The start time identifies a line: the same line seen on later frames does nothing, while
        // the same word spoken again counts as new.
        g.line = spoken->said_at;
        // A line seen at t = 10 holds its clip until 11.2. A new line before then moves the end.
        g.until = t + 1.2f;
        const std::string& word = *spoken->line;
        // The three order words are acted out by the body. Any other word leaves the clip at idle
        // and makes the camera lean in.
        if (word != "move" && word != "attack" && word != "repair") g.talk = 1;
        const art::Clip clip = word == "move" || word == "repair" ? art::Clip::Walk
                               : word == "attack"                 ? art::Clip::Attack
                                                                  : art::Clip::Idle;
        switch_bodies(w, clip);
    }
    // Runs from 1 to 0 in 0.7 s: a step of 0.035 s takes off 0.05.
    g.talk = std::fmax(g.talk - dt / 0.7f, 0.0f);
    // Zero means no gesture is pending, so the return to idle happens once per gesture.
    if (g.until > 0 && t >= g.until) {
        g.until = 0;
        switch_bodies(w, art::Clip::Idle);
    }
    if (w.resource<Gesture>() != g) *w.resource_mut<Gesture>() = g;

    // Half a sine wave: 0 at talk 1, full at 0.5 and 0 again at 0. The camera moves in and back
    // out smoothly, closest after about 0.35 s.
    const float push = std::sin(3.14159265f * g.talk);
    // Cameras with size 0 have not been framed and are passed over. The rest are collected first
    // because the insert below changes entities that the query covers.
    std::vector<std::pair<Entity, PortraitCamera>> cameras;
    for (auto [e, c] : w.query<Entity, const PortraitCamera>())
        if (c.size > 0) cameras.emplace_back(e, c);
    for (const auto& [e, c] : cameras) w.insert(e, framing(c.focus, c.size, t, push));

    // Swings 0.18 rad to either side, with one full swing in about 57 s.
    const engine::Quat turn = engine::Quat::from_axis_angle({0, 1, 0}, 0.45f + 0.18f * std::sin(0.11f * t));
    std::vector<Entity> bodies;
    for (auto [e] : w.query<Entity>().with<PortraitBody>().with<engine::Transform>()) bodies.push_back(e);
    // Sets the rotation alone, since a prop's root carries the scale that `place` worked out.
    for (Entity e : bodies) w.get_mut<engine::Transform>(e)->rotation = turn;
}

// Has to keep running, because a scene's entities can appear under the body after `place` and do
// not get the stage layer there.
void isolate(World& w) {
    // The stage: every entity under a body, whatever its dressing added.
    std::vector<Entity> staged;
    for (auto [body] : w.query<Entity>().with<PortraitBody>())
        each_descendant(w, body, [&](Entity e) {
            // The test is for equality, so a part that is on the stage layer and others besides is
            // also moved to the stage layer alone.
            const auto* layers = w.get<::render::RenderLayers>(e);
            if (!layers || layers->mask != stage_layer) staged.push_back(e);
        });
    for (Entity e : staged) w.insert(e, ::render::RenderLayers{stage_layer});
    // Every other camera: the stage's layer taken out.
    std::vector<std::pair<Entity, std::uint8_t>> cameras;
    for (auto [e, layers] : w.query<Entity, engine::Opt<const ::render::RenderLayers>>()
                                .with<::render::Camera3d>()
                                .without<PortraitCamera>()) {
        // A camera without the component counts as seeing all layers: 0xff without bit 5 leaves
        // 0xdf. On the next run the bit is gone, so nothing is written again.
        const std::uint8_t mask = layers ? layers->mask : std::uint8_t{0xff};
        if (mask & stage_layer) cameras.emplace_back(e, static_cast<std::uint8_t>(mask & ~stage_layer));
    }
    for (const auto& [e, mask] : cameras) w.insert(e, ::render::RenderLayers{mask});
}

}  // namespace client::hud::portrait
