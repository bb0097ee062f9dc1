// The scene's bursts: match events and footsteps, hit sparks and spawn
// wisps, and the fires of damaged buildings.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "battle_helpers.h"
#include "client/battle/particles/burn.h"
#include "client/battle/particles/detect.h"
#include "client/battle/particles/events.h"
#include "client/battle/particles/plugin.h"
#include "client/island/layout.h"
#include "engine/state.h"
#include "render/particles/components.h"

namespace {

namespace particles = client::battle::particles;
namespace rp = render::particles;
using client::battle::scene::Scene;
using client::battle::scene::SceneUnit;
using client::states::AppState;
using particles::Burst;
using particles::Firing;
using particles::Tracker;
using sim::event::Event;
using namespace battle_test;

using Colour = std::array<float, 4>;

// Compares channel by channel within 1e-4, because tints are computed by blending and scaling and
// need not match to the last bit. The label tells apart several colours checked in one test.
void expect_colour(const Colour& got, const Colour& want, const char* what = "") {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 1e-4) << what << " channel " << i;
}

// Writes the place into both the frame's view and the scene unit's own pos; a test that moves the
// unit later changes pos alone. Maximum hit points are fixed at 100, and seat -1 makes the unit
// neutral.
SceneUnit walker(std::uint32_t id, float x, float y, bool moving, std::uint16_t hp = 100, int seat = 0,
                 std::uint16_t kind = protocol::frame::no_kind) {
    SceneUnit u;
    u.view = unit_at(x, y, seat, kind);
    u.view.hp = hp;
    u.view.max_hp = 100;
    u.id = sim::ids::UnitId{id};
    u.pos = {x, y};
    u.moving = moving;
    return u;
}

// Takes the centre from the loaded map and leaves the rest at its defaults. Expected places in
// these tests go through the same rotation as the code under test.
client::view::ViewRotation turn() {
    client::view::ViewRotation r;
    r.centre = game().world->map().centre;
    return r;
}

// --- events and footsteps

TEST(FootstepBursts, AtMostTwoDustBurstsAFrameSpreadByAStrideOfSeven) {
    const auto r = turn();
    Tracker t;
    Scene scene;
    // Nobody walks: nothing, and the stride stays.
    scene.units = {walker(1, 10, 10, false), walker(2, 20, 20, false)};
    EXPECT_TRUE(particles::footfalls(scene, t, r).empty());
    EXPECT_EQ(t.steps, 0u);

    // One walker: both bursts at its feet, 0.05 m up, in dust brown.
    scene.units = {walker(1, 10, 10, false), walker(2, 20, 20, true)};
    auto one = particles::footfalls(scene, t, r);
    // With a single walker any step count modulo 1 is 0, so both bursts land on unit 2.
    ASSERT_EQ(one.size(), 2u);
    for (const Firing& f : one) {
        EXPECT_EQ(f.kind, Burst::Dust);
        EXPECT_EQ(f.position, particles::burst_at(r, {20, 20}, 0.05f));
        expect_colour(f.colour, {0.45f, 0.38f, 0.30f, 0.32f});
    }
    // Two bursts at a stride of seven: 0 + 7 + 7 = 14. The count carries over to the next frame,
    // which is why it is reset below.
    EXPECT_EQ(t.steps, 14u);

    // Three walkers in id order: 7, 14 pick 1 and 2; then 21, 28 pick 0, 1.
    t.steps = 0;
    scene.units = {walker(1, 1, 0, true), walker(2, 2, 0, false), walker(3, 3, 0, true), walker(4, 4, 0, true)};
    // Unit 2 stands still and is left out before the pick, so index 1 means x = 3 and not x = 2.
    // Modulo 3, the steps 7, 14, 21 and 28 give 1, 2, 0 and 1.
    const float xs[] = {1, 3, 4};
    // Turns a burst's world position back into map coordinates, so the walker can be recognised by
    // its x.
    auto x_of = [&](const Firing& f) { return r.to_sim({f.position[0], f.position[1], f.position[2]}).x; };
    auto first = particles::footfalls(scene, t, r);
    auto second = particles::footfalls(scene, t, r);
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_NEAR(x_of(first[0]), xs[1], 1e-3);
    EXPECT_NEAR(x_of(first[1]), xs[2], 1e-3);
    EXPECT_NEAR(x_of(second[0]), xs[0], 1e-3);
    EXPECT_NEAR(x_of(second[1]), xs[1], 1e-3);
}

