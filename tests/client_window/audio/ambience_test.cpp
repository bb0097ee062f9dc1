// The ambience: the beds' targets around the camera's focus, the survey of
// a battlefield (the plain one too), the smoothed bed volumes and the bird
// calls of the outer woods, on a hand-driven clock.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "client/audio/ambience/ambience.h"
#include "client/audio/plugin.h"
#include "client/states/app_state.h"
#include "logging/logging.h"
#include "sound_helpers.h"

namespace {

using client::audio::ambience::Bed;
using client::audio::ambience::BedPlayer;
using client::audio::ambience::Soundscape;
using client::battle::camera::RtsCamera;
using client::states::AppState;

// Targets is indexed by the numeric value of Bed, so the order of the enum is also the order of
// the values in the Targets literals below.
float at(const client::audio::ambience::Targets& t, Bed b) { return t[static_cast<std::size_t>(b)]; }

// The soundscape is filled in by hand, so targets() is tested as a pure function of sources, focus
// and the island flag, with no app, clock or smoothing involved.
TEST(AmbienceTargets, DistancesTurnIntoBedTargets) {
    Soundscape s;
    s.surveyed = true;
    s.centre = {0, 0};
    // Tree counts are keyed by 12 m cells, and 40 trees make a full forest. This full cell at the
    // centre still yields only 0.4, because the forest is cut there.
    s.trees[{0, 0}] = 40;                // beside the centre
    s.trees[{8, 8}] = 40;                // (96..108, 96..108)
    s.trees[{-8, 8}] = 20;
    s.water = {{-100, 0}};
    s.fires = {{0, -100}};
    s.dens = {{100, -100}};
    struct Case {
        const char* what;
        sim::Vec2 focus;
        Bed bed;
        float target;
    };
    // Near a source the target is 1 and it falls to 0 with distance: water from 6 m to 32 m, fire
    // from 2 m to 14 m, with 0.5 at the midpoints of 19 m and 8 m. Wind runs against the forest in
    // these cases as 0.75 - 0.5 x forest, giving 0.25, 0.5 and 0.75. A focus at x = 113 lies in
    // cell 9 and still hears cell 8, while x = 125 lies in cell 10 and does not.
    const std::vector<Case> cases{
        {"at the centre", {0, 0}, Bed::Crystal, 1},
        {"at the centre the forest is cut to 40 %", {0, 0}, Bed::Forest, 0.4f},
        {"45 m out", {45, 0}, Bed::Crystal, 0},
        {"past 45 m", {0, 60}, Bed::Crystal, 0},
        {"10 m out", {10, 0}, Bed::Crystal, 1},
        {"a cell of 40 trees", {100, 100}, Bed::Forest, 1},
        {"a cell of 40 trees", {100, 100}, Bed::Wind, 0.25f},
        {"a cell of 40 trees next door", {113, 100}, Bed::Forest, 1},
        {"two cells away", {125, 100}, Bed::Forest, 0},
        {"half a forest", {-90, 100}, Bed::Forest, 0.5f},
        {"half a forest", {-90, 100}, Bed::Wind, 0.5f},
        {"no forest", {60, -60}, Bed::Wind, 0.75f},
        {"beside the water", {-94, 0}, Bed::Water, 1},
        {"32 m from the water", {-68, 0}, Bed::Water, 0},
        {"19 m from the water", {-81, 0}, Bed::Water, 0.5f},
        {"beside a fire", {0, -98}, Bed::Fire, 1},
        {"8 m from a fire", {0, -92}, Bed::Fire, 0.5f},
        {"14 m from a fire", {0, -86}, Bed::Fire, 0},
        {"at a den", {100, -94}, Bed::Night, 1},
        {"16 m from a den", {100, -84}, Bed::Night, 0.5f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(at(client::audio::ambience::targets(s, c.focus, false), c.bed), c.target, 1e-5f)
            << c.what << " (" << c.focus.x << ", " << c.focus.y << ")";
    // With nothing of a kind its bed is silent.
    const auto bare = client::audio::ambience::targets(Soundscape{.centre = {500, 500}}, {0, 0}, false);
    // The centre is moved 500 m off on both axes, otherwise a focus at the origin would hear the
    // Crystal bed. The wind keeps the 0.75 it has without any forest.
    EXPECT_EQ(bare, (client::audio::ambience::Targets{0, 0, 0, 0, 0, 0.75f}));
    // The island: the wind alone.
    EXPECT_EQ(client::audio::ambience::targets(s, {0, 0}, true), (client::audio::ambience::Targets{0, 0, 0, 0, 0, 1}));
}

// draw() advances the state it is given, so the sequence depends on the starting state alone. The
// floats are compared exactly, and the first of them is used again below to work out when the next
// bird call is due.
TEST(AmbienceCalls, TheGeneratorRepeatsItsSequenceFromZero) {
    std::uint64_t state = 0;
    const std::vector<float> golden{0.07820862531661987f, 0.10169875621795654f, 0.605323314666748f,
                                    0.40121614933013916f, 0.38362574577331543f};
    for (float g : golden) EXPECT_EQ(client::audio::ambience::draw(state), g);
    EXPECT_EQ(state, 7076646890315895283ull);
}

// Runs the whole audio plugin in a game state with a labelled catalog. Time moves only through
// step(), and a test supplies the Fires resource itself because the survey does not run without
// it.
struct Ambience : ::testing::Test {
    engine::App app;
    sound_test::Labelled catalog;
    // Shared with the time source set in SetUp, which holds its own copy of the pointer, so step()
    // can move the time the app reads.
    std::shared_ptr<engine::Duration> clock = std::make_shared<engine::Duration>(0);
    engine::Entity camera;

    void SetUp() override {
        client::net::ProfileStore profile;
        // With both volumes at 1 and no din, a settled bed volume is simply the bed's gain times
        // its target.
        profile.profile.volume = 1;
        profile.profile.ambience_volume = 1;
        app.insert_resource(profile);
        app.insert_resource(client::net::MatchInfo{});
        app.insert_resource(sound_test::game());
        app.insert_resource(client::view::ViewRotation{sound_test::game().world->map().centre, 0});
        app.insert_resource(client::battle::scene::Scene{});
        app.world().resource_mut<engine::Time>()->set_source([c = clock] { return *c; });
        app.init_state(AppState::Menu);
        app.add_plugin(client::audio::AudioPlugin{::audio::DeviceOptions::loopback()});
        app.update();
        catalog = sound_test::labelled(app, {"bird_call"}, 3);
        // Each bed gets its own tone, labelled with its index, by casting 0 to bed_count - 1 to
        // Bed. The enum values therefore have to run from 0 without gaps.
        for (std::size_t i = 0; i < client::audio::ambience::bed_count; ++i) {
            auto h = sound_test::tone_in(app, 1.0);
            catalog.labels[h.id()] = {"bed", i};
            catalog.sounds.beds.emplace(static_cast<Bed>(i), h);
        }
        app.world().insert_resource(catalog.sounds);
        camera = app.world().spawn(RtsCamera{});
        // Only queues the change of state. The catalog and the camera are put in first, and the
        // two short steps after this let the change take effect before a test begins.
        app.world().resource_mut<engine::NextState<AppState>>()->set(AppState::InGame);
        step(0.016);
        step(0.016);
    }
    // Moves the clock before the update, so the frame sees the new time. A step of 0 still runs a
    // full frame, with no time passed.
    std::vector<sound_test::Played> step(double seconds) {
        *clock += std::chrono::duration_cast<engine::Duration>(std::chrono::duration<double>(seconds));
        app.update();
        return sound_test::take_played(app.world(), catalog);
    }
    // The second argument is the world's z; the focus always lies at height 0. Nothing reacts to
    // the new focus until the next step().
    void look_at(float x, float z, bool island = false) {
        auto cam = app.world().get_mut<RtsCamera>(camera);
        cam->focus = {x, 0, z};
        cam->on_island = island;
    }
    const Soundscape& scape() { return app.world().resource<Soundscape>(); }
    float volume(Bed b) {
        for (auto [bed, sink] : app.world().query<const BedPlayer, const audio::Sink>())
            if (bed.bed == b) return sink.volume();
        // No real volume is negative, so a bed without a player or a sink cannot be mistaken for a
        // silent one.
        return -1;
    }
};

TEST_F(Ambience, TheBedsStartSilentAndTheSurveyWaitsForTheFireList) {
    std::size_t beds = 0;
    for (auto [bed, p] : app.world().query<const BedPlayer, const audio::PlaybackSettings>()) {
        ++beds;
        EXPECT_EQ(p.mode, audio::PlaybackMode::loop);
        EXPECT_EQ(p.volume.linear, 0.0f);
        EXPECT_FALSE(p.spatial);
    }
    EXPECT_EQ(beds, 6u);
    // No Fires resource has been inserted, so this frame must leave the survey undone.
    step(0.1);
    EXPECT_FALSE(scape().surveyed);
    // Before the survey the beds stay where they are, except on the island.
    EXPECT_EQ(volume(Bed::Wind), 0.0f);
    look_at(0, 0, true);
    // Sixty steps make 6 s, or five time constants of 1.2 s. The wind should have covered 1 -
    // e^-5, about 99.3 %, of the way to its gain of 0.22.
    for (int i = 0; i < 60; ++i) step(0.1);
    // The tolerance lies just above 0.003 because a sink's volume is left alone while it differs
    // from the wanted value by no more than that.
    EXPECT_NEAR(volume(Bed::Wind), 0.22f * (1 - std::exp(-6.0f / 1.2f)), 3.1e-3f);
    EXPECT_EQ(volume(Bed::Forest), 0.0f);
    EXPECT_FALSE(scape().surveyed);
}

// The plain battlefield: no height field, no kit land, no kit props; its
// empty fire list is enough. Here one fire, to hear it.
TEST_F(Ambience, TheSurveyRunsOnThePlainBattlefield) {
    // Capturing has to begin before the step that runs the survey, since the log line is written
    // in that frame.
    logging::Capture logs;
    app.world().insert_resource(client::battle::scenery::Fires{{{30, -40}}});
    step(0.1);
    ASSERT_TRUE(scape().surveyed);
    const auto& data = sound_test::game().world->data();
    const std::size_t bases = sound_test::game().world->map().bases.size();
    // Each den of the layout counts four times on the battlefield.
    EXPECT_EQ(scape().dens.size(), 4 * data.map.layout.dens.size());
    EXPECT_GE(scape().water.size(), 2 * bases);
    EXPECT_EQ(scape().fires, (std::vector<sim::Vec2>{{30, -40}}));
    // No KitProp is spawned here, and both the tree cells and the perches come from those.
    EXPECT_TRUE(scape().trees.empty());
    EXPECT_TRUE(scape().perches.empty());
    const auto lines = logs.at(logging::Level::info, "client::audio");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].message, "soundscape: " + std::to_string(scape().water.size()) + " water points, 1 fires, " +
                                    std::to_string(scape().dens.size()) + " dens, 0 tree cells");
    // Each kind of source gives its bed a target.
    const sim::Vec2 den = scape().dens[0], water = scape().water[0];
    // Standing right on a source must give its bed the full target, which ties the surveyed
    // positions to the coordinates targets() expects for the focus.
    EXPECT_NEAR(at(client::audio::ambience::targets(scape(), {30, -40}, false), Bed::Fire), 1, 1e-6f);
    EXPECT_NEAR(at(client::audio::ambience::targets(scape(), den, false), Bed::Night), 1, 1e-6f);
    EXPECT_NEAR(at(client::audio::ambience::targets(scape(), water, false), Bed::Water), 1, 1e-6f);
    // Once a battle.
    step(0.1);
    EXPECT_EQ(logs.at(logging::Level::info, "client::audio").size(), 1u);
}

TEST_F(Ambience, TheSurveyReadsLowGroundAndTheTreesOfTheOuterWoods) {
    // A low field 120 m across from (-60, -60): 20 x 20 points below -0.4 m.
    app.world().insert_resource(client::battle::land::Land::flat(-60, -60, 241, -0.5f));
    app.world().insert_resource(client::battle::scenery::Fires{});
    // These trees run from x = 120.5 to 124.4 at z = 5, all inside cell (10, 0), which spans 120
    // to 132 m in x. Together they just make a full forest.
    for (int i = 0; i < 40; ++i)
        app.world().spawn(client::kit::KitProp{"Tree_big"}, engine::Transform::from_translation({120.5f + i * 0.1f, 0, 5}));
    // Cells round down, also below zero: -130 / 12 is -10.83 and gives -11, where cutting off the
    // fraction would give -10. With z = 40 the cell is (-11, 3), shared with the next tree.
    app.world().spawn(client::kit::KitProp{"Tree_big"}, engine::Transform::from_translation({-130, 0, 40}));
    app.world().spawn(client::kit::KitProp{"Tree_big"}, engine::Transform::from_translation({-129, 0, 41}));
    // Lies in cell (1, 1), close to the centre. It counts as a tree there but offers no perch,
    // while the rock at the same place counts for nothing.
    app.world().spawn(client::kit::KitProp{"Tree_big"}, engine::Transform::from_translation({20, 0, 20}));
    app.world().spawn(client::kit::KitProp{"Rock_big"}, engine::Transform::from_translation({20, 0, 20}));
    const engine::Entity parent = app.world().spawn(engine::Transform{});
    const engine::Entity child = app.world().spawn(client::kit::KitProp{"Tree_big"}, engine::Transform{});
    // A tree that hangs under a parent is not counted. It sits at the origin, so counting it would
    // add a cell (0, 0) to the map expected below.
    app.world().set_parent(child, parent);
    step(0.1);
    ASSERT_TRUE(scape().surveyed);
    // The low ground fills the first 400 entries of the list and the points of the springs follow
    // it.
    const std::size_t springs = scape().water.size() - 400;
    EXPECT_GE(springs, sound_test::game().world->map().bases.size() * 2);
    EXPECT_EQ(scape().water[0], (sim::Vec2{-60, -60}));
    // The samples are 6 m apart, so the twentieth on each axis is at -60 + 19 x 6 = 54, and the
    // last index is 19 x 20 + 19 = 399.
    EXPECT_EQ(scape().water[399], (sim::Vec2{54, 54}));
    using Cells = std::map<std::pair<std::int32_t, std::int32_t>, float>;
    EXPECT_EQ(scape().trees, (Cells{{{10, 0}, 40}, {{-11, 3}, 2}, {{1, 1}, 1}}));
    // One perch per outer cell, the first tree of it, sorted by x.
    EXPECT_EQ(scape().perches, (std::vector<sim::Vec2>{{-130, 40}, {120.5f, 5}}));
    // This focus falls in the full cell (10, 0), so the forest target is 1 and the wind target
    // 0.25. The 10 s that follow are over eight time constants, enough for the volumes to settle.
    look_at(120, 5);
    for (int i = 0; i < 100; ++i) step(0.1);
    EXPECT_NEAR(volume(Bed::Forest), 0.32f, 3.1e-3f);
    EXPECT_NEAR(volume(Bed::Wind), 0.22f * 0.25f, 3.1e-3f);
}

TEST_F(Ambience, TheBedsFollowTheCameraWithTheDin) {
    app.world().insert_resource(client::battle::scenery::Fires{{{50, 50}}});
    look_at(50, 50);
    step(0.1);
    for (int i = 0; i < 100; ++i) step(0.1);
    EXPECT_NEAR(volume(Bed::Fire), 0.35f, 3.1e-3f);
    // Away from the fire the bed falls with a time constant of 1.2 s.
    look_at(50, 80);
    // One long frame of exactly one time constant leaves e^-1, or about 0.129 of the original
    // 0.35. The fall thus depends on the time passed and not on the number of frames. The fire is
    // 30 m away, beyond its 14 m reach, so the target is 0.
    step(1.2);
    EXPECT_NEAR(volume(Bed::Fire), 0.35f * std::exp(-1.0f), 3.1e-3f);
    // A volume moves only by more than 0.003.
    const float before = volume(Bed::Fire);
    app.world().resource_mut<client::net::ProfileStore>()->profile.ambience_volume = 0.995f;
    look_at(50, 50);
    // With no time passed the smoothed level cannot move towards the fire again, so only the
    // profile's change counts. Half a percent of about 0.129 is roughly 0.0006, well under the
    // threshold.
    step(0.0);
    EXPECT_EQ(volume(Bed::Fire), before);
}

// The mix alone, with the din the battle's measurement would give.
TEST(AmbienceMix, TheDinCoversTheBeds) {
    // Only the mix system is added, so nothing else can write the soundscape, the din or the sink.
    engine::App app;
    Soundscape s;
    s.surveyed = true;
    s.fires = {{0, 0}};
    // The level starts at the target that a focus on the fire gives, so smoothing has nothing to
    // do and one update shows the final volume.
    s.levels[Bed::Fire] = 1;
    app.insert_resource(s);
    client::net::ProfileStore profile;
    profile.profile.volume = 0.8f;
    profile.profile.ambience_volume = 0.5f;
    app.insert_resource(profile);
    app.insert_resource(client::audio::battle::Loudness{.din = 0.6f});
    app.world().spawn(RtsCamera{});
    const engine::Entity bed = app.world().spawn(BedPlayer{Bed::Fire}, audio::Sink{});
    app.add_systems(engine::Update, ENGINE_SYSTEM(client::audio::ambience::mix));
    app.update();
    // Master volume times ambience volume is 0.4. A din of 0.6 takes away 0.55 x 0.6 = 0.33 and
    // leaves 0.67, and the fire's gain is 0.35, which makes about 0.0938.
    EXPECT_NEAR(app.world().get<audio::Sink>(bed)->volume(), 0.8f * 0.5f * (1 - 0.55f * 0.6f) * 0.35f, 1e-6f);
}

TEST_F(Ambience, APerchCallsWithin55Metres) {
    struct Case {
        float x;
        bool calls;
    };
    // The limit is inclusive: exactly 55 m still calls and one centimetre more does not.
    for (const Case c : {Case{55.0f, true}, Case{55.01f, false}}) {
        SCOPED_TRACE(c.x);
        app.world().insert_resource(client::battle::scenery::Fires{});
        step(0.1);
        auto& s = app.world().resource_mut<Soundscape>().get();
        ASSERT_TRUE(s.surveyed);
        // Set only after the survey has run, because the survey fills in the perches itself and
        // would replace this one.
        s.perches = {{c.x, 0}};
        s.rng = 0;
        // Makes a call due at once, and the zero generator state above makes its draws the known
        // sequence.
        s.next_call = 0;
        look_at(0, 0);
        const auto played = step(0.1);
        std::vector<sound_test::Played> birds;
        for (const auto& p : played)
            if (p.name == "bird_call") birds.push_back(p);
        // The first draw sets the next call 5 + 11 x 0.078 s on.
        EXPECT_NEAR(app.world().resource<Soundscape>().next_call - static_cast<float>(app.world().resource<engine::Time>().elapsed_secs()),
                    5 + 11 * 0.07820862531661987f, 1e-4f);
        // A perch out of range uses up its turn all the same: the check above holds in both cases,
        // with next_call about 5.86 s ahead.
        if (!c.calls) {
            EXPECT_TRUE(birds.empty());
            continue;
        }
        ASSERT_EQ(birds.size(), 1u);
        // The call sounds 5 m above the perch, whose stored position has no height.
        EXPECT_EQ(birds[0].at, (engine::Vec3{c.x, 5, 0}));
        EXPECT_TRUE(birds[0].settings.spatial);
        EXPECT_FLOAT_EQ(birds[0].settings.spatial_scale, 0.06f);
        EXPECT_FLOAT_EQ(birds[0].settings.volume.linear, 0.5f);
        // A call plays once and its entity goes away. The 50 steps that follow add up to 5 s,
        // which stays short of the 5.86 s until the next call.
        EXPECT_EQ(birds[0].settings.mode, audio::PlaybackMode::despawn);
        // Nothing more until the next call is due.
        for (int i = 0; i < 50; ++i)
            for (const auto& p : step(0.1)) EXPECT_NE(p.name, "bird_call");
    }
}

}  // namespace

