// The veil's nodes and its bars.
#include <fmt/format.h>

#include "client/hud/widgets/plates.h"
#include "client/hud/widgets/widgets.h"
#include "client/screens/cards/card.h"
#include "client/screens/loading/loading.h"
#include "client/screens/lobby/tips.h"
#include "client/states/app_state.h"
#include "client/view/names.h"
#include "engine/state.h"
#include "ui/node.h"
#include "ui/picking.h"
#include "ui/text/case.h"

namespace client::screens::loading {

using ui::Val;

namespace {

ui::Color text_colour() { return ui::Color::srgb(0.94f, 0.90f, 0.82f); }
ui::Color muted() { return ui::Color::srgb(0.63f, 0.61f, 0.55f); }
ui::Color accent() { return ui::Color::srgb(0.95f, 0.83f, 0.52f); }
ui::Color teal() { return ui::Color::srgb(0.04f, 0.78f, 0.73f); }

// Without a display font the text gets a default-constructed handle, so the veil can still be
// built.
FontHandle display_face(const Fonts& fonts) { return fonts.display ? *fonts.display : FontHandle{}; }

// Overwrites whatever pickable the widget helper set, so the veil's texts do not take the pointer.
// Returns the new child's entity.
engine::Entity put(engine::Commands& commands, engine::Entity parent, theme::parts::Piece piece) {
    piece.pickable = ui::Pickable::ignore;
    return piece.spawn(commands).set_parent(parent).id();
}

}  // namespace

// The column is built once and not rebuilt while loading. The fill and the percentage text carry
// their seat number, which is how bars() finds them each frame and matches them to a share.
void player_card(engine::Commands& commands, engine::Entity parent, const protocol::game::SeatInfo& seat,
                 std::uint8_t local_seat, const config::Game& game, const Fonts& fonts,
                 const hud::frame::Frames& frames, engine::Assets<::render::Image>& images) {
    // Without a loaded world there is no hero data: the look stays empty and the card's line reads
    // "No hero".
    const data::model::GameData* data = game.world ? &game.world->data() : nullptr;
    const bool local = seat.seat == local_seat;
    const std::string colour(cards::seat_colour_name(seat.seat, local));

    ui::Node node;
    node.flex_direction = ui::FlexDirection::column;
    node.row_gap = Val::Px(6);
    node.align_items = ui::AlignItems::centre;
    const engine::Entity column = commands.spawn(node, ui::Pickable::ignore).set_parent(parent).id();

    // The hero key is the server's text: only a key of the game data gets
    // a model.
    std::optional<cards::HeroLook> look;
    // The same lookup decides the line below, so an unknown key gives both no model and "No hero".
    if (seat.hero && data && data->heroes.count(*seat.hero)) look = cards::HeroLook::legend(*seat.hero);
    const std::string name = view::shown_name(seat.name);
    const std::string line = hero_line(data, seat.hero);
    // The lambda captures by reference the names and colour declared above, so it relies on being
    // called before this function returns.
    cards::hero_card(commands, column, frames, images, {look, colour, states::AppState::InGame},
                     {200, seat.bot ? std::optional<std::string>("BOT") : std::nullopt, {}},
                     [&](engine::Commands& c, engine::Entity scrim) {
                         cards::loading_content(c, scrim, fonts, colour, name, line);
                     });

    ui::Node track;
    track.width = Val::Px(200);
    track.height = Val::Px(6);
    track.overflow = ui::Overflow::clip();
    const engine::Entity bar = commands
                                   .spawn(track, ui::BorderRadius::all(Val::Px(3)),
                                          ui::BackgroundColor{ui::Color::black().with_alpha(0.6f)}, ui::Pickable::ignore)
                                   .set_parent(column)
                                   .id();
    // The fill's width is a percentage of the 200 px track: a share of 45 draws 90 px. It starts
    // empty and bars() sets it from then on.
    ui::Node fill;
    fill.width = Val::Percent(0);
    fill.height = Val::Percent(100);
    commands.spawn(fill, ui::BackgroundColor{cards::team_colour(colour)}, SeatBar{seat.seat}, ui::Pickable::ignore)
        .set_parent(bar);

    // Kept apart from put() because the seat marker has to be inserted on the spawned text.
    theme::parts::Piece percent = hud::widgets::text("0%", 13, muted());
    percent.pickable = ui::Pickable::ignore;
    percent.spawn(commands).set_parent(column).insert(SeatPercent{seat.seat});
}

// Puts the progress resource in place and then builds the tree from the top down: title, subtitle,
// one column per seat, tip. After this only the bars and percentages change, until measure()
// despawns the root.
void show(engine::Commands commands, engine::Res<net::MatchInfo> info, engine::Res<config::Game> game,
          engine::Res<Fonts> fonts, engine::Res<hud::frame::Frames> frames,
          engine::ResMut<engine::Assets<::render::Image>> images, engine::Res<engine::Time> time) {
    // Each match needs a new value: the share never falls and the last report is remembered, so
    // progress kept from an earlier match would begin at 100 and lift the veil early.
    LoadProgress progress;
    // Must be the real clock, as in measure(), which subtracts this from its own reading for the
    // time cap and the logged duration.
    progress.started = static_cast<float>(time->real().elapsed_secs());
    commands.insert_resource(progress);
    // The tip is picked once from the current time, so it stays the same for as long as this veil
    // is up.
    const lobby::Tip& tip = lobby::tips()[lobby::tip_index(lobby::epoch_seconds())];

    ui::Node node;
    // Absolute and full size, so the veil covers its whole area without taking part in the layout
    // of other nodes.
    node.position_type = ui::PositionType::absolute;
    node.width = Val::Percent(100);
    node.height = Val::Percent(100);
    node.flex_direction = ui::FlexDirection::column;
    node.justify_content = ui::JustifyContent::centre;
    node.align_items = ui::AlignItems::centre;
    node.row_gap = Val::Px(18);
    // The marker lets measure() find the veil and despawn it at the lift; DespawnOnExit removes it
    // when the match is left before that. The high global z-index draws it above interface nodes
    // of a lower one. Unlike the row and the tip panel, the root is not given Pickable::ignore.
    const engine::Entity root =
        commands
            .spawn(node, ui::BackgroundColor{ui::Color::srgb(0.004f, 0.035f, 0.07f)}, ui::GlobalZIndex{400},
                   LoadingVeil{}, engine::DespawnOnExit<states::AppState>{states::AppState::InGame})
            .id();
    put(commands, root, hud::widgets::display(title(*info), 36, accent(), display_face(*fonts)));
    put(commands, root, hud::widgets::text("Free for all  -  4 players", 15, muted()));

    ui::Node seats;
    seats.column_gap = Val::Px(22);
    seats.margin.top = Val::Px(10);
    seats.margin.bottom = Val::Px(10);
    const engine::Entity row = commands.spawn(seats, ui::Pickable::ignore).set_parent(root).id();
    // Columns follow the order of the lineup. With an empty lineup the row has no children, and
    // the title and tip still show.
    for (const auto& seat : info->lineup) player_card(commands, row, seat, info->seat, *game, *fonts, *frames, images.get());

    ui::Node panel;
    panel.width = Val::Px(760);
    panel.padding = ui::UiRectVal::all(Val::Px(14));
    panel.flex_direction = ui::FlexDirection::column;
    panel.row_gap = Val::Px(4);
    hud::widgets::Plate framed = hud::widgets::framed(*frames, hud::frame::Look::Row, panel);
    // Set on the plate's piece before it is spawned, since this panel does not go through put().
    framed.piece.pickable = ui::Pickable::ignore;
    const engine::Entity tips = framed.spawn(commands).set_parent(root).id();
    put(commands, tips,
        hud::widgets::display("TIP  -  " + ui::text::to_upper(tip.title), 14, teal(), display_face(*fonts)));
    put(commands, tips, hud::widgets::text(tip.text, 14, text_colour()));
}

// Both loops ask seat_percent(), so a seat's bar and its text agree within a frame: a share of 45
// gives a width of 45% and the text "45%". A seat with no report yet shows 0.
void bars(engine::Res<net::MatchInfo> info, engine::Res<LoadProgress> progress, engine::OptRes<LoadingPreview> preview,
          engine::Query<const SeatBar, ui::Node> fills, engine::Query<const SeatPercent, ui::text::Text> texts) {
    const LoadingPreview* p = preview.get();
    for (auto [bar, node] : fills) {
        const Val want = Val::Percent(static_cast<float>(seat_percent(bar.seat, *info, *progress, p)));
        // Compares through read() and takes write access only on a difference, so a bar that
        // stands still is not marked changed and causes no new layout.
        if (node.read().width != want) node->width = want;
    }
    for (auto [percent, text] : texts) {
        std::string want = fmt::format("{}%", static_cast<unsigned>(seat_percent(percent.seat, *info, *progress, p)));
        if (text.read().text != want) text->text = std::move(want);
    }
}

// measure() and bars() take LoadProgress as a required resource, so they may run only once show()
// has inserted it. The optional parameter lets the condition itself run without it.
engine::Condition progress_exists() {
    return engine::Condition([](engine::OptRes<LoadProgress> p) { return static_cast<bool>(p); }, "load_progress");
}

}  // namespace client::screens::loading
