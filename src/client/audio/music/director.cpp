/*
 * Turns the match and application state into mood signals, schedules mood changes and track
 * rotation, and drives the volume of the music sinks. The director never sets a volume: it spawns
 * sinks at level 0 and gives old ones a target of 0, and the mix moves the levels and despawns
 * what has faded out. Both meet in the Music component, while the Director resource carries the
 * current, pending and playing state between frames.
 */
#include "client/audio/music/director.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <variant>

#include "logging/logging.h"

namespace client::audio::music {

namespace {

using mood::Mood;

constexpr std::string_view log_target = "client::audio";
// A lesser mood waits this long after the last change.
constexpr float hold_s = 15.0f;

mood::Stage stage_of(std::optional<states::AppState> s) {
    if (!s) return mood::Stage::Menu;
    switch (*s) {
        case states::AppState::Menu: return mood::Stage::Menu;
        case states::AppState::HeroSelect:
        case states::AppState::Connecting: return mood::Stage::Gathering;
        case states::AppState::InGame: return mood::Stage::Battle;
        case states::AppState::Results: return mood::Stage::Results;
    }
    return mood::Stage::Menu;
}

// Counts the playlist entries that the score holds; below two there is nothing to rotate to.
std::size_t present(const Score& score, Mood m) {
    std::size_t n = 0;
    for (const auto& p : mood::playlist(m))
        if (score.contains(p.name)) ++n;
    return n;
}

}  // namespace

float position(const ::audio::Sink* sink) { return sink ? static_cast<float>(sink->position()) : 0.0f; }

float position(MusicSinks& sinks, engine::Entity e) {
    auto item = sinks.get(e);
    return item ? position(std::get<2>(*item)) : 0.0f;
}

// Reads one frame into signals. Stage and outcome are filled in any state; the rest needs a battle
// frame and otherwise keeps its defaults.
mood::Signals signals(Director& d, std::optional<states::AppState> state, const net::MatchInfo* match,
                      const config::Game* game, const client::battle::scene::Scene* scene, float din) {
    mood::Signals s;
    s.stage = stage_of(state);
    const std::uint8_t seat = match ? match->seat : 0;
    if (match && match->outcome.decided)
        s.outcome = match->outcome.winner == seat ? mood::Outcome::Won : mood::Outcome::Lost;
    const bool in_game = state == states::AppState::InGame;
    if (!in_game || !scene || !scene->frame) {
        // Forgetting the hit points makes the next battle's first reading a baseline, not a
        // comparison with old structures.
        d.hits.clear();
        return s;
    }
    const auto& frame = *scene->frame;
    const data::model::GameData* data = game && game->world ? &game->world->data() : nullptr;
    const std::uint32_t highest = data && !data->levels.empty() ? data->levels.rbegin()->first : 1;
    std::size_t alive = 0;
    bool top_level = false;
    for (const auto& p : frame.players) {
        if (p.alive) ++alive;
        if (p.level >= highest) top_level = true;
    }
    // The count of living players matters only from three players up: four with two alive is late,
    // while a duel is not late by this test.
    s.late = frame.escalation != 0 || (frame.players.size() >= 3 && alive < 3) || top_level;
    s.out = !frame.own.in_match;
    std::size_t engaged = 0;
    for (const auto& u : scene->units)
        if (u.view.owner.seat == seat && u.view.target) ++engaged;
    for (const auto& [id, st] : frame.structures) {
        if (st.owner != seat) continue;
        // The first sight of a structure only stores its hit points. Later a drop, say 500 to 450,
        // is a hit, and a rise just moves the baseline.
        auto [it, fresh] = d.hits.try_emplace(id, st.hp);
        if (!fresh) {
            if (st.hp < it->second) {
                if (st.kind == sim::state::StructureKind::Tower) s.tower_hit = true;
                else s.base_hit = true;
            }
            it->second = st.hp;
        }
    }
    const double rate = game && game->world ? std::max<double>(game->world->tick_rate(), 1.0) : 1.0;
    const double hold = data ? data->rules.match.opening_hold_s : 0.0;
    // Ticks become seconds less the opening hold. At 20 ticks per second, tick 2000 with a 10 s
    // hold gives 90 s, which is past the 75 s limit.
    const double seconds = std::max(scene->time / rate - hold, 0.0);
    s.early = std::holds_alternative<sim::state::Phase::Opening>(frame.phase.value) || static_cast<float>(seconds) < 75.0f;
    // Eight own units with a target count as full battle; three give 0.375, just enough to start a
    // fight if it lasts.
    s.battle = std::max(din, std::min(static_cast<float>(engaged) * 0.125f, 1.0f));
    return s;
}

float bar_wait(const Director& d, const Score& score, MusicSinks& sinks) {
    if (!d.playing || score.empty()) return 0;
    const auto it = score.find(d.playing->name);
    // The negated comparisons also turn away NaN. A track without a bar grid gives no wait, so the
    // change comes at once.
    if (it == score.end() || !(it->second.length_s > 0) || !(it->second.bar_s > 0)) return 0;
    const float length = it->second.length_s, bar = it->second.bar_s;
    float u = std::fmod(position(sinks, d.playing->sink), length);
    if (u < 0) u += std::fabs(length);
    // With 2 s bars in a 61 s track, position 64.5 lies 3.5 s into the loop and waits 0.5 s. At
    // 60.5 s the next line would be 62, so the loop's end at 61 is taken instead.
    const float w = std::min(std::ceil(u / bar) * bar, length);
    return std::max(w - u, 0.0f);
}

std::optional<Playing> spawn(engine::Commands& cmd, const Score& score, Mood m, std::uint64_t start, float fade_in_s) {
    if (score.empty()) return std::nullopt;
    const auto list = mood::playlist(m);
    std::optional<Playing> out;
    const Track* track = nullptr;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The start may lie past the end of the list, as callers pass the last index plus one; the
        // modulo wraps it.
        const std::size_t at = static_cast<std::size_t>((start + i) % list.size());
        if (auto it = score.find(list[at].name); it != score.end()) {
            // The name views the playlist's constant text, not the score's key.
            out = Playing{{}, list[at].name, at, list[at].repeats};
            track = &it->second;
            break;
        }
    }
    if (!out) {
        const std::string_view fallback = m == Mood::Theme ? "legacy_menu" : "legacy_battle";
        const auto it = score.find(fallback);
        if (it == score.end()) return std::nullopt;
        out = Playing{{}, fallback, 0, 1};
        track = &it->second;
    }
    logging::debug(log_target, "music: " + std::string(mood::name(m)) + " plays " + std::string(out->name));
    // The sink loops even for a track that is not seamless, so the sound does not run out before
    // the director lets it go. The 0.05 s minimum keeps the fade rate finite.
    out->sink = cmd.spawn(::audio::AudioPlayer{track->handle}, ::audio::PlaybackSettings::looping().with_volume(0.0f),
                          Music{0, 1, 1.0f / std::max(fade_in_s, 0.05f)})
                    .id();
    return out;
}