namespace {

// The spring lines: one per base, 2.8 m long, turned with the view.
TEST(SpringLines, OnePerBaseAcrossThePoolRimTurnedWithTheView) {
    const auto& game = sound_test::game();
    const sim::Vec2 centre = game.world->map().centre;
    // The second argument is a ViewRotation, made of the centre and the number of quarter turns; 0
    // leaves the view unturned.
    const auto lines = client::battle::spring::lines(game, {centre, 0});
    ASSERT_EQ(lines.size(), game.world->map().bases.size());
    for (const auto& l : lines) EXPECT_NEAR(std::hypot(l.x1 - l.x0, l.z1 - l.z0), 2.8f, 1e-3f);
    // A quarter turn of the view moves every line a quarter about the centre.
    const auto turned = client::battle::spring::lines(game, {centre, 1});
    ASSERT_EQ(turned.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Distances are taken from the origin, because the lines come in coordinates that have the
        // map's centre there. A turn must not change them.
        EXPECT_NEAR(std::hypot(turned[i].x0, turned[i].z0), std::hypot(lines[i].x0, lines[i].z0), 1e-3f);
        // A dot product of zero means a right angle, so this accepts a quarter turn in either
        // direction.
        EXPECT_NEAR(turned[i].x0 * lines[i].x0 + turned[i].z0 * lines[i].z0, 0.0f, 1e-2f);
    }
    // The mouth lies nearer the wonder than the source.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The wonder is a map position and has to go through the same unturned view before it can
        // be compared with a line. Line i belongs to base i.
        const auto w = client::view::ViewRotation{centre, 0}.to_world(game.world->map().bases[i].wonder);
        EXPECT_LT(std::hypot(lines[i].x1 - w.x, lines[i].z1 - w.z), std::hypot(lines[i].x0 - w.x, lines[i].z0 - w.z));
    }
    // A Game with nothing loaded gives an empty list instead of failing.
    EXPECT_TRUE(client::battle::spring::lines(client::config::Game{}, {}).empty());
}

}  // namespace
