// One row of the upgrade shop: the line's name block (a double click on it
// buys), its effects now and after the next tier, one icon per tier with
// the tier's state, cost and level need, and an action column with the
// next tier's facts, a buy button and a research bar. The row is made
// anew whenever the shop's signature changes; the shop's `progress` moves
// the bar, the clock and the sweep of a researching tier in between.
//
//   shop_rows::line_row(commands, row, {view, Shop::Armory, gold, fonts, chisels, gold_icon, reload_icon},
//                       icons, materials);
//   shop_rows::effect_text(UpgradeStat::Armor, 2, 3);   // "+6 {armor}armor"
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "client/hud/icon/icons.h"
#include "client/hud/shop/shop.h"
#include "client/hud/tooltip/tooltip.h"
#include "client/screens/fonts.h"
#include "client/theme/chisel/chisels.h"
#include "engine/engine.h"
#include "ui/decoration.h"

namespace client::hud::shop_rows {

using shop::LineView;
using shop::Tier;
using shop::TierState;

// What one row is made from; everything is read only.
struct RowInput {
    const LineView& view;
    shop::Shop shop{};
    float gold = 0;
    const screens::Fonts& fonts;
    const theme::chisel::Chisels& chisels;
    engine::Handle<icon::IconMaterial> gold_icon;
    engine::Handle<icon::IconMaterial> reload_icon;
};

// One effect after `tiers` tiers, as rich text: attack and hp as a share
// ("+10% {attack}attack"), armour in points ("+6 {armor}armor").
std::string effect_text(shop::UpgradeStat stat, float per_tier, std::uint32_t tiers);
// "Now ..." or "Next ..." of every effect at `tiers`, joined by ", ".
std::string effects_line(std::string_view head, const LineView& view, std::uint32_t tiers);

// "Every unit in your army", "Your towers", "Your gate".
std::string_view target_phrase(shop::UpgradeTarget target);

// The next tier, or none when every tier is owned.
const Tier* next_tier(const LineView& view);
// The next tier exists, is Next and the gold reaches its cost.
bool affordable(const LineView& view, float gold);

// The buy button's label for the next tier.
std::string buy_label(const LineView& view);

// The paint of tier index i in its state: its metal, dimmed to 45 % and
// with no glow when Locked.
icon::Paint tier_paint(std::uint32_t index, TierState state);
// The connector before a tier in its state.
ui::Color connector_colour(TierState state);
// The tier cell's tooltip texts: title, state, cost line (the foot is empty).
tooltip::Tip tier_tip(std::uint32_t index, const Tier& tier);

// Spawns the row's children under `row`.
void line_row(engine::Commands& commands, engine::Entity row, const RowInput& in, icon::Icons& icons,
              engine::Assets<icon::IconMaterial>& materials);

}  // namespace client::hud::shop_rows