void change(Director& d, MusicSinks& sinks, Mood m, float now) {
    // Must be worked out before the current mood is overwritten below.
    const float fade_out = !d.current ? 3.0f : mood::rank(m) > mood::rank(*d.current) ? 2.0f : 4.0f;
    // Sinks already fading out keep the rate they were given.
    for (auto [e, music, sink] : sinks)
        if (music.read().target > 0) music.set_if_changed(Music{music.read().level, 0, 1.0f / fade_out});
    d.start_at = now;
    if (d.decided) {
        const float wait = m == Mood::Victory ? 11.0f : m == Mood::Defeat ? 7.5f : 0.0f;
        // The wait counts from when the outcome was first seen, not from the change. Decided at
        // 100 s, a victory entered at 100.5 s starts its music at 111 s; entered at 120 s, it
        // starts at once.
        d.start_at = std::max(d.decided_at + wait, now);
    }
    d.current = m;
    d.changed_at = now;
    d.playing.reset();
    d.pending.reset();
    d.pending_at = 0;
}

// Runs in a fixed order: events, signals, mood, change, then tracks. A change clears the playing
// track, so the last part can start the new mood's music in the same frame once its start time has
// come.
void direct(engine::Commands cmd, engine::Res<Sounds> sounds, engine::OptRes<engine::State<states::AppState>> state,
            engine::OptRes<net::MatchInfo> match, engine::OptRes<config::Game> game,
            engine::OptRes<client::battle::scene::Scene> scene, engine::Res<battle::Loudness> loudness,
            engine::Res<engine::Time> time, engine::MessageReader<net::GameEvent> events,
            engine::ResMut<Director> director, MusicSinks sinks) {
    const float now = static_cast<float>(time->elapsed_secs());
    const float dt = static_cast<float>(time->delta_secs());
    const Score& score = sounds->score;
    Director& d = director.get();

    // 1. The boss's coming and going.
    for (const auto& ev : events.read()) {
        if (std::holds_alternative<sim::event::Event::BossAppeared>(ev.event.value)) d.boss_until = now + 90;
        else if (std::holds_alternative<sim::event::Event::BossSlain>(ev.event.value)) d.boss_until = 0;
    }
    // 2-4. What the frame shows.
    const std::optional<states::AppState> app = state ? std::optional(state->get()) : std::nullopt;
    const bool in_game = app == states::AppState::InGame;
    const mood::Signals sig = signals(d, app, match ? &*match : nullptr, game ? &*game : nullptr,
                                      scene ? &*scene : nullptr, loudness->din);
    // 5. When the outcome was first seen.
    if (!d.decided) d.decided_at = now;
    d.decided = sig.outcome != mood::Outcome::Undecided;
    // 6. Outside the battle its holds are forgotten.
    if (!in_game) d.intensity = d.fight_until = d.siege_until = d.boss_until = d.floor_until = 0;

    mood::Holds holds{d.intensity, d.fight_until, d.siege_until, d.boss_until, d.floor_until};
    const Mood m = mood::choose(sig, holds, now, dt);
    d.intensity = holds.intensity;
    d.fight_until = holds.fight_until;
    d.siege_until = holds.siege_until;
    d.boss_until = holds.boss_until;
    d.floor_until = holds.floor_until;

    // The change decision.
    const bool outranks = !in_game || !d.current || mood::rank(m) > mood::rank(*d.current);
    if (!d.current) {
        change(d, sinks, m, now);
    } else if (m == *d.current || (!outranks && now - d.changed_at < hold_s)) {
        d.pending.reset();
        d.pending_at = 0;
    } else if (d.pending == m) {
        // The bar line was fixed when the mood became pending; measuring it again each frame could
        // slip to the next bar.
        if (now >= d.pending_at) change(d, sinks, m, now);
    } else {
        d.pending = m;
        d.pending_at = now + bar_wait(d, score, sinks);
        if (now >= d.pending_at) change(d, sinks, m, now);
    }

    // The current mood's tracks.
    if (d.playing) {
        if (!d.current || score.empty()) return;
        if (present(score, *d.current) < 2) return;  // one track just loops
        const auto it = score.find(d.playing->name);
        if (it == score.end() || !(it->second.length_s > 0)) return;
        // Repeats stretch the track's turn: 2 repeats of 60 s leave 2.5 s at position 117.5.
        const float remaining = d.playing->repeats * it->second.length_s - position(sinks, d.playing->sink);
        const bool looped = it->second.looped;
        // A seamless track plays to its last frame, while another begins its crossfade 3 s before
        // the end.
        if (looped ? remaining > dt : remaining > 3.0f) return;
        const float fade_out = looped ? 1.2f : 3.0f, fade_in = looped ? 0.5f : 3.0f;
        if (auto item = sinks.get(d.playing->sink)) {
            auto& music = std::get<1>(*item);
            music.set_if_changed(Music{music.read().level, 0, 1.0f / fade_out});
        }
        d.playing = spawn(cmd, score, *d.current, d.playing->index + 1, fade_in);
        // The pending time was measured on the old track's bars, so a mood still wanted is queued
        // afresh next frame.
        d.pending.reset();
        d.pending_at = 0;
        // Stores the entry to resume with: leaving calm during its first track brings it back at
        // the second.
        if (d.playing && mood::rotates(*d.current)) d.rotation[*d.current] = d.playing->index + 1;
    } else if (d.current && now >= d.start_at) {
        const auto r = d.rotation.find(*d.current);
        // If nothing can be spawned, the playing track stays empty and the next frame tries again.
        d.playing = spawn(cmd, score, *d.current, r == d.rotation.end() ? 0 : r->second, mood::fade_in(*d.current));
        if (d.playing && mood::rotates(*d.current)) d.rotation[*d.current] = d.playing->index + 1;
    }
}

