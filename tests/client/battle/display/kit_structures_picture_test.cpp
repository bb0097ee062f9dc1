// The asset-pack structures of one base on a flat land, drawn twice: first
// at peace, then with an enemy under fire from a ballista tower, a unit of
// the owner beside the gate and a second tower badly damaged. Between the
// two pictures the ballista has turned toward its target, the gate's
// leaves have swung open and rubble and a scorch disc lie round the
// damaged tower; the wooden town wall stands in both. The pictures stay in
// the build's test output folder for a person to look at.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <set>

#include "art_helpers.h"
#include "client/battle/camera/camera.h"
#include "client/battle/land/land.h"
#include "client/battle/orders/picking.h"
#include "client/battle/ramparts/ramparts.h"
#include "client/battle/ruins/ruins.h"
#include "client/battle/scene/scene.h"
#include "client/battle/scenery/scenery.h"
#include "client/battle/structures/building.h"
#include "client/battle/structures/gate.h"
#include "client/battle/turrets/turrets.h"
#include "client/kit/components.h"

namespace {

using namespace std::chrono_literals;
namespace structures = client::battle::structures;
namespace turrets = client::battle::turrets;
namespace ruins = client::battle::ruins;
namespace ramparts = client::battle::ramparts;
using client::battle::scene::Scene;
using client::battle::scene::SceneUnit;
using display_test::Picture;
using protocol::frame::StructureView;
using sim::Vec2;
using sim::state::StructureKind;

constexpr int width = 800, height = 450;
constexpr std::uint32_t gate_id = 10, ballista_id = 20, damaged_id = 21;
constexpr std::uint32_t friend_id = 1, enemy_id = 2;

StructureView structure(StructureKind kind, Vec2 at, std::uint8_t tier = 0) {
    StructureView v;
    v.kind = kind;
    v.owner = 0;
    v.pos = protocol::frame::Pos::from_vec2(at);
    v.hp = v.max_hp = 1000;
    v.grade = tier;
    return v;
}

SceneUnit unit(std::uint32_t id, Vec2 at, int seat) {
    SceneUnit u;
    u.id = sim::ids::UnitId{id};
    u.view = battle_test::unit_at(at.x, at.y, seat);
    u.pos = at;
    return u;
}

// A square on the picture round a screen point, and how it changed.
struct Spot {
    double x = 0, y = 0, half = 6;
    Picture::Mean mean(const Picture& p) const {
        return p.mean((x - half) / width, (y - half) / height, (x + half) / width, (y + half) / height);
    }
    // The mean absolute difference of two pictures here, summed over RGB.
    double change(const Picture& a, const Picture& b) const {
        double sum = 0;
        int n = 0;
        for (int py = int(y - half); py < int(y + half); ++py)
            for (int px = int(x - half); px < int(x + half); ++px, ++n) {
                const std::size_t i = (std::size_t(py) * width + px) * 4;
                for (int c = 0; c < 3; ++c) sum += std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c]));
            }
        return n ? sum / n : 0;
    }
};

class KitStructuresPicture : public ::testing::Test {
protected:
    std::unique_ptr<engine::App> app;
    engine::ManualSource clock;
    sim::map::Base base;
    Vec2 along, inward, ballista_at, damaged_at;

    engine::World& w() { return app->world(); }
    Scene& scene() { return w().resource_mut<Scene>().get(); }
    const client::view::ViewRotation& rotation() { return w().resource<client::view::ViewRotation>(); }

    void SetUp() override {
        if (!display_test::art_pack_present()) GTEST_SKIP() << "the build wrote no art pack";
        app = display_test::art_battle_app({.width = width, .height = height});
        ASSERT_TRUE(app);
        w().resource_mut<engine::Time>()->set_source(clock.source());
        app->update();
        ASSERT_TRUE(display_test::run_until(*app, [&] { return display_test::art_settled(*app); }, [&] { step(); }))
            << "the art pack never finished loading";
        // The plain ground is laid on entering the match; the asset-pack
        // battlefield's marker and its flat land come after it, so the
        // ground stays under the props.
        battle_test::enter(*app, client::states::AppState::InGame);
        w().insert_resource(client::battle::scenery::KitLand{});
        base = battle_test::game().world->map().bases.at(0);
        const engine::Vec3 gate_world = rotation().to_world(base.gate);
        w().insert_resource(client::battle::land::Land::flat(gate_world.x - 100, gate_world.z - 100, 401));

        const Vec2 d = base.wall[1] + (-1.0f) * base.wall[0];
        const float len = std::hypot(d.x, d.y);
        along = (1.0f / len) * d;
        inward = {-along.y, along.x};
        const Vec2 to_wonder = base.wonder + (-1.0f) * base.gate;
        if (inward.x * to_wonder.x + inward.y * to_wonder.y < 0) inward = (-1.0f) * inward;
        ballista_at = base.gate + 10.0f * inward + (-9.0f) * along;
        damaged_at = base.gate + 10.0f * inward + 9.0f * along;

        scene().frame = protocol::frame::Frame{};
        for (std::uint8_t s = 0; s < 4; ++s) {
            protocol::frame::PlayerView p;
            p.seat = s;
            scene().frame->players.push_back(p);
        }
        put(1000);

        // Look at the gate from inside the base, the towers in view.
        for (auto [cam] : w().query<client::battle::camera::RtsCamera>()) {
            cam.get().focus = rotation().to_world(base.gate + 6.0f * inward);
            cam.get().distance = 34.0f;
        }
    }

