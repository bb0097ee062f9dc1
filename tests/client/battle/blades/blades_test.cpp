// Weapon blades: which node names are blades, where a box's tip lies, and
// the two systems finding a body's blade once and keeping its tip's last
// half second.
#include <gtest/gtest.h>

#include <chrono>

#include "client/battle/blades/blades.h"
#include "client/battle/units/bodies.h"

namespace {

namespace blades = client::battle::blades;
using engine::Entity;
using engine::Vec3;

TEST(Blades, Names) {
    const std::pair<const char*, bool> cases[] = {
        {"Weapon_Sword", true}, {"weapon_axe", true},  {"WEAPON_mace", true}, {"mace_weapon_R", true},
        {"weapon_staff", false}, {"WeaponBow", false}, {"weapon_crossbow", false}, {"Weapon_STAFF_oak", false},
        {"Shield", false},       {"", false},          {"weapo", false},          {"sword", false},
    };
    for (auto [name, blade] : cases) EXPECT_EQ(blades::is_blade(name), blade) << name;
}

TEST(Blades, TipOfTheLongestAxisFarFromTheGrip) {
    const struct {
        Vec3 centre, half, tip;
    } cases[] = {
        {{0, 0.8f, 0}, {0.05f, 0.6f, 0.02f}, {0, 1.4f, 0}},      // a sword held upright
        {{0, -0.8f, 0}, {0.05f, 0.6f, 0.02f}, {0, -1.4f, 0}},    // held the other way
        {{0.2f, 0, 0}, {1, 0.1f, 0.1f}, {1.2f, 0, 0}},           // along x
        {{0, 0, -0.5f}, {0.1f, 0.1f, 1}, {0, 0, -1.5f}},         // along z, the far end
        {{0, 0, 0}, {0.5f, 0.5f, 0.5f}, {0.5f, 0, 0}},           // a cube: x, the positive end
        {{0, 0, 0}, {0.2f, 0.5f, 0.5f}, {0, 0.5f, 0}},           // y and z alike: y
    };
    for (const auto& c : cases) {
        const Vec3 t = blades::tip_of({c.centre, c.half});
        EXPECT_FLOAT_EQ(t.x, c.tip.x);
        EXPECT_FLOAT_EQ(t.y, c.tip.y);
        EXPECT_FLOAT_EQ(t.z, c.tip.z);
    }
}

struct BladeSystems : ::testing::Test {
    engine::App app;
    engine::ManualSource clock;

    BladeSystems() {
        app.world().resource_mut<engine::Time>()->set_source(clock.source());
        app.add_systems(engine::Update, engine::group(ENGINE_SYSTEM(blades::arm), ENGINE_SYSTEM(blades::track)).chain());
    }
    engine::World& w() { return app.world(); }

    // A body with `count` descendants in a chain below one root node; the
    // node named `weapon` (when given) is the third, and its child the mesh.
    struct Model {
        Entity body, weapon, mesh;
    };
    Model model(std::size_t count, const char* weapon) {
        Model m;
        m.body = w().spawn(client::battle::units::UnitBody{sim::ids::UnitId{1}}, engine::Transform{});
        Entity parent = m.body;
        for (std::size_t i = 0; i < count; ++i) {
            const Entity e = w().spawn(engine::Transform{}, engine::Name{"node"});
            if (i == 2 && weapon) {
                w().get_mut<engine::Name>(e)->value = weapon;
                m.weapon = e;
            }
            if (i == 3 && weapon) m.mesh = e;
            w().set_parent(e, parent);
            parent = e;
        }
        return m;
    }
    void frame(double seconds = 0.02) {
        clock.advance(std::chrono::duration_cast<engine::Duration>(std::chrono::duration<double>(seconds)));
        app.update();
    }
};

TEST_F(BladeSystems, ABodyIsExaminedOnceBuiltAndItsBladeWaitsForTheBox) {
    const Model seven = model(7, "Weapon_Sword");
    const Model eight = model(8, "Weapon_Sword");
    const Model staff = model(8, "weapon_staff");
    frame();
    EXPECT_FALSE(w().contains<blades::Blade>(seven.body));
    EXPECT_FALSE(w().contains<blades::Bladeless>(seven.body));
    EXPECT_TRUE(w().contains<blades::Bladeless>(staff.body));
    // The sword's mesh has no bounds yet: searched again.
    EXPECT_FALSE(w().contains<blades::Blade>(eight.body));
    EXPECT_FALSE(w().contains<blades::Bladeless>(eight.body));
    w().insert(eight.mesh, render::Aabb{{0, 0.8f, 0}, {0.05f, 0.6f, 0.02f}});
    frame();
    const auto* blade = w().get<blades::Blade>(eight.body);
    ASSERT_NE(blade, nullptr);
    EXPECT_EQ(blade->mesh, eight.mesh);
    EXPECT_FLOAT_EQ(blade->tip.x, 0.0f);
    EXPECT_FLOAT_EQ(blade->tip.y, 1.4f);
    EXPECT_FLOAT_EQ(blade->tip.z, 0.0f);
}

TEST_F(BladeSystems, TheTipsPathKeepsHalfASecondInWorldSpace) {
    const Model m = model(8, "Weapon_Sword");
    w().insert(m.weapon, render::Aabb{{0, 0.8f, 0}, {0.05f, 0.6f, 0.02f}});
    w().get_mut<engine::Transform>(m.body)->translation = {10, 0, 5};
    for (int i = 0; i < 30; ++i) frame(0.02);  // 0.6 s
    const auto* blade = w().get<blades::Blade>(m.body);
    ASSERT_NE(blade, nullptr);
    EXPECT_EQ(blade->mesh, m.weapon);  // the weapon node's own bounds come first
    ASSERT_FALSE(blade->samples.empty());
    const float now = static_cast<float>(w().resource<engine::Time>().elapsed_secs());
    EXPECT_LE(now - blade->samples.front().at, blades::kept_s);
    EXPECT_GE(now - blade->samples.front().at, blades::kept_s - 0.03f);
    const auto& last = blade->samples.back();
    EXPECT_FLOAT_EQ(last.at, now);
    EXPECT_NEAR(last.edge.x, 10, 1e-5f);
    EXPECT_NEAR(last.edge.y, 1.4f, 1e-5f);
    EXPECT_NEAR(last.middle.y, 0.7f, 1e-5f);
    EXPECT_NEAR(last.middle.z, 5, 1e-5f);
}

}  // namespace
