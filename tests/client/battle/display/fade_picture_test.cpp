// Sight fading under a real renderer: an own unit behind a tower (a
// building: steady, it never fades) shows as a blue silhouette across the
// tower, and a tree standing in front of another own unit turns see-through
// while its shadow stays on the ground.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "client/battle/fade/measure.h"
#include "client/battle/fade/plugin.h"
#include "client/battle/fade/update.h"
#include "client/battle/orders/picking.h"
#include "client/battle/xray/copies.h"
#include "display_helpers.h"

namespace {

namespace fade = client::battle::fade;
namespace xray = client::battle::xray;
using engine::Entity;
using engine::Quat;
using engine::Transform;
using render::StandardMaterial;

constexpr int width = 640, height = 360;

struct Scene {
    std::unique_ptr<engine::App> app;
    engine::Handle<render::Mesh> ground, tall, body;
};

Entity box_entity(engine::World& w, Entity parent, const engine::Handle<render::Mesh>& mesh, engine::Vec3 at,
                  render::Color colour) {
    auto m = w.resource_mut<engine::Assets<StandardMaterial>>()->add(StandardMaterial{colour});
    const Entity e = w.spawn(Transform::from_translation(at), render::Mesh3d{mesh},
                             render::MeshMaterial<StandardMaterial>{m});
    if (!parent.is_null()) w.set_parent(e, parent);
    return e;
}

// A body of the local seat at a world ground point, its red mesh 1.8 m high.
Entity own_unit(engine::World& w, std::uint32_t id, float x, float z, const engine::Handle<render::Mesh>& mesh) {
    client::battle::scene::SceneUnit u;
    u.id = sim::ids::UnitId{id};
    u.view.owner = sim::ids::Owner::of_seat(0);
    u.pos = {110.0f + x, 110.0f - z};
    w.resource_mut<client::battle::scene::Scene>()->units.push_back(u);
    const Entity b = w.spawn(Transform::from_translation({x, 0, z}), client::battle::units::UnitBody{u.id});
    box_entity(w, b, mesh, {0, 0.9f, 0}, render::Color::srgb(0.8f, 0.1f, 0.1f));
    return b;
}

TEST(FadePicture, ASilhouetteBehindTheTowerAndASeeThroughTreeKeepingItsShadow) {
    auto app = display_test::window_app({.width = width, .height = height});
    ASSERT_TRUE(app);
    auto& w = app->world();
    w.insert_resource(client::battle::scene::Scene{});
    w.insert_resource(client::view::ViewRotation{});
    w.insert_resource(client::config::Game{});
    w.insert_resource(client::net::MatchInfo{});
    w.insert_resource(render::AmbientLight{render::Color::white(), 20000});
    app->add_systems(engine::Update,
                     engine::group(ENGINE_SYSTEM(fade::mark_units), ENGINE_SYSTEM(fade::hold_buildings),
                                   ENGINE_SYSTEM(fade::remeasure), ENGINE_SYSTEM(fade::measure),
                                   ENGINE_SYSTEM(fade::update), ENGINE_SYSTEM(xray::notice),
                                   ENGINE_SYSTEM(xray::attach), ENGINE_SYSTEM(xray::gather),
                                   ENGINE_SYSTEM(xray::reveal))
                         .chain());
    app->add_plugin(fade::FadePlugin{});
    app->add_plugin(xray::XrayPlugin{});

    // The camera 10 m up and 22 m south of the origin, looking at it; the
    // sun from the west, so that shadows fall toward +x.
    const float pitch = std::atan2(9.0f, 22.0f);
    render::Camera3d lens;
    lens.clear_color = render::Color::srgb(0.5f, 0.7f, 0.9f);
    const Entity camera = w.spawn(Transform{{0, 10, 22}, Quat::from_axis_angle({1, 0, 0}, -pitch), {1, 1, 1}}, lens,
                                  client::battle::camera::RtsCamera{});
    w.spawn(Transform{{}, Quat::from_axis_angle({0, 1, 0}, -1.5707964f) * Quat::from_axis_angle({1, 0, 0}, -1.0f),
                      {1, 1, 1}},
            render::DirectionalLight{});

    auto& meshes = *w.resource_mut<engine::Assets<render::Mesh>>();
    const auto ground = meshes.add(render::Mesh::box({30, 0.1f, 30}));
    const auto tower_mesh = meshes.add(render::Mesh::box({1.2f, 4, 1.2f}));
    const auto tree_mesh = meshes.add(render::Mesh::box({1.2f, 3, 1.2f}));
    const auto unit_mesh = meshes.add(render::Mesh::box({0.45f, 0.9f, 0.45f}));
    box_entity(w, Entity::null(), ground, {0, -0.1f, 0}, render::Color::srgb(0.75f, 0.75f, 0.7f));

    // The tower: a building whose piece may fade, so it is held steady.
    const Entity building = w.spawn(Transform::from_translation({-6, 0, 0}), client::battle::structures::Building{});
    const Entity piece = w.spawn(Transform{}, fade::Fades{});
    w.set_parent(piece, building);
    box_entity(w, piece, tower_mesh, {0, 4, 0}, render::Color::srgb(0.5f, 0.5f, 0.5f));
    // The tree.
    const Entity tree = w.spawn(Transform::from_translation({6, 0, 0}), fade::Fades{}, client::kit::KitProp{"TreeTest"});
    box_entity(w, tree, tree_mesh, {0, 3, 0}, render::Color::srgb(0.1f, 0.6f, 0.15f));
    // Seen from the camera, straight behind the tower's middle.
    const Entity hidden = own_unit(w, 1, -7.5f, -5, unit_mesh);
    own_unit(w, 2, 6, -5, unit_mesh);

    // Where world points land on screen.
    auto screen = [&](engine::Vec3 p) {
        client::battle::orders::View view{*w.get<render::Camera3d>(camera), *w.get<engine::GlobalTransform>(camera),
                                          {float(width), float(height)}};
        return client::battle::orders::to_screen(view, p);
    };
    auto region = [&](const display_test::Picture& pic, engine::Vec3 at, float half = 10) {
        const auto s = screen(at);
        EXPECT_TRUE(s);
        if (!s) return display_test::Picture::Mean{};
        return pic.mean((s->first - half) / width, (s->second - half) / height, (s->first + half) / width,
                        (s->second + half) / height);
    };
    auto brightness = [](const display_test::Picture::Mean& m) { return (m.r + m.g + m.b) / 3; };

    const auto dir = std::filesystem::path(VARNHOLT_TEST_OUTPUT);
    std::filesystem::create_directories(dir);
    auto before = display_test::shoot(*app, dir / "fade_before.png", std::nullopt, 1);
    ASSERT_TRUE(before);
    // A second of frames: the tree fades fully, the silhouette rises, the
    // occluder list is built.
    while (w.resource<engine::Time>().elapsed_secs() < 1.0) {
        app->update();
        render::draw_frame(w);
    }
    ASSERT_NE(w.get<fade::Xrayed>(hidden), nullptr);
    EXPECT_TRUE(w.get<fade::Xrayed>(hidden)->hidden);
    EXPECT_FALSE(w.resource<xray::Xray>().occluders.empty());
    auto after = display_test::shoot(*app, dir / "fade_after.png");
    ASSERT_TRUE(after);

    EXPECT_EQ(w.get<fade::Veiled>(piece)->level, 0);
    EXPECT_EQ(w.get<fade::Veiled>(tree)->level, 4);

    // The silhouette: blue across the tower where the unit stands behind it.
    const auto behind_tower = region(*after, {-7.5f, 0.9f, -5}, 5);
    const auto tower_before = region(*before, {-7.5f, 0.9f, -5}, 5);
    EXPECT_GT(behind_tower.b - behind_tower.r, tower_before.b - tower_before.r + 25)
        << "tower where the unit hides: " << behind_tower.r << " " << behind_tower.g << " " << behind_tower.b;
    const auto tower_top = region(*after, {-6, 7.0f, 1.3f}, 6);
    EXPECT_LT(tower_top.b - tower_top.r, 15) << "the rest of the tower stays grey";

    // The tree: its face changed from solid green, and its shadow on the
    // ground east of it is still darker than open ground beside it.
    const auto tree_before = region(*before, {6, 4.5f, 1.3f}, 8), tree_after = region(*after, {6, 4.5f, 1.3f}, 8);
    EXPECT_GT(std::fabs(tree_after.g - tree_before.g) + std::fabs(tree_after.r - tree_before.r) +
                  std::fabs(tree_after.b - tree_before.b),
              40)
        << "tree green before " << tree_before.g << ", after " << tree_after.g;
    const double shadow = brightness(region(*after, {9.5f, 0, 0}, 6));
    const double open = brightness(region(*after, {9.5f, 0, 5}, 6));
    EXPECT_LT(shadow, 0.8 * open) << "the faded tree's shadow " << shadow << " against open ground " << open;
}

}  // namespace