TEST(EventBursts, DeathsAndFallsBurstWhereTheyWereLastSeenOnce) {
    const auto r = turn();
    const auto& g = game();
    Scene scene;
    Tracker t;
    // The scene stays empty in this test, so a burst can take its place only from these remembered
    // entries.
    t.units[sim::ids::UnitId{7}] = {50, {30, 40}};
    t.structures[sim::ids::StructureId{3}] = {60, 70};
    t.structures[sim::ids::StructureId{4}] = {80, 90};

    const Event died = Event::UnitDied{sim::ids::UnitId{7}};
    auto puff = particles::bursts_of(died, t, &g, scene, r);
    ASSERT_EQ(puff.size(), 1u);
    EXPECT_EQ(puff[0].kind, Burst::Puff);
    EXPECT_EQ(puff[0].position, particles::burst_at(r, {30, 40}, 0.2f));
    expect_colour(puff[0].colour, {0.3f, 0.26f, 0.2f, 0.12f});
    // Erasing the entry is what makes the burst happen once: the same event read again finds no
    // place and yields nothing.
    EXPECT_FALSE(t.units.contains(sim::ids::UnitId{7}));
    EXPECT_TRUE(particles::bursts_of(died, t, &g, scene, r).empty());
    // A unit this client never saw.
    EXPECT_TRUE(particles::bursts_of(Event::UnitDied{sim::ids::UnitId{99}}, t, &g, scene, r).empty());

    struct Case {
        std::uint32_t id;
        sim::state::StructureKind kind;
        sim::Vec2 at;
        float height;
        Burst first, second;
        Colour colour;
    };
    const Case cases[] = {
        {3, sim::state::StructureKind::Pillar, {60, 70}, 2.5f, Burst::Glitter, Burst::Spark, {3.0f, 1.4f, 6.0f, 1.0f}},
        {4, sim::state::StructureKind::Tower, {80, 90}, 0.5f, Burst::Billow, Burst::Rubble, {0.5f, 0.46f, 0.4f, 0.7f}},
    };
    for (const Case& c : cases) {
        Event::StructureDestroyed fell;
        fell.structure = sim::ids::StructureId{c.id};
        fell.kind = c.kind;
        const auto b = particles::bursts_of(Event{fell}, t, &g, scene, r);
        ASSERT_EQ(b.size(), 2u) << c.id;
        EXPECT_EQ(b[0].kind, c.first);
        EXPECT_EQ(b[1].kind, c.second);
        // Both bursts of a fall share one place, height and colour; only the kind differs.
        for (const Firing& f : b) {
            EXPECT_EQ(f.position, particles::burst_at(r, c.at, c.height));
            expect_colour(f.colour, c.colour);
        }
    }
    Event::StructureDestroyed unseen;
    unseen.structure = sim::ids::StructureId{77};
    EXPECT_TRUE(particles::bursts_of(Event{unseen}, t, &g, scene, r).empty());

    // A spawn enters a fresh pending wisp, replacing an old one.
    t.spawns[sim::ids::UnitId{5}] = {40, true, {1, 2}};
    Event::UnitSpawned spawned;
    spawned.unit = sim::ids::UnitId{5};
    EXPECT_TRUE(particles::bursts_of(Event{spawned}, t, &g, scene, r).empty());
    EXPECT_EQ(t.spawns.at(sim::ids::UnitId{5}), particles::PendingSpawn{});
    // The hero's level before any frame: nothing.
    EXPECT_TRUE(particles::bursts_of(Event::LevelReached{0, 2}, t, &g, scene, r).empty());
}