    void put(std::uint16_t damaged_hp) {
        std::vector<protocol::frame::StructureMap::Entry> list;
        list.push_back({sim::ids::StructureId{gate_id}, structure(StructureKind::Gate, base.gate)});
        list.push_back({sim::ids::StructureId{gate_id + 1}, structure(StructureKind::GateTower, base.gate_towers[0])});
        list.push_back({sim::ids::StructureId{gate_id + 2}, structure(StructureKind::GateTower, base.gate_towers[1])});
        StructureView ballista = structure(StructureKind::Tower, ballista_at);
        ballista.crown = protocol::frame::CrownView{"ballista", 0, 0};
        list.push_back({sim::ids::StructureId{ballista_id}, ballista});
        StructureView damaged = structure(StructureKind::Tower, damaged_at);
        damaged.hp = damaged_hp;
        list.push_back({sim::ids::StructureId{damaged_id}, damaged});
        scene().structures = protocol::frame::StructureMap::from_entries(list);
    }

    void step(std::chrono::milliseconds ms = 20ms) {
        clock.advance(ms);
        app->update();
    }

    // Every prop of the kit placed so far has its parts.
    bool dressed() {
        for (auto [e, p] : w().query<engine::Entity, const client::kit::KitProp>())
            if (!w().contains<client::kit::Dressed>(e)) return false;
        return true;
    }
    std::set<std::string> undressed() {
        std::set<std::string> out;
        for (auto [e, p] : w().query<engine::Entity, const client::kit::KitProp>())
            if (!w().contains<client::kit::Dressed>(e)) out.insert(p.name);
        return out;
    }
    void settle_props() {
        EXPECT_TRUE(display_test::run_until(*app, [&] { return dressed(); }, [&] { step(); }, 15s))
            << "props never dressed: " << ::testing::PrintToString(undressed());
    }

    std::optional<client::battle::orders::View> view() {
        std::optional<client::battle::orders::View> v;
        for (auto [c, at] : w().query<const render::Camera3d, const engine::GlobalTransform>()
                                .with<client::battle::camera::RtsCamera>())
            v = client::battle::orders::View{c, at, {float(width), float(height)}};
        return v;
    }
    Spot spot(engine::Vec3 world, double half = 6) {
        const auto v = view();
        const auto p = v ? client::battle::orders::to_screen(*v, world) : std::nullopt;
        EXPECT_TRUE(p) << "behind the camera";
        if (!p) return {};
        EXPECT_TRUE(p->first > half && p->second > half && p->first < width - half && p->second < height - half)
            << "out of view at " << p->first << "," << p->second;
        return {std::clamp(double(p->first), half, width - half - 1), std::clamp(double(p->second), half, height - half - 1), half};
    }
    engine::Vec3 at(Vec2 p, float y = 0) {
        engine::Vec3 v = rotation().to_world(p);
        v.y += y;
        return v;
    }
    std::optional<Picture> shoot(const char* name) {
        const auto file = std::filesystem::path(VARNHOLT_TEST_OUTPUT) / name;
        std::filesystem::create_directories(file.parent_path());
        return display_test::shoot(*app, file);
    }
};

