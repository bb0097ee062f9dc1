// One seat's state and the small records it carries, all of which cross the
// wire to the seat's client in this exact field order.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/bin.h"
#include "data/model/game_data.h"
#include "data/model/rules.h"
#include "sim/map/island.h"
#include "sim/state/kinds.h"
#include "sim/state/shop.h"
#include "sim/state/unit.h"
#include "sim/vec2.h"

namespace sim::state {

// A purchase under way in an upgrade shop.
struct Research {
    Shop shop = Shop::Armory;
    std::string line;
    std::uint32_t tier = 0;
    std::uint64_t started = 0;
    std::uint64_t done_at = 0;  // completes once the tick has reached it

    VH_FIELDS(Research, shop, line, tier, started, done_at)
    bool operator==(const Research&) const = default;
};

// One until-tick per boss blessing kind; a blessing is active while the tick
// is below its until-tick.
struct Blessings {
    std::uint64_t fire = 0;
    std::uint64_t frost = 0;
    std::uint64_t storm = 0;
    std::uint64_t shadow = 0;

    // True when some blessing lasts beyond `tick`.
    bool any(std::uint64_t tick) const;
    // A copy in which every kind in `kinds` lasts at least until `until`;
    // kinds already lasting as long or longer keep their tick.
    Blessings granted(const std::vector<data::model::rules::Blessing>& kinds, std::uint64_t until) const;

    VH_FIELDS(Blessings, fire, frost, storm, shadow)
    bool operator==(const Blessings&) const = default;
};

// Where a seat's hero avatar is on the floating islands.
struct AvatarState {
    struct Standing {
        sim::map::island::Spot spot;
        VH_FIELDS(Standing, spot)
        bool operator==(const Standing&) const = default;
    };
    struct Walking {
        sim::map::island::Spot from;
        sim::map::island::Spot to;
        std::uint64_t arrives = 0;
        // The free point the walk started from; absent when it started at a spot.
        std::optional<Vec2> point;
        VH_FIELDS(Walking, from, to, arrives, point)
        bool operator==(const Walking&) const = default;
    };
    // Held on an island level (during the opening or after a level-up) and
    // free again from `until`.
    struct Held {
        std::uint32_t level = 1;
        std::uint64_t until = 0;
        VH_FIELDS(Held, level, until)
        bool operator==(const Held&) const = default;
    };

    std::variant<Standing, Walking, Held> value = Held{};

    VH_FIELDS(AvatarState, value)
    bool operator==(const AvatarState&) const = default;
};

struct PlayerState {
    std::uint8_t seat = 0;
    std::string hero;
    bool in_match = true;
    std::uint32_t level = 1;
    float xp = 0;
    // Experience per second gained from the centre on the last tick.
    float xp_rate = 0;
    float gold = 0;
    AvatarState avatar;
    // Unit production budget in thousandths of housing.
    std::uint32_t spawn_budget = 0;
    std::uint32_t waves = 0;
    std::uint64_t pad_cursor = 0;
    // One rally point per spawn pillar, by pillar number.
    std::vector<std::optional<Vec2>> pillar_rallies{std::nullopt, std::nullopt};
    // Chosen hero cards, by power key, in the order chosen.
    std::vector<std::string> cards;
    // The level whose card choice is still open.
    std::optional<std::uint32_t> pending;
    std::uint64_t choice_deadline = 0;
    // Castable powers, each with the tick from which it may be cast again.
    std::map<std::string, std::uint64_t> powers;
    // Upgrade tiers bought and purchases under way, keyed "armory.<line>" or
    // "workshop.<line>".
    std::map<std::string, std::uint32_t> upgrades;
    std::map<std::string, Research> research;
    // Destination of an avatar stroll, relative to the centre of its level.
    std::optional<Vec2> stroll_point;
    Blessings blessings;
    // While the tick is below this the seat also sees the map's centre area.
    std::uint64_t centre_sight_until = 0;

    // The state of a seat when its match begins; set-up replaces the avatar.
    static PlayerState fresh(std::uint8_t seat, std::string hero, std::string starter_power,
                             std::uint32_t starting_gold);

    // Housing in use by the seat: the housing of each of its units, walked
    // in id order and added in 32-bit floats. Summoned units and units of a
    // kind missing from the data take none.
    float population(const std::map<UnitId, Unit>& units, const data::model::GameData& data) const;

    VH_FIELDS(PlayerState, seat, hero, in_match, level, xp, xp_rate, gold, avatar, spawn_budget, waves, pad_cursor,
              pillar_rallies, cards, pending, choice_deadline, powers, upgrades, research, stroll_point, blessings,
              centre_sight_until)
    bool operator==(const PlayerState&) const = default;
};

void encode(core::bin::Writer& w, const Research& v);
void encode(core::bin::Writer& w, const Blessings& v);
void encode(core::bin::Writer& w, const AvatarState& v);
void encode(core::bin::Writer& w, const PlayerState& v);

}  // namespace sim::state
