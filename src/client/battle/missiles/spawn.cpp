/*
 * Works out what a shot is launched with: its landing scatter, launch height and look tier, and
 * the hop order of lightning. The functions read the scene and the game data without changing
 * them, and the scatter follows from the id and the given limits alone, so equal inputs give equal
 * flights. spread_of supplies the radius and heights that scatter_of takes.
 */
#include "client/battle/grades/measures.h"
#include "client/battle/missiles/missiles.h"
#include "client/battle/models/models.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace client::battle::missiles {

namespace {

using sim::state::StructureKind;

// Each id has its own block of 256 counters, so ids share no draw while k stays below 256. Only
// the top 24 bits are kept, as a float holds that many exactly; the result runs from 0 to 1 -
// 2^-24 and is never 1.
float unit_draw(std::uint32_t id, std::uint64_t k) {
    std::uint64_t z = static_cast<std::uint64_t>(id) * 256u + k + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<float>(z >> 40) * 0x1p-24f;
}

bool within(sim::Vec2 a, sim::Vec2 b, float r) { return std::hypot(a.x - b.x, a.y - b.y) <= r; }

const sim::map::Base* base_of(const config::Game& game, std::uint8_t seat) {
    if (!game.world) return nullptr;
    for (const auto& b : game.world->map().bases)
        if (b.seat == seat) return &b;
    return nullptr;
}

}  // namespace

bool held(const protocol::frame::StructureView& s) { return s.standing; }

Scatter scatter_of(std::uint32_t id, float radius, float low, float high) {
    const float u1 = unit_draw(id, 1), u2 = unit_draw(id, 2), u3 = unit_draw(id, 3);
    const float angle = u1 * 2.0f * std::numbers::pi_v<float>;
    // The square root spreads the landing points evenly over the disc's area: u2 = 0.25 gives half
    // the radius, and that inner disc holds a quarter of the area.
    const float r = std::sqrt(u2) * radius;
    return {{std::cos(angle) * r, std::sin(angle) * r}, low + u3 * (high - low)};
}

Spread spread_of(const config::Game& game, const scene::Scene& scene, const sim::state::Target& target) {
    const auto* unit = std::get_if<sim::state::Target::Unit>(&target.value);
    if (!unit) return {};
    const scene::SceneUnit* u = scene.unit(unit->id);
    const auto name = u ? game.kinds.name(u->view.kind) : std::nullopt;
    // A unit no longer in the scene, an unnamed kind or a missing world gets a small fixed body,
    // with the heights of a unit at scale 1.
    if (!name || !game.world) return {0.3f, 0.7f, 1.45f};
    const std::string kind(*name);
    const float rad = game.world->unit_radius(kind);
    const float s = models::scale_of(game, kind);
    return {rad * 0.6f, 0.7f * s, 1.45f * s};
}

float launch_height(const config::Game& game, const scene::Scene& scene, sim::Vec2 from, ShotKind kind) {
    float h = 1.2f;
    const float tower_width = game.world ? game.world->data().structures.tower.radius_m * 2.6f : 0.0f;
    for (const auto& [id, s] : scene.structures) {
        if (!held(s)) continue;
        bool near = false;
        if (s.kind == StructureKind::Gate) {
            const sim::map::Base* b = base_of(game, s.owner);
            // A gate is measured from the two gate towers of its owner's base, not from its own
            // position; without a base it is passed over.
            if (!b) continue;
            near = within(b->gate_towers[0], from, 3.0f) || within(b->gate_towers[1], from, 3.0f);
        } else {
            near = within(scene::metres(s.pos), from, 3.0f);
        }
        if (!near) continue;
        float t = 1.2f;
        switch (s.kind) {
            case StructureKind::Tower: {
                const float extra = kind == ShotKind::Bolt        ? 1.0f
                                    : kind == ShotKind::Lightning ? 2.6f
                                    : kind == ShotKind::Orb       ? 1.5f
                                                                  : 0.0f;
                t = grades::tower_top(tower_width, s.grade).first + extra;
                break;
            }
            case StructureKind::Gate:
            case StructureKind::GateTower: t = grades::gate_top(s.grade); break;
            // Other structures keep 1.2 m and so never raise the launch.
            default: break;
        }
        // The highest structure in reach wins, so the order of the map does not matter.
        if (t > h) h = t;
    }
    return h;
}

bool from_tower(const scene::Scene& scene, sim::Vec2 point) {
    for (const auto& [id, s] : scene.structures)
        if (held(s) && s.kind == StructureKind::Tower && within(scene::metres(s.pos), point, 3.0f)) return true;
    return false;
}

std::uint8_t tier_of(std::uint32_t w) {
    if (w == 0) return 1;
    if (w <= 2) return 2;
    if (w <= 5) return 3;
    if (w <= 8) return 4;
    if (w == 9) return 5;
    return 6;
}

std::uint8_t look_tier(const scene::Scene& scene, const sim::ids::Owner& owner) {
    if (!scene.frame) return 1;
    const auto outfit = models::outfit(scene, false, owner);
    // Owners without an outfit, such as neutral ones, show the plain tier.
    return outfit ? tier_of(outfit->weapons) : 1;
}

std::map<std::uint32_t, std::uint32_t> hops(const scene::Scene& scene) {
    std::map<std::uint32_t, std::uint32_t> out;
    using Volley = std::pair<std::uint64_t, int>;  // launch tick, owner seat (-1 neutral)
    std::map<Volley, std::uint64_t> first;
    auto volley = [](const protocol::frame::ProjectileView& v) {
        return Volley{v.fired, v.owner.seat ? int(*v.owner.seat) : -1};
    };
    for (const auto& [id, v] : scene.projectiles) {
        if (v.kind != ShotKind::Lightning) continue;
        auto [it, fresh] = first.try_emplace(volley(v), v.lands);
        if (!fresh) it->second = std::min(it->second, v.lands);
    }
    // A second pass is needed because a volley's earliest landing is known only once all its shots
    // were seen. It also means the subtraction cannot wrap: landings at ticks 100, 103 and 106
    // give hops 0, 3 and 6.
    for (const auto& [id, v] : scene.projectiles) {
        if (v.kind != ShotKind::Lightning) continue;
        const std::uint64_t d = v.lands - first.at(volley(v));
        out[id] = static_cast<std::uint32_t>(std::min<std::uint64_t>(d, 0xFFFFFFFFu));
    }
    return out;
}

float falloff_base(const data::model::GameData& data) {
    for (const auto& [name, crown] : data.structures.crowns)
        if (crown.shot == ShotKind::Lightning && crown.chain) return crown.chain->falloff;
    return 1.0f;
}

}  // namespace client::battle::missiles
