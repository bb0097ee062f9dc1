/*
 * Turns changes in selection, shop and app state, along with queued messages, into named sounds
 * handed to play_at. Changes are found by comparing the frame with EffectsMemory, which is updated
 * only after the comparisons that use it. The sounds share a local copy of the duck, written back
 * at the end if it differs.
 */
#include "client/audio/effects.h"

#include <type_traits>
#include <variant>

#include "client/audio/cues/cues.h"
#include "client/audio/play.h"

namespace client::audio {

namespace {

using sim::event::Event;
using sim::state::StructureKind;

// Names are matched exactly, and an unknown crown has no sound.
std::optional<std::string_view> crown_sound(std::string_view crown) {
    if (crown == "tesla") return "select_tesla";
    if (crown == "arcane") return "select_crystal";
    if (crown == "ballista") return "select_ballista";
    return std::nullopt;
}

// Pillars give nothing here because effects plays their click from the selection's own pillar
// list.
std::optional<std::string_view> structure_sound(StructureKind kind) {
    switch (kind) {
    case StructureKind::Tower:
    case StructureKind::GateTower: return "tower_click";
    case StructureKind::Gate: return "gate_click";
    case StructureKind::Wonder: return "wonder_click";
    case StructureKind::Pillar: return std::nullopt;
    }
    return std::nullopt;
}

// The flat sound of an event that concerns the player as a whole; none for
// the others (those that sound at a place are the cue player's).
std::optional<std::string_view> event_sound(const Event& event, std::uint8_t seat) {
    // The branch is picked at compile time, so e.seat is only compiled for the event types that
    // test it. Events with a seat sound for that seat alone, while the boss and disaster ones
    // sound for all. Types not named, PowerCast among them, give none.
    return std::visit(
        [&](const auto& e) -> std::optional<std::string_view> {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, Event::LevelReached>) {
                if (e.seat == seat) return "level_up";
            } else if constexpr (std::is_same_v<E, Event::ResearchStarted> || std::is_same_v<E, Event::UpgradeBought>) {
                if (e.seat == seat) return "gold";
            } else if constexpr (std::is_same_v<E, Event::BossAppeared>) {
                return "boss";
            } else if constexpr (std::is_same_v<E, Event::BossSlain>) {
                return "boss_slain";
            } else if constexpr (std::is_same_v<E, Event::DisasterWarning>) {
                return "quake";
            } else if constexpr (std::is_same_v<E, Event::Spoils>) {
                if (e.seat == seat) return "conquest";
            }
            return std::nullopt;
        },
        event.value);
}

}  // namespace

