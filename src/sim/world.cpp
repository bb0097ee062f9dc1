/*
 * Builds a match's fixed context and precomputes a table of facts for every unit kind, so that
 * later questions cost one hash lookup and one array read. The constructors and assignments first
 * settle the data and then index it, because the table's pointers and text views reach into that
 * very data. The per-kind getters at the end all go through the same table, whose last entry
 * answers for unknown kinds.
 */
#include "sim/world.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/num.h"
#include "sim/pathing/flow_field.h"
#include "sim/rules/reach.h"

namespace sim::world {

World::World(data::model::GameData data, map::MapGeometry map)
    : data_(std::move(data)), map_(std::move(map)) {
    // A rate of 0 would make the tick length infinite, so the lowest rate is 1.
    tick_rate_ = data_.rules.simulation.tick_hz >= 1 ? data_.rules.simulation.tick_hz : 1;
    dt_ = 1.0f / static_cast<float>(tick_rate_);
    index_kinds();
}

// The lookup and facts are not copied: they would still point into the other world's data.
World::World(const World& other)
    : data_(other.data_), map_(other.map_), tick_rate_(other.tick_rate_), dt_(other.dt_) {
    index_kinds();
}

World::World(World&& other) noexcept
    : data_(std::move(other.data_)), map_(std::move(other.map_)), tick_rate_(other.tick_rate_), dt_(other.dt_) {
    index_kinds();
    // The source's views and pointers refer to data it has given away, so they are dropped.
    other.forget_kinds();
}

World& World::operator=(const World& other) {
    // The copy is completed before anything here changes, so a copy that throws leaves this world
    // as it was.
    if (this != &other) *this = World(other);
    return *this;
}

World& World::operator=(World&& other) noexcept {
    // Without this check a self-move would end by forgetting its own kinds.
    if (this == &other) return *this;
    data_ = std::move(other.data_);
    map_ = std::move(other.map_);
    tick_rate_ = other.tick_rate_;
    dt_ = other.dt_;
    // Must follow the data assignment, since the old facts point into what was just replaced.
    index_kinds();
    other.forget_kinds();
    return *this;
}

namespace {

// The facts of a kind the data lacks.
KindFacts missing() {
    KindFacts f;
    f.body = pathing::body_class(f.radius_m);
    return f;
}


// The result keeps pointers into both the data and the definition, so these must outlive it and
// stay in place.
KindFacts facts_of(const data::model::GameData& data, const std::string& kind, const data::model::unit::UnitDef& def) {
    KindFacts f;
    f.def = &def;
    f.faction = data.faction_of(def);
    if (f.faction) f.flavour = f.faction->flavour;
    f.radius_m = def.stats.radius_m;
    f.body = pathing::body_class(f.radius_m);
    f.melee = rules::all_melee(def);
    f.reach_m = f.melee ? rules::reach_of(def) : 0.0f;
    // Needs the flavour set above: 100 hit points with a factor of 1.2 give 120.
    f.base_hp = def.stats.hp * f.flavour.hp;
    // A housing of 1.5 is also kept as 1500 thousandths; without housing that number stays 0.
    f.housing = data.housing(kind);
    if (f.housing)
        f.housing_millis = core::num::sat_cast<std::uint32_t>(core::num::round_half_away(*f.housing * 1000.0f));
    if (f.faction && f.faction->forest) f.forest = &*f.faction->forest;
    if (f.faction && f.faction->morale && f.faction->morale->rallies(def.model)) f.rallies = &*f.faction->morale;
    return f;
}

}  // namespace

void World::index_kinds() {
    numbers_.clear();
    numbers_.reserve(data_.units.size());
    facts_.clear();
    facts_.reserve(data_.units.size() + 1);
    for (const auto& [kind, def] : data_.units) {
        // The number is the table's size before the push, which is the index the facts then get:
        // three kinds take 0, 1 and 2, and the missing entry takes 3.
        numbers_.emplace(kind, KindNo{static_cast<std::uint32_t>(facts_.size())});
        facts_.push_back(facts_of(data_, kind, def));
    }
    // Must stay last, because an unknown kind is answered with the final index.
    facts_.push_back(missing());
}

void World::forget_kinds() {
    numbers_.clear();
    // One entry remains so that the last index is still valid.
    facts_.assign(1, missing());
}

std::uint64_t World::ticks(float seconds) const {
    // Rounding up gives any positive duration at least one tick: at 20 ticks a second, 0.26 s is
    // 5.2 and becomes 6.
    return core::num::sat_cast<std::uint64_t>(
        std::ceil(core::num::fmax(seconds, 0.0f) * static_cast<float>(tick_rate_)));
}

std::size_t KindHash::operator()(std::string_view s) const noexcept {
    std::uint64_t head = 0;
    std::uint64_t tail = 0;
    const std::size_t n = s.size();
    // The two reads overlap below 16 bytes: a name of 12 gives bytes 0 to 7 and 4 to 11. Longer
    // names that differ only in the middle collide, which the map settles by comparing whole keys.
    if (n >= 8) {
        std::memcpy(&head, s.data(), 8);
        std::memcpy(&tail, s.data() + (n - 8), 8);
    } else if (n > 0) {
        std::memcpy(&head, s.data(), n);  // an empty view may point nowhere
    }
    // The length separates short names that differ only in trailing zero bytes.
    std::uint64_t h = (head * 0x9E3779B97F4A7C15ull) ^ (tail * 0xC2B2AE3D27D4EB4Full) ^ n;
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ull;
    h ^= h >> 32;
    return static_cast<std::size_t>(h);
}

KindNo World::kind_no(std::string_view kind) const {
    const auto it = numbers_.find(kind);
    return it == numbers_.end() ? KindNo{static_cast<std::uint32_t>(facts_.size() - 1)} : it->second;
}

const data::model::unit::UnitDef* World::unit_def(const std::string& kind) const { return facts(kind).def; }

float World::unit_radius(const std::string& kind) const { return facts(kind).radius_m; }

float World::housing(const std::string& kind) const { return facts(kind).housing.value_or(0.0f); }

std::uint32_t World::housing_millis(const std::string& kind) const { return facts(kind).housing_millis; }

std::optional<float> World::base_hp(const std::string& kind) const { return facts(kind).base_hp; }

const data::model::progression::Faction* World::faction(const std::string& kind) const { return facts(kind).faction; }

data::model::progression::Flavour World::flavour(const std::string& kind) const { return facts(kind).flavour; }

const data::model::progression::Forest* World::forest(const std::string& kind) const { return facts(kind).forest; }

const data::model::progression::Level* World::carousel(std::uint32_t level) const {
    const auto it = data_.levels.find(level);
    return it == data_.levels.end() ? nullptr : &it->second;
}

}  // namespace sim::world
