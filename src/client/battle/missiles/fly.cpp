/*
 * Keeps one missile entity for each projectile in the scene and flies it from launch to landing.
 * Each frame, fly first moves the missiles that exist and turns those that have arrived into
 * Landed entities, then spawns missiles for projectiles that have none yet. Projectiles and
 * entities are matched by id. The arsenal's landed set remembers ids that have arrived, because a
 * projectile may stay in the scene after its missile is done and would otherwise be spawned again.
 * Landed entities are removed by sweep, so anything that reads them has to run before it.
 */
#include "client/battle/missiles/missiles.h"

#include <algorithm>
#include <cmath>

#include "client/states/app_state.h"
#include "engine/state.h"
#include "render/components.h"
#include "render/particles/components.h"

namespace client::battle::missiles {

namespace {

namespace rr = ::render;
namespace rp = ::render::particles;
using Views = std::vector<std::pair<std::uint32_t, protocol::frame::ProjectileView>>;

constexpr std::array<float, 4> orb_flare{0.8f, 2.2f, 6.5f, 1.0f};

// The views must be sorted by id, or the binary search misses entries. The pointer leads into the
// vector and holds only while that is unchanged.
const protocol::frame::ProjectileView* find(const Views& views, std::uint32_t id) {
    const auto it = std::lower_bound(views.begin(), views.end(), id, [](const auto& e, std::uint32_t v) { return e.first < v; });
    return it != views.end() && it->first == id ? &it->second : nullptr;
}

bool differs(const engine::Transform& a, const engine::Transform& b) { return !(a == b); }

engine::DespawnOnExit<states::AppState> in_game() { return {states::AppState::InGame}; }

std::array<float, 3> arr(engine::Vec3 v) { return {v.x, v.y, v.z}; }

// What spawning reads beyond the projectile.
struct Spawning {
    engine::Commands& commands;
    const scene::Scene& scene;
    const view::ViewRotation& rotation;
    const config::Game& game;
    Arsenal& arsenal;
    engine::Assets<rr::Mesh>& meshes;
    engine::Assets<rr::StandardMaterial>& materials;
    // The looks and the kit are null when their resource is absent; spawning then leaves out that
    // effect or uses a plainer one.
    const bolts::BoltLook* bolt_look;
    const shards::ShardLook* shard_look;
    const particles::Kit* kit;
    const streaks::StreakLook* streak_look;
    engine::MessageWriter<particles::Flare>& flares;
    const std::map<std::uint32_t, std::uint32_t>& hop;
    float falloff;
    float now;
};

void streak(Spawning& s, engine::Entity e, const streaks::Shape& shape) {
    if (s.streak_look) streaks::follow(s.commands, *s.streak_look, s.meshes, e, shape);
}

void spawn(Spawning& s, std::uint32_t id, const protocol::frame::ProjectileView& v) {
    const auto aim = s.scene.target_at(v.target);
    if (!aim) return;  // tried again next frame
    const Spread spread = spread_of(s.game, s.scene, v.target);
    // Worked out once here and stored in the missile, so later frames steer to the same offset
    // from the aim.
    const Scatter sc = scatter_of(id, spread.radius, spread.low, spread.high);
    Missile m;
    m.target = v.target;
    m.from = scene::metres(v.pos);
    m.aim = *aim;
    m.scatter = sc.offset;
    m.launched = v.fired;
    m.lands = v.lands;
    m.end_height = sc.end_height;
    // Both this and from_tower read m.from, so it has to be set before them.
    m.start_height = launch_height(s.game, s.scene, m.from, v.kind);
    m.id = id;
    m.from_tower = from_tower(s.scene, m.from);
    m.kind = v.kind;

    // Placed by its present progress, so a projectile first seen in mid-flight appears there and
    // not at its launch point.
    engine::Transform t = place(s.rotation, v.kind, m, progress(m, s.scene.time), s.now);
    const bool tower_orb = m.from_tower && v.kind == ShotKind::Orb;
    const engine::Vec3 start = s.rotation.to_world_at(m.from, m.start_height);
    const engine::Vec3 end = s.rotation.to_world_at({m.aim.x + m.scatter.x, m.aim.y + m.scatter.y}, m.end_height);
    // There is no earlier position to take a direction from yet, so the straight line to the end
    // stands in; fly later uses the movement between frames.
    if (tower_orb) t.rotation = turn_from_up(end - start);

    auto e = s.commands.spawn(m, t, engine::GlobalTransform::from(t), engine::Visibility::inherited, in_game());
    // Wrapped in a lambda so that the look is asked for only on the path that shows it.
    const auto look = [&] { return look_for(s.arsenal, v.kind, look_tier(s.scene, v.owner), s.meshes, s.materials); };
    auto dress = [&](const Look& l) {
        e.insert(rr::Mesh3d{l.first}).insert(rr::MeshMaterial<rr::StandardMaterial>{l.second}).insert(rr::NotShadowReceiver{});
    };
    if (tower_orb && s.shard_look) {
        std::optional<shards::Extra> glow;
        if (s.kit) glow = shards::Extra{s.kit->blue_glow, s.kit->dot};
        shards::dress(s.commands, e.id(), *s.shard_look, id, glow);
        streak(s, e.id(), {0.3f, 0.7f, 2.6f, 0.5f, 0.3f, 0.35f});
    } else if (v.kind == ShotKind::Lightning) {
        // The missile stays as a hidden entity, so its id counts as alive and it lands like the
        // others, while the visible bolt is struck at once.
        e.insert(engine::Visibility::hidden);
        const auto h = s.hop.find(id);
        // Each hop dims the bolt by the falloff: with 0.8 and a hop count of 2, b is 0.64. An id
        // without an entry keeps full strength.
        const float b = h == s.hop.end() ? 1.0f : std::pow(s.falloff, static_cast<float>(h->second));
        if (s.bolt_look) bolts::strike(s.commands, *s.bolt_look, s.meshes, {start, end, id, s.now}, b);
        s.flares.write(particles::Flare{{2.6f * b, 3.6f * b, 6.0f * b, b}, arr(end)});
    } else {
        // A tower orb without the shard look shows the orb's sphere.
        dress(look());
        if (v.kind == ShotKind::Magic) {
            if (s.kit)
                s.commands
                    .spawn(rp::Emitter{s.kit->violet_glow}, rp::EffectImages{{s.kit->dot}}, rp::EffectProperties{},
                           rp::SpawnerState{}, engine::Transform{}, engine::GlobalTransform{},
                           engine::Visibility::inherited, in_game())
                    .set_parent(e.id());
            streak(s, e.id(), {1.8f, 0.9f, 3.0f, 0.6f, 0.22f, 0.3f});
        } else if (v.kind == ShotKind::Bolt && m.from_tower) {
            streak(s, e.id(), {1.0f, 1.0f, 1.0f, 0.14f, 0.12f, 0.22f});
        }
    }
}

}  // namespace

void fly(engine::Commands commands, engine::Res<scene::Scene> scene, engine::Res<view::ViewRotation> rotation,
         engine::Res<engine::Time> time, engine::OptRes<config::Game> game, engine::ResMut<Arsenal> arsenal,
         engine::ResMut<engine::Assets<rr::Mesh>> meshes, engine::ResMut<engine::Assets<rr::StandardMaterial>> materials,
         engine::OptRes<bolts::BoltLook> bolt_look, engine::OptRes<shards::ShardLook> shard_look,
         engine::OptRes<particles::Kit> kit, engine::OptRes<streaks::StreakLook> streak_look,
         engine::MessageWriter<particles::Flare> flares, Flying missiles) {
    const float now = static_cast<float>(time->elapsed_secs());
    const Views& views = scene->projectiles;
    const view::ViewRotation& turn = *rotation;

    // Landed ids are forgotten once their projectile leaves the scene.
    if (!arsenal.read().landed.empty()) {
        // Collected first, because erasing from the set while the loop walks it could break the
        // loop.
        std::vector<std::uint32_t> gone;
        for (std::uint32_t id : arsenal.read().landed)
            if (!find(views, id)) gone.push_back(id);
        for (std::uint32_t id : gone) arsenal->landed.erase(id);
    }

    std::vector<std::uint32_t> alive;
    alive.reserve(views.size());
    for (auto [entity, mut, transform] : missiles) {
        const Missile& m = mut.read();
        // The aim follows the target only while the projectile is still listed with the same kind.
        // After that, or when the target is gone, the missile flies on to its last aim.
        if (const auto* v = find(views, m.id); v && v->kind == m.kind)
            if (const auto at = scene->target_at(m.target); at && !(*at == m.aim)) mut->aim = *at;
        alive.push_back(m.id);
        const float p = progress(m, scene->time);
        engine::Transform t = place(turn, m.kind, m, p, now);
        const bool tower_orb = m.from_tower && m.kind == ShotKind::Orb;
        // Reads the old transform, so it must come before the write below.
        if (tower_orb) t.rotation = turn_from_up(t.translation - transform.read().translation);
        if (landed_at(p)) {
            // From the next frame on this entity has no Missile and its id is missing from alive;
            // this entry is what then stops a second spawn.
            arsenal->landed.insert(m.id);
            if (tower_orb) flares.write(particles::Flare{orb_flare, arr(t.translation)});
            commands.entity(entity).remove<Missile>().insert(quiver::Landed{t, m.target, m.kind, false}).insert(t);
        } else if (differs(transform.read(), t)) {
            *transform = t;
        }
    }
    // Stands after the loop, since missiles still in the air must move and land even when the
    // scene lists no projectiles.
    if (views.empty()) return;
    // The query gives no promise of order, and the binary searches below need one.
    std::sort(alive.begin(), alive.end());

    // A first pass only looks for a new id, so that the hops, the falloff and write access to the
    // assets are not needed on frames without one.
    bool fresh = false;
    for (const auto& [id, v] : views)
        if (!std::binary_search(alive.begin(), alive.end(), id) && !arsenal.read().landed.contains(id)) fresh = true;
    if (!fresh) return;

    // Gives the reference something to bind to when there is no game config; being static, it is
    // built once.
    static const config::Game no_game{};
    const config::Game& g = game ? *game : no_game;
    const auto hop = hops(*scene);
    // Without world data the falloff is 1, so bolts keep full strength over any number of hops.
    const float falloff = g.world ? falloff_base(g.world->data()) : 1.0f;
    // Filled by position, so the order must match the fields of Spawning.
    Spawning s{commands,
               *scene,
               turn,
               g,
               *arsenal,
               *meshes,
               *materials,
               bolt_look ? &*bolt_look : nullptr,
               shard_look ? &*shard_look : nullptr,
               kit ? &*kit : nullptr,
               streak_look ? &*streak_look : nullptr,
               flares,
               hop,
               falloff,
               now};
    for (const auto& [id, v] : views)
        if (!std::binary_search(alive.begin(), alive.end(), id) && !arsenal.read().landed.contains(id)) spawn(s, id, v);
}

void sweep(engine::Commands commands, engine::Query<engine::Entity, engine::With<quiver::Landed>> landed) {
    for (auto [e] : landed) commands.entity(e).despawn();
}

}  // namespace client::battle::missiles
