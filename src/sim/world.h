// The immutable context of a match: the game data, the built battlefield and
// the match clock's rate. Made once per match (and once by the client for
// its own use), never changed afterwards, and shared by reference among the
// match value, the tick, the rule systems, the bots and the client.
//
// Besides holding them it answers the small per-kind questions asked many
// times per tick. Kinds are the keys of the data's `units` map, compared
// byte for byte. The state names kinds by their text; the rules turn that
// text into a `KindNo` once per unit and pass and read the kind's facts by
// number from then on.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "data/model/game_data.h"
#include "sim/map/map.h"

namespace sim::world {

// A hash for unit kind names, which are short and looked up per unit many
// times a tick: their length and first and last eight bytes, mixed, spread
// them over the buckets at a fraction of the cost of hashing every byte.
struct KindHash {
    std::size_t operator()(std::string_view s) const noexcept;
};

// A kind's number in its world: the data's kinds in name order from 0, then
// one number shared by every kind the data lacks. Dense, so that per-kind
// caches are plain arrays; a world's own, never stored or sent.
struct KindNo {
    std::uint32_t value = 0;
    bool operator==(const KindNo&) const = default;
};

// What the rules ask of a kind, worked out once per world. A kind the data
// lacks has no definition, no faction and the defaults below.
struct KindFacts {
    const data::model::unit::UnitDef* def = nullptr;
    const data::model::progression::Faction* faction = nullptr;  // `GameData::faction_of`
    // The neutral flavour without a faction.
    data::model::progression::Flavour flavour;
    float radius_m = 0.5f;
    std::uint8_t body = 0;  // `pathing::body_class(radius_m)`
    // Every attack of the kind reaches at most 1 m (a kind without attacks
    // is melee as well); only such a kind takes a place on a melee ring.
    bool melee = false;
    // How far past the ring a melee kind strikes from: its longest attack
    // less a little, never below 0; 0 for a kind that is not melee.
    float reach_m = 0.0f;
    // stats.hp times the faction's hp factor.
    std::optional<float> base_hp;
    // Faction-scaled housing (`GameData::housing`), and the same in
    // thousandths, rounded half away from zero, saturating.
    std::optional<float> housing;
    std::uint32_t housing_millis = 0;
    // The woods trait of the kind's faction, if it has one.
    const data::model::progression::Forest* forest = nullptr;
    // The morale trait that can rally the kind: its faction has the trait
    // and some boost lists the kind's model class.
    const data::model::progression::Morale* rallies = nullptr;
};

class World {
public:
    // tick_rate = max(tick_hz, 1); dt = 1 / tick_rate.
    World(data::model::GameData data, map::MapGeometry map);
    // The kind lookup points into the world's own data, so a copy or a
    // move builds its own.
    World(const World& other);
    World(World&& other) noexcept;
    World& operator=(const World& other);
    World& operator=(World&& other) noexcept;
    ~World() = default;

    const data::model::GameData& data() const { return data_; }
    const map::MapGeometry& map() const { return map_; }
    std::uint32_t tick_rate() const { return tick_rate_; }
    float dt() const { return dt_; }

    // A duration from the game data in ticks: ceil(max(s, 0) * tick_rate)
    // in f32, saturating (NaN gives 0).
    std::uint64_t ticks(float seconds) const;

    // The kind's number; the shared number of missing kinds for a kind the
    // data lacks.
    KindNo kind_no(std::string_view kind) const;
    // How many numbers there are: the data's kinds and the missing one.
    std::size_t kind_count() const { return facts_.size(); }
    const KindFacts& facts(KindNo kind) const { return facts_[kind.value]; }
    const KindFacts& facts(std::string_view kind) const { return facts(kind_no(kind)); }

    const data::model::unit::UnitDef* unit_def(const std::string& kind) const;
    // The kind's body radius; 0.5 m for a kind missing from the data.
    float unit_radius(const std::string& kind) const;
    // Faction-scaled housing; 0 when the data gives none.
    float housing(const std::string& kind) const;
    // The same in thousandths, rounded half away from zero, saturating.
    std::uint32_t housing_millis(const std::string& kind) const;
    // stats.hp times the faction's hp factor; none for a missing kind.
    std::optional<float> base_hp(const std::string& kind) const;
    const data::model::progression::Faction* faction(const std::string& kind) const;
    // The neutral flavour for a missing kind.
    data::model::progression::Flavour flavour(const std::string& kind) const;
    // The woods trait of the kind's faction, if it has one.
    const data::model::progression::Forest* forest(const std::string& kind) const;
    // The carousel of a level.
    const data::model::progression::Level* carousel(std::uint32_t level) const;

private:
    void index_kinds();
    // What a moved-from world keeps: every kind missing.
    void forget_kinds();

    data::model::GameData data_;
    map::MapGeometry map_;
    std::uint32_t tick_rate_ = 1;
    float dt_ = 1.0f;
    // The data's units by kind, hashed: kinds are looked up many times per
    // unit and tick, and the data's own maps compare whole strings at every
    // level of their trees. The facts point into the world's own data.
    std::unordered_map<std::string_view, KindNo, KindHash> numbers_;
    std::vector<KindFacts> facts_;  // by number, the missing kind's last
};

// How every holder keeps the world for the length of a match.
using SharedWorld = std::shared_ptr<const World>;

}  // namespace sim::world