void effects(engine::Commands cmd, engine::Res<Sounds> sounds, engine::Res<net::ProfileStore> profile,
             engine::OptRes<net::MatchInfo> match, engine::OptRes<config::Game> game,
             engine::MessageReader<net::GameEvent> events,
             engine::Query<const ui::Interaction, engine::Changed<ui::Interaction>, engine::With<ui::Button>> buttons,
             engine::OptRes<hud::ShopOpen> shop, engine::OptRes<engine::State<states::AppState>> state,
             engine::Res<engine::Time> time, engine::OptRes<client::battle::units::Selection> selection,
             engine::OptRes<client::battle::scene::Scene> scene, engine::ResMut<music::Duck> duck,
             engine::OptRes<engine::Input<engine::MouseButton>> mouse,
             engine::MessageReader<hud::alarms::Alarm> alarms, engine::MessageReader<hud::notice::Denied> denied,
             engine::Local<EffectsMemory> memory) {
    EffectsMemory& m = *memory;
    const float now = static_cast<float>(time->elapsed_secs());
    // The duck is written only when a stinger extends it.
    music::Duck d = duck.read();
    auto play = [&](std::string_view name, std::uint64_t counter, float volume) {
        play_at(cmd, *sounds, *profile, {name, counter, volume}, d, now);
    };

    // A missing shop resource counts as no shop open.
    const std::optional<sim::state::Shop> open = shop ? shop->shop : std::nullopt;
    // A change flag alone isn't enough: the value must also differ from the remembered shop.
    const bool shop_changed = shop && shop.is_changed() && open != m.shop;
    const bool selection_changed = selection && selection.is_changed();
    // One step serves the shop and selection sounds of this frame, even when both changed.
    if (shop_changed || selection_changed) ++m.counter;

    // Several refusals in one frame make one sound, and clearing them keeps the rest from sounding
    // in the next.
    if (denied.unread() > 0) {
        denied.clear();
        ++m.counter;
        play("power_denied", m.counter, 1.0f);
    }
    // Alarms, unlike refusals, sound one by one, each with its own count.
    while (const hud::alarms::Alarm* a = alarms.next()) {
        ++m.counter;
        play(*a == hud::alarms::Alarm::Army ? "alert_horn" : "alert_bell", m.counter, 1.0f);
    }

    // Buttons pressed in the same frame share one click, and its fixed 0 leaves the running count
    // alone.
    bool pressed = false;
    for (auto [interaction] : buttons)
        if (interaction == ui::Interaction::pressed) pressed = true;
    if (pressed) play("click", 0, 1.0f);

    if (shop_changed && open) play("shop_click", m.counter, 0.32f);
    // Stored on closing too, which is silent, so opening the same shop again counts as a change.
    m.shop = open;

    // A left press in the frame the selection changes, which lets a click on the building already
    // selected sound again.
    const bool fresh_click = selection_changed && mouse && mouse->just_pressed(engine::MouseButton::Left);
    std::optional<sim::ids::StructureId> building;
    bool pillars = false;
    if (selection) {
        building = selection->building;
        pillars = !selection->pillars.empty();
    }
    // The test for an empty m.building comes first and guards the dereference after it.
    if (building && (!m.building || *m.building != *building || fresh_click) && scene) {
        if (const auto* s = scene->structure(*building)) {
            const std::uint64_t tick = scene->frame ? scene->frame->tick : 0;
            // A ready crown sounds on top of the structure's own click. With ready at 500, tick
            // 499 is silent and 500 sounds; without a frame the tick counts as 0.
            if (s->crown && tick >= s->crown->ready)
                if (auto name = crown_sound(s->crown->crown)) play(*name, m.counter, 0.32f);
            if (auto name = structure_sound(s->kind)) play(*name, m.counter, 0.32f);
        }
    }
    // Sounds when the selection goes from no pillars to some, or on a fresh click. Adding a pillar
    // by other means is silent.
    if (pillars && (fresh_click || !m.pillars)) play("pillar_click", m.counter, 0.32f);
    // Stored even when a missing scene kept the building silent, so that selection isn't announced
    // late.
    m.building = building;
    m.pillars = pillars;

    // The change flag limits this to the entry into Results. A missing match or an outcome without
    // a winner sounds as defeat.
    if (state && state.is_changed() && state->get() == states::AppState::Results) {
        const bool won = match && match->outcome.winner && *match->outcome.winner == match->seat;
        play(won ? "victory" : "defeat", 0, 1.0f);
    }

    // Without match info, events are judged as for seat 0.
    const std::uint8_t seat = match ? match->seat : 0;
    while (const net::GameEvent* ev = events.next()) {
        // Silent events move the count on as well.
        ++m.counter;
        const auto* cast = std::get_if<Event::PowerCast>(&ev->event.value);
        // Casts are settled here and skip event_sound. The definitions in the game's world are
        // needed to name one.
        if (cast && game && game->world) {
            if (auto name = cues::own_cast(ev->event, game->world->data(), seat)) {
                play(*name, m.counter, 1.0f);
                // The power's own sound, if it has one, plays together with the general cast
                // sound.
                if (auto own = sounds->powers.find(cast->power); own != sounds->powers.end())
                    play(own->second, m.counter, 1.0f);
            }
            continue;
        }
        if (auto name = event_sound(ev->event, seat)) play(*name, m.counter, 1.0f);
    }

    if (!(d == duck.read())) duck.get() = d;
}

}  // namespace client::audio
