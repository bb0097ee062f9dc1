// The fall of an eliminated seat: hearing who fell and who took the spoils,
// felling the banners in reach of its wonder, planting standards before
// the victor's wonder, and dressing its vanished buildings as ruins.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "client/battle/recolour/marks.h"
#include "client/battle/units/looks.h"

#include "battle_helpers.h"
#include "client/battle/conquest/conquest.h"
#include "client/battle/dissect/breaking.h"
#include "client/kit/effects/effects.h"

// Last: the particle pools' headers open the client's render namespace.
#include "client/battle/particles/kit.h"

namespace {

namespace conquest = client::battle::conquest;
using client::battle::land::Land;
using conquest::Conquests;
using engine::Entity;
using engine::Vec3;
using sim::event::Event;

// The six systems run chained in the order listed, so what hear records from an event the later
// ones can act on in the same update, and a single step is enough for most tests. Time moves only
// through step, and the local seat is 0 with an unturned view about the map centre. No Land
// resource is inserted here, so a test that expects standards must call flat_land itself.
class Conquest : public ::testing::Test {
protected:
    void SetUp() override {
        app.world().resource_mut<engine::Time>()->set_source(clock.source());
        app.insert_resource(battle_test::game());
        client::net::MatchInfo info;
        info.seat = 0;
        app.insert_resource(info);
        rotation.centre = map().centre;
        app.insert_resource(rotation);
        app.insert_resource(Conquests{});
        app.insert_resource(client::battle::scene::Scene{});
        app.add_message<client::net::GameEvent>();
        app.add_systems(engine::Update,
                        engine::group(ENGINE_SYSTEM(conquest::hear), ENGINE_SYSTEM(conquest::fell),
                                      ENGINE_SYSTEM(conquest::topple), ENGINE_SYSTEM(conquest::standard),
                                      ENGINE_SYSTEM(conquest::flicker), ENGINE_SYSTEM(conquest::abandon))
                            .chain());
    }
    engine::World& w() { return app.world(); }
    const sim::map::MapGeometry& map() { return battle_test::game().world->map(); }
    const Conquests& conquests() { return w().resource<Conquests>(); }
    // The event only waits in the message queue until the next step runs the systems, so several
    // sent in a row are heard in one update, in the order sent.
    void send(Event e) { w().resource_mut<engine::Messages<client::net::GameEvent>>()->write({std::move(e), 1}); }
    void step(int ms = 16) {
        clock.advance(std::chrono::milliseconds(ms));
        app.update();
    }
    // A square centred on the view's origin that reaches 80 m past the map centre's x coordinate
    // on each side. The cast truncates, so one is added to keep the field from ending short. A
    // second call replaces the land.
    void flat_land(float level = 0) {
        const float side = 2 * (map().centre.x + 80);
        app.insert_resource(Land::flat(-side / 2, -side / 2, static_cast<std::size_t>(side / Land::cell) + 1, level));
    }
    // A banner prop standing at a match point.
    Entity banner(sim::Vec2 p, const char* model = "Banner") {
        return w().spawn(client::kit::KitProp{model}, engine::Transform::from_translation(rotation.to_world(p)),
                         engine::Visibility::inherited);
    }
    // Standards are told apart from ordinary banners by their Dyed component, which no entity
    // spawned by these tests has. Callers index the result by planting order.
    std::vector<Entity> standards() {
        std::vector<Entity> out;
        for (auto [e, d] : w().query<Entity, const client::battle::recolour::Dyed>()) out.push_back(e);
        return out;
    }
    // The view position a standard of victor `c` stands at with offset h.
    Vec3 standard_at(std::uint8_t c, float h) {
        // Nine metres from the wonder toward the map centre, then h along the perpendicular (-d.y,
        // d.x). With d = (1, 0) and h = -2.6 that is the wonder's position plus (9, -2.6). The
        // wonder must not lie on the centre, or the division by len has no meaning.
        const sim::Vec2 wonder = map().bases[c].wonder;
        sim::Vec2 d = map().centre - wonder;
        const float len = std::sqrt(d.x * d.x + d.y * d.y);
        d = {d.x / len, d.y / len};
        return rotation.to_world({wonder.x + 9 * d.x - h * d.y, wonder.y + 9 * d.y + h * d.x});
    }

