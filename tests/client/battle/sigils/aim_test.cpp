// The aiming sigil and the sigil material cache: what shows under the
// pointer for each armed power, when the disc is laid again, and the
// charge the tag carries.
#include "client/battle/sigils/sigils.h"

#include <gtest/gtest.h>

#include "../battle_helpers.h"
#include "client/battle/orders/point.h"
#include "client/view/rotation.h"

namespace {

namespace sg = client::battle::sigils;
namespace pg = data::model::progression;
using client::battle::land::Land;
using client::battle::orders::Mode;
using client::battle::orders::Pointer;

// One power has no effects and one has two with radii. The tests also ask for "gone", which is
// left out on purpose to show what an unknown power gets.
data::model::GameData small_data() {
    data::model::GameData d;
    pg::Power bare;
    bare.cooldown_s = 10;
    d.powers["bare"] = bare;
    pg::Power wide;
    wide.effects = {pg::AreaDamage{.radius_m = 6}, pg::Heal{.radius_m = 2}};
    d.powers["wide"] = wide;
    return d;
}

// A power without an area takes the floor, 1.5 m when aimed at a point and 0.8 m at a unit. An
// unknown power gets 4 m at a point but the same 0.8 m at a unit. The 6 m area lies above both
// floors and is used as it is.
TEST(SigilRules, CastRadiusKeepsItsFloors) {
    const auto d = small_data();
    struct Case {
        const char* power;
        bool unit;
        float radius;
    } cases[] = {{"bare", false, 1.5f}, {"bare", true, 0.8f}, {"wide", false, 6.0f},
                 {"wide", true, 6.0f},  {"gone", false, 4.0f}, {"gone", true, 0.8f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(sg::cast_radius(d, c.power, c.unit), c.radius) << c.power << c.unit;
}

TEST(SigilRules, ChargeFollowsThePowerBar) {
    const auto d = small_data();
    const std::vector<client::hud::abilities::Ability> bar = {{"bare", "Bare", {}, 3.0f, 0.0f}};
    // With 3 s left of a 10 s cooldown, the share is 1 - 3 / 10 = 0.7.
    const auto [share, mode] = sg::charge(bar, d, "bare");
    EXPECT_NEAR(share, 0.7f, 1e-6f);
    EXPECT_EQ(mode, sg::Mode::charging);
    const std::vector<client::hud::abilities::Ability> ready = {{"bare", "Bare", {}, 0.0f, 0.0f}};
    EXPECT_EQ(sg::charge(ready, d, "bare"), std::make_pair(1.0f, sg::Mode::ready));
    // A power that the bar does not list counts as ready, so the disc shows a full charge before
    // the bar has been filled.
    EXPECT_EQ(sg::charge({}, d, "bare"), std::make_pair(1.0f, sg::Mode::ready));
    // The lowest ten bits of the tag hold the charge in steps of 1 / 1023: 0.7 * 1023 = 716.1,
    // kept as 716.
    EXPECT_EQ(sg::tag(share, 1, 1, mode) & 0x3FFu, 716u);
}

TEST(SigilRules, OneMaterialPerPowerAndColour) {
    const auto d = small_data();
    engine::Assets<sg::SigilMaterial> assets;
    sg::Sigils sigils;
    const auto a = sigils.material(d, "wide", render::Color::white(), 0.9f, assets);
    // The strength is not part of the key: asking again with 0.3 returns the first material, which
    // still has the 0.9 it was made with. Another colour makes a new one.
    const auto b = sigils.material(d, "wide", render::Color::white(), 0.3f, assets);
    const auto c = sigils.material(d, "wide", render::Color::linear(1, 0, 0), 0.3f, assets);
    const auto missing = sigils.material(d, "gone", render::Color::white(), 0.5f, assets);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // Three materials come from four requests: wide in white, wide in red, and the unknown power.
    EXPECT_EQ(assets.size(), 3u);
    EXPECT_FLOAT_EQ(assets.get(b)->extension.look.colour[3], 0.9f);
    EXPECT_FLOAT_EQ(assets.get(c)->extension.look.colour[3], 0.3f);
    const auto& m = *assets.get(a);
    EXPECT_TRUE(m.base.unlit);
    EXPECT_TRUE(m.base.double_sided);
    EXPECT_EQ(m.base.alpha_mode, render::AlphaMode::blend);
    EXPECT_FLOAT_EQ(m.extension.look.detail[0], 8.0f - 8.0f + sg::pattern(d.powers.at("wide").effects, "wide").detail[0]);
    // An unknown power still gets a material, with the pattern of a power that has no effects.
    EXPECT_EQ(assets.get(missing)->extension.look.shape, sg::pattern({}, "gone").shape);
}

// A battle with a flat ground and the pointer set by hand.
struct AimApp : ::testing::Test {
    engine::App app;
    std::string point, enemy;

    AimApp() {
        battle_test::battle_in_game(app);
        app.insert_resource(Land::flat(-200, -200, 801, 0.0f));
        // The powers are picked by what they aim at and not by name, so the tests do not depend on
        // what the game data calls them. Either name stays empty if the data has no such power.
        for (const auto& [name, p] : battle_test::game().world->data().powers) {
            if (p.target == pg::PowerTarget::Point && point.empty()) point = name;
            if (p.target == pg::PowerTarget::EnemyUnit && enemy.empty()) enemy = name;
        }
    }
    // Arms the power (none when empty) with the pointer over the match
    // point, or over the HUD.
    void arm(const std::string& power, std::optional<engine::Vec3> at, bool over_ui = false) {
        auto p = app.world().resource_mut<Pointer>();
        p->mode = power.empty() ? Mode::normal() : Mode::cast(power);
        if (at) {
            const auto& rotation = app.world().resource<client::view::ViewRotation>();
            // The tests give places in view terms, but the pointer holds a simulation position, so
            // the match's current rotation is undone here.
            sim::Vec2 m = rotation.to_sim(*at);
            p->forced = m;
        } else {
            p->forced.reset();
        }
        // The hover is written on each call, so arming again without the flag also takes the
        // pointer off the HUD.
        app.insert_resource(client::battle::orders::HudHover{over_ui});
    }
    // Where the laid disc stands, back in match-relative view terms.
    engine::Vec3 laid() { return app.world().get<engine::Transform>(entity())->translation; }
    const sg::Sigils& sigils() { return app.world().resource<sg::Sigils>(); }
    // There is no check here: aim has to be set, which takes an update with a point power armed
    // over the ground.
    engine::Entity entity() { return sigils().aim->entity; }
    engine::Visibility visibility() { return *app.world().get<engine::Visibility>(entity()); }
    const render::Mesh& mesh() {
        return *app.world().resource<engine::Assets<render::Mesh>>().get(sigils().aim->mesh);
    }
    // Goes from the entity to its material and then to the tag, so it also checks that the disc
    // uses the material that carries the charge.
    std::uint32_t tag() {
        const auto* inst = app.world().get<sg::SigilInstance>(entity());
        return app.world().resource<engine::Assets<sg::SigilMaterial>>().get(inst->material)->extension.tag;
    }
};

TEST_F(AimApp, APointPowerShowsUnderThePointerAndAUnitPowerHidesIt) {
    ASSERT_FALSE(point.empty());
    arm(point, engine::Vec3{4, 0, 5});
    app.update();
    ASSERT_TRUE(sigils().aim);
    EXPECT_EQ(visibility(), engine::Visibility::hidden);  // spawned this frame
    // The disc stays hidden in the frame that spawns it, so a second update is needed before it
    // can be seen.
    app.update();
    EXPECT_EQ(visibility(), engine::Visibility::inherited);
    EXPECT_NEAR(laid().x, 4.0f, 1e-3f);
    EXPECT_NEAR(laid().z, 5.0f, 1e-3f);
    const float radius = sg::cast_radius(battle_test::game().world->data(), point, false);
    // This index depends on the order of the disc's vertices: the one read here lies on the rim
    // along x, in the mesh's own space, so its x is the radius itself and not 4 plus the radius.
    // Dividing the disc differently would move it.
    EXPECT_NEAR(mesh().positions[1 + 64 * 13].x, radius, 1e-4f);
    EXPECT_EQ(tag(), 0xFFFFF3FFu);  // ready: the bar lists nothing yet

    // The skip comes after the checks for the point power, so those still run when the data has no
    // power aimed at an enemy.
    if (enemy.empty()) GTEST_SKIP() << "no power aimed at an enemy unit";
    arm(enemy, engine::Vec3{4, 0, 5});
    app.update();
    // The disc is hidden but its entity stays, and the remembered aim is dropped, so a later point
    // power starts afresh.
    EXPECT_EQ(visibility(), engine::Visibility::hidden);
    EXPECT_FALSE(sigils().last_aim);
}

TEST_F(AimApp, BackFromTheHudWithinReachReappearsWithoutARelay) {
    arm(point, engine::Vec3{4, 0, 5});
    app.update();
    app.update();
    arm(point, engine::Vec3{4, 0, 5}, true);
    app.update();
    EXPECT_EQ(visibility(), engine::Visibility::hidden);
    // The pointer is 0.1 m from where the disc was laid, within the 0.15 m limit, so the disc
    // shows again at x 4.0 and does not follow to 4.1. Hovering over the HUD thus hides the disc
    // without forgetting its place.
    arm(point, engine::Vec3{4.1f, 0, 5});
    app.update();
    EXPECT_EQ(visibility(), engine::Visibility::inherited);
    EXPECT_NEAR(laid().x, 4.0f, 1e-3f);
    // Beyond 0.15 m of the laid point the disc is laid again.
    arm(point, engine::Vec3{4.2f, 0, 5});
    app.update();
    EXPECT_NEAR(laid().x, 4.2f, 1e-3f);
    // Disarming forgets the aim.
    arm("", engine::Vec3{4.2f, 0, 5});
    app.update();
    EXPECT_EQ(visibility(), engine::Visibility::hidden);
    EXPECT_FALSE(sigils().last_aim);
}

TEST_F(AimApp, NothingHappensWithoutTheGround) {
    // The fixture lays a ground for each test, so it is taken away here before the first update.
    // With no height to lay the disc on, it is not even spawned and aim stays empty.
    app.world().remove_resource<Land>();
    arm(point, engine::Vec3{4, 0, 5});
    app.update();
    EXPECT_FALSE(sigils().aim);
}

}  // namespace