void mix(engine::Commands cmd, engine::Res<engine::Time> time, engine::Res<net::ProfileStore> profile,
         engine::OptRes<engine::State<states::AppState>> state, engine::Res<battle::Loudness> loudness,
         engine::Res<Director> director, engine::ResMut<Duck> duck,
         engine::Query<engine::Entity, Music, engine::Opt<::audio::Sink>> sinks) {
    const float now = static_cast<float>(time->elapsed_secs());
    const float dt = static_cast<float>(time->delta_secs());
    Duck dk = duck.read();
    const bool held = dk.until > now;
    // The duck falls quickly towards 0.45 and recovers more slowly towards 1.
    const float e = std::exp(-dt / (held ? 0.15f : 1.2f));
    dk.level = dk.level * e + (1 - e) * (held ? 0.45f : 1.0f);
    duck.set_if_changed(dk);

    float dip = 0;
    if (state && state->get() == states::AppState::InGame) {
        const auto c = director->current;
        const bool fighting = c == Mood::Boss || c == Mood::Fight || c == Mood::LateFight || c == Mood::Siege;
        // At full din the music keeps 70 % in the fighting moods but only 40 % in the others,
        // where it gives way more to the battle.
        dip = fighting ? 0.3f : 0.6f;
    }
    const float gain = (1 - dip * loudness->din) * dk.level * profile->profile.volume * profile->profile.music_volume *
                       music_factor;
    for (auto [entity, music, sink] : sinks) {
        Music m = music.read();
        const float step = m.rate * dt;
        // The clamp to the target stops a long frame from overshooting.
        m.level = m.level < m.target ? std::min(m.level + step, m.target) : std::max(m.level - step, m.target);
        music.set_if_changed(m);
        // Both tests are needed, since a new track also starts at level 0 but has a target of 1.
        if (m.level <= 0 && m.target <= 0) {
            cmd.entity(entity).despawn();
            continue;
        }
        if (!sink) continue;
        // A sine curve keeps the summed power of two equal, opposite fades steady: at level 0.5
        // each plays at about 0.71.
        const float volume = std::sin(m.level * std::numbers::pi_v<float> / 2) * gain;
        if (sink.read().volume() != volume) sink->set_volume(volume);
    }
}

}  // namespace client::audio::music
