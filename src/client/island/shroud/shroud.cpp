/*
 * Places two shells over each level from 2 up and later dissolves them. hang spawns every shell
 * with a material of its own; lift then runs over the same entities, writes the progress into that
 * material and hides the shell at the end. Shroud::since carries the start time between runs, and
 * leaving InGame despawns the shells.
 */
#include "client/island/shroud/shroud.h"

#include <materials/ward_variants.h>

#include <algorithm>
#include <span>

#include "client/states/app_state.h"
#include "data/model/game_data.h"
#include "engine/state.h"

namespace client::island::shroud {

render::MaterialSource WardLook::source(const render::StandardMaterial& base) const {
    return render::variant_of(embedded::ward_variants, base);
}

void WardLook::write(render::MaterialWriter& w) const {
    w.set_vec4("centre", look.centre);
    w.set_vec4("glow", look.glow);
    w.set_vec4("rim", look.rim);
    w.set_vec4("state", look.state);
}

// Reads game.world unchecked, so the caller must make sure it is set, as hang does.
engine::Vec3 dome_centre(const config::Game& game, std::uint32_t level) {
    const auto& r = game.world->data().map.island;
    const float lv = static_cast<float>(level) - 1.0f;
    // Levels step along -z by 2 * (distance + radius) + 6, while a ward is 2 * (distance + radius)
    // + 5 across, so neighbouring wards stay 1 m apart. A change to ward_radius must keep that
    // gap.
    return {0, 3.0f * lv + 0.5f, 1500.0f - lv * (2.0f * (r.island_distance_m + r.island_radius_m) + 6.0f)};
}

float ward_radius(const config::Game& game) {
    const auto& r = game.world->data().map.island;
    return r.island_distance_m + r.island_radius_m + 2.5f;
}

std::array<WardMaterial, 2> shells(const config::Game& game, std::uint32_t level) {
    const engine::Vec3 c = dome_centre(game, level);
    // The veil sits slightly inside the lattice so that the two surfaces do not coincide.
    const float outer = ward_radius(game), inner = 0.985f * outer;
    render::StandardMaterial base;
    // Both shells are drawn from either side, so a ward also shows from within.
    base.unlit = true;
    base.double_sided = true;
    base.culling = render::Culling::none;
    WardMaterial veil{base, {}};
    veil.base.alpha_mode = render::AlphaMode::blend;
    veil.extension.look = {{c.x, c.y, c.z, inner}, {0.02f, 0.025f, 0.06f, 0.7f}, {1.0f, 0.72f, 0.32f, 0.9f},
                           {0, 1, squash, 0}};
    WardMaterial lattice{base, {}};
    lattice.base.alpha_mode = render::AlphaMode::premultiplied_additive;
    lattice.base.depth_bias = 1.0f;
    lattice.extension.look = {{c.x, c.y, c.z, outer}, {0.32f, 0.22f, 0.95f, 1.0f}, {1.0f, 0.72f, 0.32f, 0.9f},
                              {0, 0, squash, 0}};
    return {veil, lattice};
}

void hang(engine::Commands commands, engine::Res<config::Game> game, engine::ResMut<engine::Assets<render::Mesh>> meshes,
          engine::ResMut<engine::Assets<WardMaterial>> materials) {
    if (!game->world) return;
    // One unit sphere serves every shell; the transform gives each its size.
    const auto sphere = meshes->add(render::Mesh::uv_sphere(1.0f, 96, 48));
    for (const auto& [key, level] : game->world->data().levels) {
        (void)level;
        if (key < 2) continue;
        const engine::Vec3 c = dome_centre(*game, key);
        for (WardMaterial& shell : shells(*game, key)) {
            // The radius comes from the material itself, so the mesh and the shader's sphere
            // agree; it is read before the material is moved away.
            const float rho = shell.extension.look.centre[3];
            engine::Transform tf = engine::Transform::from_translation(c);
            // Must use the same squash as the material's state, or the shader's dome would no
            // longer fit the mesh.
            tf.scale = {rho, squash * rho, rho};
            commands.spawn(Shroud{key, std::nullopt}, render::Mesh3d{sphere},
                           render::MeshMaterial<WardMaterial>{materials->add(std::move(shell))}, tf,
                           render::Visibility::visible, render::NotShadowCaster{},
                           engine::DespawnOnExit<states::AppState>{states::AppState::InGame});
        }
    }
}

void lift(engine::Res<battle::scene::Scene> scene, engine::Res<engine::Time> time,
          engine::Query<Shroud, render::Visibility, const render::MeshMaterial<WardMaterial>> shells,
          engine::ResMut<engine::Assets<WardMaterial>> materials) {
    // Without a frame the level counts as 1, which lifts nothing.
    const std::uint32_t reached = scene->frame ? scene->frame->own.level : 1;
    const auto now = static_cast<float>(time->elapsed_secs());
    for (auto [shroud, visibility, material] : shells) {
        if (shroud.read().level > reached || visibility.read() == render::Visibility::hidden) continue;
        // Set once, on the first run after the level is reached. Both shells of a ward get the
        // same `now` and so dissolve in step.
        if (!shroud.read().since) shroud->since = now;
        // 0.9 s after the start gives 0.5; from 1.8 s on it stays at 1.
        const float p = std::clamp((now - *shroud.read().since) / lift_seconds, 0.0f, 1.0f);
        if (WardMaterial* m = materials->get_mut(material.handle)) m->extension.look.state[0] = p;
        // A hidden shell is skipped by the check above, so its material is not written again.
        if (p >= 1.0f) visibility.set_if_changed(render::Visibility::hidden);
    }
}

}  // namespace client::island::shroud