TEST(EventBursts, AHerosLevelGlittersAboveHisAvatarOnTheIsland) {
    const auto r = turn();
    const auto& g = game();
    Tracker t;
    Scene scene;
    scene.frame = protocol::frame::Frame{};
    scene.time = 40;
    protocol::frame::PlayerView p;
    p.seat = 2;
    scene.frame->players = {p};
    // No such player in the frame: nothing.
    EXPECT_TRUE(particles::bursts_of(Event::LevelReached{1, 2}, t, &g, scene, r).empty());
    // The seat in the event has to match a player of the frame: seat 1 found none above, seat 2
    // finds this one.
    const auto out = particles::bursts_of(Event::LevelReached{2, 2}, t, &g, scene, r);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, Burst::Glitter);
    // The expected place comes from the same journey function at the scene's time of 40, so the
    // test holds wherever the avatar is on its way; the glitter sits 1 m above it.
    const engine::Vec3 a = client::island::layout::avatar_journey(g, {p.avatar, p.stroll_point}, 2, 40).position;
    EXPECT_EQ(out[0].position, (std::array<float, 3>{a.x, a.y + 1.0f, a.z}));
    expect_colour(out[0].colour, {0.1324f, 2.7683f, 2.4153f, 1.0f});
}

TEST(EventBursts, TheDisasterRingAndTheBossShowsCircleTheCentre) {
    // A centre zone of 10 m: R = 8.
    const auto ring = particles::disaster_ring({100, 100}, 10);
    // Point 0 has m = 0 and lies at 8 * 0.35 = 2.8 m, straight along x from the centre.
    EXPECT_NEAR(ring[0].x, 102.8f, 1e-4);
    EXPECT_NEAR(ring[0].y, 100.0f, 1e-4);
    // Point 1 has m = 2: 8 * (0.35 + 0.1625 * 2) = 8 * 0.675 = 5.4 m. Ten points share the circle,
    // so it is turned by 36 degrees.
    const float d = std::hypot(ring[1].x - 100, ring[1].y - 100);
    EXPECT_NEAR(d, 5.4f, 1e-4);
    EXPECT_NEAR(std::atan2(ring[1].y - 100, ring[1].x - 100) * 180 / std::numbers::pi_v<float>, 36.0f, 1e-3);
    // m runs 0, 2, 4, 1, 3 twice.
    const int m[] = {0, 2, 4, 1, 3, 0, 2, 4, 1, 3};
    // The largest m, 4, gives 0.35 + 0.65 = 1, so the outermost points lie exactly on R and none
    // beyond it. Stepping m by two keeps neighbours in angle at different distances.
    for (int i = 0; i < 10; ++i)
        EXPECT_NEAR(std::hypot(ring[i].x - 100, ring[i].y - 100), 8 * (0.35f + 0.1625f * m[i]), 1e-4) << i;

    const auto r = turn();
    const auto& g = game();
    Scene scene;
    Tracker t;
    const auto quake = particles::bursts_of(Event::DisasterStruck{"quake", 1}, t, &g, scene, r);
    ASSERT_EQ(quake.size(), 10u);
    // The event names no place, so the ring is built from the map's own centre and zone radius.
    const auto want = particles::disaster_ring(g.world->map().centre, g.world->map().centre_zone_radius_m);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(quake[i].kind, Burst::Rubble);
        EXPECT_EQ(quake[i].position, particles::burst_at(r, want[i], 0.2f));
    }
    const auto boss = particles::bursts_of(Event::BossAppeared{1}, t, &g, scene, r);
    ASSERT_EQ(boss.size(), 8u);
    EXPECT_EQ(boss[0].kind, Burst::Billow);
    EXPECT_EQ(boss[1].kind, Burst::Glitter);
    // After the billow and the glitter come six sparks on a circle of 4 m. Only the distance is
    // checked, so their angles may change without failing here.
    for (int i = 2; i < 8; ++i) {
        EXPECT_EQ(boss[i].kind, Burst::Spark);
        // Height is passed as 0 because only the distance on the ground matters here.
        const auto p = r.to_sim({boss[i].position[0], 0, boss[i].position[2]});
        EXPECT_NEAR(std::hypot(p.x - r.centre.x, p.y - r.centre.y), 4.0f, 1e-3);
    }
    EXPECT_EQ(particles::bursts_of(Event::BossSlain{0, 1}, t, &g, scene, r).size(), 2u);
    Event::Raised raised;
    raised.at = {50, 60};
    const auto rise = particles::bursts_of(Event{raised}, t, &g, scene, r);
    ASSERT_EQ(rise.size(), 3u);
    EXPECT_EQ(rise[2].position, particles::burst_at(r, {50, 60}, 0.7f));
    // Events that show nothing.
    EXPECT_TRUE(particles::bursts_of(Event::BattleStarted{}, t, &g, scene, r).empty());
}

// --- hits and wisps

