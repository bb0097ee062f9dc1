#include "sim/systems/movement/wander.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "sim/map/geometry.h"

namespace sim::systems::movement::wander {

namespace {

constexpr std::uint64_t c1 = 0xff51afd7ed558ccdull;
constexpr std::uint64_t c2 = 0xc4ceb9fe1a85ec53ull;
constexpr std::uint64_t c3 = 0xed77e7f1c90aa277ull;
constexpr std::uint64_t golden = 0x9e3779b97f4a7c15ull;

// The top 24 bits of x * c2 as a share of 1.
float share(std::uint64_t x) { return static_cast<float>((x * c2) >> 40) * 0x1p-24f; }

}  // namespace

std::optional<Stroll> walk_to(const world::World& world, const state::State& state, const state::Unit& unit) {
    if (!unit.owner.is_neutral() || !unit.post) return std::nullopt;
    if (unit.kind != world.data().rules.opening_guards.unit) return std::nullopt;
    const Vec2 post = *unit.post;
    if (!std::isfinite(post.x) || !std::isfinite(post.y)) return std::nullopt;

    const std::uint64_t g = std::max<std::uint64_t>(world.ticks(8.0f), 1);
    const std::uint64_t id = unit.id.value;

    // Each unit changes its point at a phase of its own within the window.
    std::uint64_t h = id * c1;
    h ^= h >> 33;
    h *= c2;
    h ^= h >> 33;
    const std::uint64_t window = (state.tick + h % g) / g;

    const std::uint64_t k = window * golden;
    std::uint64_t a = (id ^ k ^ (k >> 33)) * c1;
    a ^= a >> 33;
    const float angle = share(a) * 6.28318530718f;

    std::uint64_t b = a * c3;
    b ^= b >> 33;
    // The square root spreads the points evenly over the disc.
    const float radius = std::sqrt(share(b)) * 3.0f;

    const Vec2 point = post + Vec2{std::cos(angle), std::sin(angle)} * radius;
    return Stroll{point, map::geometry::length(point - unit.position) > 0.5f};
}

}  // namespace sim::systems::movement::wander
