// Stuck arrows: the room a body has, how deep each kind goes, and the two
// systems that stick landed projectiles into bodies and the ground and age
// them out.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "client/battle/land/land.h"
#include "client/battle/models/models.h"
#include "client/battle/units/bodies.h"
#include "engine/time.h"
#include "render/gltf/gltf.h"
// Last: the render look opens the client's render namespace.
#include "client/battle/quiver/quiver.h"

namespace {

namespace quiver = client::battle::quiver;
using data::model::world::ShotKind;
using engine::Entity;
using engine::Vec3;
using sim::ids::UnitId;

void expect_near(Vec3 a, Vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Quiver, RoomOnABody) {
    // Each row holds what the body already had, what this frame has added, how many old ones must
    // go, and whether the new one may stay. The rows follow a limit of six: with 6 there and 5
    // added, one more makes 12, so 6 go. Six added in one frame fill the body by themselves, and
    // the next is refused with nothing removed.
    const struct {
        std::size_t existing, added, remove;
        bool room;
    } cases[] = {{0, 0, 0, true}, {5, 0, 0, true}, {6, 0, 1, true}, {3, 3, 1, true}, {2, 1, 0, true},
                 {0, 5, 0, true}, {6, 5, 6, true}, {10, 0, 5, true}, {0, 6, 0, false}, {4, 7, 0, false}};
    for (const auto& c : cases)
        EXPECT_EQ(quiver::room_on(c.existing, c.added), (quiver::Room{c.remove, c.room})) << c.existing << "+" << c.added;
}

TEST(Quiver, DepthsByKindAndTheEmbeddedPlace) {
    // An empty depth stands for a kind that does not stick, so it must stay distinct from a depth
    // of zero.
    const std::pair<ShotKind, std::optional<float>> cases[] = {
        {ShotKind::Arrow, 0.36f}, {ShotKind::Bolt, 1.07f},     {ShotKind::Axe, 0.08f}, {ShotKind::Stone, std::nullopt},
        {ShotKind::Orb, std::nullopt}, {ShotKind::Magic, std::nullopt}, {ShotKind::Lightning, std::nullopt}};
    for (auto [kind, depth] : cases) EXPECT_EQ(quiver::depth_of(kind), depth) << int(kind);
    // Flying along +x (+y turned a quarter about -z): pulled back along x.
    engine::Transform t;
    t.rotation = engine::Quat::from_axis_angle({0, 0, -1}, 1.5707964f);
    t.scale = {2, 2, 2};
    // The point given is the landing place, and the result lies 0.14 m behind it on the flight
    // line: x goes from 5 to 4.86. The scale of 2 does not stretch that distance.
    const auto e = quiver::embedded(t, 0.36f, {5, 1, 0});
    expect_near(e.translation, {5 - 0.14f, 1, 0});
    EXPECT_EQ(e.rotation, t.rotation);
    EXPECT_EQ(e.scale, t.scale);
    // Names are matched with their case, so Hips counts and hips does not. A spine number is no
    // guarantee either: Spine01 is taken, Spine03 refused.
    for (std::string_view bone : {"Hips", "Spine01", "Bip001 Spine001"}) EXPECT_TRUE(quiver::is_torso_bone(bone));
    for (std::string_view other : {"hips", "Spine03", "Bip001 Head", ""}) EXPECT_FALSE(quiver::is_torso_bone(other));
}

// Straight down: the projectile's +y turned half about x.
engine::Transform falling(Vec3 at) {
    engine::Transform t;
    t.translation = at;
    t.rotation = engine::Quat::from_axis_angle({1, 0, 0}, 3.14159265f);
    return t;
}

// Runs settle and expire on a clock that moves only in frame_at. Tests spawn landed shots and
// bodies, run a frame, then look at what became of the entities.
struct Settling : ::testing::Test {
    engine::App app;
    engine::ManualSource clock;
    double at = 0;

