/*
 * Picks one active tip per run and shows it in a single shared panel. spawn makes the panel with
 * its texts and body container, all hidden, and marks them with components; show later finds them
 * by those markers, so it needs no stored entities. From the active node's size and centre, place
 * works out the position, and show then brings panel, body and texts into line with the tip. The
 * body is rich text and is rebuilt from its lines, while the other texts are overwritten in place.
 */
#include "client/hud/tooltip/tooltip.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "client/hud/rich/rich.h"
#include "client/hud/widgets/widgets.h"
#include "client/theme/parts/parts.h"

namespace client::hud::tooltip {

namespace {

using ui::Val;

void set_display(engine::Mut<ui::Node>& node, bool shown) {
    const ui::Display wanted = shown ? ui::Display::flex : ui::Display::none;
    if (node.read().display != wanted) node->display = wanted;
}

// Returns a reference into the tip, valid only as long as the tip itself. The hint is returned
// after the switch, so every path yields a string.
const std::string& text_of(const Tip& tip, TipText kind) {
    switch (kind) {
        case TipText::title: return tip.title;
        case TipText::subtitle: return tip.subtitle;
        case TipText::hint: break;
    }
    return tip.hint;
}

// The body's lines: apart at line breaks, a carriage return before a
// break dropped, blank lines skipped.
std::vector<std::string_view> body_lines(std::string_view body) {
    // The views point into body, whose characters must outlive them. "a\r\n\n b" gives "a" and "
    // b": the carriage return and the blank line go, the leading space stays.
    std::vector<std::string_view> out;
    while (true) {
        const std::size_t end = body.find('\n');
        std::string_view line = body.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.find_first_not_of(" \t\r\f\v") != std::string_view::npos) out.push_back(line);
        // This test has to come before the next line: npos + 1 wraps to 0, so nothing would be
        // removed and the loop would never end.
        if (end == std::string_view::npos) break;
        body.remove_prefix(end + 1);
    }
    return out;
}

}  // namespace

engine::Entity spawn(engine::Commands& commands, const theme::chisel::Chisels& chisels,
                     std::optional<screens::FontHandle> display, states::AppState state) {
    ui::Node node;
    node.position_type = ui::PositionType::absolute;
    node.display = ui::Display::none;
    node.width = Val::Px(panel_width);
    node.padding = ui::UiRectVal::all(Val::Px(12));
    node.flex_direction = ui::FlexDirection::column;
    node.row_gap = Val::Px(5);
    theme::parts::Piece plate = theme::parts::plate(chisels, theme::chisel::Carve::Note, node);
    plate.shadow = widgets::shadow();
    plate.pickable = ui::Pickable::ignore;
    const engine::Entity panel = plate.spawn(commands)
                                     .insert(TipPanel{})
                                     .insert(ui::GlobalZIndex{50})
                                     .insert(engine::DespawnOnExit<states::AppState>{state})
                                     .id();
    // The kind is inserted as a component, and show uses it to match each text node to its field
    // of the tip.
    auto hidden_text = [&](widgets::Bundle b, TipText kind) {
        b.pickable = ui::Pickable::ignore;
        b.node.display = ui::Display::none;
        b.spawn(commands).insert(kind).set_parent(panel);
    };
    hidden_text(widgets::display("", 18, ui::Color::srgb(0.95f, 0.83f, 0.52f), theme::parts::font(display)),
                TipText::title);
    hidden_text(widgets::text("", 13, ui::Color::srgb(0.04f, 0.78f, 0.73f)), TipText::subtitle);
    // Spawn order is the order in the column, so the divider falls between the subtitle and the
    // body.
    widgets::divider().spawn(commands).set_parent(panel);
    ui::Node body;
    body.display = ui::Display::none;
    body.flex_direction = ui::FlexDirection::column;
    body.row_gap = Val::Px(3);
    commands.spawn(body, TipBody{}, ui::Pickable::ignore).set_parent(panel);
    hidden_text(widgets::text("", 12, ui::Color::srgb(0.63f, 0.61f, 0.55f)), TipText::hint);
    return panel;
}