    engine::App app;
    engine::ManualSource clock;
    client::view::ViewRotation rotation;
};

TEST_F(Conquest, AnEliminationWithoutSpoilsPlantsNothingUntilTheSpoilsCome) {
    flat_land();
    send(Event::PlayerEliminated{2});
    step();
    // The fallen seat has an entry, but its victor is an empty optional. That difference lets the
    // elimination fell banners at once while the standard waits for a victor.
    ASSERT_TRUE(conquests().victors.contains(2));
    EXPECT_FALSE(conquests().victors.at(2));
    EXPECT_EQ(conquests().felled, std::vector<std::uint8_t>{2});
    EXPECT_TRUE(standards().empty());

    // Spoils names the victor first and the fallen seat second: here seat 1 takes from seat 2.
    send(Event::Spoils{1, 2, 500});
    send(Event::PlayerEliminated{2});  // heard again: no change
    step();
    EXPECT_EQ(conquests().victors.at(2), std::optional<std::uint8_t>{1});
    EXPECT_EQ(conquests().planted.at(2), 1);
    ASSERT_EQ(standards().size(), 1u);
    EXPECT_EQ(conquests().felled.size(), 1u);

    // The spoils first and the elimination after give the same record.
    send(Event::Spoils{0, 3, 10});
    send(Event::PlayerEliminated{3});
    step();
    EXPECT_EQ(conquests().victors.at(3), std::optional<std::uint8_t>{0});
}

TEST_F(Conquest, AVictorsStandardsStandSideBySide) {
    // The offset is 2.6 m times one less than the index, which puts the second standard in the
    // middle, straight before the wonder.
    EXPECT_FLOAT_EQ(conquest::standard_offset(0), -2.6f);  // no wrap for the first
    EXPECT_FLOAT_EQ(conquest::standard_offset(1), 0.0f);
    EXPECT_FLOAT_EQ(conquest::standard_offset(2), 2.6f);

    flat_land(0.4f);
    // Stepping inside the loop plants one standard per update, so planted[0] belongs to seat 1,
    // planted[1] to seat 2 and planted[2] to seat 3. The colour check at the end relies on this
    // order.
    for (std::uint8_t s : {1, 2, 3}) {
        send(Event::PlayerEliminated{s});
        send(Event::Spoils{0, s, 1});
        step();
    }
    const auto planted = standards();
    ASSERT_EQ(planted.size(), 3u);
    const float offsets[] = {-2.6f, 0.0f, 2.6f};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto* t = w().get<engine::Transform>(planted[i]);
        const Vec3 want = standard_at(0, offsets[i]);
        EXPECT_NEAR(t->translation.x, want.x, 1e-3f) << i;
        EXPECT_NEAR(t->translation.z, want.z, 1e-3f) << i;
        EXPECT_NEAR(t->translation.y, 0.4f, 1e-5f);
        // The height is scaled by a further 0.85: 0.95 * 0.85 = 0.8075.
        EXPECT_EQ(t->scale, (Vec3{0.95f, 0.8075f, 0.95f}));
        EXPECT_EQ(w().get<client::kit::KitProp>(planted[i])->name, "Banner");
        // Its local +Z faces the victor's wonder, leaning by 0.42 rad.
        const Vec3 wonder = rotation.to_world(map().bases[0].wonder);
        const Vec3 face = t->rotation.rotate({0, 0, 1});
        const float yaw = std::atan2(face.x, face.z);
        EXPECT_NEAR(yaw, std::atan2(wonder.x - want.x, wonder.z - want.z), 1e-3f);
        // The rotated up vector has the cosine of the lean as its y, so acos gives the lean
        // whatever the yaw is.
        EXPECT_NEAR(std::acos(t->rotation.rotate({0, 1, 0}).y), 0.42f, 1e-3f);
    }
    // The fallen seat's colour, not the victor's.
    const auto* dye = w().get<client::battle::recolour::Dyed>(planted[0]);
    const render::Color c = client::battle::units::seat_colour(1);
    // The dye equals the seat colour's four channels passed through Color::srgb, so the expected
    // value is made by the same call.
    EXPECT_EQ(dye->colour, render::Color::srgb(c.r, c.g, c.b, c.a));
}