    Settling() {
        w().resource_mut<engine::Time>()->set_source(clock.source());
        app.insert_resource(client::render::RenderLook{1, client::render::Quality::high, false});
        // The chain makes settle run before expire, so an arrow stuck in a frame already counts
        // towards the ground limit when expire runs in that frame.
        app.add_systems(engine::Update,
                        engine::group(ENGINE_SYSTEM(quiver::settle), ENGINE_SYSTEM(quiver::expire)).chain());
        app.update();
    }
    engine::World& w() { return app.world(); }
    // Takes an absolute time and advances the clock by the difference from the last one: 0.5 then
    // 0.6 moves it 0.1 s. Times must not run backwards within a test; repeating one runs a frame
    // in which no time passes.
    void frame_at(double t) {
        clock.advance(std::chrono::duration_cast<engine::Duration>(std::chrono::duration<double>(t - at)));
        at = t;
        app.update();
    }
    Entity land(ShotKind shot, sim::state::Target target, engine::Transform t) {
        return w().spawn(quiver::Landed{t, target, shot, false}, t);
    }
    Entity at_unit(std::uint32_t unit, Vec3 p, ShotKind shot = ShotKind::Arrow) {
        return land(shot, sim::state::Target::unit(UnitId{unit}), falling(p));
    }
    // A body at `p` with the named nodes in a chain below it, each 1 m above
    // the last.
    Entity body(std::uint32_t unit, Vec3 p, std::vector<std::string> nodes) {
        // Local and world places are both written by hand and must agree, because the tests
        // compare world positions. Node i stands at p.y + i + 1, so with p.y at 0 the third node
        // is at y 3.
        const Entity b = w().spawn(client::battle::units::UnitBody{UnitId{unit}},
                                   engine::GlobalTransform::from(engine::Transform::from_translation(p)));
        Entity parent = b;
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const Vec3 q{p.x, p.y + float(i + 1), p.z};
            const Entity n = w().spawn(engine::Name{nodes[i]}, engine::Transform::from_translation({0, 1, 0}),
                                       engine::GlobalTransform::from(engine::Transform::from_translation(q)));
            w().set_parent(n, parent);
            parent = n;
        }
        return b;
    }
    // Copies the components out, so the list stays usable after entities are spawned or despawned.
    std::vector<std::pair<Entity, quiver::Stuck>> stuck() {
        std::vector<std::pair<Entity, quiver::Stuck>> out;
        for (auto [e, s] : w().query<Entity, const quiver::Stuck>()) out.emplace_back(e, s);
        return out;
    }
    // An arrow in the ground has an empty body, which equals no entity, so it is not counted here.
    std::size_t in(Entity b) {
        std::size_t n = 0;
        for (const auto& [e, s] : stuck()) n += s.body == b;
        return n;
    }
    const engine::Parent* parent(Entity e) { return w().get<engine::Parent>(e); }
};

TEST_F(Settling, OnlyArrowsBoltsAndAxesShotAtUnitsStick) {
    const Entity stone = at_unit(1, {0, 0, 0}, ShotKind::Stone);
    const Entity bolt = at_unit(1, {1, 0, 0}, ShotKind::Lightning);
    const Entity building = land(ShotKind::Arrow, sim::state::Target::structure(sim::ids::StructureId{3}), falling({2, 0, 0}));
    const Entity axe = at_unit(1, {3, 0.5f, 0}, ShotKind::Axe);  // no body: the ground
    frame_at(0.5);
    EXPECT_FALSE(w().alive(stone));
    EXPECT_FALSE(w().alive(bolt));
    EXPECT_FALSE(w().alive(building));
    ASSERT_TRUE(w().alive(axe));
    // Settling swaps the components: Landed goes and Stuck comes, so the same arrow is not settled
    // again next frame.
    EXPECT_FALSE(w().get<quiver::Landed>(axe));
    const auto* s = w().get<quiver::Stuck>(axe);
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->body);
    EXPECT_FLOAT_EQ(s->since, 0.5f);
    // Without a Land the ground is the landing height; 0.08 m in along the axis.
    expect_near(w().get<engine::Transform>(axe)->translation, {3, 0.5f + 0.08f, 0});
}

TEST_F(Settling, TheGroundOfTheLandNeverBelowThePondFloor) {
    app.insert_resource(client::battle::land::Land::flat(-50, -50, 201, -2.0f));
    const Entity a = at_unit(9, {4, 0.3f, 4});
    // The land lies at -2, below the floor of -0.7, so the floor is used and the arrow rests at
    // -0.34. Its landing height of 0.3 plays no part once there is a Land.
    frame_at(0.5);
    expect_near(w().get<engine::Transform>(a)->translation, {4, -0.7f + 0.36f, 4});
    app.insert_resource(client::battle::land::Land::flat(-50, -50, 201, 0.25f));
    const Entity b = at_unit(9, {4, 0.3f, 4});
    frame_at(0.6);
    expect_near(w().get<engine::Transform>(b)->translation, {4, 0.25f + 0.36f, 4});
}

TEST_F(Settling, AnArrowTakesTheNearestTorsoBoneAndKeepsItsWorldPlace) {
    const Entity b = body(4, {10, 0, 0}, {"Root", "Hips", "Spine", "Chest", "Head"});
    // Hips, Spine and Chest stand at y 2, 3 and 4, so the distances from 3.2 are 1.2, 0.2 and 0.8.
    const Entity a = at_unit(4, {10, 3.2f, 0});  // nearest "Spine" at y 3
    frame_at(0.5);
    const auto* p = parent(a);
    ASSERT_TRUE(p);
    EXPECT_EQ(w().get<engine::Name>(p->entity)->value, "Spine");
    // The parent is the bone, but the record names the whole body, which lets the limit count
    // arrows across all its bones.
    EXPECT_EQ(w().get<quiver::Stuck>(a)->body, b);
    // Parent's place times the local one: the landing point less 0.14 m along the axis.
    const auto& local = *w().get<engine::Transform>(a);
    const auto world = *w().get<engine::GlobalTransform>(p->entity) * engine::GlobalTransform::from(local);
    expect_near(world.translation, {10, 3.2f + 0.14f, 0});
    expect_near(world.y_axis, {0, -1, 0});
}

