// Mine entrances: the props round a gate, the tunnel's mesh and the system
// that digs one tunnel behind every gate prop.
#include "client/battle/mine/mine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "battle_helpers.h"
#include "client/battle/wiring/order.h"
#include "client/battle/wiring/systems.h"
#include "render/components.h"

namespace {

namespace mine = client::battle::mine;
using engine::Entity;
using engine::Vec3;

// Each axis is compared on its own with an absolute tolerance of 1e-5, so a failure shows which
// axis is off and `what` tells which prop or face it belongs to. The checks do not stop the test,
// so all three axes get reported.
void expect_near(Vec3 got, Vec3 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-5f) << what;
}

// The order of the props is part of what is checked: the later lines pick wagon, beams and rocks
// by index, so a prop inserted in the middle moves all of them.
TEST(MineDressing, AroundAnUnturnedGate) {
    const Vec3 G{10, 0, -4};
    const auto out = mine::dressing(engine::Transform::from_translation(G));
    // This stops the test on a wrong count, because the loop below reads `names` by the same index
    // and that table has 13 entries.
    ASSERT_EQ(out.size(), 13u);
    const char* names[] = {"Wagon_Tracks1", "Wagon_Tracks1", "Wagon_wagon", "Wagon_beam1", "Wagon_beam1",
                           "Rock_07",       "Rock_09",       "Rock_10",     "Rock_06",     "Rock_03",
                           "Rock_15",       "Rock_04",       "Rock_14B"};
    for (std::size_t i = 0; i < out.size(); ++i) {
        EXPECT_EQ(out[i].model, names[i]) << i;
        EXPECT_FALSE(out[i].team || out[i].effect || out[i].light) << i;
    }
    // F = (0, 0, -1): yaw = atan2(0, -1), a half turn.
    EXPECT_EQ(out[0].transform.translation, (G + Vec3{0, 0.02f, 0.5625f}));
    // In single precision the cosine of a quarter turn is not 0 but about -4.4e-8. The comparison
    // is exact, so w has to be computed the same way and not written as 0.
    const engine::Quat half{0, 1, 0, std::cos(std::numbers::pi_v<float> / 2)};
    EXPECT_EQ(out[0].transform.rotation, half);
    EXPECT_EQ(out[0].transform.scale, (Vec3{0.75f, 0.75f, 0.75f}));
    EXPECT_FALSE(out[0].tint);
    // The wagon 3 m out of the doorway, the beams under the lintel.
    expect_near(out[2].transform.translation, G + Vec3{0, 0.095f, 0.5625f - 3}, "wagon");
    // The beams do not move out with the wagon: they sit 0.225 and 0.775 behind the gate's origin
    // on +Z, while the wagon ends up at 0.5625 - 3 = -2.4375 on the open side.
    expect_near(out[3].transform.translation, G + Vec3{0, 2.3f, 0.225f}, "beam");
    expect_near(out[4].transform.translation, G + Vec3{0, 2.3f, 0.775f}, "beam");
    EXPECT_EQ(out[3].tint, render::Color::srgb(0.42f, 0.36f, 0.30f, 1));
    // Rocks: G + 1.25 (a R + b F) with their own absolute turns.
    expect_near(out[5].transform.translation, G + Vec3{1.25f * -1.55f, 0, 1.25f * 1.45f}, "rock");
    // Only the ground offsets are scaled by 1.25, giving 0.4375 across and 2.1875 back. The height
    // of 1.2 is taken as it is.
    expect_near(out[11].transform.translation, G + Vec3{1.25f * 0.35f, 1.2f, 1.25f * 1.75f}, "raised rock");
    EXPECT_EQ(out[5].tint, client::battle::basekit::stone_tint());
    // The y part of a quaternion about the Y axis is the sine of half the angle, so sin(0.2)
    // stands for a turn of 0.4 radians.
    EXPECT_NEAR(out[5].transform.rotation.y, std::sin(0.2f), 1e-6f);

    // A quarter-turned gate turns the props with it, but not the rocks.
    engine::Transform turned = engine::Transform::from_translation(G);
    // A quarter turn about +Y takes the forward direction (0, 0, -1) to (-1, 0, 0), so the track
    // that lay 0.5625 behind the gate on +Z now lies 0.5625 along +X, at about (10.5625, 0.02,
    // -4).
    turned.rotation = engine::Quat::from_axis_angle({0, 1, 0}, std::numbers::pi_v<float> / 2);
    const auto t = mine::dressing(turned);
    const Vec3 F = turned.rotation.rotate({0, 0, -1});
    expect_near(t[0].transform.translation, G - F * 0.5625f + Vec3{0, 0.02f, 0}, "turned track");
    EXPECT_EQ(t[5].transform.rotation, out[5].transform.rotation);
}

