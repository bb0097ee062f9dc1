// The battle's cue player, its budgets and variation, the measurement of
// the mix and the din's swell, on the loopback device.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "audio/plugin.h"
#include "audio_helpers.h"
#include "client/audio/battle/battle.h"
#include "client/audio/plugin.h"
#include "client/states/app_state.h"
#include "logging/logging.h"
#include "sound_helpers.h"

namespace {

namespace battle = client::audio::battle;
using client::audio::Cue;
using client::audio::battle::Loudness;
using client::battle::camera::RtsCamera;
using client::states::AppState;

// The player on its own: a list through `arrange` and `spend`.
struct Budgets : ::testing::Test {
    // Holds the cue list going in and `accepted` coming out. The tests read volumes, speeds and
    // variants from it after `play`.
    battle::CueScratch scratch;
    // Carries over from one `play` to the next: the play counts, the draw counter, the `pending`
    // weight and the memory behind the gaps. Assigning `{}` stands for a new battle.
    client::audio::cues::Heard heard;
    // The sums and live counts that `spend` checks each cue against and adds accepted cues to. A
    // test presets them to stage a busy mix, or clears them to say that all sounds have ended.
    Loudness loudness;
    // The focus is at the origin, so a cue's position gives its distance directly.
    battle::Budget budget{10.0f, {0, 0, 0}, 1.0f, false};

