/*
 * Looks up a mood's fixed traits in a constant table and picks the mood for a frame. The choice
 * first updates the caller's holds, then walks a fixed order of tests in which the first match
 * wins. The caller keeps the holds between frames, so a brief signal such as a base hit lasts for
 * seconds.
 */
#include "client/audio/mood/mood.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace client::audio::mood {

namespace {

struct Row {
    std::string_view name;
    int rank;
    float fade_in_s;
    std::span<const Pick> playlist;
};

constexpr Pick theme[] = {{"theme", 1}};
constexpr Pick prelude[] = {{"prelude", 1}, {"adventure", 2}};
constexpr Pick calm[] = {{"flow", 2}, {"groves", 1}, {"adventure", 2}};
constexpr Pick late_calm[] = {{"darkness", 1}, {"flow", 1}};
constexpr Pick boss[] = {{"obscurium", 4}};
constexpr Pick fight[] = {{"clash", 2}, {"storm", 2}};
constexpr Pick late_fight[] = {{"departure", 1}, {"storm", 2}, {"clash", 2}};
constexpr Pick siege[] = {{"hurry", 4}, {"clash", 2}};
constexpr Pick victory[] = {{"triumph", 4}, {"throne", 1}};
constexpr Pick defeat[] = {{"lament", 1}};

// Rows must stand in the order of the enum, because row() indexes by the enumerator's value.
constexpr std::array<Row, mood_count> rows{{
    {"Theme", 1, 3.0f, theme},
    {"Prelude", 1, 3.0f, prelude},
    {"Calm", 1, 4.0f, calm},
    {"LateCalm", 1, 4.0f, late_calm},
    {"Boss", 2, 2.5f, boss},
    {"Fight", 3, 0.8f, fight},
    {"LateFight", 3, 0.8f, late_fight},
    {"Siege", 4, 0.8f, siege},
    {"Victory", 5, 3.0f, victory},
    {"Defeat", 5, 3.0f, defeat},
}};

const Row& row(Mood m) { return rows[static_cast<std::size_t>(m)]; }

}  // namespace

int rank(Mood m) { return row(m).rank; }
float fade_in(Mood m) { return row(m).fade_in_s; }
std::span<const Pick> playlist(Mood m) { return row(m).playlist; }
std::string_view name(Mood m) { return row(m).name; }
bool rotates(Mood m) { return m >= Mood::Calm && m <= Mood::Siege; }

Mood choose(const Signals& s, Holds& h, float now, float dt) {
    // Exponential smoothing over 1.5 s, whatever the frame rate. From 0, a steady target of 0.6
    // after a tower hit reaches the 0.35 that starts a fight in about 1.3 s, well within its 4 s
    // floor.
    const float k = std::exp(-std::max(dt, 0.0f) / 1.5f);
    if (s.tower_hit) h.floor_until = now + 4;
    const float target = std::max(std::min(s.battle, 1.0f), now < h.floor_until ? 0.6f : 0.0f);
    h.intensity = h.intensity * k + (1 - k) * target;
    // Once fighting, a lower intensity keeps the fight going than started it.
    if (h.fight_until > now) {
        if (h.intensity >= 0.12f) h.fight_until = now + 25;
    } else if (h.intensity >= 0.35f) {
        h.fight_until = now + 25;
    }
    if (s.base_hit) h.siege_until = now + 20;

    switch (s.stage) {
        case Stage::Menu: return Mood::Theme;
        case Stage::Gathering: return Mood::Prelude;
        case Stage::Results: return s.outcome == Outcome::Won ? Mood::Victory : Mood::Defeat;
        case Stage::Battle: break;
    }
    // Order is priority here: a decided outcome beats a siege, a siege beats a fight, and the
    // early prelude hides a boss hold.
    if (s.outcome == Outcome::Lost) return Mood::Defeat;
    if (s.outcome == Outcome::Won) return Mood::Victory;
    if (s.out) return Mood::Defeat;
    if (now < h.siege_until) return Mood::Siege;
    if (now < h.fight_until) return s.late ? Mood::LateFight : Mood::Fight;
    if (s.early) return Mood::Prelude;
    if (now < h.boss_until) return Mood::Boss;
    return s.late ? Mood::LateCalm : Mood::Calm;
}

}  // namespace client::audio::mood