struct Notice {
    // One run() stands for one frame. The tracker and the strikes live on between runs, so a test
    // edits the scene, runs again and sees what the difference to the last run produces.
    Scene scene;
    Tracker tracker;
    client::battle::trails::Strikes strikes;
    client::view::ViewRotation rotation = turn();
    std::vector<Firing> run() { return particles::notice(scene, &game(), rotation, tracker, strikes); }
};

// Picks a unit whose sparks take the plain tint: undead would give bone, and siege or heavy models
// would give splinters or the armoured tint. Melee is needed so that the unit can count as a
// striker.
std::uint16_t melee_kind() {
    return kind_where([](const data::model::unit::UnitDef& d) {
        return d.stats.attacks.contains(data::model::unit::AttackMode::Melee) && d.faction != "undead" &&
               d.model == data::model::unit::ModelClass::LightInfantry && !d.art.value_or("").starts_with("dragon");
    });
}

TEST(HitSparks, OnlyADropInHitPointsSparksAndEveryValueIsStored) {
    Notice n;
    const auto kind = melee_kind();
    // First sight records; a heal stores the new value without a spark.
    n.scene.units = {walker(1, 10, 10, false, 50, 0, kind)};
    EXPECT_TRUE(n.run().empty());
    n.scene.units[0].view.hp = 60;
    EXPECT_TRUE(n.run().empty());
    // The heal has to be stored: with 50 still remembered, a later fall from 60 to 55 would pass
    // without a spark.
    EXPECT_EQ(n.tracker.units.at(sim::ids::UnitId{1}).hp, 60);

    // Hit by an arrow while a melee unit strikes it: a spark, no ribbon.
    auto striker = walker(2, 11, 10, false, 100, 1, kind);
    striker.view.target = sim::state::Target::unit(sim::ids::UnitId{1});
    n.scene.units = {walker(1, 10, 10, false, 60, 0, kind), striker};
    // Records the striker and the unchanged 60 hit points, so the next run sees one change only,
    // the drop to 40.
    n.run();
    n.scene.units[0].view.hp = 40;
    protocol::frame::ProjectileView arrow;
    arrow.target = sim::state::Target::unit(sim::ids::UnitId{1});
    // A projectile aimed at the victim takes the credit for the hit. The spark still appears, but
    // the striker is not put on the waiting list.
    n.scene.projectiles = {{9, arrow}};
    auto shot = n.run();
    ASSERT_EQ(shot.size(), 1u);
    EXPECT_EQ(shot[0].kind, Burst::Spark);
    EXPECT_EQ(shot[0].position, particles::burst_at(n.rotation, {10, 10}, 1.0f));
    EXPECT_TRUE(n.strikes.waiting.empty());
    // The sword alone: the striker waits for its ribbon.
    n.scene.projectiles.clear();
    // The drop is now from 40 to 30 with no projectile in the scene, so unit 2, which still
    // targets unit 1, is noted.
    n.scene.units[0].view.hp = 30;
    EXPECT_EQ(n.run().size(), 1u);
    EXPECT_EQ(n.strikes.waiting, (std::vector<sim::ids::UnitId>{sim::ids::UnitId{2}}));

    // Thirty hit at once: 24 sparks, thirty values stored.
    Notice many;
    for (std::uint32_t i = 1; i <= 30; ++i) many.scene.units.push_back(walker(i, float(i), 5, false, 100));
    // The first run only records 100 for the thirty units; without it the drop to 70 would be a
    // first sight and give no spark.
    many.run();
    for (auto& u : many.scene.units) u.view.hp = 70;
    const auto sparks = many.run();
    EXPECT_EQ(sparks.size(), 24u);
    // The cap limits the sparks and not the bookkeeping. Were the last six still stored at 100,
    // they would spark one frame late for a hit already past.
    for (std::uint32_t i = 1; i <= 30; ++i) EXPECT_EQ(many.tracker.units.at(sim::ids::UnitId{i}).hp, 70) << i;
    EXPECT_EQ(many.tracker.units.at(sim::ids::UnitId{30}).position, (std::array<float, 2>{30, 5}));
}

