// The floating islands where a seat's hero avatar walks to the unit
// pedestals: the places it can stand at, and the geometry of that world.
//
// The islands have a plane of their own, apart from the battlefield. Level L
// (from 1) is centred on (0, (L - 1) * level_rise_m), level 0 on the same
// point as level 1: a round plaza at the centre, the level's islands on a
// ring about it, each joined to the plaza by a straight bridge 2 m wide. The
// simulation times the avatar's walks with these functions and the client
// draws the islands and the walking avatar with the very same ones, so they
// are all 32-bit float arithmetic in one fixed order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/bin.h"
#include "core/fields.h"
#include "core/fields_bin.h"
#include "sim/vec2.h"

namespace data::model {
struct GameData;
}  // namespace data::model

namespace sim::map::island {

// The centre of an island level, or one pedestal of that level's carousel.
// Wire form: index 0 then `level`, or index 1 then `level` and `index`.
struct Spot {
    struct Centre {
        std::uint32_t level = 0;
        VH_FIELDS(Centre, level)
        bool operator==(const Centre&) const = default;
    };
    struct Pedestal {
        std::uint32_t level = 0;
        std::uint64_t index = 0;
        VH_FIELDS(Pedestal, level, index)
        bool operator==(const Pedestal&) const = default;
    };

    std::variant<Centre, Pedestal> at = Centre{};
    VH_FIELDS(Spot, at)

    std::uint32_t level() const;
    bool operator==(const Spot&) const = default;
};

void encode(core::bin::Writer& w, const Spot& s);
template <class T>
core::bin::Decoded<T> decode(core::bin::Reader& r) {
    return core::bin::get<T>(r);
}

// One point of an avatar's path. Consecutive steps on one level are walked
// in a straight line; a step on another level than the one before is a
// teleport.
struct Step {
    std::uint32_t level = 0;
    Vec2 point;
    bool operator==(const Step&) const = default;
};
using Path = std::vector<Step>;

// An island's centre and one pedestal point on it.
struct PedestalPlace {
    Vec2 island_centre;
    Vec2 point;
    bool operator==(const PedestalPlace&) const = default;
};

// Pedestal numbers per island: the data's count, 0 counting as 1.
std::uint64_t per_island(const data::model::GameData& data);

// The island centres of a level in island order: as many as the level's
// carousel has islands, at least one (one for a level missing from the
// data). Island i sits at the angle (i + 0.5) * 2 pi / n.
std::vector<Vec2> islands(const data::model::GameData& data, std::uint32_t level);
// Island i of the level by the same formula, for any i.
Vec2 island_centre(const data::model::GameData& data, std::uint32_t level, std::uint64_t i);
// Pedestal `index`: on island index / per_island, its slot spread over the
// half circle facing away from the level centre.
PedestalPlace pedestal(const data::model::GameData& data, std::uint32_t level, std::uint64_t index);
Vec2 position(const data::model::GameData& data, const Spot& spot);
// The unit kind on a pedestal, or nullptr when it holds none or the level is
// missing from the data. The pointer is into `data`.
const std::string* unit_at(const data::model::GameData& data, std::uint32_t level, std::uint64_t index);

// The nearest point to `point` of the level's ground shrunk by `inset`
// (every radius and the bridges' half width less `inset`). On equal
// distance the plaza wins over the islands, and the islands over the
// bridges, each in island order.
Vec2 inset_ground_point(const data::model::GameData& data, std::uint32_t level, Vec2 point, float inset);
Vec2 ground_point(const data::model::GameData& data, std::uint32_t level, Vec2 point);
// Within 1 mm of the ground.
bool on_ground(const data::model::GameData& data, std::uint32_t level, Vec2 point);
// Whether a straight walk from `from` to `to` stays at least 0.2 m inside
// the ground, checked every 0.1 m or less; `from` itself is not checked.
bool clear_walk(const data::model::GameData& data, std::uint32_t level, Vec2 from, Vec2 to);
// The centre of the island `point` stands on (within its radius plus 1 m),
// the nearest one, the earlier on a tie.
std::optional<Vec2> hub_of(const data::model::GameData& data, std::uint32_t level, Vec2 point);
// The polyline of a walk on one level: straight within one island or within
// the plaza, otherwise over the hubs and the level centre.
std::vector<Vec2> walkway(const data::model::GameData& data, std::uint32_t level, Vec2 from, Vec2 to);
// The point of the segment a-b nearest to `point`; a segment shorter than
// 1 mm counts as 1 mm long.
Vec2 closest_on_segment(Vec2 point, Vec2 a, Vec2 b);

// The avatar's way between two spots: over its island's centre and bridge
// to the level centre, a teleport to the target level's centre, then over
// that level's bridge and island. Two pedestals of one island are joined
// straight.
Path path(const data::model::GameData& data, const Spot& from, const Spot& to);
// The same from a free point of `from`'s level, given relative to that
// level's centre, when there is one: first back to the level centre.
Path path_from(const data::model::GameData& data, const std::optional<Vec2>& from_point, const Spot& from,
               const Spot& to);
// Metres walked: teleports add none.
float path_length(const Path& path);
// Seconds: teleport_s per level change plus the walk at the avatar's speed.
float travel_seconds(const data::model::GameData& data, const Path& path);
float walk_seconds(const data::model::GameData& data, const Spot& from, const Spot& to);
float walk_seconds_from(const data::model::GameData& data, const std::optional<Vec2>& from_point, const Spot& from,
                        const Spot& to);

}  // namespace sim::map::island
