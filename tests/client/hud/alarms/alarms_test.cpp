// The off-screen watcher on frames made to order: what counts as a hit and
// as in view, how spots and building alarms thin the alarms out, how the
// sounds are spaced, and what one alarm does to the minimap, the messages
// and the log.
#include "client/hud/alarms/watch.h"

#include <gtest/gtest.h>

#include <map>

#include "logging/logging.h"

namespace {

namespace alarms = client::hud::alarms;
using alarms::Alarm;
using alarms::Raised;
using sim::state::StructureKind;

// Seen from seat 0 about the default centre: view x is match x - 110 and
// view z is 110 - match y.
sim::Vec2 match_of(float x, float z) { return client::view::ViewRotation{}.to_sim({x, 0, z}); }

// Stands in for the running game: a test edits the scene, then calls frame. The watch is kept from
// one call to the next, because a hit is a loss of hp against the frame before, so a test needs
// one frame to set the starting hp before any loss can count.
struct Watcher {
    alarms::Watch watch;
    client::battle::scene::Scene scene;
    client::view::ViewRotation rotation;
    client::battle::camera::RtsCamera camera;  // looking at the centre from 36 m
    float now = 0;
    // The full list of structures behind scene.structures. It is kept apart because that map is
    // built in one go from a list of entries.
    std::map<sim::ids::StructureId, protocol::frame::StructureView> built;

