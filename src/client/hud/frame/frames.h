// The 15 prepared frame materials and the systems that keep every framed
// node on the look it wants. All nodes of a look share its material, so a
// hover or a press swaps a handle and never writes a uniform; the
// materials are written again only when the window's scale factor moves.
//
//   auto plate = widgets::button(frames, 120, 40);   // Button, ButtonHover, ButtonDown
//   commands.spawn(...).insert(frame::Framed{Look::ButtonDown, Look::ButtonDown, Look::ButtonDown});   // a toggle that is on
#pragma once

#include <map>

#include "client/hud/frame/style.h"
#include "client/screens/cards/frame.h"
#include "engine/assets.h"
#include "engine/commands.h"
#include "engine/query.h"
#include "engine/resource.h"
#include "render/window.h"
#include "ui/material.h"
#include "ui/node.h"

namespace client::hud::frame {

using FrameNode = ui::MaterialNode<FrameMaterial>;

// A node's looks: idle, hovered and pressed. A node without an Interaction
// shows `idle` only.
struct Framed {
    Look idle = Look::Button;
    Look hovered = Look::ButtonHover;
    Look pressed = Look::ButtonDown;
    friend bool operator==(const Framed&, const Framed&) = default;
};

// Empty until prepare has run, then all 15 looks.
class Frames final : public screens::cards::CardFrame {
public:
    std::map<Look, engine::Handle<FrameMaterial>> handles;

    // The look's handle, or the default handle, which draws nothing, when
    // the look was never prepared.
    engine::Handle<FrameMaterial> get(Look look) const;

    // A hero card's frame: the framed node of look Card (border 4, its
    // corner radius) with the panel shadow; no Framed, so it does not
    // follow the pointer.
    screens::cards::CardRoot card(const ui::Node& node) const override;
};

// One material per look, looks in order, into the store; Frames with the
// 15 handles. Run once at start-up.
void prepare(engine::Commands commands, engine::ResMut<engine::Assets<FrameMaterial>> materials);

// The look a node wants: pressed, hovered, or idle without an interaction.
Look wanted(const Framed& framed, const ui::Interaction* interaction);

// Nodes whose Framed changed or was added, with or without an Interaction,
// take the material of the look they want; then nodes whose interaction
// changed do. The material is written only when the handle differs.
void follow_looks(engine::Res<Frames> frames,
                  engine::Query<const Framed, engine::Opt<const ui::Interaction>, FrameNode, engine::Changed<Framed>> nodes);
void follow_pointer(engine::Res<Frames> frames,
                    engine::Query<const Framed, const ui::Interaction, FrameNode, engine::Changed<ui::Interaction>> nodes);

// The scale factor rescale saw last; 0 until it first runs.
struct SeenScale {
    float value = 0;
};
// With exactly one primary window, writes its scale factor into detail.x
// of every prepared material, but only when it moved by at least the f32
// epsilon since the last write. A factor below 1 is written as it is; the
// shader measures with at least 1.
void rescale(engine::Query<const ::render::Window, engine::With<::render::PrimaryWindow>> windows,
             engine::Res<Frames> frames, engine::ResMut<engine::Assets<FrameMaterial>> materials,
             engine::Local<SeenScale> seen);

}  // namespace client::hud::frame
