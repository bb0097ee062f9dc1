#include "client/battle/healthbars/bars.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "client/battle/camera/camera.h"
#include "client/battle/land/land.h"
#include "client/battle/orders/picking.h"
#include "client/battle/units/selection.h"
#include "client/net/match_info.h"
#include "client/net/resources.h"
#include "client/states/app_state.h"
#include "client/view/rotation.h"
#include "core/num.h"
#include "engine/state.h"
#include "render/components.h"
#include "render/plugin.h"

namespace client::battle::healthbars {

// The profile's header declares client::render, which would shadow the renderer.
namespace render = ::render;

namespace {

constexpr float hover_reach_m = 0.8f;
constexpr float structure_slack_m = 1.0f;
constexpr float trail_hold_s = 0.35f;
constexpr float trail_drain = 0.9f;  // of the bar a second
constexpr float remesh_m = 1.0f;
constexpr float lowest_ground = -0.7f;

float distance(sim::Vec2 a, sim::Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

std::uint32_t millimetres(float width) {
    return core::num::sat_cast<std::uint32_t>(core::num::round_half_away(width * 1000.0f));
}

float unit_radius(const config::Game& game, std::uint16_t kind) {
    if (!game.world) return 0.5f;
    const auto name = game.kinds.name(kind);
    return name ? game.world->unit_radius(std::string(*name)) : 0.5f;
}

// What the frame reads once before the bars.
struct Frame {
    const scene::Scene& scene;
    const config::Game& game;
    std::uint8_t local_seat;
    bool always;
    const units::Selection* selection;
    Hovered hover;
    std::optional<engine::Quat> facing;  // the camera's rotation
    const view::ViewRotation& rotation;
    const land::Land* land;
    float now, dt;
};

bool shows(const Frame& f, const HealthBar& bar) {
    if (f.always) return true;
    if (bar.kind == unit_bar) {
        const sim::ids::UnitId id{bar.id};
        if (f.hover.unit == id) return true;
        return f.selection && f.selection->picks(id);
    }
    const sim::ids::StructureId id{bar.id};
    if (f.hover.structure == id) return true;
    return f.selection && f.selection->building == id;
}

engine::Vec3 spot(const Frame& f, const Facts& facts, float ground) {
    return f.rotation.to_world_at(facts.position, ground + facts.height);
}

float ground_under(const Frame& f, sim::Vec2 at) {
    if (!f.land) return 0.0f;
    const engine::Vec3 v = f.rotation.to_world(at);
    return std::fmax(f.land->height_at(v.x, v.z), lowest_ground);
}

engine::Handle<render::Mesh> mesh_for(BarParts& parts, engine::Assets<render::Mesh>& meshes, const Facts& facts,
                                      bool parity) {
    const auto key = std::make_tuple(millimetres(facts.width), parity, facts.mana_row);
    auto it = parts.meshes.find(key);
    if (it == parts.meshes.end()) it = parts.meshes.emplace(key, meshes.add(quad(facts.width, facts.mana_row))).first;
    return it->second;
}

const BarLook& look_for(BarParts& parts, const Facts& facts, std::uint8_t local_seat) {
    const auto key = std::make_tuple(facts.neutral, facts.owner, facts.mana_row);
    auto it = parts.looks.find(key);
    if (it == parts.looks.end())
        it = parts.looks.emplace(key, look_of(facts.neutral, facts.owner, local_seat, facts.mana_row)).first;
    return it->second;
}

std::uint32_t tag_of(const HealthBar& bar, const Facts& facts) {
    const float s = std::fmax(bar.shown, 0.0f), t = std::fmax(bar.trail, 0.0f);
    return tag(s, t, facts.mana_row ? facts.mana : 0.0f);
}

engine::Visibility visibility_of(bool shown) { return shown ? engine::Visibility::inherited : engine::Visibility::hidden; }

// One bar's frame; false when its facts are gone and it must go.
bool update(engine::World& w, const Frame& f, engine::Entity e, BarParts& parts, engine::Assets<render::Mesh>& meshes,
            engine::Assets<BarLook>& looks) {
    HealthBar bar = *w.get<HealthBar>(e);
    const auto facts = read(f.scene, f.game, bar.kind, bar.id);
    if (!facts) return false;
    const HealthBar before = bar;
    if (facts->health < bar.shown) bar.hit_at = f.now;
    bar.shown = facts->health;
    bar.trail = trail_after(bar.trail, facts->health, f.now - bar.hit_at, f.dt);

    const engine::Vec3 at = spot(f, *facts, ground_under(f, facts->position));
    const engine::Transform placed{at, f.facing.value_or(engine::Quat{}), {1, 1, 1}};
    if (const auto* tf = w.get<engine::Transform>(e); tf && !(*tf == placed)) *w.get_mut<engine::Transform>(e) = placed;
    if (const engine::Vec3 d = at - bar.placed; dot(d, d) > remesh_m * remesh_m) {
        bar.placed = at;
        bar.parity = !bar.parity;
        const render::Mesh3d mesh{mesh_for(parts, meshes, *facts, bar.parity)};
        if (const auto* m = w.get<render::Mesh3d>(e); m && !(*m == mesh)) *w.get_mut<render::Mesh3d>(e) = mesh;
    }
    if (!(bar == before)) *w.get_mut<HealthBar>(e) = bar;

    const std::uint32_t tag = tag_of(bar, *facts);
    if (const auto* mm = w.get<render::MeshMaterial<BarLook>>(e)) {
        const BarLook* look = looks.get(mm->handle);
        if (look && look->tag != tag) looks.get_mut(mm->handle)->tag = tag;
    }
    const engine::Visibility v = visibility_of(shows(f, bar));
    if (const auto* old = w.get<engine::Visibility>(e); old && *old != v) *w.get_mut<engine::Visibility>(e) = v;
    return true;
}

void spawn_bar(engine::World& w, const Frame& f, std::uint32_t kind, std::uint32_t id, const Facts& facts,
               BarParts& parts, engine::Assets<render::Mesh>& meshes, engine::Assets<BarLook>& looks) {
    HealthBar bar{kind, id, facts.health, facts.health, 0.0f, spot(f, facts, 0.0f), false};
    BarLook own = look_for(parts, facts, f.local_seat);
    own.tag = tag_of(bar, facts);
    const auto mesh = mesh_for(parts, meshes, facts, false);
    w.spawn(bar, render::Mesh3d{mesh}, render::MeshMaterial<BarLook>{looks.add(own)},
            engine::Transform{bar.placed, f.facing.value_or(engine::Quat{}), {1, 1, 1}},
            visibility_of(shows(f, bar)), render::NotShadowCaster{}, render::NotShadowReceiver{},
            engine::DespawnOnExit<states::AppState>{states::AppState::InGame});
}

}  // namespace

Hovered hovered(const scene::Scene& scene, const config::Game& game, sim::Vec2 point) {
    Hovered h;
    float best = 0;
    for (const auto& u : scene.units) {
        const float edge = distance(u.pos, point) - unit_radius(game, u.view.kind);
        if (!(edge <= hover_reach_m)) continue;
        if (!h.unit || edge < best) {
            h.unit = u.id;
            best = edge;
        }
    }
    if (h.unit) return h;
    for (const auto& [id, s] : scene.structures) {
        if (!s.visible || !s.standing) continue;
        const float reach = game.world ? orders::structure_radius(game, s.kind) + structure_slack_m : structure_slack_m;
        if (distance(scene::metres(s.pos), point) <= reach) {
            h.structure = id;
            break;
        }
    }
    return h;
}

float trail_after(float trail, float share, float since_hit_s, float dt) {
    if (since_hit_s <= trail_hold_s) return std::fmax(trail, share);
    return std::fmax(trail - trail_drain * dt, share);
}

void prepare(engine::Commands commands) { commands.insert_resource(BarParts{}); }

void sync(engine::World& w) {
    const auto* scene = w.get_resource<scene::Scene>();
    const auto* game = w.get_resource<config::Game>();
    const auto* rotation = w.get_resource<view::ViewRotation>();
    if (!scene || !game || !rotation || !w.has<engine::Time>() || !w.has<BarParts>() ||
        !w.has<engine::Assets<render::Mesh>>() || !w.has<engine::Assets<BarLook>>())
        return;
    const auto* info = w.get_resource<net::MatchInfo>();
    const auto* profile = w.get_resource<net::ProfileStore>();
    const auto* pointer = w.get_resource<orders::Pointer>();
    const auto& time = w.resource<engine::Time>();

    std::optional<engine::Quat> facing;
    for (auto [cam, tf] : w.query<const camera::RtsCamera, const engine::Transform>()) {
        facing = tf.rotation;
        break;
    }
    Hovered hover;
    if (pointer && pointer->match_point && !pointer->over_ui) hover = hovered(*scene, *game, *pointer->match_point);
    const Frame f{*scene,
                  *game,
                  info ? info->seat : std::uint8_t{0},
                  !profile || profile->profile.health_bars == profile::HealthBars::Always,
                  w.get_resource<units::Selection>(),
                  hover,
                  facing,
                  *rotation,
                  w.get_resource<land::Land>(),
                  static_cast<float>(time.elapsed_secs()),
                  static_cast<float>(time.delta_secs())};

    auto parts = w.resource_mut<BarParts>();
    auto meshes = w.resource_mut<engine::Assets<render::Mesh>>();
    auto looks = w.resource_mut<engine::Assets<BarLook>>();

    std::vector<engine::Entity> bars;
    for (auto [e, bar] : w.query<engine::Entity, const HealthBar>()) bars.push_back(e);
    std::set<std::uint32_t> units_with, structures_with;
    std::vector<engine::Entity> gone;
    for (engine::Entity e : bars) {
        const HealthBar& bar = *w.get<HealthBar>(e);
        const auto kind = bar.kind;
        const auto id = bar.id;
        if (!update(w, f, e, *parts, *meshes, *looks)) {
            gone.push_back(e);
            continue;
        }
        (kind == unit_bar ? units_with : structures_with).insert(id);
    }
    // The bar's own look goes with its last handle.
    for (engine::Entity e : gone) w.despawn(e);

    for (const auto& u : scene->units) {
        if (units_with.contains(u.id.value)) continue;
        if (auto facts = read(*scene, *game, unit_bar, u.id.value))
            spawn_bar(w, f, unit_bar, u.id.value, *facts, *parts, *meshes, *looks);
    }
    for (const auto& [id, s] : scene->structures) {
        if (structures_with.contains(id.value) || !s.visible || !s.standing || !exposed(*scene, s)) continue;
        if (auto facts = read(*scene, *game, structure_bar, id.value))
            spawn_bar(w, f, structure_bar, id.value, *facts, *parts, *meshes, *looks);
    }
}

}  // namespace client::battle::healthbars
