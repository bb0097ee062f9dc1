/*
 * Keeps one short-lived entity with its own mesh per weapon swing. `prepare` makes the shared
 * material, `start` empties the strike queue into new trails with empty meshes, and `draw` refills
 * those meshes from the blades' recorded samples until the trail's age ends it. Both systems
 * measure age against the same elapsed time, stored in `Trail::born`.
 */
#include "client/battle/trails/trails.h"

#include <algorithm>
#include <map>

#include "client/states/app_state.h"
#include "engine/state.h"
#include "render/components.h"

namespace client::battle::trails {

namespace rr = ::render;

rr::StandardMaterial material() {
    rr::StandardMaterial m;
    m.base_color = rr::Color::linear(2.2f, 2.1f, 1.9f, 1.0f);
    m.alpha_mode = rr::AlphaMode::premultiplied_additive;
    m.unlit = true;
    m.double_sided = true;
    // The ribbon is a single sheet without thickness, so culling would hide it from one side.
    m.culling = rr::Culling::none;
    return m;
}

Ribbon ribbon(const std::vector<blades::Sample>& samples, float age) {
    // At 0.15 s the strength is 0.5. The clamp also holds a negative age at full strength.
    const float fade = std::clamp(1.0f - age / trail_life_s, 0.0f, 1.0f);
    const std::size_t n = samples.size();
    Ribbon out;
    out.colours = ribbon_colours(n, fade);
    out.positions.reserve(2 * n);
    for (const blades::Sample& s : samples) {
        out.positions.push_back(s.middle);
        out.positions.push_back(s.edge);
    }
    // Written as k + 1 < n because n - 1 would wrap for an empty list. Fewer than two samples give
    // no triangles.
    for (std::uint32_t k = 0; k + 1 < n; ++k) {
        const std::uint32_t b = 2 * k;
        // Even vertices are middles and odd ones tips, so each pair of neighbouring samples makes
        // one quad of two triangles: three samples give 6 vertices and 12 indices.
        out.indices.insert(out.indices.end(), {b, b + 1, b + 2, b + 1, b + 3, b + 2});
    }
    return out;
}

rr::Mesh mesh_of(const Ribbon& ribbon) {
    rr::Mesh m;
    m.positions = ribbon.positions;
    m.colors = ribbon.colours;
    m.indices = ribbon.indices;
    return m;
}

void prepare(engine::Commands commands, engine::OptResMut<engine::Assets<rr::StandardMaterial>> materials) {
    // No `TrailLook` is inserted then, and `start` drops its strikes.
    if (!materials) return;
    commands.insert_resource(TrailLook{materials->add(material())});
}

void start(engine::Commands commands, engine::ResMut<Strikes> strikes, engine::Res<engine::Time> time,
           engine::OptRes<TrailLook> look, engine::ResMut<engine::Assets<rr::Mesh>> meshes,
           engine::Query<const Trail> trails) {
    if (strikes.read().waiting.empty()) return;
    const std::vector<sim::ids::UnitId> waiting = std::move(strikes->waiting);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    strikes->waiting.clear();
    // Without the material nothing can be drawn: the strikes are dropped.
    if (!look) return;
    const float now = static_cast<float>(time->elapsed_secs());
    std::size_t live = 0;
    std::vector<sim::ids::UnitId> recent;  // units of trails younger than 0.16 s
    for (auto [t] : trails) {
        ++live;
        if (now - t.born < restrike_s) recent.push_back(t.unit);
    }
    for (const sim::ids::UnitId unit : waiting) {
        if (std::find(recent.begin(), recent.end(), unit) != recent.end()) continue;
        // Spawns go through commands and do not show up in `trails` during this call, so `live` is
        // counted by hand. With 23 alive and three eligible strikes, the first gets a trail and
        // the other two are dropped.
        if (live >= most_trails) continue;
        auto mesh = meshes->add(mesh_of(ribbon({}, 0)));
        // The transform stays at identity because the ribbon's vertices are already in world
        // coordinates.
        commands.spawn(Trail{mesh, unit, now}, rr::Mesh3d{mesh}, rr::MeshMaterial<rr::StandardMaterial>{look->material},
                       engine::Transform{}, engine::GlobalTransform{}, engine::Visibility::inherited,
                       rr::NotShadowCaster{}, rr::NotShadowReceiver{},
                       engine::DespawnOnExit<states::AppState>{states::AppState::InGame});
        ++live;
    }
}

void draw(engine::Commands commands, engine::Res<engine::Time> time, engine::ResMut<engine::Assets<rr::Mesh>> meshes,
          engine::Query<engine::Entity, const Trail> trails,
          engine::Query<const units::UnitBody, const blades::Blade> blades) {
    if (trails.count() == 0) return;
    const float now = static_cast<float>(time->elapsed_secs());
    // A repeated unit id: the last body found wins.
    std::map<sim::ids::UnitId, const blades::Blade*> by_unit;
    for (auto [body, blade] : blades) by_unit[body.unit] = &blade;
    for (auto [entity, trail] : trails) {
        const float age = now - trail.born;
        const auto it = by_unit.find(trail.unit);
        if (it == by_unit.end() || age > trail_life_s) {
            // The mesh belongs to this trail alone, so it is removed from the store together with
            // the entity.
            meshes->remove(trail.mesh.id());
            commands.entity(entity).despawn();
            continue;
        }
        // Rebuilt from the samples each time, so those recorded just after the strike join the
        // ribbon as they arrive.
        if (rr::Mesh* mesh = meshes->get_mut(trail.mesh.id()))
            *mesh = mesh_of(ribbon(strike_samples(it->second->samples, trail.born), age));
    }
}

}  // namespace client::battle::trails
