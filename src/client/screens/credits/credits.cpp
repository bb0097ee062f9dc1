/*
 * Turns the embedded credits text into a centred, scrolling panel. page asks blocks for the whole
 * list, blocks cuts the text into lines and passes each through classify, and page then spawns one
 * entry per block in the same order. The parsing half knows nothing of the interface, so a new
 * kind of line needs both a rule in classify and a case in page's switch.
 */
#include "client/screens/credits/credits.h"

#include <algorithm>

#include "client/screens/controls/controls.h"
#include "client/theme/parts/parts.h"
#include "ui/node.h"

namespace client::screens::credits {

namespace parts = theme::parts;
using theme::chisel::Carve;

// The first matching rule wins. "## " cannot be taken for a title, since its second character is
// not a space. An indented line needs exactly two spaces before the dash; with one or three it
// falls through to a plain Line that keeps its spaces and dash.
std::optional<CreditBlock> classify(std::string_view line) {
    // An empty line counts as blank too, because all_of is true for an empty range.
    const bool blank = std::all_of(line.begin(), line.end(), [](unsigned char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; });
    if (blank) return std::nullopt;
    if (line.starts_with("# ")) return CreditBlock{Kind::Title, std::string(line.substr(2))};
    // A lone "- " becomes a Line with empty text rather than nothing; another pair such as "ab" is
    // kept whole.
    if (line.size() == 2) return CreditBlock{Kind::Line, line == "- " ? std::string() : std::string(line)};
    if (line.starts_with("## ")) return CreditBlock{Kind::Heading, std::string(line.substr(3))};
    if (line.size() > 3 && line.starts_with("  - ")) return CreditBlock{Kind::Indented, std::string(line.substr(4))};
    if (line.starts_with("- ")) return CreditBlock{Kind::Line, std::string(line.substr(2))};
    return CreditBlock{Kind::Line, std::string(line)};
}

std::vector<CreditBlock> blocks(std::string_view text) {
    std::vector<CreditBlock> out;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A final line feed leaves the rest empty and ends the loop, so it adds no block. For
        // example "# A\r\n\r\n- b" yields a Title "A" and a Line "b"; the blank line between them
        // vanishes.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (auto b = classify(line)) out.push_back(std::move(*b));
    }
    return out;
}

void page(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
          const Fonts& fonts) {
    ui::Node base;
    base.width = ui::Val::Percent(100);
    base.height = ui::Val::Percent(100);
    base.justify_content = ui::JustifyContent::centre;
    const engine::Entity r = commands.spawn(base).set_parent(parent).id();

    ui::Node panel;
    panel.width = ui::Val::Px(1040);
    panel.height = ui::Val::Percent(100);
    panel.padding = ui::UiRectVal{ui::Val::Px(14), ui::Val::Px(14), ui::Val::Px(26), ui::Val::Px(16)};
    panel.flex_direction = ui::FlexDirection::column;
    parts::Piece plate = parts::plate(chisels, Carve::Panel, panel);
    plate.shadow = parts::drop_shadow();
    plate.interaction = ui::Interaction::none;
    const engine::Entity p = plate.spawn(commands).set_parent(r).id();

    ui::Node column;
    // A flex item does not normally shrink below its content. The zero minimum lets the column
    // stay within the panel, so that long credits overflow and scroll.
    column.min_height = ui::Val::Px(0);
    column.padding = ui::UiRectVal{ui::Val::Px(32), ui::Val::Px(32), ui::Val::Px(4), ui::Val::Px(4)};
    column.row_gap = ui::Val::Px(8);
    column.flex_grow = 1;
    column.overflow = ui::Overflow::scroll_y();
    column.flex_direction = ui::FlexDirection::column;
    const engine::Entity c = commands.spawn(column, ui::ScrollPosition{}, controls::Scroller{}).set_parent(p).id();

    for (const CreditBlock& b : blocks(text())) {
        switch (b.kind) {
            case Kind::Title: {
                ui::Node row;
                row.flex_shrink = 0;
                const engine::Entity t = commands.spawn(row, ui::Pickable::ignore).set_parent(c).id();
                parts::title(commands, t, b.text, 32, fonts);
                break;
            }
            case Kind::Heading: {
                ui::Node row;
                row.flex_shrink = 0;
                const engine::Entity h = commands.spawn(row, ui::Pickable::ignore).set_parent(c).id();
                parts::section(commands, h, b.text, fonts);
                break;
            }
            case Kind::Indented: {
                ui::Node indent;
                indent.margin.left = ui::Val::Px(22);
                // The entries must not shrink, or a long list would be squeezed into the column's
                // height instead of scrolling.
                indent.flex_shrink = 0;
                const engine::Entity i = commands.spawn(indent).set_parent(c).id();
                parts::prose(b.text, 14, parts::grey(), fonts).spawn(commands).set_parent(i);
                break;
            }
            case Kind::Line: {
                parts::Piece line = parts::prose(b.text, 16, parts::cream(), fonts);
                line.node.flex_shrink = 0;
                line.spawn(commands).set_parent(c);
                break;
            }
        }
    }
}

}  // namespace client::screens::credits
