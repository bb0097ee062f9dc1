/*
 * Builds one material per look at start-up, then restyles nodes by swapping handles between those
 * materials. The prepare system fills Frames; follow_looks and follow_pointer both ask wanted for
 * a look and hand it to show, which finds the handle in Frames. The rescale system works from the
 * other side: it leaves the nodes alone and edits the shared materials, so one write reaches every
 * node that holds that handle.
 */
#include "client/hud/frame/frames.h"

#include <cfloat>
#include <cmath>

#include "client/hud/widgets/plates.h"

namespace client::hud::frame {

engine::Handle<FrameMaterial> Frames::get(Look look) const {
    auto it = handles.find(look);
    return it == handles.end() ? engine::Handle<FrameMaterial>{} : it->second;
}

screens::cards::CardRoot Frames::card(const ui::Node& node) const {
    const widgets::Plate plate = widgets::framed(*this, Look::Card, node);
    screens::cards::CardRoot root;
    root.node = plate.piece.node;
    root.radius = *plate.piece.radius;
    root.shadow = widgets::shadow();
    // Captures the material by copy, so the callback can still run once plate has gone out of
    // scope.
    root.frame = [material = plate.material](engine::EntityCommands& e) { e.insert(material); };
    return root;
}

void prepare(engine::Commands commands, engine::ResMut<engine::Assets<FrameMaterial>> materials) {
    Frames frames;
    for (Look look : all_looks()) frames.handles.emplace(look, materials->add(FrameMaterial{style(look)}));
    // Takes the place of the empty Frames the plugin inserted, so the handles arrive together.
    commands.insert_resource(std::move(frames));
}

Look wanted(const Framed& framed, const ui::Interaction* interaction) {
    if (!interaction) return framed.idle;
    switch (*interaction) {
        case ui::Interaction::pressed: return framed.pressed;
        case ui::Interaction::hovered: return framed.hovered;
        case ui::Interaction::none: break;
    }
    return framed.idle;
}

namespace {

// Writes the node's material only when the handle differs, so that nothing
// downstream sees a change for nothing.
void show(const Frames& frames, Look look, engine::Mut<FrameNode>& node) {
    const engine::Handle<FrameMaterial> handle = frames.get(look);
    if (node.read().handle.id() == handle.id()) return;
    node->handle = handle;
}

}  // namespace

void follow_looks(engine::Res<Frames> frames,
                  engine::Query<const Framed, engine::Opt<const ui::Interaction>, FrameNode, engine::Changed<Framed>> nodes) {
    // The interaction is optional but still read: a Framed that changes under the pointer goes
    // straight to its hovered look, not to idle first.
    for (auto [framed, interaction, node] : nodes) show(*frames, wanted(framed, interaction), node);
}

void follow_pointer(engine::Res<Frames> frames,
                    engine::Query<const Framed, const ui::Interaction, FrameNode, engine::Changed<ui::Interaction>> nodes) {
    // A node whose looks and interaction both changed comes here too; it
    // finds its handle already right.
    for (auto [framed, interaction, node] : nodes) show(*frames, wanted(framed, &interaction), node);
}

void rescale(engine::Query<const ::render::Window, engine::With<::render::PrimaryWindow>> windows,
             engine::Res<Frames> frames, engine::ResMut<engine::Assets<FrameMaterial>> materials,
             engine::Local<SeenScale> seen) {
    const ::render::Window* primary = nullptr;
    std::size_t count = 0;
    for (auto [window] : windows) {
        primary = &window;
        ++count;
    }
    if (count != 1) return;
    const float scale = primary->scale_factor();
    // The seen value starts at 0, so a first factor of 1 differs by 1 and replaces the 2 that
    // style wrote; the next frame's 1 stops here and touches no material.
    if (std::fabs(scale - seen->value) < FLT_EPSILON) return;
    seen->value = scale;
    for (const auto& [look, handle] : frames->handles)
        if (FrameMaterial* m = materials->get_mut(handle)) m->style.detail[0] = scale;
}

}  // namespace client::hud::frame