TEST_F(Conquest, NoStandardBeforeTheHeightFieldAndAllInItsFirstFrame) {
    // Both falls are heard two updates before there is any land. The messages are not sent again,
    // so the standards can only come from the record kept in Conquests.
    for (std::uint8_t s : {1, 3}) {
        send(Event::PlayerEliminated{s});
        send(Event::Spoils{2, s, 1});
    }
    step();
    step();
    EXPECT_TRUE(standards().empty());
    EXPECT_TRUE(conquests().planted.empty());
    // The ground at -5 m lies below the lowest height a standard takes, so the result is that
    // limit and not the land's level.
    flat_land(-5.0f);  // low ground: the standards stand at -0.7 m
    step();
    ASSERT_EQ(standards().size(), 2u);
    for (Entity e : standards()) EXPECT_FLOAT_EQ(w().get<engine::Transform>(e)->translation.y, -0.7f);
}

TEST_F(Conquest, BannersInReachFallInTheirOwnDirections) {
    const auto& base = map().bases[1];
    const sim::Vec2 wonder = base.wonder, gate = base.gate;
    const float dx = gate.x - wonder.x, dy = gate.y - wonder.y;
    // The reach is the distance from wonder to gate plus 10 m. If the gate were 30 m away, r would
    // be 40, at_r would stand at 39.9995 m and beyond at 40.01 m. Taking the 10 off again gives
    // the plain distance, which makes along a unit vector.
    const float r = std::sqrt(dx * dx + dy * dy) + 10.0f;
    // Along the line from the wonder to the gate, at R (to the float
    // rounding of the view's turn and back) and a centimetre on.
    const sim::Vec2 along{dx / (r - 10), dy / (r - 10)};
    const float at = r - 0.0005f;
    const Entity at_r = banner({wonder.x + along.x * at, wonder.y + along.y * at});
    const Entity beyond = banner({wonder.x + along.x * (r + 0.01f), wonder.y + along.y * (r + 0.01f)}, "Banner_pole");
    // This shares its model name with the banner beyond the reach, so distance alone explains why
    // one falls and the other stays up. The crate stands on the wonder itself, so only its name
    // keeps it out.
    const Entity other = banner({wonder.x + 3, wonder.y}, "Banner_pole");  // any seat's banner in reach
    const Entity crate = w().spawn(client::kit::KitProp{"Crate"}, engine::Transform::from_translation(rotation.to_world(wonder)),
                                   engine::Visibility::inherited);
    step();  // the props get their global transforms
    send(Event::PlayerEliminated{1});
    step();
    EXPECT_TRUE(w().contains<conquest::Felling>(other));
    EXPECT_FALSE(w().contains<conquest::Felling>(beyond));
    EXPECT_FALSE(w().contains<conquest::Felling>(crate));
    ASSERT_TRUE(w().contains<conquest::Felling>(at_r));

    const conquest::Felling f = *w().get<conquest::Felling>(at_r);
    // A level axis of unit length tips the banner over without turning it about its own pole.
    EXPECT_NEAR(f.axis.y, 0.0f, 1e-6f);
    EXPECT_NEAR(std::sqrt(engine::dot(f.axis, f.axis)), 1.0f, 1e-5f);
    // It falls 1.3 s from its start, accelerating, and rests tipped 1.45 rad.
    const float start = f.start;
    auto tilt = [&](float now) { return std::acos(conquest::fall_rotation(f, now).rotate({0, 1, 0}).y); };
    EXPECT_NEAR(tilt(start), 0.0f, 1e-3f);
    // The tilt grows with the square of the elapsed share: 0.65 s of 1.3 s is a half, squared
    // 0.25, so 1.45 * 0.25 = 0.3625 rad. Past the full 1.3 s the share is held at one, which the
    // check at 5 s covers.
    EXPECT_NEAR(tilt(start + 0.65f), 1.45f * 0.25f, 1e-3f);
    EXPECT_NEAR(tilt(start + 5.0f), 1.45f, 1e-3f);
    // 150 steps of 16 ms make 2.4 s, longer than the fall. This checks the entity's own Transform,
    // and so that topple applies the rotation tested above.
    for (int i = 0; i < 150; ++i) step();
    EXPECT_NEAR(std::acos(w().get<engine::Transform>(at_r)->rotation.rotate({0, 1, 0}).y), 1.45f, 1e-3f);
}

