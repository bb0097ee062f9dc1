// The alert feed: match events told as sentences, each fading out after a
// few seconds. Every name in a line that comes from the server (a refusal's
// reason, a player's name) is shown as plain text, never as rich text, so a
// brace in it stays a brace.
#include <algorithm>
#include <type_traits>

#include <fmt/format.h>

#include "client/hud/panels/panels.h"
#include "client/hud/selection/panel.h"
#include "client/hud/widgets/widgets.h"
#include "client/theme/parts/parts.h"
#include "core/num.h"
#include "ui/text/case.h"

namespace client::hud::panels {

namespace {

using Event = sim::event::Event;
using data::model::GameData;

// Falls back to a number counted from one when the seat has no entry, so seat 0 reads "Player 1".
std::string player(const net::MatchInfo& info, std::uint8_t seat) {
    if (auto entry = info.seat_info(seat)) return entry->name;
    return fmt::format("Player {}", unsigned{seat} + 1);
}

// A power's display name hangs on the hero that plays it, so the lookup goes from seat to hero to
// card. Where a step fails (no game data, no seat entry, no hero chosen yet, an unknown hero or
// card) the raw power key is returned, so the sentence still names something.
std::string card_name(const net::MatchInfo& info, const GameData* game, std::uint8_t seat, const std::string& power) {
    if (!game) return power;
    const auto entry = info.seat_info(seat);
    if (!entry || !entry->hero) return power;
    const auto hero = game->heroes.find(*entry->hero);
    if (hero == game->heroes.end()) return power;
    const auto* card = hero->second.card(power);
    return card ? card->name : power;
}

// Both missing game data and a boss number without an era end in the generic phrase. The phrase
// starts with a capital because it can open a sentence.
std::string boss_phrase(const GameData* game, std::uint32_t boss) {
    if (game)
        if (const auto* era = game->rules.boss.era(boss)) return "The " + era->name;
    return "A boss golem";
}

std::string crown_name(const GameData* game, const std::string& key) {
    if (!game) return key;
    const auto it = game->structures.crowns.find(key);
    return it == game->structures.crowns.end() ? key : it->second.name;
}

}  // namespace

// Picks the sentence by the exact type held in the event's variant. An empty result means the
// event gets no line, and alerts() then stores nothing. Several branches compare the event's seat
// with the local one, so the same event can give a line to one player and none to another. A type
// without a branch of its own falls to the last else and stays silent, so a new event type
// compiles without a sentence here.
std::optional<std::string> describe_with(const Event& event, const net::MatchInfo& info, const GameData* game) {
    const std::uint8_t me = info.seat;
    return std::visit(
        [&](const auto& e) -> std::optional<std::string> {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, Event::BattleStarted>) {
                return "The battle begins";
            } else if constexpr (std::is_same_v<E, Event::Rejected>) {
                return e.reason;
            } else if constexpr (std::is_same_v<E, Event::StructureDestroyed>) {
                if (e.seat != me) return std::nullopt;
                // A pillar gets wording of its own, because PillarRestored below can announce that
                // it works again; other kinds are reported as destroyed.
                if (e.kind == sim::state::StructureKind::Pillar) return "A spawn pillar is overloaded";
                return fmt::format("Your {} was destroyed", sim::state::name(e.kind));
            } else if constexpr (std::is_same_v<E, Event::PillarRestored>) {
                if (e.seat != me) return std::nullopt;
                return "A spawn pillar works again";
            } else if constexpr (std::is_same_v<E, Event::PlayerEliminated>) {
                return player(info, e.seat) + " has been eliminated";
            } else if constexpr (std::is_same_v<E, Event::MatchFinished>) {
                // The winner is optional, so the empty case must come before the two lines that
                // dereference it.
                if (!e.winner) return "The match ended";
                if (*e.winner == me) return "Victory!";
                return player(info, *e.winner) + " wins";
            } else if constexpr (std::is_same_v<E, Event::LevelReached>) {
                // The filter is the reverse of the ones above: the line tells about other players
                // being held, and the local player's own level gives none.
                if (e.seat == me) return std::nullopt;
                return fmt::format("{} is held for level {}", player(info, e.seat), e.level);
            } else if constexpr (std::is_same_v<E, Event::CardChosen>) {
                return player(info, e.seat) + " chose " + card_name(info, game, e.seat, e.power);
            } else if constexpr (std::is_same_v<E, Event::BossAppeared>) {
                return boss_phrase(game, e.boss) + " appeared in the centre";
            } else if constexpr (std::is_same_v<E, Event::BossSlain>) {
                // The phrase stands in the middle of the sentence here, so it is lowered: "A boss
                // golem" becomes "a boss golem". The lowering covers the whole phrase, an era's
                // name included.
                return player(info, e.seat) + " slew " + ui::text::to_lower(boss_phrase(game, e.boss)) +
                       " and is blessed";
            } else if constexpr (std::is_same_v<E, Event::CrownStarted>) {
                if (e.seat != me) return std::nullopt;
                return "Building a " + crown_name(game, e.crown) + " crown";
            } else if constexpr (std::is_same_v<E, Event::CrownReady>) {
                if (e.seat != me) return std::nullopt;
                return crown_name(game, e.crown) + " crown ready";
            } else if constexpr (std::is_same_v<E, Event::CampCleared>) {
                if (e.seat != me) return std::nullopt;
                return fmt::format("{} cleared: +{} gold", e.kind, e.gold);
            } else if constexpr (std::is_same_v<E, Event::DisasterWarning>) {
                // The time is rounded to whole seconds, so 9.7 reads as "10 s".
                return fmt::format("{} in the centre in {:.0f} s", e.kind, e.seconds);
            } else if constexpr (std::is_same_v<E, Event::DisasterStruck>) {
                return e.kind + "!";
            } else if constexpr (std::is_same_v<E, Event::Spoils>) {
                return fmt::format("{} took {} gold from {}", player(info, e.seat), e.gold, player(info, e.from));
            } else {
                return std::nullopt;
            }
        },
        event.value);
}

