/*
 * Reduces a running match to a Replay value made of text and small integers. Recorder::create
 * copies the lasting facts into the header, observe appends notes and frames as ticks go by, and
 * finish moves all of it into the result. Events become sentences through note_text, while the
 * entry builders flatten units, structures and players into fixed columns by way of rounded,
 * decimetres and percent. A unit's kind column is a position in the header's kind list, so header
 * and frames have to come from the same game data.
 */
#include "sim/play/replay.h"

#include <cmath>
#include <limits>
#include <string_view>
#include <type_traits>
#include <variant>

#include "core/num.h"
#include "core/numtext.h"
#include "sim/map/island.h"
#include "sim/rules/modifiers.h"
#include "sim/systems/fight/targets.h"

namespace sim::play::replay {

namespace {

using Ev = event::Event;

// The owner column's value for the neutral side, one past the last seat.
constexpr std::int32_t neutral_owner = 4;

// Clamps before narrowing, so a 64-bit value too large for the column becomes 2147483647 and never
// turns negative: 3000000000 gives 2147483647. Ids beyond that limit therefore share one number.
std::int32_t to_i32(std::uint64_t v) {
    constexpr auto max = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(v < max ? v : max);
}

// Nearest whole number with an exact half going to the even neighbour, in
// plain arithmetic rather than through the floating-point environment's
// rounding mode, which a caller could have changed.
float round_half_even(float v) {
    // Ties are decided on this first result: 2.5 becomes 3, which is odd, and steps back to 2,
    // while 3.5 becomes 4 and stays. For -0.5 the first result is -1, and the step towards zero
    // gives 0.
    float r = core::num::round_half_away(v);
    // Below 2^23 a float with a fraction of exactly one half is the only case
    // where r - v is 0.5 in size, and the subtraction is exact.
    if (std::fabs(r - v) == 0.5f && std::fmod(r, 2.0f) != 0.0f) r -= std::copysign(1.0f, v);
    // A negative value rounding to zero must not print as "-0".
    return r + 0.0f;
}

// Seats count from 0 but are shown from 1, so seat 0 reads "player 1".
std::string player(std::uint8_t seat) { return "player " + std::to_string(unsigned{seat} + 1u); }

// Display names where the data has them; the key itself where it does not,
// so that a note never loses what it is about.
std::string power_name(const data::model::GameData& data, const std::string& key) {
    auto it = data.powers.find(key);
    return it != data.powers.end() ? it->second.name : key;
}

// A card is looked up under the hero that the seat plays, which is why the state is needed as well
// as the data. A seat past the player list, a hero the data lacks and a card the hero lacks all
// end at the key.
std::string card_name(const data::model::GameData& data, const state::State& state, std::uint8_t seat,
                      const std::string& power) {
    if (seat < state.players.size()) {
        auto hero = data.heroes.find(state.players[seat].hero);
        if (hero != data.heroes.end()) {
            if (const auto* card = hero->second.card(power)) return card->name;
        }
    }
    return power;
}

std::string crown_name(const data::model::GameData& data, const std::string& key) {
    auto it = data.structures.crowns.find(key);
    return it != data.structures.crowns.end() ? it->second.name : key;
}

// The last line dereferences the seat without a check, so the absent and neutral cases have to
// return first.
std::string destroyer(const std::optional<ids::Owner>& by) {
    if (!by) return "unknown";
    if (by->is_neutral()) return "the guards";
    return player(*by->seat);
}

// The visitor picks its branch at compile time from the event's bare type, which is why E is
// decayed first. The spelled-out return type lets branches that return a literal, a string or
// nullopt agree.
std::optional<std::string> note_text(const world::World& world, const state::State& state, const Ev& event) {
    const auto& data = world.data();
    return std::visit(
        [&](const auto& e) -> std::optional<std::string> {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, Ev::BattleStarted>) {
                return "the battle starts";
            } else if constexpr (std::is_same_v<E, Ev::StructureDestroyed>) {
                return std::string(state::phrase(e.kind)) + " of " + player(e.seat) + " destroyed by " +
                       destroyer(e.by);
            } else if constexpr (std::is_same_v<E, Ev::PillarRestored>) {
                return "a spawn pillar of " + player(e.seat) + " works again";
            } else if constexpr (std::is_same_v<E, Ev::GateRebuilt>) {
                return player(e.seat) + " rebuilds the gate";
            } else if constexpr (std::is_same_v<E, Ev::PlayerEliminated>) {
                return player(e.seat) + " is eliminated";
            } else if constexpr (std::is_same_v<E, Ev::MatchFinished>) {
                if (!e.winner) return "the match ends without a winner";
                return player(*e.winner) + " wins";
            } else if constexpr (std::is_same_v<E, Ev::LevelReached>) {
                return player(e.seat) + " reaches level " + std::to_string(e.level);
            } else if constexpr (std::is_same_v<E, Ev::CardChosen>) {
                return player(e.seat) + " chooses " + card_name(data, state, e.seat, e.power);
            } else if constexpr (std::is_same_v<E, Ev::PowerCast>) {
                return player(e.seat) + " casts " + power_name(data, e.power);
            } else if constexpr (std::is_same_v<E, Ev::ResearchStarted>) {
                // Upgrade lines are known by their map key everywhere.
                return player(e.seat) + " researches " + e.line + " " + std::to_string(e.tier);
            } else if constexpr (std::is_same_v<E, Ev::UpgradeBought>) {
                return player(e.seat) + " completes " + e.line + " " + std::to_string(e.tier);
            } else if constexpr (std::is_same_v<E, Ev::BossAppeared>) {
                // Widened so that the last boss number does not wrap to 0.
                return "boss golem " + std::to_string(std::uint64_t{e.boss} + 1u) + " appears in the centre";
            } else if constexpr (std::is_same_v<E, Ev::BossSlain>) {
                return player(e.seat) + " slays boss golem " + std::to_string(std::uint64_t{e.boss} + 1u) +
                       " and is blessed";
            } else if constexpr (std::is_same_v<E, Ev::CrownStarted>) {
                return player(e.seat) + " crowns a tower with " + crown_name(data, e.crown);
            } else if constexpr (std::is_same_v<E, Ev::CampCleared>) {
                return player(e.seat) + " clears a camp (" + e.kind + ") for " + std::to_string(e.gold) + " gold";
            } else if constexpr (std::is_same_v<E, Ev::DisasterWarning>) {
                // Whole seconds only, with halves going to the even side: a warning 12.5 seconds
                // ahead is rounded to 12, one 13.5 seconds ahead to 14.
                return e.kind + " in " + core::numtext::plain_f32(round_half_even(e.seconds)) + " s";
            } else if constexpr (std::is_same_v<E, Ev::DisasterStruck>) {
                // Only the shock numbered 1 is worded, so a disaster of several shocks leaves one
                // line in the notes.
                if (e.shock != 1) return std::nullopt;
                return e.kind + " strikes the centre";
            } else if constexpr (std::is_same_v<E, Ev::Spoils>) {
                return player(e.seat) + " takes " + std::to_string(e.gold) + " gold from " + player(e.from);
            } else {
                // Event types without a branch above end here and leave no note. A type newly
                // added to the variant still compiles and stays silent until it gets a branch.
                return std::nullopt;
            }
        },
        event.value);
}

// The kind's position among the data's unit keys, walked in key order.
std::int32_t kind_index(const data::model::GameData& data, const std::string& kind) {
    // Recorder::create fills Header::kinds by walking this same map, so the count reached here
    // indexes straight into that list. With the keys "a", "b" and "c", the kind "b" gives 1.
    std::int32_t i = 0;
    for (const auto& [key, def] : data.units) {
        if (key == kind) return i;
        ++i;
    }
    return -1;
}

UnitEntry unit_entry(const world::World& world, const state::State& state, const state::Unit& u) {
    // The maximum is worked out from the current state, so the percentage follows whatever
    // modifiers count at this tick: 45 health of 60 gives 75. With a maximum of 0, no health gives
    // 0 (NaN) and any positive health saturates.
    const float full = rules::modifiers::max_hp(world, state, u);
    // Columns are known by position alone and share one type, so swapping two of them compiles and
    // silently changes what a stored frame means. Keep the order in step with the list at
    // UnitEntry.
    return UnitEntry{
        to_i32(u.id.value),
        kind_index(world.data(), u.kind),
        u.owner.seat ? std::int32_t{*u.owner.seat} : neutral_owner,
        decimetres(u.position.x),
        decimetres(u.position.y),
        percent(u.hp / full),
        u.engaged ? 1 : 0,
    };
}

StructureEntry structure_entry(const world::World& world, const state::State& state, const state::Structure& s) {
    const float full = rules::modifiers::structure_max_hp(world, state, s);
    // The kind is stored as its enumerator's number, which makes the enum's order part of the
    // recorded form.
    return StructureEntry{
        to_i32(s.id.value),
        static_cast<std::int32_t>(s.kind),
        std::int32_t{s.seat},
        decimetres(s.position.x),
        decimetres(s.position.y),
        s.standing ? 1 : 0,
        percent(s.hp / full),
        s.fogged ? 1 : 0,
    };
}

PlayerEntry player_entry(const state::State& state, const state::PlayerState& p) {
    // These defaults survive when the avatar is not standing, or stands somewhere other than a
    // pedestal. The index uses -1 because 0 can be a real index.
    std::int32_t pedestal_level = 0;
    std::int32_t pedestal_index = -1;
    if (const auto* standing = std::get_if<state::AvatarState::Standing>(&p.avatar.value)) {
        if (const auto* pedestal = std::get_if<map::island::Spot::Pedestal>(&standing->spot.at)) {
            pedestal_level = to_i32(pedestal->level);
            pedestal_index = to_i32(pedestal->index);
        }
    }
    // The xp rate is multiplied by ten to keep one decimal in an integer column: 1.25 becomes 12.5
    // and is stored as 13. Blessings are asked about at the state's tick, so the flag can differ
    // between frames.
    return PlayerEntry{
        p.in_match ? 1 : 0,
        to_i32(p.level),
        rounded(p.xp),
        rounded(p.xp_rate * 10.0f),
        rounded(p.gold),
        pedestal_level,
        pedestal_index,
        p.blessings.any(state.tick) ? 1 : 0,
    };
}

// Covers codes up to 0x7FF, the reach of two bytes; picture stays below 256. Code 200 splits into
// 3 and 8 and is written as 0xC3 0x88.
std::string utf8_char(unsigned code) {
    std::string out;
    if (code < 0x80u) {
        out.push_back(static_cast<char>(code));
    } else {
        out.push_back(static_cast<char>(0xC0u | (code >> 6)));
        out.push_back(static_cast<char>(0x80u | (code & 0x3Fu)));
    }
    return out;
}

}  // namespace