TEST_F(KitStructuresPicture, BallistaTurnsGateOpensRubbleFallsAndTheWoodenWallStands) {
    settle_props();
    for (int i = 0; i < 5; ++i) step();
    ASSERT_FALSE(w().query<const ramparts::Rampart>().empty()) << "no town wall was raised";
    const auto calm = shoot("kit_structures_calm.png");
    ASSERT_TRUE(calm);

    // Trouble: an enemy west of the ballista under its fire, a friend at
    // the gate, the second tower at a fifth of its hit points.
    const Vec2 enemy_at = ballista_at + (-7.0f) * along + 2.0f * inward;
    scene().units = {unit(friend_id, base.gate + 2.0f * inward, 0), unit(enemy_id, enemy_at, 1)};
    protocol::frame::ProjectileView bolt;
    bolt.pos = protocol::frame::Pos::from_vec2(ballista_at);
    bolt.kind = data::model::world::ShotKind::Bolt;
    bolt.target = sim::state::Target::unit(sim::ids::UnitId{enemy_id});
    scene().projectiles = {{1u, bolt}};
    put(200);
    for (int i = 0; i < 150; ++i) step();  // 3 s of game time
    settle_props();
    for (int i = 0; i < 5; ++i) step();
    const auto trouble = shoot("kit_structures_trouble.png");
    ASSERT_TRUE(trouble);

    // The ballista's pivot (its parts, one per material) has come round to
    // its target.
    const auto& t = w().resource<turrets::Turrets>();
    ASSERT_EQ(t.fired.count(ballista_id), 1u);
    ASSERT_FALSE(t.yaw.empty()) << "no ballista pivot";
    std::optional<engine::Vec3> pivot_world;
    for (const auto& [pivot, yaw] : t.yaw) {
        const auto* pivot_at = w().get<engine::GlobalTransform>(pivot);
        ASSERT_NE(pivot_at, nullptr);
        const engine::Vec3 aim = at(enemy_at) - pivot_at->translation;
        const engine::Vec3 facing = pivot_at->z_axis;
        const float cos_off = (aim.x * facing.x + aim.z * facing.z) /
                              (std::hypot(aim.x, aim.z) * std::hypot(facing.x, facing.z) + 1e-6f);
        EXPECT_GT(cos_off, 0.95f) << "the pivot looks away from its target";
        pivot_world = pivot_at->translation;
    }
    EXPECT_GT(spot(*pivot_world, 5).change(*calm, *trouble), 6.0) << "the ballista did not move";

    // Both gate leaves are open, and the gateway looks different.
    int leaves = 0;
    for (auto [leaf] : w().query<const structures::GateLeaf>()) {
        EXPECT_FLOAT_EQ(leaf.open, 1.0f);
        ++leaves;
    }
    EXPECT_EQ(leaves, 2);
    const engine::Vec3 gate_world = at(base.gate, 1.5f);
    EXPECT_GT(spot(gate_world, 8).change(*calm, *trouble), 6.0) << "the leaves did not swing";

    // Rubble and a scorch disc round the damaged tower, darker at its foot.
    std::size_t pieces = 0;
    for (auto [wear] : w().query<const ruins::Wear>()) pieces += wear.id == damaged_id;
    EXPECT_GT(pieces, 1u) << "no rubble or scorch";
    for (auto [fall, tf] : w().query<const ruins::Fall, const engine::Transform>())
        EXPECT_NEAR(tf.translation.y, fall.to_y, 0.01f) << "a rubble piece still hangs in the air";
    const engine::Vec3 foot = at(damaged_at + 2.2f * along);
    const Spot beside = spot(foot, 6);
    const auto before = beside.mean(*calm), after = beside.mean(*trouble);
    EXPECT_GT(beside.change(*calm, *trouble), 6.0) << "nothing lies beside the damaged tower";
    EXPECT_LT(after.r + after.g + after.b, before.r + before.g + before.b) << "the ground beside it is not scorched";

    // The wooden wall: wall segments and posts of the wood pieces, drawn
    // brown over the green ground, in both pictures.
    std::size_t wall = 0;
    std::optional<engine::Vec3> segment;
    for (auto [r, prop, tf] : w().query<const ramparts::Rampart, const client::kit::KitProp, const engine::GlobalTransform>()) {
        EXPECT_EQ(prop.name.rfind("Wall_wood", 0), 0u) << prop.name;
        ++wall;
        const engine::Vec3 d = tf.translation - at(base.gate);
        if (!segment && std::hypot(d.x, d.z) > 8 && std::hypot(d.x, d.z) < 14) segment = tf.translation;
    }
    EXPECT_GT(wall, 2u);
    ASSERT_TRUE(segment) << "no wall piece near the gate";
    for (const Picture* p : {&*calm, &*trouble}) {
        const auto m = spot(*segment + engine::Vec3{0, 0.8f, 0}, 3).mean(*p);
        EXPECT_FALSE(m.g > m.r + 8 && m.g > m.b + 8) << "the wall shows the ground: " << m.r << " " << m.g << " " << m.b;
        EXPECT_GT(m.r, m.b) << "the wall is not wood brown: " << m.r << " " << m.g << " " << m.b;
    }
}

}  // namespace
