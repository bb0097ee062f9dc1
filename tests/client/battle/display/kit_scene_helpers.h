// The set-up shared by the pictures of kit pieces on the asset-pack
// battlefield: the match entered over the placeholder art pack on a driven
// clock, a flat land round the map centre, the fog veil gone, pieces
// spawned as the battlefield build spawns them, and the battle camera
// taken off its steering for a view of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "art_helpers.h"
#include "client/battle/basekit/pieces.h"
#include "client/battle/camera/camera.h"
#include "client/battle/details/pending.h"
#include "client/battle/fog/fog.h"
#include "client/battle/land/land.h"
#include "client/battle/recolour/marks.h"
#include "client/battle/scenery/scenery.h"
#include "client/kit/components.h"

namespace display_test {

// A camera turn looking along `f` (unit), upright.
inline engine::Quat looking(engine::Vec3 f) {
    const float yaw = std::atan2(-f.x, -f.z);
    const float pitch = std::asin(std::clamp(f.y, -1.0f, 1.0f));
    return engine::Quat::from_axis_angle({0, 1, 0}, yaw) * engine::Quat::from_axis_angle({1, 0, 0}, pitch);
}

// Runs `app` (an art_battle_app) on `clock` until its art has settled,
// enters the match, marks the asset-pack battlefield, lays a flat land of
// 2 * half_m metres round the map centre and takes the fog veil away.
inline ::testing::AssertionResult enter_kit_battle(engine::App& app, engine::ManualSource& clock, int half_m) {
    auto& w = app.world();
    w.resource_mut<engine::Time>()->set_source(clock.source());
    app.update();
    const auto step = [&] {
        clock.advance(std::chrono::milliseconds(20));
        app.update();
    };
    if (!run_until(app, [&] { return art_settled(app); }, step))
        return ::testing::AssertionFailure() << "the art pack never finished loading";
    battle_test::enter(app, client::states::AppState::InGame);
    const engine::Vec3 mid = w.resource<client::view::ViewRotation>().to_world(battle_test::game().world->map().centre);
    w.insert_resource(client::battle::scenery::KitLand{});
    w.insert_resource(client::battle::land::Land::flat(mid.x - float(half_m), mid.z - float(half_m),
                                                       static_cast<std::size_t>(2 * half_m + 1)));
    std::vector<engine::Entity> veils;
    for (auto [e] : w.query<engine::Entity>().with<client::battle::fog::Veil>()) veils.push_back(e);
    for (engine::Entity e : veils) w.despawn(e);
    return ::testing::AssertionSuccess();
}

// Spawns the pieces as the battlefield build does (art-backed ones wait for
// their art, team pieces dyed as seen from `local_seat`); their entities in
// the pieces' order.
inline std::vector<engine::Entity> spawn_pieces(engine::World& w, const std::vector<client::battle::basekit::Piece>& pieces,
                                                std::uint8_t local_seat = 0) {
    namespace battle = client::battle;
    std::vector<engine::Entity> out;
    for (const auto& p : pieces) {
        const engine::Entity e = w.spawn(p.transform, engine::Visibility::inherited);
        if (battle::details::art_backed(p.model)) w.insert(e, battle::details::PendingArt{p.model});
        else w.insert(e, client::kit::KitProp{p.model});
        if (p.tint) w.insert(e, client::kit::KitTint{*p.tint});
        if (p.team) w.insert(e, battle::recolour::Dyed{battle::scenery::seat_dye(*p.team, local_seat)});
        out.push_back(e);
    }
    return out;
}

// The one battle camera, off its steering so that a test may place it;
// null when there is not exactly one.
inline engine::Entity free_camera(engine::World& w) {
    std::vector<engine::Entity> cams;
    for (auto [e] : w.query<engine::Entity>().with<client::battle::camera::RtsCamera>()) cams.push_back(e);
    if (cams.size() != 1) return engine::Entity::null();
    w.remove<client::battle::camera::RtsCamera>(cams[0]);
    return cams[0];
}

}  // namespace display_test
