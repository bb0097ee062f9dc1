// The moods of the music, in their fixed order, with their rank, the
// fade-in of their first track and their playlists; and the rule that
// turns what the director sees into one of them.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace client::audio::mood {

enum class Mood : std::uint8_t { Theme, Prelude, Calm, LateCalm, Boss, Fight, LateFight, Siege, Victory, Defeat };
inline constexpr std::size_t mood_count = 10;

// One entry of a playlist: the track's name in the score and how many of
// its lengths it plays before the playlist moves on.
struct Pick {
    std::string_view name;
    float repeats = 1;
};

// A greater rank changes sooner: it needs no 15 s hold.
int rank(Mood m);
// Seconds of the fade-in when the mood's music starts after a change.
float fade_in(Mood m);
std::span<const Pick> playlist(Mood m);
// "Theme", "Prelude", ... as the debug log writes them.
std::string_view name(Mood m);
// Calm to Siege remember where their playlist stopped.
bool rotates(Mood m);

// What the application shows: the menus, hero select or connecting, the
// battle, the results.
enum class Stage : std::uint8_t { Menu, Gathering, Battle, Results };
enum class Outcome : std::uint8_t { Undecided, Won, Lost };

// What the director read this frame.
struct Signals {
    Stage stage = Stage::Menu;
    Outcome outcome = Outcome::Undecided;
    bool early = true;
    bool late = false;
    bool out = false;
    bool tower_hit = false;
    bool base_hit = false;
    float battle = 0;  // the larger of the din and the engaged share
};

// The mood's memory between frames (seconds on the frame clock).
struct Holds {
    float intensity = 0;
    float fight_until = 0;
    float siege_until = 0;
    float boss_until = 0;
    float floor_until = 0;
};

// The mood for this frame; moves the intensity and extends the holds.
Mood choose(const Signals& s, Holds& holds, float now, float dt);

}  // namespace client::audio::mood
