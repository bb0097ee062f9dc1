// Swing ribbons and stuck arrows on the placeholder pack's unit models: a
// melee unit's model gets its blade, a strike draws a ribbon from the
// blade's recorded path, and at high quality an arrow landing on the unit
// sticks to one of its torso bones and stays with it. The picture stays in
// the build tree for a person to look at.
#include <gtest/gtest.h>

#include <chrono>

#include "client/battle/blades/blades.h"
#include "client/battle/missiles/missiles.h"
#include "client/battle/trails/trails.h"
#include "client/battle/units/bodies.h"
#include "unit_stage.h"
// Last: the render look opens the client's render namespace.
#include "client/battle/quiver/quiver.h"

namespace {

using namespace std::chrono_literals;
namespace ms = client::battle::missiles;

TEST(StuckOnModels, AStrikeDrawsTheBladesRibbonAndAnArrowTakesATorsoBone) {
    if (!display_test::art_pack_present()) GTEST_SKIP() << "the build wrote no art pack";
    auto stage = unit_stage::open(640, 360);
    ASSERT_TRUE(stage);
    auto& w = stage->w();
    w.insert_resource(client::render::RenderLook{1, client::render::Quality::high, false});
    // Infantry of a seat: a sword, an axe or a hammer in its hand.
    using data::model::unit::ModelClass;
    stage->kind = battle_test::kind_where([](const data::model::unit::UnitDef& d) {
        return !d.neutral && !d.riderless &&
               (d.model == ModelClass::LightInfantry || d.model == ModelClass::HeavyInfantry);
    });
    stage->scene().units = {stage->unit(1, 0, 0)};
    stage->look_at_centre(7.0f);
    auto body = [&]() -> std::optional<engine::Entity> {
        for (auto [e, b, blade] : w.query<engine::Entity, const client::battle::units::UnitBody, const client::battle::blades::Blade>())
            return e;
        return std::nullopt;
    };
    ASSERT_TRUE(display_test::run_until(*stage->app, [&] { return body().has_value(); }, [&] { stage->step(); }, 20s))
        << "the model's blade was never found";
    for (int i = 0; i < 10; ++i) stage->step();

    client::battle::trails::note_strike(*w.resource_mut<client::battle::trails::Strikes>(), sim::ids::UnitId{1});
    stage->step();
    stage->step();
    std::optional<client::battle::trails::Trail> trail;
    for (auto [t] : w.query<const client::battle::trails::Trail>()) trail = t;
    ASSERT_TRUE(trail);
    const auto* ribbon = w.resource<engine::Assets<render::Mesh>>().get(trail->mesh);
    ASSERT_TRUE(ribbon);
    EXPECT_GE(ribbon->positions.size(), 8u);  // the samples of the window, two vertices each

    // An arrow falling on the unit at chest height.
    const engine::Vec3 at = w.get<engine::GlobalTransform>(*body())->translation + engine::Vec3{0.1f, 1.2f, 0};
    engine::Transform t = engine::Transform::from_translation(at);
    t.rotation = ms::turn_from_up({0.8f, -0.6f, 0});
    const auto look = ms::look_for(*w.resource_mut<ms::Arsenal>(), data::model::world::ShotKind::Arrow, 1,
                                   *w.resource_mut<engine::Assets<render::Mesh>>(),
                                   *w.resource_mut<engine::Assets<render::StandardMaterial>>());
    const engine::Entity arrow =
        w.spawn(client::battle::quiver::Landed{t, sim::state::Target::unit(sim::ids::UnitId{1}),
                                               data::model::world::ShotKind::Arrow, false},
                t, engine::GlobalTransform::from(t), engine::Visibility::inherited, render::Mesh3d{look.first},
                render::MeshMaterial<render::StandardMaterial>{look.second});
    stage->step();
    const auto* stuck = w.get<client::battle::quiver::Stuck>(arrow);
    ASSERT_TRUE(stuck);
    EXPECT_EQ(stuck->body, body());
    const auto* parent = w.get<engine::Parent>(arrow);
    ASSERT_TRUE(parent);
    const auto* bone = w.get<engine::Name>(parent->entity);
    ASSERT_TRUE(bone);
    EXPECT_TRUE(client::battle::quiver::is_torso_bone(bone->value)) << bone->value;
    // Where it stuck: 0.14 m back along its flight from the landing point.
    const engine::Vec3 placed = w.get<engine::GlobalTransform>(arrow)->translation;
    const engine::Vec3 want = at - ms::turn_from_up({0.8f, -0.6f, 0}).rotate({0, 1, 0}) * 0.14f;
    EXPECT_NEAR(placed.x, want.x, 0.05f);
    EXPECT_NEAR(placed.y, want.y, 0.05f);
    EXPECT_NEAR(placed.z, want.z, 0.05f);

    const auto file = std::filesystem::path(VARNHOLT_TEST_OUTPUT) / "stuck_on_model.png";
    std::filesystem::create_directories(file.parent_path());
    ASSERT_TRUE(display_test::shoot(*stage->app, file));
    // A second later it is still there, on its bone.
    for (int i = 0; i < 50; ++i) stage->step();
    ASSERT_TRUE(w.alive(arrow));
    EXPECT_EQ(w.get<engine::Parent>(arrow)->entity, parent->entity);
}

}  // namespace