TEST(MineTunnel, FiveFacesOpenAtTheDoorwayDarkeningInward) {
    const render::Mesh m = mine::tunnel_mesh();
    ASSERT_TRUE(m.valid());
    // Faces share no corners: five faces of four vertices make 20, which lets each face have its
    // own flat normal, and two triangles per face make the 30 indices. The sizes are asserted
    // first because the loops below index up to 19.
    ASSERT_EQ(m.positions.size(), 20u);
    ASSERT_EQ(m.normals.size(), 20u);
    ASSERT_EQ(m.colors.size(), 20u);
    EXPECT_EQ(m.indices.size(), 30u);
    // Two triangles share the diagonal 0-2 of the first face. Their winding is pinned here, for
    // the floor only.
    EXPECT_EQ((std::vector<std::uint32_t>(m.indices.begin(), m.indices.begin() + 6)),
              (std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2}));
    // Normals into the box: floor up, back wall forward, walls inward,
    // ceiling down.
    const Vec3 inward[] = {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {-1, 0, 0}, {0, -1, 0}};
    // The table also fixes the order of the faces, since vertices 4f to 4f + 3 are taken to belong
    // to face f.
    for (std::size_t f = 0; f < 5; ++f)
        for (std::size_t v = 0; v < 4; ++v) expect_near(m.normals[4 * f + v], inward[f], "normal");
    for (std::size_t i = 0; i < 20; ++i) {
        const Vec3 p = m.positions[i];
        // Exact float comparison works because the corners are expected to be these very values.
        // The box is 1.68 wide, 1.99 high and 1.58 deep, and reaches further towards the doorway
        // (0.84) than towards the back (-0.74).
        EXPECT_TRUE(std::fabs(p.x) == 0.84f && (p.y == 0.03f || p.y == 2.02f) && (p.z == 0.84f || p.z == -0.74f)) << i;
        const auto c = m.colors[i];
        EXPECT_EQ(c[3], 1.0f);
        if (p.z == 0.84f) {
            EXPECT_EQ(c[0], 0.022f);
            EXPECT_EQ(c[1], 0.017f);
            EXPECT_EQ(c[2], 0.013f);
        } else {
            // Black, up to the last bit of the depth's single-precision ratio.
            EXPECT_LT(c[0], 1e-8f);
            EXPECT_LT(c[1], 1e-8f);
            EXPECT_LT(c[2], 1e-8f);
        }
    }
    // Nothing closes the doorway: no face lies wholly at z = 0.84.
    for (std::size_t f = 0; f < 5; ++f) {
        bool all_front = true;
        for (std::size_t v = 0; v < 4; ++v) all_front = all_front && m.positions[4 * f + v].z == 0.84f;
        EXPECT_FALSE(all_front) << f;
    }
    // The darkening lives in the vertex colours alone: unlit keeps lamps and sun from changing it,
    // and a white base colour multiplies it by one.
    const render::StandardMaterial mat = mine::tunnel_material();
    EXPECT_TRUE(mat.unlit);
    EXPECT_EQ(mat.culling, render::Culling::none);
    EXPECT_FALSE(mat.double_sided);
    EXPECT_EQ(mat.base_color, render::Color::white());
    EXPECT_EQ(mat.alpha_mode, render::AlphaMode::opaque);
}

// Both asset stores are set up before the system is added, as digging puts a mesh and a material
// into them. No other game system is added here, so what hangs under a prop comes from
// `mine::dig`.
struct Dig : ::testing::Test {
    void SetUp() override {
        engine::init_asset<render::Mesh>(app);
        engine::init_asset<render::StandardMaterial>(app);
        app.add_systems(engine::Update, ENGINE_SYSTEM(mine::dig));
    }
    Entity prop(const char* name) {
        return app.world().spawn(client::kit::KitProp{name}, engine::Transform{}, engine::Visibility::inherited);
    }
    // Children are filtered by the Tunnel component, so other things hanging under a prop would
    // not be counted.
    std::vector<Entity> tunnels(Entity e) {
        std::vector<Entity> out;
        for (Entity c : app.world().children(e))
            if (app.world().contains<mine::Tunnel>(c)) out.push_back(c);
        return out;
    }
    engine::App app;
};