TEST(HitSparks, TheTintFollowsArmourAndWhatIsStruck) {
    using particles::SparkClass;
    struct Case {
        SparkClass cls;
        std::uint32_t armour;
        Colour want;
    };
    const Case cases[] = {
        {SparkClass::Plain, 0, {2.6f, 0.22f, 0.16f, 1.0f}},   {SparkClass::Armoured, 0, {3.3f, 1.41f, 0.58f, 1.0f}},
        {SparkClass::Plain, 6, {4.0f, 2.6f, 1.0f, 1.0f}},     {SparkClass::Armoured, 6, {4.0f, 2.6f, 1.0f, 1.0f}},
        {SparkClass::Plain, 60, {4.0f, 2.6f, 1.0f, 1.0f}},    {SparkClass::Plain, 3, {3.3f, 1.41f, 0.58f, 1.0f}},
        {SparkClass::Bone, 6, {2.3f, 2.2f, 1.9f, 1.0f}},      {SparkClass::Splinter, 0, {1.7f, 1.05f, 0.5f, 1.0f}},
        {SparkClass::Stone, 0, {1.6f, 1.55f, 1.4f, 1.0f}},
    };
    // Armour blends the tint towards {4.0, 2.6, 1.0} and is full at level 6, so 60 looks like 6.
    // Plain at level 3 is halfway, (2.6 + 4.0) / 2 = 3.3 in red, which equals Armoured at level 0.
    // Bone keeps its own colour even at level 6.
    for (const Case& c : cases) expect_colour(particles::spark_tint(c.cls, c.armour), c.want);

    // One definition is changed step by step and keeps its earlier fields, so each check also
    // shows which property wins over those still set.
    data::model::unit::UnitDef d;
    using M = data::model::unit::ModelClass;
    EXPECT_EQ(particles::spark_class(nullptr), SparkClass::Plain);
    d.faction = "undead";
    d.model = M::Siege;
    EXPECT_EQ(particles::spark_class(&d), SparkClass::Splinter);  // the model test first
    d.model = M::HeavyInfantry;
    EXPECT_EQ(particles::spark_class(&d), SparkClass::Bone);
    d.faction = "human";
    EXPECT_EQ(particles::spark_class(&d), SparkClass::Armoured);
    d.model = M::HeavyCavalry;
    EXPECT_EQ(particles::spark_class(&d), SparkClass::Armoured);
    // The model is still heavy cavalry here, so the golem's art has to be tested before the
    // armoured models.
    d.art = "rock_golem_big";
    EXPECT_EQ(particles::spark_class(&d), SparkClass::Stone);
    // The dragon's art likewise overrides the heavy model and gives the plain class.
    d.art = "dragon_red";
    EXPECT_EQ(particles::spark_class(&d), SparkClass::Plain);

    // In the scene: the owner's "armory.armor" level colours the sparks; a
    // neutral unit gets the bare colour whatever the seats bought.
    Notice n;
    // Upgrade levels are looked up in the frame's players, so the scene needs a frame with seat 0
    // in it.
    n.scene.frame.emplace();
    protocol::frame::PlayerView p;
    p.seat = 0;
    p.upgrades = decltype(p.upgrades)::from_entries({{"armory.armor", 6}});
    n.scene.frame->players = {p};
    const auto kind = melee_kind();
    // Two units of the same kind, so that only the owner can make their sparks differ.
    n.scene.units = {walker(1, 1, 1, false, 100, 0, kind), walker(2, 2, 2, false, 100, -1, kind)};
    n.run();
    for (auto& u : n.scene.units) u.view.hp = 10;
    const auto s = n.run();
    ASSERT_EQ(s.size(), 2u);
    expect_colour(s[0].colour, {4.0f, 2.6f, 1.0f, 1.0f}, "armoured seat");
    expect_colour(s[1].colour, {2.6f, 0.22f, 0.16f, 1.0f}, "neutral");
}

