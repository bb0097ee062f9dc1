/*
 * Keeps one shared material per carve and points nodes at the one that fits their state. prepare()
 * inserts the Chisels resource that the other systems read. hover() serves nodes with an
 * interaction and settle() those without, both changing only the node's handle, while rescale()
 * edits the shared materials themselves.
 */
#include "client/theme/chisel/chisels.h"

#include <cfloat>
#include <cmath>

#include "client/theme/parts/parts.h"

namespace client::theme::chisel {

// A carve with no entry yields a default handle instead of failing.
engine::Handle<ChiselMaterial> Chisels::get(Carve kind) const {
    auto it = handles.find(kind);
    return it == handles.end() ? engine::Handle<ChiselMaterial>{} : it->second;
}

screens::cards::CardRoot Chisels::card(const ui::Node& node) const {
    ui::Node padded = node;
    padded.padding = ui::UiRectVal::all(ui::Val::Px(3));
    const parts::Piece plate = parts::plate(*this, Carve::Tile, std::move(padded));
    screens::cards::CardRoot root;
    root.node = plate.node;
    root.radius = *plate.radius;
    root.shadow = parts::drop_shadow();
    // The lambda holds its own copy of the material, since plate is gone by the time the frame is
    // applied to an entity.
    root.frame = [material = *plate.material](engine::EntityCommands& e) { e.insert(material); };
    return root;
}

void prepare(engine::Commands commands, engine::ResMut<engine::Assets<ChiselMaterial>> materials) {
    Chisels chisels;
    for (Carve kind : all_carves()) chisels.handles.emplace(kind, materials->add(ChiselMaterial{style(kind)}));
    commands.insert_resource(std::move(chisels));
}

Carve wanted(const Carved& carved, ui::Interaction interaction) {
    switch (interaction) {
        case ui::Interaction::pressed: return carved.pressed;
        case ui::Interaction::hovered: return carved.hovered;
        case ui::Interaction::none: break;
    }
    return carved.rest;
}

namespace {

// Writes the node's material only when the handle differs, so that nothing
// downstream sees a change for nothing.
void show(const Chisels& chisels, Carve kind, engine::Mut<ChiselNode>& node) {
    // Compares through read() first; only the assignment below goes through the mutable access.
    if (node.read().handle.id() == chisels.get(kind).id()) return;
    node->handle = chisels.get(kind);
}

}  // namespace

void hover(engine::Res<Chisels> chisels,
           engine::Query<const ui::Interaction, const Carved, ChiselNode, engine::Changed<ui::Interaction>> interacted,
           engine::Query<const ui::Interaction, const Carved, ChiselNode, engine::Changed<Carved>> rewritten) {
    // A node whose interaction and looks both changed comes twice; the
    // second visit finds its handle already right.
    for (auto [interaction, carved, node] : interacted) show(*chisels, wanted(carved, interaction), node);
    // Rewriting Carved under a still pointer leaves the interaction unchanged, so the first loop
    // alone would miss it.
    for (auto [interaction, carved, node] : rewritten) show(*chisels, wanted(carved, interaction), node);
}

void settle(engine::Res<Chisels> chisels,
            engine::Query<const Carved, ChiselNode, engine::Without<ui::Interaction>, engine::Changed<Carved>> nodes) {
    for (auto [carved, node] : nodes) show(*chisels, carved.rest, node);
}

void rescale(engine::Query<const render::Window, engine::With<render::PrimaryWindow>> windows,
             engine::Res<Chisels> chisels, engine::ResMut<engine::Assets<ChiselMaterial>> materials,
             engine::Local<SeenScale> seen) {
    const render::Window* primary = nullptr;
    std::size_t count = 0;
    for (auto [window] : windows) {
        primary = &window;
        ++count;
    }
    // With no primary window, or more than one, there is no single scale to follow, and the
    // materials keep their last one.
    if (count != 1) return;
    const float scale = primary->scale_factor();
    if (std::fabs(scale - seen->value) < FLT_EPSILON) return;
    // Remembering the scale limits the writes to frames where it differs. Since nodes share these
    // materials, their handles stay as they are.
    seen->value = scale;
    for (const auto& [kind, handle] : chisels->handles)
        if (ChiselMaterial* m = materials->get_mut(handle)) m->style.detail[0] = scale;
}

}  // namespace client::theme::chisel