// The name must match in full: one character less or one more leaves the prop without a tunnel.
TEST_F(Dig, OnlyTheExactGateNameIsDugOnceEach) {
    const Entity a = prop("Wagon_gate1"), b = prop("Wagon_gate1");
    const Entity shorter = prop("Wagon_gate"), longer = prop("Wagon_gate12"), other = prop("Wagon_wagon");
    app.update();
    EXPECT_TRUE(tunnels(shorter).empty());
    EXPECT_TRUE(tunnels(longer).empty());
    EXPECT_TRUE(tunnels(other).empty());
    // Asserted rather than expected, because the next lines take element 0.
    ASSERT_EQ(tunnels(a).size(), 1u);
    ASSERT_EQ(tunnels(b).size(), 1u);
    auto& w = app.world();
    const Entity ta = tunnels(a)[0], tb = tunnels(b)[0];
    // The two gates share neither mesh nor material; each tunnel holds handles of its own.
    EXPECT_NE(w.get<render::Mesh3d>(ta)->handle.id(), w.get<render::Mesh3d>(tb)->handle.id());
    const auto ma = w.get<render::MeshMaterial<render::StandardMaterial>>(ta)->handle.id();
    const auto mb = w.get<render::MeshMaterial<render::StandardMaterial>>(tb)->handle.id();
    EXPECT_NE(ma, mb);
    EXPECT_TRUE(w.resource<engine::Assets<render::StandardMaterial>>().get(ma)->unlit);
    const auto* at = w.get<engine::Transform>(ta);
    EXPECT_EQ(at->translation, (Vec3{0, 0, 0}));
    // The tunnel is modelled with its open side at +Z, while a gate faces -Z. The half turn about
    // Y brings the opening round to the gate's front, and w is again the single-precision
    // remainder of the cosine.
    EXPECT_EQ(at->rotation, (engine::Quat{0, 1, 0, -4.371139e-8f}));
    EXPECT_EQ(at->scale, (Vec3{1, 1, 1}));
    EXPECT_EQ(*w.get<engine::Visibility>(ta), engine::Visibility::inherited);
    // Later frames dig nothing more; a gate spawned later gets its own.
    app.update();
    // The system runs every frame over the same gates, so a gate that already has its tunnel must
    // be passed over.
    EXPECT_EQ(tunnels(a).size(), 1u);
    const Entity c = prop("Wagon_gate1");
    app.update();
    EXPECT_EQ(tunnels(c).size(), 1u);
    EXPECT_EQ(tunnels(a).size(), 1u);
}

// Checks the wiring twice: by the system's name in row 16 of the update order, and by its effect
// in the full battle app.
TEST(MineWiring, DugInGameByTheBattlePlugin) {
    const auto& rows = client::battle::wiring::update_rows();
    const bool listed = std::any_of(rows.begin(), rows.end(), [](const auto& r) {
        return r.number == 16 && std::find(r.systems.begin(), r.systems.end(), "mine::dig") != r.systems.end();
    });
    EXPECT_TRUE(listed);
    engine::App app;
    battle_test::battle_app(app);
    app.update();
    const Entity before = app.world().spawn(client::kit::KitProp{"Wagon_gate1"}, engine::Transform{});
    app.update();
    EXPECT_TRUE(app.world().children(before).empty()) << "dug before the match";
    battle_test::enter(app, client::states::AppState::InGame);
    // A fresh gate is spawned after the state change, so the count does not depend on what becomes
    // of the earlier one once the match runs.
    const Entity gate = app.world().spawn(client::kit::KitProp{"Wagon_gate1"}, engine::Transform{});
    app.update();
    std::size_t dug = 0;
    for (Entity c : app.world().children(gate)) dug += app.world().contains<mine::Tunnel>(c) ? 1 : 0;
    EXPECT_EQ(dug, 1u);
}

}  // namespace
