/*
 * Announces a player's fall on a fading band and sends the local player's spoils as a figure
 * flying to the gold display. The band is spawned once, empty and undisplayed; show fills it from
 * the Herald resource, which holds the texts, colour and start time of the latest fall, and
 * derives the opacity from the clock each frame. Spoils do not touch the Herald: each gain spawns
 * its own GoldFlight, which fly then places, moves and removes. What is spawned here is bound to
 * the match state and goes when that state is left.
 */
#include "client/hud/conquest/conquest.h"

#include <fmt/format.h>

#include <variant>
#include <vector>

#include "client/hud/widgets/widgets.h"
#include "client/states/app_state.h"
#include "client/theme/parts/parts.h"
#include "client/view/seats.h"
#include "ui/text/case.h"

namespace client::hud::conquest {

namespace {

using sim::event::Event;
using ui::Val;

ui::Color ivory(float a) { return ui::Color::srgb(0.94f, 0.90f, 0.82f, a); }
ui::Color gold(float a) { return ui::Color::srgb(0.95f, 0.83f, 0.52f, a); }
// The fill is translucent even at full strength: the fade scales 0.78, so an alpha of 0.5 gives
// 0.39.
ui::Color band_fill(float a) { return ui::Color::srgb(0.02f, 0.03f, 0.06f, 0.78f * a); }

ui::Color colour_of(std::uint8_t seat, std::uint8_t local) {
    const view::SeatColour c = view::seat_colour(seat, local);
    return ui::Color::srgb(c.r, c.g, c.b);
}

engine::DespawnOnExit<states::AppState> in_match() { return {states::AppState::InGame}; }

// A template because the title and subtitle queries are different types. Each value is compared
// before it is written, so a resting banner causes no text changes.
template <class Q>
void write_text(Q& query, const std::string& text, ui::Color colour) {
    for (auto [t, c] : query) {
        if (t.read().text != text) t->text = text;
        if (c.read().color != colour) c->color = colour;
    }
}

}  // namespace

std::string seat_name(const net::MatchInfo& info, std::uint8_t seat) {
    if (auto entry = info.seat_info(seat)) return entry->name;
    // Seats count from 0, so seat 2 without an entry reads "Player 3".
    return fmt::format("Player {}", unsigned{seat} + 1);
}

// The conqueror means something only when known is true; seat 0 is a real seat, so the number
// alone could not say "nobody". With known false the subtitle stays empty.
std::pair<std::string, std::string> words(std::uint8_t local, std::uint8_t fallen, bool known,
                                          std::uint8_t conqueror,
                                          const std::function<std::string(std::uint8_t)>& name) {
    std::string title =
        fallen == local ? std::string("YOUR REALM HAS FALLEN") : ui::text::to_upper(name(fallen)) + " HAS BEEN CONQUERED";
    std::string sub;
    if (known) sub = conqueror == local ? std::string("by your army") : "by " + name(conqueror);
    return {std::move(title), std::move(sub)};
}

// Opacity t seconds after the start: up over 0.35 s, full until 4.75 s, then down over one second.
// So 0.175 s gives 0.5, 5.25 s gives 0.5 again, and from 5.75 s on it is 0.
float alpha(float t) {
    if (t < 0) return 0;
    if (t < 0.35f) return t / 0.35f;
    if (t < 4.75f) return 1;
    const float a = 1 - (t - 0.35f - 4.4f);
    // The upper clamp catches float rounding at the start of the fade-out, where the value is
    // close to 1.
    return a < 0 ? 0 : a > 1 ? 1 : a;
}

void build(engine::Commands commands, engine::OptRes<screens::Fonts> fonts) {
    ui::Node root;
    root.position_type = ui::PositionType::absolute;
    root.top = Val::Percent(21);
    root.width = Val::Percent(100);
    root.justify_content = ui::JustifyContent::centre;
    const engine::Entity r = commands.spawn(root, ui::Pickable::ignore, in_match()).id();

    ui::Node band;
    // Keeps the empty band with its padding and border off the screen until show raises the
    // opacity above 0.
    band.display = ui::Display::none;
    band.flex_direction = ui::FlexDirection::column;
    band.align_items = ui::AlignItems::centre;
    band.padding = ui::UiRectVal::axes(Val::Px(64), Val::Px(16));
    band.border = ui::UiRectVal{Val::Px(0), Val::Px(0), Val::Px(2), Val::Px(2)};
    band.row_gap = Val::Px(4);
    const engine::Entity b = commands
                                 .spawn(band, ui::BackgroundColor{band_fill(1)}, ui::BorderColor{ui::Color::none()},
                                        HeraldBand{}, ui::Pickable::ignore)
                                 .set_parent(r)
                                 .id();
    const auto face = theme::parts::font(fonts ? fonts->display : std::nullopt);
    widgets::Bundle title = widgets::display("", 40, ivory(1), face);
    title.pickable = ui::Pickable::ignore;
    title.spawn(commands).insert(HeraldTitle{}).set_parent(b);
    widgets::Bundle sub = widgets::text("", 18, gold(1));
    sub.pickable = ui::Pickable::ignore;
    sub.spawn(commands).insert(HeraldSub{}).set_parent(b);
}

// Handles the frame's events first and draws afterwards, so the texts and colour of a new fall are
// written in the same call. The Without filters keep the title and subtitle queries apart, since
// both write Text and TextColor.
void show(engine::Commands commands, engine::MessageReader<net::GameEvent> events, engine::OptRes<net::MatchInfo> info,
          engine::Res<engine::Time> time, engine::OptRes<screens::Fonts> fonts, engine::ResMut<Herald> herald,
          engine::Query<ui::Node, ui::BackgroundColor, ui::BorderColor, engine::With<HeraldBand>> bands,
          engine::Query<ui::text::Text, ui::text::TextColor, engine::With<HeraldTitle>, engine::Without<HeraldSub>>
              titles,
          engine::Query<ui::text::Text, ui::text::TextColor, engine::With<HeraldSub>, engine::Without<HeraldTitle>> subs) {
    const float now = static_cast<float>(time->elapsed_secs());
    const net::MatchInfo none;
    const net::MatchInfo& match = info ? *info : none;
    const std::uint8_t local = match.seat;
    // Copied out first because a fall has to search the whole frame: its matching spoils may come
    // before or after it.
    std::vector<Event> frame;
    for (const net::GameEvent& e : events.read()) frame.push_back(e.event);

    // A later fall replaces the Herald and restarts its clock, so of two falls in one frame only
    // the second is shown.
    for (const Event& event : frame) {
        if (const auto* out = std::get_if<Event::PlayerEliminated>(&event.value)) {
            // The conqueror is whoever took the fallen seat's gold in the same frame.
            std::optional<std::uint8_t> conqueror;
            for (const Event& other : frame)
                if (const auto* s = std::get_if<Event::Spoils>(&other.value); s && s->from == out->seat) {
                    conqueror = s->seat;
                    break;
                }
            // The 0 given for a missing conqueror is never turned into a name, because the flag
            // beside it is false then.
            auto [title, sub] = words(local, out->seat, conqueror.has_value(), conqueror.value_or(0),
                                      [&](std::uint8_t seat) { return seat_name(match, seat); });
            *herald = Herald{std::move(title), std::move(sub), now, colour_of(out->seat, local)};
        } else if (const auto* s = std::get_if<Event::Spoils>(&event.value); s && s->seat == local) {
            // The flight starts 0.9 s from now, which gives the banner time to appear before the
            // gold leaves it. Its origin of {0, 0} marks a start point not yet chosen; fly fills
            // it in.
            ui::Node n;
            n.position_type = ui::PositionType::absolute;
            n.left = Val::Px(0);
            n.top = Val::Px(0);
            // Hidden until its first flight step places it.
            const engine::Entity flight =
                commands
                    .spawn(n, GoldFlight{{0, 0}, now + 0.9f}, ui::Pickable::ignore, ui::GlobalZIndex{40},
                           engine::Visibility::hidden, in_match())
                    .id();
            widgets::Bundle figure = widgets::display(fmt::format("+{}", s->gold), 26, ui::Color::srgb(1.0f, 0.82f, 0.30f),
                                                      theme::parts::font(fonts ? fonts->display : std::nullopt));
            figure.pickable = ui::Pickable::ignore;
            // Its node has no width of its own: the figure stays on one line.
            figure.spawn(commands).insert(ui::text::TextLayout{ui::text::Justify::start, ui::text::LineBreak::none})
                .set_parent(flight);
        }
    }

    const Herald& h = herald.read();
    // Without a start time the opacity is 0. It is also 0 at the very moment of a fall, so the
    // band is displayed from the next later clock time on.
    const float a = h.since ? alpha(now - *h.since) : 0.0f;
    for (auto [node, background, border] : bands) {
        // A fully faded band leaves the layout altogether instead of staying there transparent.
        const ui::Display wanted = a <= 0 ? ui::Display::none : ui::Display::flex;
        if (node.read().display != wanted) node->display = wanted;
        background.set_if_changed(ui::BackgroundColor{band_fill(a)});
        border.set_if_changed(ui::BorderColor{h.colour.with_alpha(a)});
    }
    write_text(titles, h.title, ivory(a));
    write_text(subs, h.sub, gold(a));
}

void fly(engine::Commands commands, engine::Res<engine::Time> time, engine::Query<const ::render::Window> windows,
         engine::Query<const HudText, const ui::ComputedNode> texts,
         engine::Query<engine::Entity, GoldFlight, ui::Node, engine::Visibility> flights) {
    const float now = static_cast<float>(time->elapsed_secs());
    const ::render::Window* window = nullptr;
    int count = 0;
    for (auto [w] : windows) {
        window = &w;
        ++count;
    }
    // The start point needs the size of one window. With none or several the flights stay as they
    // are, and none is removed until a single window is there again.
    if (count != 1) return;
    // Used when no gold text is found, so the figure still flies towards the upper left.
    ui::Vec2 target{60, 20};
    for (auto [kind, computed] : texts) {
        if (kind != HudText::Gold) continue;
        // The scale factor brings the computed centre to logical pixels, the unit of the window
        // size used for the start point.
        target = computed.centre * computed.inverse_scale_factor;
        break;
    }
    for (auto [entity, flight, node, visibility] : flights) {
        // Chosen once, on the first step, so resizing the window later does not move the start. A
        // window of 1920 by 1080 gives 960 across and 226.8 + 110 = 336.8 down.
        if (flight.read().from == ui::Vec2{0, 0})
            flight->from = {window->logical_width() / 2, window->logical_height() * 0.21f + 110};
        const ui::Vec2 from = flight.read().from;
        // Negative during the 0.9 s wait and 1 after 1.3 s of flight, so the figure is gone about
        // 2.2 s after the spoils.
        const float p = (now - flight.read().start) / 1.3f;
        if (p >= 1) {
            commands.entity(entity).despawn();
            continue;
        }
        // Squaring makes the figure start slowly and speed up: at half the time it has covered a
        // quarter of the way. While p is negative it must be 0, or the square would push the
        // figure forward during the wait.
        const float q = p > 0 ? p * p : 0.0f;
        const float left = target.x * q + from.x * (1 - q) - 26;
        const float top = target.y * q + from.y * (1 - q) - 13;
        ui::Node n = node.read();
        n.left = Val::Px(left);
        n.top = Val::Px(top);
        node.set_if_changed(n);
        // Shown only after its position is written, so the figure does not flash in the corner
        // where it was spawned.
        if (visibility.read() != engine::Visibility::inherited) *visibility = engine::Visibility::inherited;
    }
}

}  // namespace client::hud::conquest
