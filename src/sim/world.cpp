#include "sim/world.h"

#include <cmath>
#include <cstring>

#include "core/num.h"

namespace sim::world {

World::World(data::model::GameData data, map::MapGeometry map)
    : data_(std::move(data)), map_(std::move(map)) {
    tick_rate_ = data_.rules.simulation.tick_hz >= 1 ? data_.rules.simulation.tick_hz : 1;
    dt_ = 1.0f / static_cast<float>(tick_rate_);
    index_kinds();
}

World::World(const World& other)
    : data_(other.data_), map_(other.map_), tick_rate_(other.tick_rate_), dt_(other.dt_) {
    index_kinds();
}

World::World(World&& other) noexcept
    : data_(std::move(other.data_)), map_(std::move(other.map_)), tick_rate_(other.tick_rate_), dt_(other.dt_) {
    index_kinds();
    other.kinds_.clear();
}

World& World::operator=(const World& other) {
    if (this != &other) *this = World(other);
    return *this;
}

World& World::operator=(World&& other) noexcept {
    if (this == &other) return *this;
    data_ = std::move(other.data_);
    map_ = std::move(other.map_);
    tick_rate_ = other.tick_rate_;
    dt_ = other.dt_;
    index_kinds();
    other.kinds_.clear();
    return *this;
}

void World::index_kinds() {
    kinds_.clear();
    kinds_.reserve(data_.units.size());
    for (const auto& [kind, def] : data_.units) kinds_.emplace(kind, Kind{&def, data_.faction_of(def)});
}

std::uint64_t World::ticks(float seconds) const {
    return core::num::sat_cast<std::uint64_t>(
        std::ceil(core::num::fmax(seconds, 0.0f) * static_cast<float>(tick_rate_)));
}

std::size_t KindHash::operator()(std::string_view s) const noexcept {
    std::uint64_t head = 0;
    std::uint64_t tail = 0;
    const std::size_t n = s.size();
    if (n >= 8) {
        std::memcpy(&head, s.data(), 8);
        std::memcpy(&tail, s.data() + (n - 8), 8);
    } else if (n > 0) {
        std::memcpy(&head, s.data(), n);  // an empty view may point nowhere
    }
    std::uint64_t h = (head * 0x9E3779B97F4A7C15ull) ^ (tail * 0xC2B2AE3D27D4EB4Full) ^ n;
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ull;
    h ^= h >> 32;
    return static_cast<std::size_t>(h);
}

const World::Kind* World::kind_of(const std::string& kind) const {
    const auto it = kinds_.find(kind);
    return it == kinds_.end() ? nullptr : &it->second;
}

const data::model::unit::UnitDef* World::unit_def(const std::string& kind) const {
    const Kind* k = kind_of(kind);
    return k ? k->def : nullptr;
}

float World::unit_radius(const std::string& kind) const {
    const auto* def = unit_def(kind);
    return def ? def->stats.radius_m : 0.5f;
}

float World::housing(const std::string& kind) const { return data_.housing(kind).value_or(0.0f); }

std::uint32_t World::housing_millis(const std::string& kind) const {
    const auto h = data_.housing(kind);
    if (!h) return 0;
    return core::num::sat_cast<std::uint32_t>(core::num::round_half_away(*h * 1000.0f));
}

namespace {

// `GameData::flavour` of a kind, from the faction kept beside it.
data::model::progression::Flavour flavour_of(const data::model::progression::Faction* faction) {
    return faction ? faction->flavour : data::model::progression::Flavour{};
}

}  // namespace

std::optional<float> World::base_hp(const std::string& kind) const {
    const Kind* k = kind_of(kind);
    if (!k) return std::nullopt;
    return k->def->stats.hp * flavour_of(k->faction).hp;
}

const data::model::progression::Faction* World::faction(const std::string& kind) const {
    const Kind* k = kind_of(kind);
    return k ? k->faction : nullptr;
}

data::model::progression::Flavour World::flavour(const std::string& kind) const {
    const Kind* k = kind_of(kind);
    return flavour_of(k ? k->faction : nullptr);
}

const data::model::progression::Forest* World::forest(const std::string& kind) const {
    const auto* f = faction(kind);
    return f && f->forest ? &*f->forest : nullptr;
}

const data::model::progression::Level* World::carousel(std::uint32_t level) const {
    const auto it = data_.levels.find(level);
    return it == data_.levels.end() ? nullptr : &it->second;
}

}  // namespace sim::world
