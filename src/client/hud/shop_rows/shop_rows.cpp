/*
 * Builds one upgrade line as three blocks side by side: name and effects, the chain of tier icons,
 * and the price with its buy button and research bar. Everything is drawn from a LineView and the
 * seat's gold, and no state is kept between calls. `next_tier` is the shared starting point: the
 * price, the label, the affordability test and the visibility of the bar all follow from the tier
 * it returns. Parts that move between rebuilds are spawned with marker components naming their
 * line, so that the shop's `progress` can find them. The helpers after the unnamed namespace turn
 * values into texts and colours without spawning anything.
 */
#include "client/hud/shop_rows/shop_rows.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "client/hud/rich/rich.h"
#include "client/hud/widgets/widgets.h"
#include "client/theme/parts/parts.h"
#include "ui/text/case.h"

namespace client::hud::shop_rows {

namespace {

using theme::chisel::Carve;
using ui::Val;

ui::Color srgb(float r, float g, float b) { return ui::Color::srgb(r, g, b, 1); }
ui::Color light() { return srgb(0.94f, 0.90f, 0.82f); }
ui::Color muted() { return srgb(0.63f, 0.61f, 0.55f); }
ui::Color gold() { return srgb(0.95f, 0.83f, 0.52f); }
ui::Color red() { return srgb(0.85f, 0.27f, 0.22f); }
ui::Color teal() { return srgb(0.04f, 0.78f, 0.73f); }
ui::Color dark_brown() { return srgb(0.47f, 0.35f, 0.16f); }
ui::Color track() { return srgb(0.24f, 0.19f, 0.08f); }

// The metal colour of a tier and, in `state`, the glow its icon has when it is not locked.
struct Metal {
    std::array<float, 3> rgb;
    float state;
};
Metal metal(std::uint32_t index) {
    if (index <= 1) return {{0.86f, 0.56f, 0.26f}, 0.15f};
    if (index <= 4) return {{0.62f, 0.66f, 0.72f}, 0.10f};
    if (index <= 7) return {{0.60f, 0.78f, 1.00f}, 0.25f};
    if (index == 8) return {{0.30f, 0.80f, 1.00f}, 0.70f};
    return {{1.00f, 0.80f, 0.32f}, 0.80f};
}

widgets::Bundle display(std::string_view text, float size, ui::Color colour, const screens::Fonts& fonts) {
    return widgets::display(text, size, colour, theme::parts::font(fonts.display));
}

// The caption's style: the HUD text with a line as high as its size.
widgets::Bundle caption(std::string_view text, float size, ui::Color colour) {
    widgets::Bundle b = widgets::text(text, size, colour);
    // The bundle's font is optional, so the line height is set only when there is one.
    if (b.font) b.font->line_height = 1.0f;
    return b;
}

engine::Entity spawn_under(engine::Commands& commands, const widgets::Bundle& b, engine::Entity parent) {
    return b.spawn(commands).insert(ui::Pickable::ignore).set_parent(parent).id();
}

engine::Entity node_under(engine::Commands& commands, const ui::Node& n, engine::Entity parent) {
    return commands.spawn(n, ui::Pickable::ignore).set_parent(parent).id();
}

// Accepts null, which `next_tier` returns for a finished line, and answers false for it. Queued
// counts as well, so the bar already shows while research waits.
bool researching(const Tier* t) {
    return t && (t->state == TierState::Researching || t->state == TierState::Queued);
}

// The outer node carries the ShopButton of the line, and its children ignore the pointer. A press
// on the glyph or on either kind of text therefore counts as a press on the name.
void name_block(engine::Commands& commands, engine::Entity row, const RowInput& in, icon::Icons& icons,
                engine::Assets<icon::IconMaterial>& materials) {
    const LineView& v = in.view;
    ui::Node n;
    n.width = Val::Px(270);
    n.flex_shrink = 0;
    n.align_items = ui::AlignItems::centre;
    n.column_gap = Val::Px(12);
    const engine::Entity block = commands.spawn(n, ui::Interaction::none, shop::ShopButton{shop::ShopButton::Line{v.id}})
                                     .set_parent(row)
                                     .id();
    auto [glyph_node, glyph] = icons.node(v.icon, icon::Paint::painted(srgb(0.78f, 0.67f, 0.43f)), 54, materials);
    glyph_node.flex_shrink = 0;
    commands.spawn(glyph_node, glyph, ui::Pickable::ignore).set_parent(block);

    ui::Node c;
    c.flex_direction = ui::FlexDirection::column;
    c.row_gap = Val::Px(3);
    const engine::Entity column = node_under(commands, c, block);
    spawn_under(commands, display(ui::text::to_upper(v.name), 17, light(), in.fonts), column);
    spawn_under(commands,
                caption(fmt::format("{}, tier {} of {}", target_phrase(v.target), v.owned, v.tiers.size()), 12,
                        muted()),
                column);
    // Both lines show totals, not the gain of a single tier. With 2 tiers owned at 5% each, "Now"
    // reads 10% and "Next" reads 15%.
    rich::line_in(commands, column, effects_line("Now", v, v.owned), {teal(), 13, std::nullopt}, icons, materials);
    // A finished line has nothing further to show, so its "Next" line is left out.
    if (next_tier(v))
        rich::line_in(commands, column, effects_line("Next", v, v.owned + 1), {muted(), 12, std::nullopt}, icons,
                      materials);
}

// Spawns the tiers in order, with a short connector before each one except the first. The
// container may wrap, so a long line of tiers continues below instead of squeezing its cells,
// which do not shrink.
void tier_cells(engine::Commands& commands, engine::Entity row, const RowInput& in, icon::Icons& icons,
                engine::Assets<icon::IconMaterial>& materials) {
    const LineView& v = in.view;
    ui::Node n;
    n.flex_grow = 1;
    n.flex_wrap = ui::FlexWrap::wrap;
    n.align_items = ui::AlignItems::centre;
    n.row_gap = Val::Px(6);
    const engine::Entity tiers = node_under(commands, n, row);
    for (std::uint32_t i = 0; i < v.tiers.size(); ++i) {
        const Tier& t = v.tiers[i];
        if (i > 0) {
            ui::Node link;
            link.width = Val::Px(10);
            link.height = Val::Px(2);
            // The connector takes the colour of the tier on its right, so the path is teal up to
            // the tier being researched, gold into one that can be bought and brown into a locked
            // one.
            commands.spawn(link, ui::BackgroundColor{connector_colour(t.state)}, ui::Pickable::ignore)
                .set_parent(tiers);
        }
        // The lit plate marks the tier that needs attention: under research, queued or ready to
        // buy. Owned and locked tiers share the plain slot.
        const bool lit = t.state == TierState::Researching || t.state == TierState::Queued || t.state == TierState::Next;
        ui::Node cn;
        cn.width = cn.height = Val::Px(46);
        cn.justify_content = ui::JustifyContent::centre;
        cn.align_items = ui::AlignItems::centre;
        cn.flex_shrink = 0;
        const engine::Entity cell = theme::parts::plate(in.chisels, lit ? Carve::SlotLit : Carve::Slot, cn)
                                        .spawn(commands)
                                        .insert(ui::Interaction::none)
                                        .insert(shop::ShopButton{shop::ShopButton::Line{v.id}})
                                        .insert(tier_tip(i, t))
                                        .set_parent(tiers)
                                        .id();
        const icon::Paint paint = tier_paint(i, t.state);
        ui::Node in_node;
        in_node.width = in_node.height = Val::Px(32);
        auto glyph = commands.spawn(in_node, ui::Pickable::ignore);
        if (t.state == TierState::Researching || t.state == TierState::Queued)
            // Its own material, swept by the shop's progress.
            glyph.insert(icon::IconNode{icons.fresh(v.icon, paint, materials)}).insert(shop::Sweep{v.id});
        else
            glyph.insert(icon::IconNode{icons.material(v.icon, paint, materials)});
        glyph.set_parent(cell);

        widgets::Bundle numeral = caption(widgets::roman(i + 1), 10, gold());
        // The numeral is taken out of the flow and pinned to the corner, otherwise it would sit
        // beside the icon and push it off centre.
        numeral.node.position_type = ui::PositionType::absolute;
        numeral.node.left = Val::Px(2);
        numeral.node.top = Val::Px(0);
        spawn_under(commands, numeral, cell);
        // The level appears only on locked tiers and is pinned to the corner opposite the numeral,
        // so the two stay apart.
        if (t.state == TierState::Locked) {
            widgets::Bundle need = caption(fmt::format("LV {}", t.level), 9, muted());
            need.node.position_type = ui::PositionType::absolute;
            need.node.right = Val::Px(2);
            need.node.bottom = Val::Px(0);
            spawn_under(commands, need, cell);
        }
    }
}

// Stacks the price facts, the buy button and the research bar. The button and the bar are spawned
// in every state and only change their look, while the facts are dropped once no tier is left.
void action_column(engine::Commands& commands, engine::Entity row, const RowInput& in) {
    const LineView& v = in.view;
    const Tier* next = next_tier(v);
    const bool can_buy = affordable(v, in.gold);
    ui::Node n;
    n.width = Val::Px(230);
    n.flex_shrink = 0;
    n.flex_direction = ui::FlexDirection::column;
    n.row_gap = Val::Px(6);
    const engine::Entity column = node_under(commands, n, row);

    if (next) {
        ui::Node f;
        f.align_items = ui::AlignItems::centre;
        f.column_gap = Val::Px(6);
        const engine::Entity facts = node_under(commands, f, column);
        // Spawns a 16 px icon slot under the facts. An empty handle still leaves the slot, which
        // keeps the spacing of the texts after it.
        auto icon_16 = [&](const engine::Handle<icon::IconMaterial>& m) {
            ui::Node i;
            i.width = i.height = Val::Px(16);
            auto e = commands.spawn(i, ui::Pickable::ignore);
            if (m) e.insert(icon::IconNode{m});
            e.set_parent(facts);
        };
        icon_16(in.gold_icon);
        // The price colour looks at gold alone, not at `can_buy`. A tier that is affordable but
        // needs a higher level keeps its gold price and shows only the level in red.
        spawn_under(commands,
                    caption(std::to_string(next->cost), 15,
                            in.gold >= static_cast<float>(next->cost) ? gold() : red()),
                    facts);
        icon_16(in.reload_icon);
        // Without a research time the text is empty, but the node is still spawned, so the row
        // keeps the same children.
        spawn_under(commands, caption(v.research_s ? fmt::format("{:.0f} s", *v.research_s) : "", 15, light()), facts);
        // The next tier is Locked only when the hero's level is too low, so red here points at the
        // requirement that is not met.
        spawn_under(commands,
                    caption(fmt::format("Level {}", next->level), 13,
                            next->state == TierState::Locked ? red() : muted()),
                    facts);
    }

    theme::parts::Piece buy = theme::parts::primary(in.chisels, 230, 38);
    if (!can_buy) {
        // The plain key look at rest, hovered and pressed: it no longer
        // lights up, though it still asks the match, which refuses.
        buy.material = theme::chisel::ChiselNode{in.chisels.get(Carve::Button)};
        buy.carved = theme::chisel::Carved{Carve::Button, Carve::Button, Carve::Button};
    }
    const engine::Entity button =
        buy.spawn(commands).insert(HudButton{HudButton::BuyUpgrade{v.id, in.shop}}).set_parent(column).id();
    spawn_under(commands, display(buy_label(v), 15, can_buy ? light() : muted(), in.fonts), button);

    ui::Node r;
    r.width = Val::Percent(100);
    r.align_items = ui::AlignItems::centre;
    r.column_gap = Val::Px(8);
    // Hidden but keeping its place, so rows do not jump when research starts.
    const engine::Entity bar_row =
        commands
            .spawn(r, ui::Pickable::ignore,
                   researching(next) ? ui::Visibility::inherited : ui::Visibility::hidden)
            .set_parent(column)
            .id();
    ui::Node t;
    t.height = Val::Px(8);
    t.flex_grow = 1;
    const engine::Entity bar_track =
        commands
            .spawn(t, ui::BorderRadius::all(Val::Px(4)), ui::BackgroundColor{track()}, ui::Pickable::ignore)
            .set_parent(bar_row)
            .id();
    ui::Node fill;
    // The fill starts empty and is found by its ResearchBar component. Its width is a share of the
    // track, so it needs no knowledge of the track's size in pixels.
    fill.width = Val::Percent(0);
    fill.height = Val::Percent(100);
    commands
        .spawn(fill, ui::BorderRadius::all(Val::Px(4)), ui::BackgroundColor{teal()}, ui::Pickable::ignore,
               shop::ResearchBar{v.id})
        .set_parent(bar_track);
    // Spawned empty for the same reason: the remaining time changes without a rebuild, and the
    // ResearchClock component says which line's time belongs here.
    widgets::text("", 13, teal())
        .spawn(commands)
        .insert(ui::Pickable::ignore)
        .insert(shop::ResearchClock{v.id})
        .set_parent(bar_row);
}

}  // namespace

// Attack and Hp are stored as fractions and shown as percentages, while Armor is a plain amount.
// Three tiers of 0.05 attack give "+15% {attack}attack", and three tiers of 2 armor give "+6
// {armor}armor". The doubled braces in the format print single ones, leaving an icon tag in the
// text for `rich::line_in`.
std::string effect_text(shop::UpgradeStat stat, float per_tier, std::uint32_t tiers) {
    const float total = static_cast<float>(tiers) * per_tier;
    switch (stat) {
        case shop::UpgradeStat::Attack: return fmt::format("+{:.0f}% {{attack}}attack", total * 100.0f);
        case shop::UpgradeStat::Armor: return fmt::format("+{:.0f} {{armor}}armor", total);
        case shop::UpgradeStat::Hp: return fmt::format("+{:.0f}% {{vitality}}health", total * 100.0f);
    }
    return {};
}

// Each effect is scaled by the same number of tiers and the results are joined with commas. Zero
// tiers are valid and read as "+0", which is what a line shows before its first purchase.
std::string effects_line(std::string_view head, const LineView& view, std::uint32_t tiers) {
    std::string joined;
    for (const auto& [stat, amount] : view.effects) {
        if (!joined.empty()) joined += ", ";
        joined += effect_text(stat, amount, tiers);
    }
    return fmt::format("{} {}", head, joined);
}

std::string_view target_phrase(shop::UpgradeTarget target) {
    switch (target) {
        case shop::UpgradeTarget::Units: return "Every unit in your army";
        case shop::UpgradeTarget::Towers: return "Your towers";
        case shop::UpgradeTarget::Gate: return "Your gate";
    }
    return "Every unit in your army";
}

// Tiers are stored from index 0, so the count of owned tiers is also the index of the next one:
// with 2 owned, `tiers[2]` is the third. The pointer refers into the view and must not outlive it
// or a change to its tiers.
const Tier* next_tier(const LineView& view) {
    return view.owned < view.tiers.size() ? &view.tiers[view.owned] : nullptr;
}

// Stricter than the flag in the signature: the tier must also be in the state Next, which rules
// out a level that is too low and research already under way. Gold equal to the cost is enough.
bool affordable(const LineView& view, float gold) {
    const Tier* next = next_tier(view);
    return next && next->state == TierState::Next && gold >= static_cast<float>(next->cost);
}

// The label gives the reason a purchase is not possible, except for missing gold, which the price
// colour shows instead. With 1 tier owned and the next one ready it reads "BUY TIER II".
std::string buy_label(const LineView& view) {
    const Tier* next = next_tier(view);
    if (!next) return "ALL TIERS OWNED";
    switch (next->state) {
        case TierState::Researching: return "RESEARCHING";
        case TierState::Queued: return "QUEUED";
        case TierState::Locked: return fmt::format("NEEDS LEVEL {}", next->level);
        case TierState::Next: return fmt::format("BUY TIER {}", widgets::roman(view.owned + 1));
        case TierState::Owned: break;
    }
    // The tier after the owned ones is never owned; read it as ready to buy.
    return fmt::format("BUY TIER {}", widgets::roman(view.owned + 1));
}

// Derives three tones from one metal colour: a bright tint, a darker shade and a very dark back.
// Locked tiers use the same metal at 0.45 of its brightness and without glow, so they stay
// recognisable but dim.
icon::Paint tier_paint(std::uint32_t index, TierState state) {
    const Metal m = metal(index);
    const float f = state == TierState::Locked ? 0.45f : 1.0f;
    const auto scaled = [&](float k) {
        // Each channel is capped at 1 because the tint can overshoot. For index 0 the red channel
        // is 1.25 * 0.86 = 1.075 and becomes 1, while the locked version gives about 0.48 and
        // needs no cap.
        return srgb(std::min(k * f * m.rgb[0], 1.0f), std::min(k * f * m.rgb[1], 1.0f),
                    std::min(k * f * m.rgb[2], 1.0f));
    };
    icon::Paint p;
    p.tint = scaled(1.25f);
    p.shade = scaled(0.70f);
    p.back = scaled(0.26f);
    p.glow = state == TierState::Locked ? 0.0f : m.state;
    return p;
}

ui::Color connector_colour(TierState state) {
    switch (state) {
        case TierState::Owned:
        case TierState::Researching:
        case TierState::Queued: return teal();
        case TierState::Next: return gold();
        case TierState::Locked: return dark_brown();
    }
    return dark_brown();
}

// The index counts from 0 and the numeral from 1. Index 1 with cost 200 and level 3 gives "Tier
// II" and "200 {gold}gold, needs {level}level 3". Cost and level are listed in every state,
// including for tiers already owned.
tooltip::Tip tier_tip(std::uint32_t index, const Tier& tier) {
    std::string state;
    switch (tier.state) {
        case TierState::Owned: state = "Owned"; break;
        case TierState::Researching: state = "Researching"; break;
        case TierState::Queued: state = "Queued"; break;
        case TierState::Next: state = "Available"; break;
        case TierState::Locked: state = fmt::format("Needs level {}", tier.level); break;
    }
    return {fmt::format("Tier {}", widgets::roman(index + 1)), state,
            fmt::format("{} {{gold}}gold, needs {{level}}level {}", tier.cost, tier.level), ""};
}

// The order of the calls is the order from left to right. The outer two blocks have fixed widths
// and do not shrink, so the tier cells in the middle take the remaining width and the columns line
// up from row to row.
void line_row(engine::Commands& commands, engine::Entity row, const RowInput& in, icon::Icons& icons,
              engine::Assets<icon::IconMaterial>& materials) {
    name_block(commands, row, in, icons, materials);
    tier_cells(commands, row, in, icons, materials);
    action_column(commands, row, in);
}

}  // namespace client::hud::shop_rows
