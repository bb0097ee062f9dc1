// The cue tables: what changed in the battle picture since the last frame,
// turned into positioned sound requests. They decide which sound a thing
// makes and play nothing; the battle's cue player plays, limits and spreads
// what they find. `Heard` is their memory, emptied on entering a battle, so
// the first frame of a battle only records what it sees.
//
//   std::vector<client::audio::Cue> cues;
//   client::audio::cues::wounds(field, heard, cues);
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "client/audio/battle/battlefield.h"
#include "client/audio/battle/loudness.h"
#include "client/audio/sounds.h"
#include "client/battle/orders/picking.h"
#include "data/model/game_data.h"
#include "engine/resource.h"
#include "engine/transform.h"
#include "sim/event.h"
#include "sim/ids.h"
#include "sim/vec2.h"

namespace client::audio {

// A positioned sound request. The name is static text of the tables or a
// power's `sound` in the game data, both alive for the run.
struct Cue {
    std::string_view name;
    engine::Vec3 position;  // view space
    float volume = 1.0f;    // linear, before the profile's gains
    bool combat = false;    // blows, hits, launches, impacts, deaths, rage
    bool operator==(const Cue&) const = default;
};

}  // namespace client::audio

namespace client::audio::cues {

enum class Weapon : std::uint8_t { Blade, Axe, Spear, Blunt, Claw };

struct Battered {
    sim::Vec2 position;  // match coordinates
    std::uint16_t hp = 0;
};

// A projectile in flight; `target_kind` is the structure kind of its
// target, 5 when the target is no known structure.
struct Flight {
    engine::Vec3 position;  // view space, where it will land
    std::uint8_t shot = 0;
    std::uint8_t target_kind = 5;
    bool crowned = false;
};

struct IdHash {
    std::size_t operator()(sim::ids::UnitId id) const { return std::hash<std::uint32_t>{}(id.value); }
};

struct Heard {
    std::optional<float> last_mark;
    std::unordered_map<sim::ids::UnitId, std::uint16_t, IdHash> hit_points;
    std::map<sim::ids::StructureId, Battered> structures;
    std::map<std::uint32_t, Flight> flights;
    std::unordered_map<std::uint16_t, Weapon> weapons;
    std::unordered_map<sim::ids::UnitId, float, IdHash> roared;
    std::unordered_map<sim::ids::UnitId, std::uint8_t, IdHash> rage;
    std::unordered_map<sim::ids::UnitId, float, IdHash> raged;
    float last_portal = 0;
    // Kept for the cue player.
    std::unordered_map<std::string, float, NameHash, std::equal_to<>> last_played;
    std::unordered_map<std::string, std::uint64_t, NameHash, std::equal_to<>> plays;
    std::uint64_t draws = 0;
    float pending = 0;
    float rate = 0;

    // What the tables reuse from frame to frame so that a steady frame
    // allocates nothing: each kind's definition, and the melee strikers of
    // the frame by target.
    struct Scratch {
        const void* world = nullptr;  // the match world the definitions are of
        std::vector<const data::model::unit::UnitDef*> defs;
        std::vector<bool> resolved;
        std::vector<std::pair<std::uint64_t, std::uint32_t>> strikers;  // (target key, unit index)
        std::vector<std::uint32_t> wounded;                             // unit indices
    } scratch;
};

// On entering a battle: the memory and the loudness start empty.
void reset(engine::ResMut<Heard> heard, engine::ResMut<battle::Loudness> loudness);

// Appended in Scene unit order.
void wounds(const battle::Battlefield& field, Heard& heard, std::vector<Cue>& out);
void batterings(const battle::Battlefield& field, Heard& heard, std::vector<Cue>& out);
void flights(const battle::Battlefield& field, Heard& heard, std::vector<Cue>& out);
void happenings(const battle::Battlefield& field, const sim::event::Event& event, Heard& heard, float now,
                std::vector<Cue>& out);
void fury(const battle::Battlefield& field, Heard& heard, float now, std::vector<Cue>& out);
void roars(const battle::Battlefield& field, Heard& heard, float now, std::vector<Cue>& out);
void orders(const client::battle::orders::Markers& markers, std::optional<float>& last_mark, std::vector<Cue>& out);
void taps(std::span<const engine::Vec3> strikes, engine::Vec3 listener, std::vector<Cue>& out);

// The sound of a power or ability by name.
std::string_view cast_name(const data::model::GameData& data, std::string_view power);
// For a power cast of `seat`, the sound of its power.
std::optional<std::string_view> own_cast(const sim::event::Event& event, const data::model::GameData& data,
                                         std::uint8_t seat);

// The weapon class of a unit kind from its model's node names (cached).
Weapon weapon_of(const battle::Battlefield& field, Heard& heard, std::uint16_t kind);

}  // namespace client::audio::cues
