// The two wings of the top bar's row. The left holds the gold, housing and
// hero-status chips; the right the armory and workshop buttons and the
// clock chip. They keep no state: the top bar's refresh writes their texts
// through their HudText kinds, and the press handler acts on the buttons.
#pragma once

#include <string>

#include "client/hud/frame/frames.h"
#include "client/hud/hud.h"
#include "client/hud/icon/icons.h"
#include "engine/engine.h"
#include "sim/state/shop.h"

namespace client::hud::wings {

struct Chip {
    std::string icon;
    hud::icon::Paint paint;
    HudText kind = HudText::Gold;
    float width = 0;
};

struct ShopButton {
    std::string label;
    std::string icon;
    float width = 0;
    sim::state::Shop shop = sim::state::Shop::Armory;
};

// Icons and their store may be missing: the icon nodes then stay empty.
struct Kit {
    const frame::Frames& frames;
    icon::Icons* icons = nullptr;
    engine::Assets<icon::IconMaterial>* materials = nullptr;
};

// Each wing is a 368-wide row that never shrinks, under `row`.
engine::Entity left_side(engine::Commands& commands, engine::Entity row, const Kit& kit);
engine::Entity right_side(engine::Commands& commands, engine::Entity row, const Kit& kit);
engine::Entity chip(engine::Commands& commands, engine::Entity wing, const Kit& kit, const Chip& chip);
engine::Entity shop_button(engine::Commands& commands, engine::Entity wing, const Kit& kit, const ShopButton& button);

}  // namespace client::hud::wings