TEST(SpawnWisps, AStillUnitOnTheNinetiethFrameAWalkerAtOnePointThreeMetres) {
    Notice n;
    // The entries are set by hand, as a spawn event would leave them: pending and with no place
    // recorded yet.
    n.tracker.spawns[sim::ids::UnitId{1}] = {};  // stands still
    n.tracker.spawns[sim::ids::UnitId{2}] = {};  // walks off
    n.tracker.spawns[sim::ids::UnitId{3}] = {};  // never seen
    n.scene.units = {walker(1, 10, 10, false), walker(2, 20, 20, true)};
    std::map<std::uint32_t, int> wisp_frame;
    for (int frame = 1; frame <= 95; ++frame) {
        // The walker gains 0.25 m a frame: 1.25 m on frame 6 is still short of 1.3 m, and 1.5 m on
        // frame 7 is past it.
        n.scene.units[1].pos = {20.0f + 0.25f * float(frame - 1), 20};
        for (const Firing& f : n.run()) {
            ASSERT_EQ(f.kind, Burst::Wisp);
            const auto at = n.rotation.to_sim({f.position[0], f.position[1], f.position[2]});
            // The still unit stays at x = 10 and the walker starts at 20, so any x between them
            // tells the two apart.
            const std::uint32_t id = at.x < 15 ? 1 : 2;
            // A second wisp for the same unit fails here, so a served entry has to leave the
            // pending list.
            EXPECT_FALSE(wisp_frame.contains(id));
            wisp_frame[id] = frame;
            EXPECT_FLOAT_EQ(f.position[1], 0.25f);
            expect_colour(f.colour, {0.6f, 1.6f, 4.0f, 1.0f});
        }
        // A unit not yet in the scene stays pending through frame 89, which leaves a late arrival
        // time to show up; by the end of the loop it has been dropped.
        if (frame == 89) { EXPECT_TRUE(n.tracker.spawns.contains(sim::ids::UnitId{3})); }
    }
    // A unit that got no wisp would read 0 here, because indexing the map adds the entry.
    EXPECT_EQ(wisp_frame[1], 90);
    EXPECT_EQ(wisp_frame[2], 7);  // 1.5 m from its first place; 1.25 m the frame before
    EXPECT_TRUE(n.tracker.spawns.empty());  // the unseen one forgotten
}

// --- burning buildings

struct Fires {
    // Drives kindle() without an app: now holds the buildings that burn this frame, the tracker
    // those already given emitters, and kindle() brings the second in line with the first.
    engine::World world;
    engine::CommandQueue queue;
    engine::Assets<particles::Effect> effects;
    particles::Kit kit;
    Tracker tracker;
    std::map<sim::ids::StructureId, particles::Burning> now;
    Fires() {
        // Two separate effects give two distinct handles, by which emitters() tells smoke from
        // flames.
        kit.smoke = effects.add(particles::Effect{});
        kit.flames = effects.add(particles::Effect{});
    }
    void frame() {
        engine::Commands c(world, queue);
        particles::kindle(c, kit, now, tracker);
        // Spawns and despawns wait in the queue, so it has to be applied before a test counts
        // anything.
        queue.apply(world);
    }
    void set(std::uint32_t id, float share) {
        // Exactly half is no longer burning and leaves the set. Below that the building smokes,
        // and the flag asks for flames only under a quarter, so 0.25 itself gives smoke alone.
        if (share >= 0.5f) now.erase(sim::ids::StructureId{id});
        else now[sim::ids::StructureId{id}] = {{1, 3, 2}, share < 0.25f};
    }
    std::size_t emitters(engine::Handle<particles::Effect> of) {
        std::size_t n = 0;
        for (auto [e] : world.query<const rp::Emitter>())
            if (e.effect == of) ++n;
        return n;
    }
};

