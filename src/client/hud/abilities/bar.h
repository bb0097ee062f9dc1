// The power bar: four slots at the bottom centre of the battle HUD, each
// showing one of the local hero's powers (its icon in the power's colours,
// a cooldown sweep with the whole seconds left, the key that arms it and a
// tooltip), or a lock while empty. A click on a slot, or its key, arms the
// power on the battle pointer; the battle's click handler casts it.
//
// The bar keeps nothing between frames: `refresh` recomputes the entries
// and writes a material, tip, frame or text only when it differs.
#pragma once

#include <cstdint>
#include <vector>

#include "client/battle/orders/picking.h"
#include "client/battle/scene/scene.h"
#include "client/config/game.h"
#include "client/hud/abilities/abilities.h"
#include "client/hud/icon/icons.h"
#include "client/hud/tooltip/tooltip.h"
#include "client/keymap/keymap.h"
#include "client/screens/fonts.h"
#include "client/theme/chisel/chisels.h"
#include "engine/engine.h"
#include "ui/node.h"
#include "ui/text/text.h"

namespace client::hud::abilities {

// Each carries its slot's index, 0..3 from the left.
struct Slot {
    std::uint32_t index = 0;
};
struct SlotIcon {
    std::uint32_t index = 0;
};
struct SlotSeconds {
    std::uint32_t index = 0;
};
struct SlotKey {
    std::uint32_t index = 0;
};

// The paint of an empty slot, and the first look of all four.
icon::Paint lock_paint();
// A power's paint from its colour (yellows painted orange).
icon::Paint power_paint(const battle::fx::Colour& colour);

// The key that arms slot `index` (taken modulo 4): the binding of
// Power1..Power4, else its default.
engine::Key slot_key(const keymap::Keymap& keys, std::uint32_t index);

// What one slot shows for its entry (none: the lock).
struct SlotLook {
    icon::IconStyle style;
    tooltip::Tip tip;
    theme::chisel::Carve rest = theme::chisel::Carve::Slot;
    std::string seconds;
    std::string key;
    bool operator==(const SlotLook&) const = default;
};
SlotLook look_of(const std::vector<Ability>& entries, std::uint32_t index, const config::Game& game,
                 const keymap::Keymap& keys, const icon::Icons& icons);

// Spawns one slot and its icon, seconds and key badge under the panel.
engine::Entity slot(engine::Commands& commands, engine::Entity panel, const theme::chisel::Chisels& chisels,
                    const screens::Fonts& fonts, std::uint32_t index, engine::Handle<icon::IconMaterial> material);

// On entering the match: the root, the panel and the four slots, each
// with its own icon material showing the lock.
void build(engine::Commands commands, engine::Res<theme::chisel::Chisels> chisels,
           engine::OptRes<screens::Fonts> fonts, engine::OptRes<icon::Icons> icons,
           engine::OptResMut<engine::Assets<icon::IconMaterial>> materials);

void refresh(engine::Res<battle::scene::Scene> scene, engine::Res<config::Game> game,
             engine::OptRes<keymap::Keymap> keymap, engine::OptRes<icon::Icons> icons,
             engine::OptResMut<engine::Assets<icon::IconMaterial>> materials,
             engine::Query<const SlotIcon, const icon::IconNode> slot_icons,
             engine::Query<const Slot, tooltip::Tip, theme::chisel::Carved> slots,
             engine::Query<const SlotSeconds, ui::text::Text> seconds,
             engine::Query<const SlotKey, ui::text::Text> keys);

// The pressed slot's power, else the last power key that went down this
// frame (none while Ctrl or Alt is held), arms the pointer.
void press_frame(const std::vector<Ability>& entries, const std::vector<std::uint32_t>& clicked,
                 const engine::Input<engine::Key>& keyboard, const keymap::Keymap& keys,
                 battle::orders::Pointer& pointer);

void press(engine::Res<battle::scene::Scene> scene, engine::Res<config::Game> game,
           engine::Res<engine::Input<engine::Key>> keyboard, engine::OptRes<keymap::Keymap> keymap,
           engine::Query<const Slot, const ui::Interaction, engine::Changed<ui::Interaction>> slots,
           engine::ResMut<battle::orders::Pointer> pointer);

}  // namespace client::hud::abilities