    // Runs one frame's cues and returns the accepted names in the order they were accepted.
    // `arrange` must come first: it puts the nearest cues in front, and `spend` gives out the
    // budget in that order. Both work on the fixture's state, so a second call sees what the first
    // one used up.
    std::vector<std::string_view> play(std::vector<Cue> cues) {
        scratch.cues = std::move(cues);
        battle::arrange(scratch, budget.focus, heard);
        battle::spend(scratch, budget, heard, loudness);
        std::vector<std::string_view> out;
        for (const auto& s : scratch.accepted) out.push_back(s.name);
        return out;
    }
    // The last flag marks the cue as combat, which puts it under the combat limits for number,
    // distance and gain.
    static Cue combat(std::string_view name, float volume, engine::Vec3 at = {0, 0, 0}) { return {name, at, volume, true}; }
    static Cue calm(std::string_view name, float volume, engine::Vec3 at = {0, 0, 0}) { return {name, at, volume, false}; }
};

TEST_F(Budgets, FourCombatCuesAFrame) {
    const auto played = play(std::vector<Cue>(5, combat("rage", 0.1f)));
    EXPECT_EQ(played.size(), 4u);
    EXPECT_EQ(loudness.skipped, 1u);
    EXPECT_EQ(loudness.combat, 4u);
    EXPECT_EQ(loudness.groups[8], 4u);
    EXPECT_EQ(heard.plays.at("rage"), 4u);
    // Two draws for each of the four accepted cues; the refused fifth takes none, so refusals do
    // not shift later variations.
    EXPECT_EQ(heard.draws, 8u);
}

// Combat cues are turned down by the square root of 3 over the live count, the new cue included,
// and by nothing up to three. With 11 alive that is sqrt(3 / 12) = 0.5, with 2 alive sqrt(3 / 3) =
// 1. With 14 alive the cue is refused.
TEST_F(Budgets, TheCrowdOfLiveCombatSounds) {
    struct Case {
        std::uint64_t alive;
        bool plays;
        float crowd;
    };
    for (const Case c : {Case{14, false, 0}, Case{13, true, std::sqrt(3.0f / 14)}, Case{11, true, 0.5f},
                         Case{2, true, 1.0f}, Case{0, true, 1.0f}}) {
        SCOPED_TRACE(c.alive);
        heard = {};
        loudness = {};
        // Set after the reset above, which would wipe it.
        loudness.combat = c.alive;
        const auto played = play({combat("rage", 0.1f)});
        ASSERT_EQ(played.size(), c.plays ? 1u : 0u);
        if (!c.plays) continue;
        // The volume before the variation's floor (1.0 for group 8).
        EXPECT_NEAR(scratch.accepted[0].volume, 0.1f * c.crowd, 1e-6f);
        EXPECT_EQ(loudness.combat, c.alive + 1);
    }
}

TEST_F(Budgets, DistancesGapsAndGroups) {
    struct Case {
        const char* what;
        std::vector<Cue> cues;
        std::vector<std::string_view> played;
        // The sum of the accepted combat cues' nearness: 1 at the focus, 0.5 at 22.5 m, 0 at 45 m.
        // Calm cues add nothing, so their cases keep the default.
        float pending = 0;
    };
    // Where the cues of a case differ in distance, the nearest wins the budget: the dragon at 1 m
    // and the collapse at 2 m are the ones refused.
    const std::vector<Case> cases{
        {"45 m stays, 45.01 m goes", {combat("rage", 0.01f, {45, 0, 0}), combat("rage", 0.01f, {0, 0, 45.01f})}, {"rage"}, 0},
        {"far calm cues stay", {calm("portal", 0.1f, {400, 0, 0})}, {"portal"}, 0},
        {"nearness weighs the din", {combat("rage", 0.01f, {22.5f, 0, 0}), combat("rage", 0.01f)}, {"rage", "rage"}, 1.5f},
        {"a second dragon while one lives", {calm("dragon_roar", 0.1f), calm("dragon_roar", 0.1f, {1, 0, 0})}, {"dragon_roar"}},
        {"order_move's own gap", {calm("order_move", 0.1f), calm("order_move", 0.1f)}, {"order_move"}},
        {"group limit of collapses", {calm("collapse_stone", 0.01f), calm("collapse_wood", 0.01f), calm("collapse_other", 0.01f, {2, 0, 0})},
         {"collapse_stone", "collapse_wood"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // `budget.now` is the same for every case, so a name left over from the case before would
        // seem to have played this very moment.
        heard = {};
        loudness = {};
        EXPECT_EQ(play(c.cues), c.played);
        EXPECT_NEAR(heard.pending, c.pending, 1e-5f);
    }
}

// Plays one name twice, `later_s` apart. The pairs close in on each gap from both sides:
// `order_move` is refused after 0.04 s and plays after 0.06 s, `dragon_roar` is refused after 3 s
// and plays after 4 s.
TEST_F(Budgets, GapsAcrossFrames) {
    struct Case {
        const char* name;
        float later_s;
        bool plays;
    };
    for (const Case c : {Case{"dragon_roar", 3.0f, false}, Case{"dragon_roar", 4.0f, true}, Case{"order_move", 0.04f, false},
                         Case{"order_move", 0.06f, true}, Case{"siege", 0.19f, false}, Case{"melee_claw", 0.05f, true}}) {
        SCOPED_TRACE(std::string(c.name) + " after " + std::to_string(c.later_s));
        heard = {};
        loudness = {};
        // The case before left the time at 10 plus its own delay.
        budget.now = 10;
        ASSERT_EQ(play({calm(c.name, 0.01f)}).size(), 1u);
        loudness = {};  // the first one ended
        // `heard` is kept here while `loudness` was cleared, so it is the gap alone that can
        // refuse the second cue.
        budget.now = 10 + c.later_s;
        EXPECT_EQ(play({calm(c.name, 0.01f)}).size(), c.plays ? 1u : 0u);
    }
}

TEST_F(Budgets, CeilingsAndTheFloorOfCalmCues) {
    loudness.gain = 1.5f;
    ASSERT_EQ(play({calm("portal", 0.4f)}).size(), 1u);
    // With the sum already at 1.5 there is no room left, yet a calm cue is still played at 0.35 of
    // its volume: 0.4 becomes 0.14.
    EXPECT_NEAR(scratch.accepted[0].volume, 0.4f * 0.35f, 1e-6f);
    EXPECT_NEAR(loudness.gain, 1.5f + 0.4f * 0.35f, 1e-6f);
    // Near the ceiling a calm cue is turned down to fit.
    loudness = {};
    loudness.gain = 1.0f;
    play({calm("portal", 0.5f)});
    // Half of 0.5 is what takes the sum from 1.0 to 1.25. That is above the floor of 0.35, so the
    // cue is fitted and not floored.
    EXPECT_NEAR(scratch.accepted[0].volume, 0.25f, 1e-6f);
    // A combat cue that would pass 1.0 is refused.
    loudness = {};
    loudness.gain = 0.95f;
    // 0.95 + 0.1 = 1.05 is over the combat ceiling.
    EXPECT_TRUE(play({combat("rage", 0.1f)}).empty());
    EXPECT_EQ(loudness.skipped, 1u);
    // Far away it is heard less, and fits.
    EXPECT_EQ(play({combat("rage", 0.1f, {30, 0, 0})}).size(), 1u);
    // The sum grows by the volume as heard at that distance: att(30) is 1 / 3.3², about 0.092, so
    // 0.1 adds only 0.009 and the sum stays under 1.0.
    EXPECT_NEAR(loudness.gain, 0.95f + 0.1f * battle::att(30), 1e-6f);
    // A voice line turns combat down.
    loudness = {};
    budget.voice = true;
    play({combat("rage", 0.5f)});
    // 0.6 of the cue's 0.5.
    EXPECT_NEAR(scratch.accepted[0].volume, 0.3f, 1e-6f);
}

TEST_F(Budgets, VariationStaysInItsGroupsRangeAndRepeatsPerBattle) {
    std::vector<Cue> cues;
    const std::array<std::string_view, 4> names{"melee_claw", "melee_bone", "melee_wood", "melee_stone"};
    // The index is also the distance in metres, so the accepted order is known in advance.
    for (int i = 0; i < 4; ++i) cues.push_back(combat(names[i], 0.01f, {static_cast<float>(i), 0, 0}));
    play(cues);
    // A copy, since the second `play` below rebuilds `accepted`.
    const auto first = scratch.accepted;
    ASSERT_EQ(first.size(), 4u);
    for (const auto& s : first) {
        // The volume varies from 0.8 up to, but not including, the full 0.01, and the speed by at
        // most 8 % either way.
        EXPECT_GE(s.volume, 0.01f * 0.8f);
        EXPECT_LT(s.volume, 0.01f);
        EXPECT_LE(std::fabs(s.speed - 1), 0.08f);
    }
    EXPECT_NE(first[0].speed, first[1].speed);
    // The nearest first, each with its name's play count.
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(first[i].position.x, static_cast<float>(i));
        EXPECT_EQ(first[i].variant, 1u);
    }
    // A new battle draws the same numbers.
    heard = {};
    loudness = {};
    play(cues);
    // Compared exactly: the numbers come from the draw counter in `heard`, which the reset put
    // back to zero, and not from a random source.
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(scratch.accepted[i].speed, first[i].speed);
    // A draw depends on its index alone and lies in [0, 1).
    EXPECT_EQ(battle::draw(0), battle::draw(0));
    EXPECT_GE(battle::draw(12345), 0.0f);
    EXPECT_LT(battle::draw(12345), 1.0f);
}

// `portal` and `raise` are both 3 m away, so the sort must be stable; otherwise which of two equal
// cues gets the last place in the budget could change.
TEST_F(Budgets, EqualDistancesKeepTheirOrder) {
    play({calm("portal", 0.01f, {3, 0, 0}), calm("raise", 0.01f, {0, 0, 3}), calm("boom", 0.01f, {1, 0, 0})});
    ASSERT_EQ(scratch.accepted.size(), 3u);
    EXPECT_EQ(scratch.accepted[0].name, "boom");
    EXPECT_EQ(scratch.accepted[1].name, "portal");
    EXPECT_EQ(scratch.accepted[2].name, "raise");
}

TEST(Attenuation, FullUpToTheScaleThenTheInverseSquare) {
    EXPECT_FLOAT_EQ(battle::att(0), 1.0f);
    EXPECT_FLOAT_EQ(battle::att(9.0f), 1.0f);
    // The scale is 0.11 per metre, so the full level ends at 1 / 0.11 = 9.09 m. At 18.18 m the
    // scaled distance is 2 and the level 1 / 2² = 0.25.
    EXPECT_NEAR(battle::att(18.18f), 0.25f, 0.001f);
    EXPECT_NEAR(battle::att(45), 1.0f / std::pow(0.11f * 45, 2.0f), 1e-6f);
}

// The chain in an app: battle frames the test clocks by hand.
struct Din : ::testing::Test {
    engine::App app;
    sound_test::Labelled catalog;
    // Shared with the time source inside `app`. Members are destroyed in reverse order, so the
    // clock goes before the app; the source's own copy keeps the value alive until then.
    std::shared_ptr<engine::Duration> clock = std::make_shared<engine::Duration>(0);

    // The order matters: the plugin runs a frame first, then the test's sounds replace the
    // catalog, and only then is the battle entered again, because the loop starts on entry with
    // the sound that is set at that time.
    void SetUp() override {
        client::net::ProfileStore profile;
        // Full volumes, so the sinks show the mix's own factors and nothing of the player's
        // settings.
        profile.profile.volume = 1;
        profile.profile.effects_volume = 1;
        app.insert_resource(profile);
        app.world().resource_mut<engine::Time>()->set_source([c = clock] { return *c; });
        app.init_state(AppState::InGame);
        app.add_plugin(client::audio::AudioPlugin{::audio::DeviceOptions::loopback()});
        step(0.016);
        catalog = sound_test::labelled(app, {"order_move", "repair_tap"}, 1);
        auto din = sound_test::tone_in(app, 1.0);
        catalog.labels[din.id()] = {"din", 0};
        catalog.sounds.din = din;
        app.world().insert_resource(catalog.sounds);
        app.world().spawn(RtsCamera{});
        // A new battle: the din loop starts.
        app.world().resource_mut<engine::NextState<AppState>>()->set(AppState::Menu);
        // Each state change needs a frame of its own; a second `set` before this step would
        // replace the first, and the battle would not be left at all.
        step(0.016);
        app.world().resource_mut<engine::NextState<AppState>>()->set(AppState::InGame);
        step(0.016);
    }
    // Moves the clock, runs one frame and returns the sounds that frame started, named by the
    // catalog's labels.
    std::vector<sound_test::Played> step(double seconds) {
        *clock += std::chrono::duration_cast<engine::Duration>(std::chrono::duration<double>(seconds));
        app.update();
        return sound_test::take_played(app.world(), catalog);
    }
    const Loudness& loudness() { return app.world().resource<Loudness>(); }
};

TEST_F(Din, SwellsWithCombatAndFallsByTheRate) {
    // Sixty weighted cues a second, straight into `pending`.
    for (int i = 0; i < 300; ++i) {
        // One per frame at 60 frames a second is a rate of 60 cues a second, which the chain works
        // out from `pending` and the frame's length.
        app.world().resource_mut<client::audio::cues::Heard>()->pending += 1.0f;
        step(1.0 / 60);
    }
    EXPECT_NEAR(loudness().din, 1.0f, 1e-6f);
    EXPECT_NEAR(app.world().resource<client::audio::cues::Heard>().rate, 60.0f, 1.0f);
    float at_1 = 0;
    double quiet = 0;
    // The small margin keeps rounding in the summed 1/60 s from adding a frame past 2.4 s.
    while (quiet < 2.4 - 1e-9) {
        step(1.0 / 60);
        quiet += 1.0 / 60;
        // Ends as the last moment still at full: the level is capped at 1, so it stays there for a
        // while as the rate falls.
        if (loudness().din >= 1.0f - 1e-6f) at_1 = static_cast<float>(quiet);
    }
    EXPECT_NEAR(at_1, 0.83f, 0.05f);
    EXPECT_NEAR(loudness().din, 0.27f, 0.01f);
    // The din loop follows the level.
    std::size_t dins = 0;
    for (auto [sink] : app.world().query<const audio::Sink>().with<battle::Din>()) {
        EXPECT_NEAR(sink.volume(), 0.3f * loudness().din, 1e-5f);
        ++dins;
    }
    // Without this count the loop above would also pass if it found no din sink.
    EXPECT_EQ(dins, 1u);
}

TEST_F(Din, OneDebugLinePerWholeSecondAndAFreshBattleStartsFromZero) {
    logging::set_level(logging::Level::debug);
    logging::Capture logs;
    for (int i = 0; i < 30; ++i) step(0.1);  // 3 s in frames of 0.1 s
    step(2.5);                               // one long frame over two seconds
    step(0.1);
    // The level is global, so it is put back before the other tests run.
    logging::set_level(logging::Level::info);
    std::size_t lines = 0;
    for (const auto& r : logs.at(logging::Level::debug, "client::audio"))
        if (r.message.starts_with("mix: ")) {
            ++lines;
            // Groups 0 to 7 must be empty; the text stops there, so group 8 may hold a number.
            EXPECT_NE(r.message.find("groups [0, 0, 0, 0, 0, 0, 0, 0, "), std::string::npos) << r.message;
        }
    // Three whole seconds and the long frame make four. A line for every second crossed would make
    // five, as the long frame passes two.
    EXPECT_EQ(lines, 4u);

    // Skips and the peak only grow within a battle; the next starts at zero.
    app.world().resource_mut<Loudness>()->skipped = 3;
    app.world().resource_mut<Loudness>()->peak = 1.2f;
    step(0.1);
    EXPECT_EQ(loudness().skipped, 3u);
    EXPECT_FLOAT_EQ(loudness().peak, 1.2f);
    app.world().resource_mut<engine::NextState<AppState>>()->set(AppState::Results);
    step(0.1);
    EXPECT_EQ(loudness().skipped, 3u);  // outside the battle nothing runs
    app.world().resource_mut<engine::NextState<AppState>>()->set(AppState::InGame);
    step(0.1);
    step(0.1);
    // Leaving for the results kept the 3, so it is the entry into a battle that clears the counts.
    EXPECT_EQ(loudness().skipped, 0u);
    EXPECT_LT(loudness().peak, 1.0f);
}

TEST_F(Din, OrdersAndRepairTapsPlayAsSpatialOneShots) {
    app.insert_resource(client::battle::orders::Markers{});
    app.world().resource_mut<client::battle::orders::Markers>()->mark({3, 0, 4}, 1.0f, client::battle::orders::MarkKind::Move);
    app.world().write_message(client::battle::hammers::Tap{{30, 0, 0}});
    // Half a metre from the first tap and in the same frame: one tap is heard for the two.
    app.world().write_message(client::battle::hammers::Tap{{30.5f, 0, 0}});
    auto played = step(0.016);
    ASSERT_EQ(sound_test::names_of(played), (std::vector<std::string>{"order_move", "repair_tap"}));
    EXPECT_TRUE(played[0].settings.spatial);
    EXPECT_FLOAT_EQ(played[0].settings.spatial_scale, 0.11f);
    EXPECT_EQ(played[0].at, (engine::Vec3{3, 0, 4}));
    // Calm sounds carry no `Combat` mark and take no place in the crowd, but they do carry a group
    // for the measurement to count.
    EXPECT_FALSE(app.world().contains<battle::Combat>(played[0].entity));
    EXPECT_TRUE(app.world().contains<client::audio::catalog::Group>(played[0].entity));
    // The same mark is not heard twice.
    EXPECT_TRUE(step(0.016).empty());
    // Counted by the next frame's measurement.
    EXPECT_EQ(loudness().groups[8], 2u);
    EXPECT_GE(loudness().playing, 3u);  // the two and the din loop
}

// What the device plays matches what the measurement assumes: a cue at
// 9.09 m and at 18.2 m from the listener, the rendered power against the
// measured sum.
TEST_F(Din, TheDevicesDistanceModelIsTheMeasurements) {
    auto tone = sound_test::tone_in(app, 2.0);
    // Plays one looping tone `d` metres from the origin and returns its rendered level and its
    // measured gain. No combat has been heard, so the din loop is at volume zero and adds nothing
    // to the rendering.
    auto level_at = [&](float d) {
        const auto e = app.world().spawn(audio::AudioPlayer{tone},
                                          audio::PlaybackSettings::looping().with_volume(0.5f).with_spatial(battle::spatial_scale),
                                          engine::Transform::from_translation({0, 0, -d}));
        step(0.016);
        step(0.016);
        auto& device = app.world().resource_mut<audio::Device>().get();
        device.render(4410);  // let the gain settle
        const auto mixed = device.render(13230);
        // The measurement is taken in a frame, so one must run while the tone still plays.
        step(0.016);
        // Taking `flat` off the sum leaves the part that depends on distance, here this tone
        // alone.
        const float measured = loudness().gain - loudness().flat;
        // Otherwise the near tone would still sound while the far one is measured.
        app.world().despawn(e);
        step(0.016);
        return std::pair{audio_test::rms(mixed, 0, 0) + audio_test::rms(mixed, 1, 0), measured};
    };
    const auto [near_rms, near_gain] = level_at(9.09f);
    const auto [far_rms, far_gain] = level_at(18.2f);
    RecordProperty("rendered_far_over_near", std::to_string(far_rms / near_rms));
    RecordProperty("measured_far_over_near", std::to_string(far_gain / near_gain));
    // Guards the ratios below against a silent device.
    ASSERT_GT(near_rms, 0.01);
    EXPECT_NEAR(near_gain, 0.5f, 1e-3f);
    // Near, 0.11 × 9.09 is just under 1, so the tone keeps its 0.5. Far, the scaled distance is
    // 2.002 and the level 0.2495 of that.
    EXPECT_NEAR(far_gain / near_gain, battle::att(18.2f), 1e-4f);
    EXPECT_NEAR(far_rms / near_rms, far_gain / near_gain, 0.02);
}

}  // namespace
