/*
 * Registers the mist's systems and populates a battle once. Entering the match clears `FogSites`;
 * from then on `survey` runs each frame and returns early until its inputs exist, then fills the
 * sites, adds the effects and spawns banks and mists with their puffs as children. The shared
 * `FogSites` carries the `surveyed` flag that stops a second run and the generator state the banks
 * draw from. The parents spawned here go when the match is left, so the next one starts from
 * nothing.
 */
#include "client/battle/fogbanks/plugin.h"

#include <fmt/format.h>

#include "client/battle/spring/lines.h"
#include "client/states/app_state.h"
#include "engine/state.h"
#include "logging/logging.h"

namespace client::battle::fogbanks {

namespace {

engine::DespawnOnExit<states::AppState> on_exit() { return {states::AppState::InGame}; }

}  // namespace

void FogBankPlugin::build(engine::App& app) {
    using states::AppState;
    if (!app.world().has<FogSites>()) app.insert_resource(FogSites{});
    app.add_systems(engine::OnEnter(AppState::InGame), ENGINE_SYSTEM(reset));
    app.add_systems(engine::Update, engine::group(ENGINE_SYSTEM(survey), ENGINE_SYSTEM(cycle), ENGINE_SYSTEM(breathe))
                                        .run_if(engine::in_state(AppState::InGame)));
}

// Clearing `surveyed` is what lets the survey run again, and the fixed seed makes the draws start
// from the same state in each match.
void reset(engine::ResMut<FogSites> sites) { *sites = FogSites::fresh(); }

void survey(engine::Commands commands, engine::ResMut<FogSites> sites, engine::OptRes<land::Land> land,
            engine::OptRes<scenery::KitLand> kit_land, engine::OptRes<particles::Kit> kit,
            engine::Query<const kit::KitProp, const engine::Transform, engine::Without<engine::Parent>> props,
            engine::OptResMut<engine::Assets<rp::Effect>> effects, engine::OptRes<config::Game> game,
            engine::OptRes<view::ViewRotation> rotation) {
    // `game` and `rotation` are not waited for: if either is absent in the frame the rest is
    // ready, the survey goes ahead with the defaults below.
    if (!land || !kit_land || !kit || !effects || sites.read().surveyed) return;
    const view::ViewRotation view = rotation ? *rotation : view::ViewRotation{};
    // With a size of 0 no tree passes the inner test of `outer_tree`, so all count as outer and
    // there are at most 8 forest sites.
    const float size_m = game && game->world ? game->world->map().size_m : 0;
    // 1, 2. The trees, inner and outer, in query order.
    std::vector<engine::Vec3> inner, outer;
    for (auto [prop, tf] : props) {
        if (prop.name.size() < 4 || !prop.name.starts_with("Tree")) continue;
        // Match coordinates serve the edge test alone; the lists keep the view position.
        const sim::Vec2 m = view.to_sim(tf.translation);
        (outer_tree(m.x, m.y, size_m) ? outer : inner).push_back(tf.translation);
    }
    const land::Land& field = *land;
    const GroundHeight ground = [&](float x, float z) { return field.ground(x, z); };
    // At most 12 inner sites come first, then up to 8 outer ones. The spacing is kept within each
    // call, so an inner and an outer site may stand closer together than 26 m.
    std::vector<engine::Vec3> forest = forest_spots(inner, ground, 12);
    for (const engine::Vec3& p : forest_spots(outer, ground, 8)) forest.push_back(p);
    // 3, 4.
    sites->forest = std::move(forest);
    sites->water = game ? mist_spots(*game, view, field) : std::vector<engine::Vec3>{};
    // Set before the spawning, so the early return for a missing game below still counts as
    // surveyed.
    sites->surveyed = true;
    logging::info("client::battle::fogbanks",
                  fmt::format("fog: {} forest spots, {} water spots", sites.read().forest.size(), sites.read().water.size()));
    // 5, 6. The banks rest at the view origin until they first rise.
    const auto cloud = effects->add(cloud_sized(6, false, 5, 9, rp::Spawner::steady(6)));
    const auto streaks = effects->add(wisps());
    if (!sites.read().forest.empty()) {
        for (int i = 0; i < 4; ++i) {
            // Each bank takes one draw from the shared state, so the four rest for different spans
            // and the order of spawning decides which bank gets which.
            const engine::Entity bank =
                commands.spawn(resting(sites->seed), engine::Transform{}, engine::Visibility::inherited, on_exit()).id();
            spawn_puff(commands, bank, emitter(cloud, *kit, bank_cloud));
            spawn_puff(commands, bank, emitter(streaks, *kit, bank_wisps));
        }
    }
    // 7. The water mists.
    const auto low = effects->add(cloud_sized(6, true, 2.4f, 4.2f, rp::Spawner::steady(6)));
    const auto& water = sites.read().water;
    for (std::size_t i = 0; i < water.size(); ++i) {
        // Steps of 2.7 radians put neighbours out of step: 0, 2.7, 5.4. A last strength of -1 is
        // at least 1.3 away from any breath, so the first one counts as a change.
        const engine::Entity mist = commands
                                        .spawn(WaterMist{2.7f * static_cast<float>(i), -1},
                                               engine::Transform::from_translation(water[i]),
                                               engine::Visibility::inherited, on_exit())
                                        .id();
        spawn_puff(commands, mist, emitter(low, *kit, water_cloud));
    }
    // 8. A small mist over every spring's mouth, water or not.
    const auto pool = effects->add(cloud_sized(1.3f, true, 0.8f, 1.8f, rp::Spawner::steady(6)));
    // Spring lines come from the game, so without it there are no pool mists; the water list is
    // empty then too.
    if (!game) return;
    const std::vector<spring::Line> lines = spring::lines(*game, view);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const engine::Entity mist = commands
                                        .spawn(WaterMist{1.9f * static_cast<float>(i), -1},
                                               engine::Transform::from_translation({lines[i].x1, -0.45f, lines[i].z1}),
                                               engine::Visibility::inherited, on_exit())
                                        .id();
        spawn_puff(commands, mist, emitter(pool, *kit, pool_cloud));
    }
}

}  // namespace client::battle::fogbanks