// Without game data, powers and crowns appear under their raw keys and a boss under the generic
// phrase.
std::optional<std::string> describe(const Event& event, const net::MatchInfo& info) {
    return describe_with(event, info, nullptr);
}

// Walks the stored lines backwards, because alerts() appends new ones at the end. Expired lines
// are not skipped here, they would only come out with opacity 0 and use up a place, so the caller
// drops them first.
std::vector<Shown> shown(const Alerts& alerts, float now) {
    std::vector<Shown> out;
    for (auto it = alerts.lines.rbegin(); it != alerts.lines.rend() && out.size() < alerts_shown; ++it) {
        // The fade fills the last 1.5 s of the 8 s life: a line is fully opaque up to age 6.5 s,
        // has (8 - 7.25) / 1.5 = 0.5 at 7.25 s and reaches 0 at 8 s.
        const float opacity = std::clamp((alert_life_s - (now - it->time)) / alert_fade_s, 0.0f, 1.0f);
        out.push_back({opacity, it->text});
    }
    return out;
}

// Reduces the visible feed to one string that can be compared cheaply with the last one drawn. A
// fully opaque "Victory!" gives "10:8:Victory!;": opacity in tenths, length in bytes, text. The
// coarse opacity is what keeps a fading line from rebuilding the feed in every frame.
std::string feed_signature(const std::vector<Shown>& lines) {
    std::string s;
    for (const Shown& l : lines) {
        // The length keeps a line that holds the separators from reading as two.
        s += std::to_string(core::num::sat_cast<std::int32_t>(l.opacity * 10.0f));
        s += ':';
        s += std::to_string(l.text.size());
        s += ':';
        s += l.text;
        s += ';';
    }
    return s;
}

// Runs in a fixed order: new events become lines, expired lines go, then the visible ones are
// compared with what each feed last drew. The rows are rebuilt only on a difference, and a fade is
// drawn by such rebuilds, since a row's opacity is set once at its spawn.
void alerts(engine::Commands commands, engine::ResMut<Alerts> alerts, engine::MessageReader<net::GameEvent> events,
            engine::Res<net::MatchInfo> info, engine::Res<config::Game> game, engine::Res<engine::Time> time,
            engine::Res<theme::chisel::Chisels> chisels,
            engine::Query<engine::Entity, Signature, engine::With<AlertFeed>> feeds) {
    const float now = static_cast<float>(time->elapsed_secs());
    const GameData* data = game->world ? &game->world->data() : nullptr;
    // Events are consumed whether or not they give a line. The list is reached for writing only
    // when there is one to add, so silent events do not touch it.
    while (const net::GameEvent* e = events.next())
        if (auto line = describe_with(e->event, *info, data)) alerts->lines.push_back({now, std::move(*line)});
    // Marked changed only when a line really goes.
    auto old = [&](const Alerts::Line& l) { return now - l.time >= alert_life_s; };
    const auto& lines_now = alerts.read().lines;
    if (std::any_of(lines_now.begin(), lines_now.end(), old)) std::erase_if(alerts->lines, old);
    const auto lines = shown(alerts.read(), now);
    const std::string signature = feed_signature(lines);
    for (auto [feed, stored] : feeds) {
        // Each feed keeps its own signature, so a holder spawned for a new match is judged by what
        // it has drawn itself.
        if (stored.read().text == signature) continue;
        stored->text = signature;
        // The old rows must go first, or the new ones would be added beneath them.
        selection::clear_children(commands, feed);
        for (const Shown& l : lines) {
            ui::Node row;
            row.padding.left = row.padding.right = ui::Val::Px(10);
            row.padding.top = row.padding.bottom = ui::Val::Px(5);
            const engine::Entity plate = theme::parts::plate(*chisels, theme::chisel::Carve::Note, row)
                                             .spawn(commands)
                                             .insert(ui::Pickable::ignore)
                                             .set_parent(feed)
                                             .id();
            // Only the text carries the fading alpha; the plate gets no opacity and stays as it is
            // until the row is removed.
            widgets::text(l.text, 14, ui::Color::srgb(0.94f, 0.90f, 0.82f, l.opacity))
                .spawn(commands)
                .insert(ui::Pickable::ignore)
                .set_parent(plate);
        }
    }
}

}  // namespace client::hud::panels