TEST_F(Settling, AModelWithoutTorsoBonesAndACorpseTakeArrowsOnTheirEntity) {
    const Entity plain = body(5, {0, 0, 0}, {"Root", "Weapon"});
    const Entity corpse = w().spawn(client::battle::models::Corpse{{}, {}, UnitId{6}, 0.0f},
                                    engine::GlobalTransform::from(engine::Transform::from_translation({8, 0, 0})));
    const Entity a = at_unit(5, {0, 1, 0}), c = at_unit(6, {8, 1, 0});
    frame_at(0.5);
    ASSERT_TRUE(parent(a) && parent(c));
    EXPECT_EQ(parent(a)->entity, plain);
    EXPECT_EQ(parent(c)->entity, corpse);
    EXPECT_EQ(w().get<quiver::Stuck>(c)->body, corpse);
}

TEST_F(Settling, ABodyCarriesAtMostSixAndTheOldestMakeRoom) {
    const Entity b = body(7, {0, 0, 0}, {"Chest"});
    std::vector<Entity> first;
    // All seven reach an empty body in one frame. Six fit, and the seventh finds six already
    // added, so it may not displace its companions.
    for (int i = 0; i < 7; ++i) first.push_back(at_unit(7, {0, 1, 0}));
    frame_at(0.5);
    EXPECT_EQ(in(b), 6u);
    EXPECT_FALSE(w().alive(first[6]));  // the seventh of the frame vanished
    const Entity later = at_unit(7, {0, 1, 0});
    frame_at(0.6);
    EXPECT_EQ(in(b), 6u);
    EXPECT_TRUE(w().get<quiver::Stuck>(later));
    EXPECT_FALSE(w().alive(first[0]));  // the oldest (query order among equals) made room
    // Two more in one frame displace two more of the old ones.
    at_unit(7, {0, 1, 0}), at_unit(7, {0, 1, 0});
    // The five left from 0.5 are older than the one from 0.6, so the two removals fall on them and
    // the later arrow survives.
    frame_at(0.7);
    EXPECT_EQ(in(b), 6u);
    EXPECT_TRUE(w().alive(later));
    // The arrows go with their body.
    w().despawn(b);
    EXPECT_TRUE(stuck().empty());
}

TEST_F(Settling, GroundArrowsLastEightSecondsAndFourHundredAtMost) {
    frame_at(10.0);
    const Entity a = at_unit(1, {0, 0, 0});
    // Repeating the time keeps the clock at 10.0, so the arrow's age can be checked on both sides
    // of eight seconds: exactly 8 is kept, 8.02 is not.
    frame_at(10.0);  // stuck at 10.0
    ASSERT_TRUE(w().get<quiver::Stuck>(a));
    frame_at(18.0);
    EXPECT_TRUE(w().alive(a));
    frame_at(18.02);
    EXPECT_FALSE(w().alive(a));

    // 400 stuck, one more lands: the oldest goes in the same frame.
    for (int i = 0; i < 400; ++i) w().spawn(quiver::Stuck{std::nullopt, 17.0f + 0.001f * float(i)});
    // The spawned times run from 17.0 to 17.399, so at 18.04 none is over eight seconds old. Only
    // the limit on their number can remove one.
    Entity oldest{};
    for (const auto& [e, s] : stuck())
        if (s.since == 17.0f) oldest = e;
    at_unit(1, {0, 0, 0});
    frame_at(18.04);
    EXPECT_EQ(stuck().size(), 400u);
    EXPECT_FALSE(w().alive(oldest));
}

TEST_F(Settling, BelowHighNothingSticksAndDroppingTheQualityClearsThemAll) {
    const Entity b = body(2, {0, 0, 0}, {"Hips"});
    at_unit(2, {0, 1, 0});
    // Unit 3 has no body, so this arrow goes into the ground and the clearing is checked for both
    // places.
    at_unit(3, {5, 0, 0});
    frame_at(0.5);
    ASSERT_EQ(stuck().size(), 2u);
    w().resource_mut<client::render::RenderLook>()->quality = client::render::Quality::medium;
    const Entity late = at_unit(2, {0, 1, 0});
    frame_at(0.6);
    EXPECT_TRUE(stuck().empty());
    EXPECT_FALSE(w().alive(late));
    // Clearing takes the arrow off its bone without taking the body that carried it.
    EXPECT_TRUE(w().alive(b));
    // Without a render look at all, likewise.
    w().remove_resource<client::render::RenderLook>();
    const Entity none = at_unit(2, {0, 1, 0});
    frame_at(0.7);
    EXPECT_FALSE(w().alive(none));
}

}  // namespace
