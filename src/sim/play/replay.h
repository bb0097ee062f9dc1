// A match recorded for showing afterwards: what never changes (the map as
// text, the bases, the unit kinds, the heroes, the level steps, the clock)
// once in a header, then every `every` ticks the whole match, whatever any
// seat sees, reduced to a few integers per thing, and one line of text per
// notable event. The recorder only builds the value; storing it is the
// caller's business.
//
//   auto recorder = play::replay::Recorder::create(match, 20);
//   ... after every tick: recorder.observe(match, events);
//   play::replay::Replay r = std::move(recorder).finish(match, report);
//
// It is fed by the headless runner's observer, but any loop that advances a
// match can feed it. Between calls it keeps no reference to the match.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/fields.h"
#include "sim/event.h"
#include "sim/game_match.h"
#include "sim/map/grid.h"
#include "sim/play/runner.h"
#include "sim/state.h"
#include "sim/vec2.h"
#include "sim/world.h"

namespace sim::play::replay {

// The integer forms every frame is made of. Each rounds half away from zero
// and saturates to the i32 range; NaN gives 0.
//   decimetres: metres times 10;
//   percent: a ratio times 100, not clamped (a health above its maximum
//            gives more than 100);
//   rounded: the value itself.
std::int32_t decimetres(float metres);
std::int32_t percent(float ratio);
std::int32_t rounded(float value);

// The terrain grid as text: one row per grid row (row 0 first), one
// character per cell. A gate cell shows the character (48 + index) mod 256,
// so seats show as digits; codes from 128 up are written as two-byte UTF-8,
// so every row is valid UTF-8 and may hold more bytes than characters.
std::vector<std::string> picture(const map::grid::Grid& grid);

struct Kind {
    std::string key;   // in the game data's unit map
    std::string name;  // the definition's display name
    float radius_m = 0;
    float los_m = 0;

    VH_FIELDS(Kind, key, name, radius_m, los_m)
    bool operator==(const Kind&) const = default;
};

// One base as the map holds it, already turned to its seat's quarter.
struct BaseOutline {
    std::vector<Vec2> courtyard;
    std::array<Vec2, 2> wall{};
    Vec2 gate;
    Vec2 forecourt;
    float forecourt_radius_m = 0;
    std::uint8_t seat = 0;

    VH_FIELDS(BaseOutline, courtyard, wall, gate, forecourt, forecourt_radius_m, seat)
    bool operator==(const BaseOutline&) const = default;
};

struct Header {
    std::vector<std::string> picture;
    std::vector<BaseOutline> bases;  // in the map's order
    std::vector<Kind> kinds;         // in ascending key order
    std::vector<std::string> heroes;  // per seat
    std::vector<std::uint32_t> xp_steps;  // xp_required by ascending level
    std::uint64_t every = 1;
    std::uint32_t tick_rate = 1;
    float size_m = 0;
    Vec2 centre;
    float centre_zone_radius_m = 0;

    VH_FIELDS(Header, picture, bases, kinds, heroes, xp_steps, every, tick_rate, size_m, centre,
              centre_zone_radius_m)
    bool operator==(const Header&) const = default;
};

// id, kind index (-1 for a kind the data lacks), owner (seat, 4 neutral),
// x dm, y dm, health percent, engaged.
using UnitEntry = std::array<std::int32_t, 7>;
// id, kind (tower 0, gate 1, wonder 2, pillar 3, gate tower 4), seat, x dm,
// y dm, standing, health percent, fogged.
using StructureEntry = std::array<std::int32_t, 8>;
// in match, level, xp, ten times the xp rate, gold, pedestal level (else 0),
// pedestal index (else -1), blessed.
using PlayerEntry = std::array<std::int32_t, 8>;
// own x dm, own y dm, target x dm, target y dm.
using ProjectileEntry = std::array<std::int32_t, 4>;

// The match at one tick.
struct Frame {
    std::vector<UnitEntry> units;            // by ascending id
    std::vector<StructureEntry> structures;  // by ascending id
    std::vector<PlayerEntry> players;        // by seat
    // In the state's order; a projectile whose target cannot be attacked
    // any more is left out.
    std::vector<ProjectileEntry> projectiles;
    std::uint64_t tick = 0;
    // 2 while a disaster is dealing shocks, else 1 once it was announced,
    // else 0.
    std::uint8_t disaster = 0;

    // The tick first, so that a reader of the stored form meets it first.
    VH_FIELDS(Frame, tick, disaster, units, structures, players, projectiles)
    bool operator==(const Frame&) const = default;
};

struct Note {
    std::string text;
    std::uint64_t tick = 0;

    VH_FIELDS(Note, tick, text)
    bool operator==(const Note&) const = default;
};

struct Replay {
    Header header;
    std::vector<Frame> frames;  // in tick order
    std::vector<Note> notes;    // in the order observed
    float minutes = 0;
    std::optional<std::uint8_t> winner;
    bool finished = false;

    VH_FIELDS(Replay, header, frames, notes, minutes, winner, finished)
    bool operator==(const Replay&) const = default;
};

// The frame of the match's current state.
Frame frame(const game_match::Match& match);
// The same for a state on the match's world, for callers that hold the two
// apart.
Frame frame(const world::World& world, const state::State& state);

struct Recorder {
    Header header;
    std::vector<Frame> frames;
    std::vector<Note> notes;
    std::uint64_t every = 1;  // at least 1

    // Reads the world and the heroes once; takes no frame. An `every` of 0
    // is taken as 1.
    static Recorder create(const game_match::Match& match, std::uint64_t every);

    // Called after every tick with the match after it and the tick's events:
    // notes the events, then takes a frame when the tick is a multiple of
    // `every`.
    void observe(const game_match::Match& match, const std::vector<event::Event>& events);

    // Adds a closing frame unless the last frame is of the current tick, and
    // copies the runner's outcome.
    Replay finish(const game_match::Match& match, const play::runner::Report& report) &&;
};

}  // namespace sim::play::replay