TEST_F(Conquest, VanishedBuildingsOfAFallenSeatBurn) {
    using client::battle::structures::Building;
    auto building = [&](std::uint32_t id, std::uint8_t owner, std::uint8_t kind) {
        Building b;
        b.id = id;
        b.owner = owner;
        b.kind = kind;
        return w().spawn(b, engine::Transform::from_translation({5, 1, 5}), engine::Visibility::inherited);
    };
    // A building burns only if its owner has fallen and it is missing from the frame. The first
    // meets both conditions, the second is still in the frame, and the third is missing but its
    // owner lives.
    const Entity gone = building(1, 2, 0);
    const Entity still = building(2, 2, 0);
    const Entity alive_owner = building(3, 1, 0);
    auto& scene = *w().resource_mut<client::battle::scene::Scene>();
    protocol::frame::Frame frame;
    protocol::frame::PlayerView fallen, standing;
    fallen.seat = 2;
    fallen.alive = false;
    // The alive flag is left at its default here, and the check on seat 1 below needs that default
    // to mean alive.
    standing.seat = 1;
    frame.players = {fallen, standing};
    scene.frame = frame;
    scene.structures = protocol::frame::StructureMap::from_entries({{sim::ids::StructureId{2}, {}}});
    EXPECT_TRUE(conquest::fallen(scene, 2));
    EXPECT_FALSE(conquest::fallen(scene, 1));
    EXPECT_FALSE(conquest::fallen(scene, 3));  // no entry
    // The fires are counted after two updates, so a building given a new set in each of them would
    // show more than three.
    step();
    step();
    EXPECT_TRUE(w().contains<conquest::Abandoned>(gone));
    EXPECT_FALSE(w().contains<conquest::Abandoned>(still));  // still in the frame
    EXPECT_FALSE(w().contains<conquest::Abandoned>(alive_owner));

    std::vector<Vec3> fires;
    for (auto [e, k, t] : w().query<Entity, const client::kit::effects::KitEffect, const engine::Transform>()) {
        EXPECT_EQ(k, client::kit::effects::KitEffect::Campfire);
        fires.push_back(t.translation);
    }
    ASSERT_EQ(fires.size(), 3u);
    // The building stands at y = 1, so its fire burns at 1 + 7 = 8.
    EXPECT_EQ(fires[0], (Vec3{5, 8, 5}));  // a tower's fire 7 m up
    std::size_t lights = 0;
    for (auto [light, blaze, t] : w().query<const render::PointLight, const conquest::Blaze, const engine::Transform>()) {
        ++lights;
        EXPECT_EQ(t.translation, (Vec3{5, 8, 5}));
        EXPECT_FALSE(light.shadows);
        EXPECT_FLOAT_EQ(light.range, 16.0f);
        // The phase comes from the fire's position, so the same spot always gives the same flicker
        // and the test can compute it.
        EXPECT_FLOAT_EQ(blaze.phase, 10.0f * client::battle::dissect::spot_roll({5, 8, 5}));
        EXPECT_GE(light.intensity, 0.5f * 420000.0f);
        EXPECT_LE(light.intensity, 420000.0f);
    }
    EXPECT_EQ(lights, 1u);
    // Samples the flicker across 20 s for one phase. The intensity must stay between half and full
    // strength, 210000 to 420000, with a slack of 1 for float rounding.
    for (float t = 0; t < 20; t += 0.37f) {
        const float i = conquest::flicker_intensity(3.3f, t);
        EXPECT_GE(i, 0.5f * 420000.0f - 1);
        EXPECT_LE(i, 420000.0f + 1);
    }
}

}  // namespace
