/*
 * Turns a fixed table of ten texts into a scrolling column of cards, each with a picture on one
 * side and a numbered heading and caption on the other. page() spawns a full-size base, the
 * scrolling column and a header, then calls card() for each table entry in order. card() builds
 * the file name with picture_path() and shows the picture only if a loader was passed and the file
 * is there; otherwise it shows a text. Small helpers spawn the pieces so that they ignore the
 * pointer. The only state kept here is the constant table; everything else lives in the spawned
 * entities.
 */
#include "client/screens/guide/guide.h"

#include <filesystem>

#include <fmt/format.h>

#include "client/hud/widgets/widgets.h"
#include "client/screens/controls/controls.h"
#include "client/theme/chisel/style.h"
#include "client/theme/parts/parts.h"
#include "ui/decoration.h"
#include "ui/node.h"

namespace client::screens::guide {

namespace parts = theme::parts;
using theme::chisel::Carve;

// The table is a function static and its views point at string literals, so the returned reference
// and its texts stay valid until the program ends. Row order matters: page() numbers the cards by
// index, which also decides on which side the picture stands.
const std::array<Entry, entry_count>& entries() {
    // More rows than entry_count do not compile, but fewer do: the rest would be empty entries,
    // and each would still get a blank card. Change the count together with the rows.
    static const std::array<Entry, entry_count> table{{
        {"goal", "Your goal",
         "Four heroes share one map. Each holds a walled base with a wonder at its heart. Destroy the other three "
         "wonders and keep yours standing to win."},
        {"carousel", "Pick your units on the carousel",
         "Press Tab to look at the floating island. Right click a pedestal to walk your hero there. While your hero "
         "stands beside a unit, that unit keeps spawning at your base until your housing is full."},
        {"levels", "The carousel has levels",
         "Every level of the island holds stronger units, up to the dragons of level IV. Each level up opens the next "
         "one; right click a lower level and your hero teleports there."},
        {"army", "Your army marches",
         "New units step out of your two spawn pillars and gather at the rally point. Left drag to select, right "
         "click to move or attack, A and a left click to attack-move. Select a pillar and right click to move its "
         "rally point."},
        {"centre", "Hold the glowing centre",
         "Units standing in the glowing ring at the centre earn XP. Rivals in the ring share it by strength. Stone "
         "wardens guard the centre at the start: clear them first."},
        {"levelup", "Level up, choose a card",
         "When the XP bar is full, click the gem under it or press L. Your hero is held on the island for a few "
         "seconds, the next level opens and you choose the light or the dark card: a new ability and two lasting "
         "buffs."},
        {"camps", "Gold from kills and camps",
         "Every kill pays gold. Barbarian camps and wolf dens between the lanes pay more once cleared, and wake up "
         "again later."},
        {"armory", "Armory and Workshop",
         "Spend gold at the Armory to upgrade your whole army: their gear turns bronze, iron, steel and finally "
         "glows. The Siege Workshop strengthens your towers, walls and gate."},
        {"defences", "Towers, gate and pillars",
         "Eight towers guard the road to your gate, and the gate's bastions shoot too. Behind the gate wait your "
         "spawn pillars and your wonder: keep raiders out."},
        {"victory", "Topple the wonders",
         "Push through a rival's towers and gate and bring their wonder down. The last player whose wonder still "
         "stands wins the match."},
    }};
    return table;
}

// The result is relative to the art folder: "goal" gives "ui/tutorial/goal.png". card() joins it
// to the root for the file test but hands the loader the relative form.
std::string picture_path(std::string_view stem) { return fmt::format("{}/{}.png", "ui/tutorial", stem); }

namespace {

// Takes the piece by value, so the pickable setting chosen by the factory is overridden on a copy.
// The returned id lets the caller hang further pieces below this one.
engine::Entity put(engine::Commands& commands, engine::Entity parent, parts::Piece piece) {
    piece.pickable = ui::Pickable::ignore;
    return piece.spawn(commands).set_parent(parent).id();
}

ui::Node full() {
    ui::Node n;
    n.width = ui::Val::Percent(100);
    n.height = ui::Val::Percent(100);
    return n;
}

// The number n counts from 1 and serves both the badge and the left or right placing. The plate
// holds two children, the picture frame and the column of words; the words column holds heading,
// rule and caption. The server may be null.
void card(engine::Commands& commands, engine::Entity column, const theme::chisel::Chisels& chisels,
          const Fonts& fonts, const art::ArtRoot& root, engine::AssetServer* server, std::size_t n,
          const Entry& entry) {
    ui::Node plate;
    plate.width = ui::Val::Percent(100);
    plate.padding = ui::UiRectVal::all(ui::Val::Px(22));
    plate.column_gap = ui::Val::Px(40);
    // The column has a fixed height, so cards that could shrink would be squeezed to fit it
    // instead of overflowing, and there would be nothing to scroll.
    plate.flex_shrink = 0;
    plate.align_items = ui::AlignItems::centre;
    // The frame is spawned first, so card 1 (odd, row) has its picture on the left and card 2
    // (even, row_reverse) on the right.
    plate.flex_direction = n % 2 == 1 ? ui::FlexDirection::row : ui::FlexDirection::row_reverse;
    const engine::Entity c = put(commands, column, parts::plate(chisels, Carve::Sheet, plate));

    // The rim is added on both sides so that it does not eat into the picture: with a rim of 10
    // the frame is 596 by 344, which leaves 576 by 324 inside, a 16:9 area.
    const float rim = theme::chisel::rim(Carve::Mount);
    ui::Node frame;
    frame.width = ui::Val::Px(576 + 2 * rim);
    frame.height = ui::Val::Px(324 + 2 * rim);
    frame.flex_shrink = 0;
    frame.overflow = ui::Overflow::clip();
    parts::Piece framed = parts::plate(chisels, Carve::Mount, frame);
    framed.shadow = parts::drop_shadow();
    const engine::Entity f = put(commands, c, std::move(framed));

    const std::string relative = picture_path(entry.stem);
    // The overload with an error code does not throw; a failed query counts as no file and leads
    // to the placeholder. The server is tested first, so a null one is neither used nor costs a
    // disk access.
    std::error_code ec;
    if (server && std::filesystem::is_regular_file(root.path / relative, ec)) {
        auto image = server->load<::render::Image>(relative);
        // The id is taken before the handle is moved into Picture. Arguments of one call have no
        // fixed order of evaluation, so asking for the id inside the spawn call could read a
        // handle already moved from.
        const engine::AssetId id = image.id();
        commands.spawn(full(), ui::ImageNode{id}, Picture{std::move(image)}, ui::Pickable::ignore).set_parent(f);
    } else {
        ui::Node box = full();
        box.padding = ui::UiRectVal::all(ui::Val::Px(30));
        box.justify_content = ui::JustifyContent::centre;
        box.align_items = ui::AlignItems::centre;
        const engine::Entity b = commands.spawn(box, ui::Pickable::ignore).set_parent(f).id();
        // Spawned by hand and not through put(), because the Placeholder marker must go onto the
        // text entity itself.
        parts::Piece text = parts::prose(placeholder_text, 15, parts::grey(), fonts);
        text.pickable = ui::Pickable::ignore;
        text.spawn(commands).insert(Placeholder{}).set_parent(b);
    }

    ui::Node words;
    // Growing from a basis of 0 gives the words the width the frame and gap leave over, whatever
    // the length of the caption.
    words.flex_grow = 1;
    words.flex_basis = ui::Val::Px(0);
    words.padding.left = ui::Val::Px(8);
    words.padding.right = ui::Val::Px(8);
    words.row_gap = ui::Val::Px(12);
    words.flex_direction = ui::FlexDirection::column;
    const engine::Entity w = commands.spawn(words, ui::Pickable::ignore).set_parent(c).id();

    ui::Node heading;
    heading.column_gap = ui::Val::Px(14);
    heading.align_items = ui::AlignItems::centre;
    const engine::Entity h = commands.spawn(heading, ui::Pickable::ignore).set_parent(w).id();
    ui::Node badge;
    badge.width = ui::Val::Px(46);
    badge.height = ui::Val::Px(46);
    badge.flex_shrink = 0;
    badge.justify_content = ui::JustifyContent::centre;
    badge.align_items = ui::AlignItems::centre;
    const engine::Entity bd = put(commands, h, parts::plate(chisels, Carve::ButtonOn, badge));
    put(commands, bd, parts::caps(hud::widgets::roman(static_cast<std::uint32_t>(n)), 17, parts::pale_gold(), fonts));
    put(commands, h, parts::caps(entry.title, 26, parts::pale_gold(), fonts));

    ui::Node rule;
    rule.width = ui::Val::Percent(100);
    rule.margin.top = ui::Val::Px(4);
    rule.margin.bottom = ui::Val::Px(4);
    rule.column_gap = ui::Val::Px(8);
    rule.flex_shrink = 0;
    rule.align_items = ui::AlignItems::centre;
    const engine::Entity r = commands.spawn(rule, ui::Pickable::ignore).set_parent(w).id();
    parts::rule_body(commands, r);
    put(commands, w, parts::prose(entry.caption, 19, parts::cream(), fonts));
}

}  // namespace

// The art root is used only during this call, so the caller may pass a temporary. It also means
// that a picture file added later does not appear until the page is built again.
void page(engine::Commands& commands, engine::Entity parent, const theme::chisel::Chisels& chisels,
          const Fonts& fonts, const art::ArtRoot& root, engine::AssetServer* server) {
    ui::Node base = full();
    base.justify_content = ui::JustifyContent::centre;
    const engine::Entity r = commands.spawn(base).set_parent(parent).id();

    ui::Node column;
    column.width = ui::Val::Px(1240);
    // The height is tied to the parent, not to the cards; that limit is what makes the cards
    // overflow and the column scroll.
    column.height = ui::Val::Percent(100);
    column.padding = ui::UiRectVal{ui::Val::Px(6), ui::Val::Px(6), ui::Val::Px(4), ui::Val::Px(4)};
    column.row_gap = ui::Val::Px(22);
    column.overflow = ui::Overflow::scroll_y();
    column.flex_direction = ui::FlexDirection::column;
    const engine::Entity c =
        commands.spawn(column, ui::ScrollPosition{}, controls::Scroller{}).set_parent(r).id();

    ui::Node header;
    header.margin.top = ui::Val::Px(8);
    header.margin.bottom = ui::Val::Px(8);
    header.row_gap = ui::Val::Px(6);
    header.flex_shrink = 0;
    header.flex_direction = ui::FlexDirection::column;
    header.align_items = ui::AlignItems::centre;
    const engine::Entity h = commands.spawn(header, ui::Pickable::ignore).set_parent(c).id();
    parts::title(commands, h, "How to play", 36, fonts);
    // The word "ten" is typed by hand and has to follow entry_count.
    put(commands, h, parts::prose("Everything you need for your first match, in ten pictures.", 18, parts::grey(), fonts));

    // Index 0 becomes card 1 and index 9 card 10, so the badges run from 1 to 10.
    for (std::size_t i = 0; i < entries().size(); ++i) card(commands, c, chisels, fonts, root, server, i + 1, entries()[i]);
}

}  // namespace client::screens::guide