// Prefers the space above the node. In a 1280 x 720 window, a node at (100, 600) with half height
// 20 gives left = clamp(-60, 8, 952) = 8 and bottom = 720 - 580 + 10 = 150, which leaves a gap of
// 10 above the node's top at 580.
Placement place(float cx, float cy, float half, float window_w, float window_h) {
    // The outer max keeps the upper bound from falling below edge in a narrow or absent window;
    // std::clamp is undefined when its bounds are reversed.
    const float max_left = std::max(window_w - panel_width - edge, edge);
    Placement p;
    p.left = std::clamp(cx - panel_width / 2, edge, max_left);
    const float top = cy - half;
    // In the top 30 % of the window the panel goes below instead, and never higher than 90: a node
    // at cy 30 with half 20 gives max(50, 80) + 10 = 90.
    if (top < 0.3f * window_h)
        p.top = std::max(cy + half, 80.0f) + 10;
    else
        p.bottom = window_h - top + 10;
    return p;
}

void show(engine::Query<engine::Entity, const Tip, const ui::ComputedNode, engine::Opt<const ui::Interaction>> tips,
          engine::OptRes<TipPreview> preview,
          engine::Query<const ::render::Window, engine::With<::render::PrimaryWindow>> windows,
          engine::Query<ui::Node, engine::With<TipPanel>> panels,
          engine::Query<const TipText, ui::text::Text, ui::Node, engine::Without<TipPanel>> texts,
          engine::Query<engine::Entity, TipBody, ui::Node, engine::Without<TipPanel>, engine::Without<TipText>> bodies,
          engine::Commands commands, engine::OptResMut<icon::Icons> icons,
          engine::OptResMut<engine::Assets<icon::IconMaterial>> materials) {
    float w = 0, h = 0;
    bool has_window = false;
    for (auto [window] : windows) {
        w = window.logical_width();
        h = static_cast<float>(window.physical_height) / window.scale_factor();
        has_window = true;
        break;
    }
    const std::optional<engine::Entity> forced = preview ? preview->entity : std::nullopt;
    const Tip* tip = nullptr;
    ui::ComputedNode at;
    for (auto [e, t, computed, interaction] : tips) {
        if (t.title.empty()) continue;
        // A forced preview counts just like a hover and has no precedence: the first active tip in
        // query order wins.
        const bool active = (forced && *forced == e) || (interaction && *interaction != ui::Interaction::none);
        if (!active) continue;
        tip = &t;
        at = computed;
        break;
    }
    // Only the panel is hidden. Body and texts keep their content, so returning to the same tip
    // needs no rebuild.
    if (!tip) {
        for (auto [node] : panels) set_display(node, false);
        return;
    }
    // Layout values are in physical pixels, while place works in logical ones: at a factor of 0.5,
    // a centre at 200 becomes 100.
    const float k = at.inverse_scale_factor;
    const Placement p = place(at.centre.x * k, at.centre.y * k, at.size.y * k / 2, has_window ? w : 0,
                              has_window ? h : 0);
    for (auto [node] : panels) {
        const ui::Node& now = node.read();
        const std::optional<Val> left = Val::Px(p.left);
        // The side not in use is set to Auto; otherwise a panel that moves from below one node to
        // above another would keep its old top as well.
        const std::optional<Val> top = p.top ? std::optional<Val>(Val::Px(*p.top)) : std::optional<Val>(Val::Auto());
        const std::optional<Val> bottom =
            p.bottom ? std::optional<Val>(Val::Px(*p.bottom)) : std::optional<Val>(Val::Auto());
        if (now.display != ui::Display::flex || now.left != left || now.top != top || now.bottom != bottom) {
            node->display = ui::Display::flex;
            node->left = left;
            node->top = top;
            node->bottom = bottom;
        }
    }
    for (auto [e, body, node] : bodies) {
        if (body.read().shown != tip->body) {
            body->shown = tip->body;
            const std::string text = tip->body;
            // Queued ahead of the new lines' commands, so that it finds only the old children when
            // it runs. The list is copied first because despawning changes the children being
            // walked.
            commands.add([e](engine::World& world) {
                const auto children = world.children(e);
                const std::vector<engine::Entity> old(children.begin(), children.end());
                for (engine::Entity c : old) world.despawn(c);
            });
            if (icons && materials) {
                for (std::string_view line : body_lines(text))
                    rich::line(commands, e, line, ui::Color::srgb(0.94f, 0.90f, 0.82f), 14, *icons, *materials);
            }
        }
        set_display(node, !tip->body.empty());
    }
    for (auto [kind, text, node] : texts) {
        const std::string& wanted = text_of(*tip, kind);
        if (text.read().text != wanted) text->text = wanted;
        set_display(node, !wanted.empty());
    }
}

}  // namespace client::hud::tooltip