    // Adds a unit, or replaces the one with the same id, so calling it again with a lower hp is
    // how a test makes a hit. The position is given in view metres and stored in match metres. A
    // negative seat makes the unit neutral.
    void unit(std::uint32_t id, float x, float z, std::uint16_t hp, int seat = 0) {
        client::battle::scene::SceneUnit u;
        u.id = sim::ids::UnitId{id};
        u.pos = match_of(x, z);
        u.view.owner = seat < 0 ? sim::ids::Owner::neutral() : sim::ids::Owner::of_seat(std::uint8_t(seat));
        u.view.hp = hp;
        for (auto& old : scene.units)
            if (old.id == u.id) {
                old = u;
                return;
            }
        scene.units.push_back(u);
        // Keeps the units in id order whatever order a test adds them in, since the tests expect
        // the alarms in that order.
        std::sort(scene.units.begin(), scene.units.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    }
    // Puts a tower under this id, or overwrites the one already there. Passing false for standing
    // leaves a ruin that keeps its owner and hp.
    void structure(std::uint32_t id, float x, float z, std::uint16_t hp, std::uint8_t owner = 0, bool standing = true) {
        protocol::frame::StructureView s;
        s.kind = StructureKind::Tower;
        s.owner = owner;
        s.pos = protocol::frame::Pos::from_vec2(match_of(x, z));
        s.hp = hp;
        s.standing = standing;
        built[sim::ids::StructureId{id}] = s;
        scene.structures = protocol::frame::StructureMap::from_entries({built.begin(), built.end()});
    }
    // Compares the scene with what the watch remembers, as seen from seat 0. The time is absolute
    // seconds and not a step, so frame(1) followed by frame(30.9f) lies 29.9 s apart.
    std::vector<Raised> frame(float t) {
        now = t;
        return alarms::compare(watch, {scene, 0, rotation, camera, now});
    }
};

// Drops position and sound so that a test can compare the whole list of alarms at once.
std::vector<Alarm> kinds(const std::vector<Raised>& r) {
    std::vector<Alarm> out;
    for (const auto& a : r) out.push_back(a.kind);
    return out;
}

TEST(Alarms, HitsInViewRaiseNothingAndTheEdgeCountsAsInView) {
    Watcher w;
    w.unit(1, 5, 5, 50);
    w.frame(0);
    w.unit(1, 5, 5, 40);
    EXPECT_TRUE(w.frame(1).empty());
    // A hit in view must leave no spot either, or it would swallow a later hit nearby that is out
    // of view.
    EXPECT_TRUE(w.watch.spots.empty());

    const auto [across, depth] = w.camera.ground_half_extent();
    EXPECT_TRUE(alarms::in_view(w.camera, across, 0));
    EXPECT_TRUE(alarms::in_view(w.camera, -across, depth));
    // nextafter gives the closest float beyond the limit, so together with the checks above this
    // pins the comparison as inclusive on both axes.
    EXPECT_FALSE(alarms::in_view(w.camera, std::nextafter(across, 1e9f), 0));
    EXPECT_FALSE(alarms::in_view(w.camera, 0, std::nextafter(-depth, -1e9f)));
    w.camera.on_island = true;
    EXPECT_FALSE(alarms::in_view(w.camera, 0, 0)) << "the island sees nothing of the battlefield";
}

TEST(Alarms, OneSpotSwallowsNearbyHitsForThirtySeconds) {
    Watcher w;
    // The units stand at x 85, 90, 95 and 100. The spot will lie at 85, so the fourth is 15 m from
    // it, well inside the radius.
    for (std::uint32_t i = 1; i <= 4; ++i) w.unit(i, 80 + float(i) * 5, 60, 50);
    w.frame(0);
    for (std::uint32_t i = 1; i <= 3; ++i) w.unit(i, 80 + float(i) * 5, 60, 30);
    const auto first = w.frame(1);
    ASSERT_EQ(first.size(), 1u) << "three hits within 20 m";
    EXPECT_TRUE(first[0].sounds);
    EXPECT_EQ(first[0].at.x, 85.0f) << "the first in id order";
    EXPECT_EQ(first[0].at.y, 0.0f);

    w.unit(4, 100, 60, 20);
    EXPECT_TRUE(w.frame(30.9f).empty()) << "within the spot's 30 s";
    // The hp has to drop once more. The fall to 20 was already taken in by the frame at 30.9 s,
    // although it raised nothing. That swallowed hit did not renew the spot either, or this one
    // would be swallowed too.
    w.unit(4, 100, 60, 10);
    const auto again = w.frame(31.0f);
    ASSERT_EQ(again.size(), 1u) << "the spot aged out";
    EXPECT_TRUE(again[0].sounds) << "30 s after the last army sound";
}

TEST(Alarms, SpotsFortyMetresApartPingTwiceAndSoundOnce) {
    Watcher w;
    w.unit(1, 60, 60, 50);
    w.unit(2, 60, 100, 50);
    w.unit(3, 60, 90, 50);  // 30 m from the first: exactly on the radius, not swallowed
    w.frame(0);
    w.unit(1, 60, 60, 1);
    // Units 1 and 2 are 40 m apart, so neither spot covers the other. Unit 3 is not hit yet and
    // serves to test the second spot in the next frame.
    w.unit(2, 60, 100, 1);
    const auto two = w.frame(2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_TRUE(two[0].sounds);
    EXPECT_FALSE(two[1].sounds) << "within 15 s of the first";
    w.unit(3, 60, 90, 1);
    EXPECT_TRUE(w.frame(3).empty()) << "10 m from the second spot";

    // A new watcher, because the spots left in the first one would swallow these hits.
    Watcher edge;
    edge.unit(1, 60, 60, 50);
    edge.unit(2, 60, 90, 50);
    edge.frame(0);
    edge.unit(1, 60, 60, 1);
    edge.unit(2, 60, 90, 1);
    EXPECT_EQ(edge.frame(1).size(), 2u) << "a spot exactly 30 m away does not swallow";
}

TEST(Alarms, BuildingsRepeatAfterThirtySecondsAndSoundTwelveApart) {
    // The three towers are hit in turn. The 30 s limit counts for one building, while the 12 s
    // between sounds is shared by them.
    Watcher w;
    w.structure(1, -80, -60, 1000);
    w.structure(2, 90, 60, 1000);
    w.structure(3, 90, -70, 1000);
    w.frame(0);
    w.structure(1, -80, -60, 900);
    const auto hit = w.frame(10);
    ASSERT_EQ(kinds(hit), std::vector<Alarm>{Alarm::Building});
    EXPECT_TRUE(hit[0].sounds);
    w.structure(2, 90, 60, 900);
    const auto five = w.frame(15);
    ASSERT_EQ(five.size(), 1u) << "another building pings";
    EXPECT_FALSE(five[0].sounds) << "5 s after a sounding building alarm";
    // Hit 7 s after the silent alarm at 15 s but 12 s after the sounding one at 10 s. It sounds,
    // so a silent alarm does not restart the wait.
    w.structure(3, 90, -70, 900);
    const auto twelve = w.frame(22);
    ASSERT_EQ(twelve.size(), 1u);
    EXPECT_TRUE(twelve[0].sounds) << "12 s after it";
    w.structure(1, -80, -60, 800);
    EXPECT_TRUE(w.frame(39.9f).empty()) << "the same building within 30 s";
    // Lowered again because the loss to 800 was taken in at 39.9 s. The wait runs from the alarm
    // at 10 s, so it ends at exactly 40 s.
    w.structure(1, -80, -60, 700);
    EXPECT_EQ(w.frame(40).size(), 1u) << "after 30 s";
}

TEST(Alarms, HealingNewcomersTheDeadOthersAndRuinsRaiseNothing) {
    Watcher w;
    w.unit(1, 80, 80, 50);
    w.unit(2, 80, -80, 50);
    w.unit(5, -80, 80, 50, 1);       // another seat's
    w.unit(6, -80, -80, 50, -1);     // neutral
    w.structure(7, 90, 0, 1000, 2);  // another seat's
    w.structure(8, -90, 0, 1000, 0, false);
    w.frame(0);
    w.unit(1, 80, 80, 60);  // healed
    // Unit 2 vanishes from the scene, as a dead unit does. Being absent must not be read as a loss
    // of its 50 hp.
    w.scene.units.erase(std::remove_if(w.scene.units.begin(), w.scene.units.end(),
                                       [](const auto& u) { return u.id.value == 2; }),
                        w.scene.units.end());
    w.unit(3, 70, 70, 1);  // new, already low
    w.unit(5, -80, 80, 1, 1);
    w.unit(6, -80, -80, 1, -1);
    w.structure(7, 90, 0, 1, 2);
    w.structure(8, -90, 0, 1, 0, false);
    EXPECT_TRUE(w.frame(1).empty());
    // These are units 1 and 3: the dead unit has been forgotten, and the newcomer is now known
    // with 1 hp, so a further loss could count.
    EXPECT_EQ(w.watch.units.size(), 2u) << "own units only";
    EXPECT_TRUE(w.watch.structures.empty()) << "own standing structures only";
}

TEST(Alarms, OnTheIslandEveryHitAlarms) {
    Watcher w;
    w.camera.on_island = true;
    // Both targets stand at the middle of the camera's view, where a hit would raise nothing off
    // the island. One lost hp is enough, and the army's spot does not swallow the building 1.4 m
    // away.
    w.unit(1, 0, 0, 50);
    w.structure(2, 1, 1, 1000);
    w.frame(0);
    w.unit(1, 0, 0, 49);
    w.structure(2, 1, 1, 999);
    EXPECT_EQ(kinds(w.frame(1)), (std::vector<Alarm>{Alarm::Army, Alarm::Building}));
}

// Alarms raised per frame by the system, with the pings they leave.
struct Heard {
    // Grows over the whole test and is not cleared between updates, so the check at the end covers
    // each update so far.
    std::vector<Alarm> alarms;
};
void listen(engine::MessageReader<Alarm> alarms, engine::ResMut<Heard> heard) {
    while (const Alarm* a = alarms.next()) heard->alarms.push_back(*a);
}

TEST(Alarms, TheSystemPingsLogsAndAsksForASound) {
    engine::App app;
    auto& w = app.world();
    engine::ManualSource clock;
    w.resource_mut<engine::Time>()->set_source(clock.source());
    app.add_message<Alarm>();
    app.insert_resource(alarms::Watch{});
    app.insert_resource(client::battle::scene::Scene{});
    app.insert_resource(client::net::MatchInfo{});
    app.insert_resource(client::view::ViewRotation{});
    app.insert_resource(client::hud::minimap::Minimap{});
    app.insert_resource(Heard{});
    // The chain runs the listener after the watcher, so a message is heard in the update that
    // wrote it.
    app.add_systems(engine::Update, engine::group(ENGINE_SYSTEM(alarms::watch), ENGINE_SYSTEM(listen)).chain());
    // Used only to build scenes. The app has its own Watch resource, and its camera is spawned
    // later.
    Watcher frames;
    frames.unit(1, 80, 80, 50);
    frames.unit(2, -80, -80, 50);
    // Hands the app the scene as it now stands, moves the clock on by dt seconds and runs one
    // update.
    auto play = [&](double dt) {
        *w.resource_mut<client::battle::scene::Scene>() = frames.scene;
        clock.advance(std::chrono::duration_cast<engine::Duration>(std::chrono::duration<double>(dt)));
        app.update();
    };
    play(0);
    frames.unit(1, 80, 80, 40);
    play(1);
    EXPECT_TRUE(w.resource<client::hud::minimap::Minimap>().pings.empty()) << "no camera: the frame is skipped";
    // The skipped frames must not be remembered: the next update takes 40 hp as its starting
    // point.
    EXPECT_EQ(w.resource<alarms::Watch>().units.size(), 0u);

    w.spawn(client::battle::camera::RtsCamera{});
    play(1);  // fills the maps
    frames.unit(1, 80, 80, 30);
    frames.unit(2, -80, -80, 30);
    // The alarm lines are read back at debug level. The old level is restored before the next
    // ASSERT, which could leave the test early and keep the changed level for later tests.
    const logging::Level was = logging::level();
    logging::set_level(logging::Level::debug);
    logging::Capture capture;
    play(1);
    logging::set_level(was);
    const auto& pings = w.resource<client::hud::minimap::Minimap>().pings;
    ASSERT_EQ(pings.size(), 2u);
    EXPECT_EQ(pings[0].colour, alarms::army_colour);
    // The clock has moved 0 + 1 + 1 + 1 s by now.
    EXPECT_FLOAT_EQ(pings[0].time, 3.0f);
    EXPECT_EQ(w.resource<Heard>().alarms, std::vector<Alarm>{Alarm::Army}) << "one sound for two alarms";
    ASSERT_EQ(capture.records().size(), 2u);
    EXPECT_EQ(capture.records()[0].message, "alarm Army at [80.0, 0.0, 80.0] with sound true");
    EXPECT_EQ(capture.records()[1].message, "alarm Army at [-80.0, 0.0, -80.0] with sound false");

    // A new match starts with a fresh watch.
    engine::App next;
    // Takes over the used watch, spots included, so that the reset has something to clear.
    next.insert_resource(w.resource<alarms::Watch>());
    next.add_systems(engine::Update, ENGINE_SYSTEM(alarms::reset));
    ASSERT_FALSE(next.world().resource<alarms::Watch>().spots.empty());
    next.update();
    EXPECT_TRUE(next.world().resource<alarms::Watch>().spots.empty());
    EXPECT_TRUE(next.world().resource<alarms::Watch>().units.empty());
    // Minus infinity lies further back than any wait, so the first army alarm of a match can
    // sound.
    EXPECT_EQ(next.world().resource<alarms::Watch>().army_sound_at, -std::numeric_limits<float>::infinity());
}

}  // namespace
