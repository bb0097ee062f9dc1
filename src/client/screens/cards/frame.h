// How a hero card asks for its frame: the card builder hands the frame
// maker the card's node (its size set: width w, height w x 400 / 320) and
// spawns what comes back as the card's root. The interface's chiselled
// plates and the HUD's frames both make card frames.
//
//   cards::CardRoot root = frames.card(node);
//   engine::Entity card = root.spawn(commands).id();
#pragma once

#include <functional>

#include "engine/commands.h"
#include "ui/decoration.h"
#include "ui/node.h"

namespace client::screens::cards {

// The card's root: the node with the frame's padding, border and radius,
// the frame's material, and a drop shadow.
struct CardRoot {
    ui::Node node;
    ui::BorderRadius radius;
    ui::BoxShadow shadow;
    // Inserts the frame's material component on the spawned root.
    std::function<void(engine::EntityCommands&)> frame;

    engine::EntityCommands spawn(engine::Commands& commands) const {
        engine::EntityCommands root = commands.spawn(node, radius, shadow);
        if (frame) frame(root);
        return root;
    }
};

class CardFrame {
public:
    virtual ~CardFrame() = default;
    virtual CardRoot card(const ui::Node& node) const = 0;
};

}  // namespace client::screens::cards