std::int32_t rounded(float value) { return core::num::sat_cast<std::int32_t>(core::num::round_half_away(value)); }

std::int32_t decimetres(float metres) { return rounded(metres * 10.0f); }

// Small remainders vanish: 1 health of 400 is 0.25 percent and gives 0, so a 0 here does not prove
// that the thing is dead.
std::int32_t percent(float ratio) { return rounded(ratio * 100.0f); }

std::vector<std::string> picture(const map::grid::Grid& grid) {
    const std::uint32_t side = grid.side();
    const auto& cells = grid.cells();
    std::vector<std::string> rows;
    rows.reserve(side);
    for (std::uint32_t y = 0; y < side; ++y) {
        std::string row;
        row.reserve(side);
        for (std::uint32_t x = 0; x < side; ++x) {
            // Cells lie row after row, so with a side of 100 the cell at x 3, y 2 is element 203.
            // Widening before the multiplication keeps the product from wrapping in 32 bits.
            const map::grid::Terrain t = cells[std::size_t{x} + std::size_t{side} * y];
            // The grid's own picture shows a gate by its seat digit alone;
            // here the whole index is kept, past 9 as well.
            if (t.kind == map::grid::Kind::Gate) {
                // Index 3 gives code 51, the digit 3; index 10 gives code 58, a colon. Index 152
                // gives code 200, which takes two bytes, so a column in this row can no longer be
                // found by byte offset.
                row += utf8_char((48u + t.index) % 256u);
            } else {
                row.push_back(t.picture());
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

Frame frame(const world::World& world, const state::State& state) {
    Frame f;
    f.units.reserve(state.units.size());
    for (const auto& [id, u] : state.units) f.units.push_back(unit_entry(world, state, u));
    f.structures.reserve(state.structures.size());
    for (const auto& [id, s] : state.structures) f.structures.push_back(structure_entry(world, state, s));
    f.players.reserve(state.players.size());
    for (const auto& p : state.players) f.players.push_back(player_entry(state, p));
    for (const state::Projectile& p : state.projectiles) {
        const auto target = systems::fight::targets::profile(world, state, p.target);
        // A skipped projectile leaves no gap, so positions in this list do not match positions in
        // the state's list.
        if (!target) continue;
        f.projectiles.push_back(ProjectileEntry{decimetres(p.at.x), decimetres(p.at.y),
                                                decimetres(target->position.x), decimetres(target->position.y)});
    }
    f.tick = state.tick;
    // Shocks are tested before the warning, so a disaster that was announced and is now striking
    // gives 2, not 1.
    if (state.disaster.shocks != 0) {
        f.disaster = 2;
    } else {
        f.disaster = state.disaster.warned ? 1 : 0;
    }
    return f;
}

Frame frame(const game_match::Match& match) { return frame(match.world(), match.state()); }

Recorder Recorder::create(const game_match::Match& match, std::uint64_t every) {
    const world::World& world = match.world();
    const auto& data = world.data();
    const auto& map = world.map();
    Recorder r;
    // The corrected value is also what the header gets below, so the interval stored with the
    // replay is the one the recorder starts with.
    r.every = every == 0 ? 1 : every;

    Header& h = r.header;
    h.picture = picture(map.grid);
    h.bases.reserve(map.bases.size());
    // The outline is filled by position, and the gate and the forecourt centre are both Vec2, so
    // this order must follow the declaration of BaseOutline; a swap would still compile.
    for (const map::Base& b : map.bases)
        h.bases.push_back(BaseOutline{b.courtyard, b.wall, b.gate, b.forecourt_centre, b.forecourt_radius_m, b.seat});
    h.kinds.reserve(data.units.size());
    for (const auto& [key, def] : data.units)
        h.kinds.push_back(Kind{key, def.name, def.stats.radius_m, def.stats.los_m});
    for (const auto& p : match.state().players) h.heroes.push_back(p.hero);
    for (const auto& [number, level] : data.levels) h.xp_steps.push_back(level.xp_required);
    h.every = r.every;
    h.tick_rate = world.tick_rate();
    h.size_m = map.size_m;
    // Map coordinates run from a corner, so the centre is half the side on both axes: a 200 m map
    // gives (100, 100).
    h.centre = Vec2{map.size_m / 2.0f, map.size_m / 2.0f};
    h.centre_zone_radius_m = map.centre_zone_radius_m;
    return r;
}

void Recorder::observe(const game_match::Match& match, const std::vector<event::Event>& events) {
    // The match has already advanced, so this is the number of the tick that produced the events.
    // Notes are taken on every call, frames only on multiples: with an interval of 20, an event at
    // tick 33 is noted as 33, between the frames of 20 and 40.
    const std::uint64_t t = match.state().tick;
    for (const event::Event& e : events) {
        if (auto text = note_text(match.world(), match.state(), e)) notes.push_back(Note{std::move(*text), t});
    }
    // `every` is a plain field; a caller that zeroed it gets a frame per tick.
    const std::uint64_t step = every == 0 ? 1 : every;
    if (t % step == 0) frames.push_back(frame(match));
}

// Callable only on an rvalue, because header, frames and notes are moved out and the recorder is
// spent afterwards. Minutes, winner and the finished flag are taken from the report, not worked
// out from the match.
Replay Recorder::finish(const game_match::Match& match, const play::runner::Report& report) && {
    // The empty test comes first, as back() needs an element. With an interval of 20, a match
    // ending at tick 47 gets a closing frame 47 after 40, while one ending at 60 already has its
    // last frame.
    if (frames.empty() || frames.back().tick != match.state().tick) frames.push_back(frame(match));
    return Replay{std::move(header), std::move(frames), std::move(notes), report.minutes, report.winner,
                  report.finished};
}

}  // namespace sim::play::replay