TEST(BurningBuildings, SmokeBelowHalfFlamesBelowAQuarterUntilRepairedToHalf) {
    Fires f;
    // Straight from full to 10 %: both at once, at the flame's place.
    f.set(1, 0.10f);
    f.frame();
    EXPECT_EQ(f.emitters(f.kit.smoke), 1u);
    EXPECT_EQ(f.emitters(f.kit.flames), 1u);
    // A copy, so its entity handles stay readable after the tracker changes.
    const auto fire = f.tracker.smoke.at(sim::ids::StructureId{1});
    ASSERT_TRUE(fire.flame);
    EXPECT_EQ(f.world.get<engine::Transform>(fire.smoke)->translation, (engine::Vec3{1, 3, 2}));
    // The flame is bound to the app state, so leaving the match removes it even if kindle() does
    // not run again.
    EXPECT_TRUE((f.world.contains<engine::DespawnOnExit<AppState>>(*fire.flame)));

    // 30 %, 24 %, 40 %, 50 %.
    struct Step {
        float share;
        std::size_t smoke, flames;
    };
    // The repeated 0.30 shows that smoke is not lit twice. At 0.40 the flag is false again, yet
    // flames lit at 0.24 burn on; only reaching 0.50 puts out both.
    const Step steps[] = {{0.30f, 1, 0}, {0.30f, 1, 0}, {0.24f, 1, 1}, {0.40f, 1, 1}, {0.50f, 0, 0}};
    Fires g;
    for (const Step& s : steps) {
        g.set(7, s.share);
        g.frame();
        EXPECT_EQ(g.emitters(g.kit.smoke), s.smoke) << s.share;
        EXPECT_EQ(g.emitters(g.kit.flames), s.flames) << s.share;
    }
    EXPECT_TRUE(g.tracker.smoke.empty());

    // Out of sight (gone from the set) and back; emitters the match's end
    // took already are put out without complaint.
    f.now.clear();
    f.frame();
    // The fire at 10 % had both smoke and flame, so an empty world proves that the two went
    // together.
    EXPECT_EQ(f.world.entity_count(), 0u);
    f.set(1, 0.3f);
    f.frame();
    EXPECT_EQ(f.emitters(f.kit.smoke), 1u);
    // The tracker still holds this entity after the direct despawn, so the next frame has to put
    // out an emitter that no longer exists.
    f.world.despawn(f.tracker.smoke.at(sim::ids::StructureId{1}).smoke);
    f.now.clear();
    f.frame();
    EXPECT_TRUE(f.tracker.smoke.empty());
}

// --- in the battle app

TEST(SceneBursts, EventsFireThroughThePoolsAndTheFiresGoWithTheMatch) {
    engine::App app;
    battle_in_game(app);
    auto& w = app.world();
    // The event carries only the unit's id, so without this remembered place no puff would fire.
    w.resource_mut<Tracker>()->units[sim::ids::UnitId{4}] = {10, {100, 100}};
    w.resource_mut<engine::Messages<client::net::GameEvent>>()->write({Event::UnitDied{sim::ids::UnitId{4}}, 1});
    // A burning building in the scene.
    protocol::frame::StructureView tower;
    // 10 of 100 is under a quarter, so this building has flames as well; the count below looks at
    // smoke alone.
    tower.hp = 10;
    tower.max_hp = 100;
    tower.pos = {10000, 10000};
    w.resource_mut<Scene>()->structures = protocol::frame::StructureMap::from_entries({{sim::ids::StructureId{2}, tower}});
    app.update();
    EXPECT_EQ(w.resource<Tracker>().fired.at(Burst::Puff), 1u);
    EXPECT_FALSE(w.resource<Tracker>().units.contains(sim::ids::UnitId{4}));
    EXPECT_EQ(w.resource<Tracker>().smoke.size(), 1u);
    const auto smoke = w.resource<particles::Kit>().smoke;
    auto smoking = [&] {
        std::size_t n = 0;
        // The battle has emitters of its own, so only those with the kit's smoke effect are
        // counted.
        for (auto [e] : w.query<const rp::Emitter>())
            if (e.effect == smoke) ++n;
        return n;
    };
    EXPECT_EQ(smoking(), 1u);
    // A second update with nothing new: the message must not be read again, and the burning tower
    // must not get a second smoke.
    app.update();
    EXPECT_EQ(w.resource<Tracker>().fired.at(Burst::Puff), 1u);  // read once
    EXPECT_EQ(smoking(), 1u);
    // Leaving the match has to clear the smoke although the tower was never repaired.
    enter(app, AppState::Menu);
    EXPECT_EQ(smoking(), 0u);
}

}  // namespace

TEST(SwingStrikers, AWholeMatchOfSwingsKeepsOnlyTheNewestWaiting) {
    client::battle::trails::Strikes strikes;
    // Nothing takes strikers off the list during the loop, so only the limit in note_strike()
    // keeps it from growing with the match.
    for (std::uint32_t i = 0; i < 10'000; ++i) client::battle::trails::note_strike(strikes, sim::ids::UnitId{i});
    ASSERT_EQ(strikes.waiting.size(), client::battle::trails::strikes_kept);
    // The oldest are dropped and the order is kept: the ids run from 10,000 less the number kept
    // up to 9,999.
    EXPECT_EQ(strikes.waiting.front().value, 10'000 - client::battle::trails::strikes_kept);
    EXPECT_EQ(strikes.waiting.back().value, 9'999u);
}
