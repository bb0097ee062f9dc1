// The 24 prepared chisel materials and the systems that keep nodes on the
// right one. Every node of one kind shares its material, so a hover or a
// press swaps a handle and never writes a uniform; the materials are
// written again only when the window's scale factor changes.
//
//   auto plate = parts::plate(chisels, chisel::Carve::Panel, node);   // clones a prepared handle
//   commands.spawn(...).insert(chisel::Carved{Carve::Row, Carve::RowHover, Carve::RowOn});
#pragma once

#include <map>

#include "client/screens/cards/frame.h"
#include "client/theme/chisel/style.h"
#include "engine/assets.h"
#include "engine/commands.h"
#include "engine/query.h"
#include "engine/resource.h"
#include "render/window.h"
#include "ui/material.h"
#include "ui/node.h"

namespace client::theme::chisel {

using ChiselNode = ui::MaterialNode<ChiselMaterial>;

// Empty until prepare has run, then all 24 kinds.
class Chisels final : public screens::cards::CardFrame {
public:
    std::map<Carve, engine::Handle<ChiselMaterial>> handles;

    // The kind's handle (a clone), or the default handle, which draws
    // nothing, when the kind was never prepared.
    engine::Handle<ChiselMaterial> get(Carve kind) const;

    // A hero card's frame: the node with 3 px padding, a Tile plate and the
    // standard drop shadow; no Carved, so it does not follow the pointer.
    screens::cards::CardRoot card(const ui::Node& node) const override;
};

// One material per kind, kinds in order, into the store; Chisels with the
// 24 handles. Run once at start-up.
void prepare(engine::Commands commands, engine::ResMut<engine::Assets<ChiselMaterial>> materials);

// The kind a node wants: pressed, hovered or at rest.
Carve wanted(const Carved& carved, ui::Interaction interaction);

// Nodes with an Interaction whose interaction or Carved changed take the
// material of the look they want; the component is written only when the
// handle differs.
void hover(engine::Res<Chisels> chisels,
           engine::Query<const ui::Interaction, const Carved, ChiselNode, engine::Changed<ui::Interaction>> interacted,
           engine::Query<const ui::Interaction, const Carved, ChiselNode, engine::Changed<Carved>> rewritten);
// Nodes without an Interaction whose Carved changed take its rest look.
void settle(engine::Res<Chisels> chisels,
            engine::Query<const Carved, ChiselNode, engine::Without<ui::Interaction>, engine::Changed<Carved>> nodes);

// The scale factor rescale saw last; 0 until it first runs.
struct SeenScale {
    float value = 0;
};
// With exactly one primary window, writes its scale factor into detail.x
// of every prepared material, but only when it moved by at least the f32
// epsilon since the last write.
void rescale(engine::Query<const ::render::Window, engine::With<::render::PrimaryWindow>> windows,
             engine::Res<Chisels> chisels, engine::ResMut<engine::Assets<ChiselMaterial>> materials,
             engine::Local<SeenScale> seen);

}  // namespace client::theme::chisel
