/*
 * Builds a hero card as a tree of UI entities: the caller's frame, a clipped picture inside it,
 * and a gradient scrim that holds the texts. hero_card makes the image and puts it on the picture
 * twice, as an ImageNode to show and inside a HeroRender that tells the stage system where to
 * draw. A Content callback then fills the scrim; pick_content, seat_content and loading_content
 * are bodies for such callbacks. The scrim is a column, so the order in which they spawn pieces is
 * the order from top to bottom.
 */
#include "client/screens/cards/card.h"

#include "client/hud/widgets/widgets.h"
#include "client/screens/cards/stages.h"
#include "client/screens/lobby/heroes.h"
#include "client/theme/parts/parts.h"
#include "engine/state.h"
#include "ui/node.h"
#include "ui/picking.h"
#include "ui/text/text.h"

namespace client::screens::cards {

namespace parts = theme::parts;
using ui::Val;

namespace {

ui::Color text_colour() { return ui::Color::srgb(0.94f, 0.90f, 0.82f); }
ui::Color muted() { return ui::Color::srgb(0.63f, 0.61f, 0.55f); }
ui::Color accent() { return ui::Color::srgb(0.95f, 0.83f, 0.52f); }

// Spawned pieces ignore picking, so they do not take the pointer from the frame and what the
// caller put on it. The piece comes by value, so the caller's copy keeps its own setting.
engine::Entity under(engine::Commands& commands, engine::Entity parent, parts::Piece piece) {
    piece.pickable = ui::Pickable::ignore;
    return piece.spawn(commands).set_parent(parent).id();
}

// The seat's colour as a stripe 60 % wide and 3 px high, 4 px above the
// name; the connecting screen's glows.
void stripe(engine::Commands& commands, engine::Entity scrim, std::string_view colour, bool glow) {
    parts::Piece s;
    s.node.width = Val::Percent(60);
    s.node.height = Val::Px(3);
    s.node.margin.bottom = Val::Px(4);
    s.background = ui::BackgroundColor{team_colour(colour)};
    if (glow) {
        ui::ShadowStyle g;
        g.color = team_colour(colour).with_alpha(0.8f);
        g.spread = Val::Px(1);
        g.blur = Val::Px(8);
        s.shadow = ui::BoxShadow{{g}};
    }
    under(commands, scrim, std::move(s));
}

}  // namespace

// Names match exactly, case included; an empty or unknown name falls through to the blue at the
// end.
ui::Color team_colour(std::string_view name) {
    if (name == "red") return ui::Color::srgb(0.86f, 0.20f, 0.20f);
    if (name == "green") return ui::Color::srgb(0.25f, 0.70f, 0.30f);
    if (name == "purple") return ui::Color::srgb(0.60f, 0.30f, 0.80f);
    if (name == "tan") return ui::Color::srgb(0.95f, 0.55f, 0.15f);
    return ui::Color::srgb(0.18f, 0.45f, 0.95f);
}

// The mask keeps the index within 0 to 3 for every seat, so seat 5 gives 5 & 3 = 1, green, the
// same as seat 1. The views point at string literals and stay valid after the call.
std::string_view seat_colour_name(std::uint8_t seat, bool local) {
    if (local) return "blue";
    static constexpr std::string_view names[] = {"red", "green", "purple", "tan"};
    return names[seat & 3];
}

engine::EntityCommands hero_card(engine::Commands& commands, engine::Entity parent, const CardFrame& frame,
                                 engine::Assets<::render::Image>& images, const CardLook& look,
                                 const CardOptions& options, const Content& content) {
    // The stage always renders 320 x 400; the picture scales it.
    const engine::Handle<::render::Image> target = images.add(::render::Image::target(target_width, target_height));

    ui::Node frame_node;
    frame_node.width = Val::Px(options.width + 16);
    frame_node.padding = ui::UiRectVal::all(Val::Px(4));
    frame_node.flex_direction = ui::FlexDirection::column;
    frame_node.align_items = ui::AlignItems::centre;
    engine::EntityCommands card = frame.card(frame_node).spawn(commands);
    if (options.extra) options.extra(card);
    card.set_parent(parent);

    ui::Node picture;
    picture.width = Val::Px(options.width);
    // At the default width of 210 this is 210 x 400 / 320 = 262.5 px, the target's own
    // proportions, so the image is scaled without stretching.
    picture.height = Val::Px(picture_height(options.width));
    picture.overflow = ui::Overflow::clip();
    picture.flex_direction = ui::FlexDirection::column;
    // Packs the children at the bottom edge; the legend escapes this by being positioned
    // absolutely, so only the scrim is pushed down.
    picture.justify_content = ui::JustifyContent::end;
    engine::EntityCommands pic = commands.spawn(picture, ui::BorderRadius::all(Val::Px(8)),
                                                ui::BackgroundColor{ui::Color::srgb(0.03f, 0.08f, 0.11f)});
    pic.set_parent(card.id());
    // With no hero the picture gets neither component: the background colour shows, and the stage
    // system's query, which asks for HeroRender, passes the card by.
    if (look.look) {
        pic.insert(ui::ImageNode{target.id()});
        pic.insert(HeroRender{look.look->hero, look.look->level, look.look->path, look.colour, target, look.scope});
    }

    if (options.legend) {
        parts::Piece row;
        row.node.position_type = ui::PositionType::absolute;
        row.node.top = Val::Px(10);
        row.node.width = Val::Percent(100);
        row.node.justify_content = ui::JustifyContent::centre;
        const engine::Entity r = under(commands, pic.id(), std::move(row));
        under(commands, r, hud::widgets::text(*options.legend, 12, muted()));
    }

    parts::Piece scrim;
    scrim.node.width = Val::Percent(100);
    scrim.node.flex_direction = ui::FlexDirection::column;
    scrim.node.align_items = ui::AlignItems::centre;
    scrim.node.row_gap = Val::Px(4);
    scrim.node.padding = ui::UiRectVal{Val::Px(0), Val::Px(0), Val::Px(40), Val::Px(10)};
    const ui::Color shade = ui::Color::srgb(0.004f, 0.035f, 0.07f);
    ui::LinearGradient fade;
    fade.angle = 3.14159265f;
    // The stops share one shade and differ only in alpha, so the picture darkens without a change
    // of hue: clear at first, 85 % opaque at 55 % of the way, 97 % at the end.
    fade.stops = {{shade.with_alpha(0), Val::Percent(0), 0.5f},
                  {shade.with_alpha(0.85f), Val::Percent(55), 0.5f},
                  {shade.with_alpha(0.97f), Val::Percent(100), 0.5f}};
    scrim.gradient = ui::BackgroundGradient{{fade}};
    const engine::Entity s = under(commands, pic.id(), std::move(scrim));
    if (content) content(commands, s);
    return card;
}

void pick_content(engine::Commands& commands, engine::Entity scrim, const Fonts& fonts,
                  const data::model::GameData& data, std::string_view hero,
                  std::optional<engine::Handle<hud::icon::IconMaterial>> icon) {
    under(commands, scrim, parts::caps(lobby::hero_name(data, hero), 21, text_colour(), fonts));
    under(commands, scrim, parts::prose(lobby::hero_title(data, hero), 13, accent(), fonts));
    parts::Piece row;
    row.node.column_gap = Val::Px(6);
    row.node.justify_content = ui::JustifyContent::centre;
    row.node.align_items = ui::AlignItems::centre;
    const engine::Entity r = under(commands, scrim, std::move(row));
    // Null when there is no starter power to show; the icon needs both the power and a handle,
    // while the name falls back to an empty text.
    const auto* power = lobby::starter_power(data, hero);
    if (power && icon) {
        ui::Node node;
        node.width = Val::Px(22);
        node.height = Val::Px(22);
        commands.spawn(node, hud::icon::IconNode{*icon}, ui::Pickable::ignore).set_parent(r);
    }
    under(commands, r, parts::prose(power ? power->name : "", 14, muted(), fonts));
}

void seat_content(engine::Commands& commands, engine::Entity scrim, const Fonts& fonts, std::string_view colour,
                  std::string_view player, std::string_view hero_name) {
    stripe(commands, scrim, colour, true);
    under(commands, scrim, parts::caps(player, 19, text_colour(), fonts));
    under(commands, scrim, parts::prose(hero_name, 15, text_colour(), fonts));
}

void loading_content(engine::Commands& commands, engine::Entity scrim, const Fonts& fonts, std::string_view colour,
                     std::string_view player, std::string_view hero_line) {
    stripe(commands, scrim, colour, false);
    // Without a display font the text gets a default-made handle.
    const auto face = fonts.display ? *fonts.display : FontHandle{};
    under(commands, scrim, hud::widgets::display(player, 18, text_colour(), face));
    parts::Piece line = hud::widgets::text(hero_line, 13, text_colour());
    if (line.font) line.font->features = parts::figures();
    under(commands, scrim, std::move(line));
}

}  // namespace client::screens::cards
