// The music director and mix on a hand-driven clock, with the sinks'
// positions set by the test (no device: nothing plays, the test says how
// far each track has got).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include "client/audio/music/director.h"
#include "logging/logging.h"
#include "sound_helpers.h"

namespace {

using client::audio::mood::Mood;
using client::audio::music::Director;
using client::audio::music::Duck;
using client::audio::music::Music;
using client::states::AppState;

// One track of the test's score. A test gives the name and takes the rest as it is: 16 s long, in
// bars of 2 s, looped.
struct TrackSpec {
    std::string name;
    // A bar length of 0 means that there are no bar lines to wait for.
    float length_s = 16, bar_s = 2;
    bool looped = true;
};

// Runs the director and the mix alone, without the audio plugin, so no sound moves on by itself. A
// test adds tracks with `score`, sets the game's state, says with `played` how far the track has
// got, then calls `step` and looks at the director's choice and the fades.
struct Director_ : ::testing::Test {
    engine::App app;
    std::shared_ptr<engine::Duration> clock = std::make_shared<engine::Duration>(0);
    // From sound id back to track name, so that the music entities can be compared by name.
    std::map<engine::AssetId, std::string> names;

    void SetUp() override {
        app.world().resource_mut<engine::Time>()->set_source([c = clock] { return *c; });
        // The sounds need their asset store before `score` can add tones to it.
        engine::init_asset<audio::Sound>(app);
        client::net::ProfileStore profile;
        profile.profile.volume = 1;
        profile.profile.music_volume = 1;
        app.insert_resource(profile);
        app.insert_resource(client::net::MatchInfo{});
        app.insert_resource(sound_test::game());
        app.insert_resource(client::battle::scene::Scene{});
        app.insert_resource(client::audio::battle::Loudness{});
        app.insert_resource(Director{});
        app.insert_resource(Duck{});
        app.insert_resource(client::audio::Sounds{});
        app.add_message<client::net::GameEvent>();
        app.init_state(AppState::Menu);
        // Chained, so the mix sees the director's choice in the same frame and a new track's fade
        // does not start a frame late.
        app.add_systems(engine::Update, engine::group(ENGINE_SYSTEM(client::audio::music::direct),
                                                      ENGINE_SYSTEM(client::audio::music::mix))
                                            .chain());
    }
    // Adds tracks to those already there, replacing one of the same name; a test may call it again
    // in mid-run to widen the score.
    void score(const std::vector<TrackSpec>& tracks) {
        auto& s = app.world().resource_mut<client::audio::Sounds>()->score;
        for (const auto& t : tracks) {
            auto h = sound_test::tone_in(app, 0.05);
            names[h.id()] = t.name;
            s.insert_or_assign(t.name, client::audio::music::Track{h, t.length_s, t.bar_s, t.looped});
        }
    }
    void step(double seconds) {
        *clock += std::chrono::duration_cast<engine::Duration>(std::chrono::duration<double>(seconds));
        app.update();
    }
    // Steps of `dt` until `seconds` have gone.
    void run(double seconds, double dt = 0.05) {
        // The small margin keeps rounding in the sum from adding one more step, so `run(0.15)`
        // takes three steps of 0.05 s.
        for (double t = 0; t < seconds - 1e-9; t += dt) step(dt);
    }
    // Assigns the state directly, with no transition and no frame in between; the systems see it
    // at the next `step`.
    void state(AppState s) { app.world().resource_mut<engine::State<AppState>>()->assign(s); }
    Director& director() { return app.world().resource_mut<Director>().get(); }
    // A float, to be compared with the director's own times.
    float now() { return static_cast<float>(app.world().resource<engine::Time>().elapsed_secs()); }
    std::optional<Mood> current() { return app.world().resource<Director>().current; }
    // Empty when the mood has no track to play.
    std::string playing() {
        const auto& d = app.world().resource<Director>();
        return d.playing ? std::string(d.playing->name) : "";
    }
    // The track names of every music sink and its fade target.
    std::vector<std::pair<std::string, float>> sinks() {
        std::vector<std::pair<std::string, float>> out;
        for (auto [e, p, m] : app.world().query<engine::Entity, const audio::AudioPlayer, const Music>())
            out.emplace_back(names[p.sound.id()], m.target);
        return out;
    }
    // The playing track has played `seconds`.
    void played(double seconds) {
        const auto& d = app.world().resource<Director>();
        ASSERT_TRUE(d.playing);
        const engine::Entity e = d.playing->sink;
        // No device creates the sink here, so the first call for a track adds one.
        if (!app.world().get<audio::Sink>(e)) app.world().insert(e, audio::Sink{});
        app.world().get_mut<audio::Sink>(e)->advance_to(seconds);
    }
    // A battle past its opening: the frame, its time, the local seat's units
    // with a target.
    void battle(std::size_t engaged = 0) {
        state(AppState::InGame);
        auto scene = app.world().resource_mut<client::battle::scene::Scene>();
        if (!scene->frame) scene->frame.emplace();
        scene->frame->phase.value = sim::state::Phase::Battle{};
        const auto& g = sound_test::game();
        // At least 1, so that a tick rate of zero cannot turn the time into zero.
        const double rate = std::max<double>(g.world->tick_rate(), 1);
        // The scene's time is in ticks: the opening's hold and 80 s more, times the tick rate.
        scene->time = (g.world->data().rules.match.opening_hold_s + 80.0) * rate;
        // Each call sets the number anew, so `battle(1)` after `battle(8)` leaves one engaged unit
        // and not nine.
        scene->units.clear();
        for (std::size_t i = 0; i < engaged; ++i) {
            client::battle::scene::SceneUnit u;
            u.id = sim::ids::UnitId{static_cast<std::uint32_t>(i + 1)};
            u.view.owner = sim::ids::Owner::of_seat(0);
            // Having a target is what makes a unit count as engaged; 900 is not the id of any unit
            // made here.
            u.view.target = sim::state::Target::unit(sim::ids::UnitId{900});
            scene->units.push_back(u);
        }
    }
    // Sets one structure of the local seat. Calling it again with less `hp`, with a frame in
    // between, plays out an attack.
    void structure(std::uint32_t id, sim::state::StructureKind kind, std::uint16_t hp) {
        auto scene = app.world().resource_mut<client::battle::scene::Scene>();
        protocol::frame::StructureView s;
        s.kind = kind;
        s.owner = 0;
        s.hp = hp;
        protocol::frame::StructureMap map;
        // The map is built again without the old entry, since `push_back` appends and the id would
        // otherwise be in it twice.
        for (const auto& [k, v] : scene->frame->structures)
            if (k != sim::ids::StructureId{id}) map.push_back(k, v);
        map.push_back(sim::ids::StructureId{id}, s);
        scene->frame->structures = std::move(map);
    }
};

TEST_F(Director_, AChangeWaitsForTheNextBarLineAndTheSameMoodCancelsIt) {
    score({{"theme"}, {"prelude"}});
    step(0.016);
    ASSERT_EQ(current(), Mood::Theme);
    EXPECT_EQ(playing(), "theme");
    // 0.3 s before the bar line at 2 s.
    played(1.7);
    state(AppState::HeroSelect);
    step(0.1);
    EXPECT_EQ(current(), Mood::Theme);
    EXPECT_EQ(app.world().resource<Director>().pending, Mood::Prelude);
    // The track stands at 1.7 s and bars last 2 s, so the line is 0.3 s off, counted from the
    // frame that saw the new state.
    EXPECT_NEAR(app.world().resource<Director>().pending_at - now(), 0.3f, 1e-4f);
    // Comes to 0.29 s, just short of the line; the next step makes it 0.31 s.
    step(0.29);
    EXPECT_EQ(current(), Mood::Theme);
    step(0.02);
    EXPECT_EQ(current(), Mood::Prelude);
    EXPECT_EQ(playing(), "prelude");
    // The theme fades out, the prelude in.
    EXPECT_EQ(sinks(), (std::vector<std::pair<std::string, float>>{{"theme", 0.0f}, {"prelude", 1.0f}}));

    // Back in the menu, then hero select again before the bar: no change.
    played(0.5);
    state(AppState::Menu);
    step(0.1);
    EXPECT_EQ(app.world().resource<Director>().pending, Mood::Theme);
    state(AppState::HeroSelect);
    step(0.1);
    EXPECT_FALSE(app.world().resource<Director>().pending);
    // Runs well past the bar line where the cancelled change would have come.
    run(3);
    EXPECT_EQ(current(), Mood::Prelude);
}

TEST_F(Director_, ATrackWithoutBarsChangesAtOnce) {
    // The theme has no bars, so the change made at 1.7 s is through in the next frame instead of
    // 0.3 s later.
    score({{"theme", 16, 0}, {"prelude"}});
    step(0.016);
    played(1.7);
    state(AppState::Connecting);
    step(0.1);
    EXPECT_EQ(current(), Mood::Prelude);
}

TEST_F(Director_, LesserMoodsHoldFifteenSecondsAndSiegeGoesAtTheBar) {
    score({{"flow"}, {"clash"}, {"hurry"}});
    battle();
    step(0.016);
    ASSERT_EQ(current(), Mood::Calm);
    // Fight, just changed to, with its hold over: Calm waits 15 s.
    auto& d = director();
    // Sets up a fight by hand, entered this moment and with its own hold already run out, so that
    // only the 15 s for lesser moods are left to wait for.
    d.current = Mood::Fight;
    d.changed_at = now();
    d.fight_until = 0;
    run(14.5);
    EXPECT_EQ(current(), Mood::Fight);
    // While the 15 s last, the change is not even scheduled for a bar.
    EXPECT_FALSE(director().pending);
    run(0.6);
    EXPECT_EQ(current(), Mood::Calm);

    // Calm to Siege, just after the change: at the next bar line.
    structure(40, sim::state::StructureKind::Gate, 500);
    step(0.05);
    played(0.5);
    structure(40, sim::state::StructureKind::Gate, 450);
    step(0.05);
    EXPECT_EQ(current(), Mood::Calm);
    // 0.5 s into a bar of 2 s. The change is already scheduled although Calm has only just begun,
    // as a greater mood does not wait 15 s.
    EXPECT_NEAR(director().pending_at - now(), 1.5f, 1e-4f);
    // The damage holds the siege for 20 s from the frame that saw it.
    EXPECT_NEAR(director().siege_until - now(), 20.0f, 1e-4f);
    run(1.4);
    EXPECT_EQ(current(), Mood::Calm);
    // 1.4 s and 0.15 s make 1.55 s, past the bar line at 1.5 s.
    run(0.15);
    EXPECT_EQ(current(), Mood::Siege);
    EXPECT_EQ(playing(), "hurry");
}

// The outcome is seen while the calm track is 0.5 s in: Victory waits for
// the bar line (bars of `bar_s`), then for 11 s after the outcome.
void victory_after(Director_& t, float bar_s, float starts_after) {
    t.score({{"flow", 48, bar_s}, {"triumph"}});
    t.battle();
    t.step(0.016);
    ASSERT_EQ(t.current(), Mood::Calm);
    t.played(0.5);
    // Seat 0 is the local one, so this is a win.
    t.app.world().resource_mut<client::net::MatchInfo>()->outcome = client::net::Outcome::won_by(0);
    t.step(0.05);
    const float seen = t.now();
    EXPECT_FLOAT_EQ(t.director().decided_at, seen);
    // Up to 0.1 s before the expected start the victory track must not be heard. The mood may
    // change earlier, at the bar line, so it is not checked here.
    while (t.now() < seen + starts_after - 0.1f) {
        ASSERT_NE(t.playing(), "triumph") << t.now() - seen;
        t.step(0.05);
    }
    // Covers the last 0.1 s and as much again for the size of the steps.
    t.run(0.2);
    EXPECT_EQ(t.current(), Mood::Victory);
    EXPECT_EQ(t.playing(), "triumph");
}

// The bar line comes after 1.5 s, so it is the 11 s that decide.
TEST_F(Director_, VictoryStartsElevenSecondsAfterTheOutcome) { victory_after(*this, 2, 11); }
// With bars of 24 s the line comes 23.5 s after the outcome. The 11 s are over by then and add no
// further wait.
TEST_F(Director_, VictoryStartsAtOnceWhenItsChangeComesLater) { victory_after(*this, 24, 23.5f); }

TEST_F(Director_, OneTrackOfAMoodLoopsAndTwoRotateWithCrossfades) {
    score({{"theme", 4, 1}});
    step(0.016);
    // Far past the track's 4 s: a mood's only track repeats by itself, with no new sink and no
    // crossfade.
    played(30);
    run(2);
    EXPECT_EQ(sinks().size(), 1u);
    EXPECT_EQ(playing(), "theme");

    // Calm: flow twice, then groves, crossfading when the repeats run out.
    score({{"flow", 4, 1}, {"groves", 4, 1}});
    battle();
    // A mood of the same rank waits out the theme's 15 s.
    run(16);
    ASSERT_EQ(current(), Mood::Calm);
    EXPECT_EQ(playing(), "flow");
    // Counts the tracks started for the mood, and so picks the next one.
    EXPECT_EQ(director().rotation.at(Mood::Calm), 1u);
    EXPECT_FALSE(director().rotation.contains(Mood::Theme));
    // Two repeats of 4 s end at 8 s. At 7.9 s it is still too early, at 7.97 s the crossfade
    // begins.
    played(7.9);
    step(0.05);
    EXPECT_EQ(playing(), "flow");
    played(7.97);
    step(0.05);
    EXPECT_EQ(playing(), "groves");
    EXPECT_EQ(director().rotation.at(Mood::Calm), 2u);
    std::map<std::string, Music> fades;
    for (auto [p, m] : app.world().query<const audio::AudioPlayer, const Music>()) fades[names[p.sound.id()]] = m;
    // The fade runs in levels per second, so the old track takes 1.2 s to go and the new one 0.5 s
    // to come in.
    EXPECT_NEAR(fades.at("flow").rate, 1 / 1.2f, 1e-5f);
    EXPECT_EQ(fades.at("flow").target, 0.0f);
    EXPECT_NEAR(fades.at("groves").rate, 2.0f, 1e-5f);
}

TEST_F(Director_, ABossSlainWithinItsHoldEndsIt) {
    score({{"flow"}, {"obscurium"}});
    battle();
    step(0.016);
    app.world().write_message(client::net::GameEvent{sim::event::Event{sim::event::Event::BossAppeared{0}}, 0});
    step(0.05);
    EXPECT_NEAR(director().boss_until - now(), 90.0f, 1e-3f);
    EXPECT_EQ(current(), Mood::Boss);
    // Gets past the 15 s wait for lesser moods, so the return to Calm depends on the boss alone,
    // whose hold would last another 70 s.
    run(20);
    app.world().write_message(client::net::GameEvent{sim::event::Event{sim::event::Event::BossSlain{0, 0}}, 0});
    step(0.05);
    // Zero ends the hold at once instead of letting it run out.
    EXPECT_EQ(director().boss_until, 0.0f);
    run(1);
    EXPECT_EQ(current(), Mood::Calm);
}

TEST_F(Director_, IntensityStartsTheFightAfterAboutTwoThirdsOfASecondAndLessKeepsIt) {
    score({{"flow"}, {"clash"}});
    battle();
    step(0.01);
    // Eight engaged units aim the intensity at 1; one unit is worth 0.125.
    battle(8);
    float crossed = -1;
    const float from = now();
    for (int i = 0; i < 200 && crossed < 0; ++i) {
        step(0.01);
        if (director().intensity >= 0.35f) crossed = now() - from;
    }
    // Smoothed with a time constant of 1.5 s, the intensity reaches 0.35 after −1.5 × ln(0.65) =
    // 0.646 s.
    EXPECT_NEAR(crossed, 0.646f, 0.015f);
    EXPECT_NEAR(director().fight_until - now(), 25.0f, 1e-3f);
    // One engaged unit: a target of 0.125, above the 0.12 that keeps it.
    battle(1);
    run(60);
    // Still the full 25 s after a minute, so the hold is renewed as long as the intensity lasts.
    // Starting a fight takes 0.35, keeping it takes only 0.12.
    EXPECT_NEAR(director().fight_until - now(), 25.0f, 1e-3f);
    EXPECT_EQ(current(), Mood::Fight);
    EXPECT_EQ(playing(), "clash");
}

TEST_F(Director_, AMoodWithoutTracksPlaysItsFallbackOrTriesAgainEveryFrame) {
    score({{"theme"}});
    battle();
    step(0.016);
    ASSERT_EQ(current(), Mood::Calm);
    run(0.5);
    // The theme is in the score but belongs to another mood, so the battle stays silent.
    EXPECT_EQ(playing(), "");
    EXPECT_TRUE(sinks().empty());
    score({{"legacy_battle", 0, 0}});
    // One frame is enough: a mood without a track looks for one again each time.
    step(0.05);
    EXPECT_EQ(playing(), "legacy_battle");
    EXPECT_EQ(director().playing->index, 0u);
}

TEST_F(Director_, TheDebugLineNamesTheMoodAndTrack) {
    logging::set_level(logging::Level::debug);
    logging::Capture logs;
    score({{"theme"}});
    step(0.016);
    logging::set_level(logging::Level::info);
    std::vector<std::string> lines;
    for (const auto& r : logs.at(logging::Level::debug, "client::audio")) lines.push_back(r.message);
    // Exactly one line for the change, and none for frames where nothing changes.
    EXPECT_EQ(lines, std::vector<std::string>{"music: Theme plays theme"});
}

// The mix: the duck's two time constants, the dip by mood, the sine fade,
// a silent sink gone.
TEST_F(Director_, TheMixDucksDipsAndFades) {
    // Makes a music entity from its level, target and rate, with a sink whose volume the mix can
    // set, and no track behind it.
    auto fader = [&](Music m) {
        const engine::Entity e = app.world().spawn();
        app.world().insert(e, m);
        app.world().insert(e, audio::Sink{});
        return e;
    };
    step(0.0);
    // The level is already at its target, so this sink changes through the duck and the dip alone.
    const engine::Entity e = fader({0.5f, 0.5f, 1});
    app.world().resource_mut<Duck>()->until = now() + 10;
    step(0.15);
    const float ducked = app.world().resource<Duck>().level;
    // The duck falls towards 0.45 with a time constant of 0.15 s: after one of them it is at 0.45
    // + 0.55 × 0.368, about 0.652.
    EXPECT_NEAR(ducked, 0.45f + 0.55f * std::exp(-1.0f), 1e-4f);
    const float gain = 0.45f * ducked;
    // A level of 0.5 is a quarter turn's half on the sine, sin(π / 4) = 0.707. With the music's
    // 0.45 and the duck this makes about 0.21.
    EXPECT_NEAR(app.world().get<audio::Sink>(e)->volume(), std::sin(0.25f * std::numbers::pi_v<float>) * gain, 1e-5f);
    app.world().resource_mut<Duck>()->until = 0;
    step(1.2);
    // The way back is slower, with a time constant of 1.2 s: 1 − 0.348 × 0.368 is about 0.87.
    EXPECT_NEAR(app.world().resource<Duck>().level, 1 - (1 - ducked) * std::exp(-1.0f), 1e-4f);

    // The dip: in a battle with din 0.5, fight moods lose 15 %, others 30 %;
    // none outside the battle.
    app.world().resource_mut<Duck>()->level = 1;
    // The dip grows with the din: at 0.5 a factor of 0.85 takes 0.3 of it, and 0.7 takes 0.6 of
    // it.
    app.world().resource_mut<client::audio::battle::Loudness>()->din = 0.5f;
    struct Case {
        AppState state;
        Mood mood;
        float factor;
    };
    for (const Case c : {Case{AppState::InGame, Mood::Fight, 0.85f}, Case{AppState::InGame, Mood::Siege, 0.85f},
                         Case{AppState::InGame, Mood::Boss, 0.85f}, Case{AppState::InGame, Mood::Calm, 0.7f},
                         Case{AppState::Menu, Mood::Theme, 1.0f}}) {
        state(c.state);
        director().current = c.mood;
        // The mood counts as just begun, which keeps the director from moving to a lesser one in
        // this frame.
        director().changed_at = now();
        app.world().resource_mut<Duck>()->level = 1;
        app.world().resource_mut<Duck>()->until = 0;
        // No time passes, so the duck stays at 1 and the fade stands still; what is left to see is
        // the dip.
        step(0.0);
        EXPECT_NEAR(app.world().get<audio::Sink>(e)->volume(), std::sin(0.25f * std::numbers::pi_v<float>) * 0.45f * c.factor,
                    1e-5f)
            << client::audio::mood::name(c.mood);
    }
    // A fade moves by its rate and stops at its target; silence despawns.
    const engine::Entity out = fader({0.3f, 0, 1});
    step(0.1);
    EXPECT_NEAR(app.world().get<Music>(out)->level, 0.2f, 1e-5f);
    // Needs 0.2 s to reach zero and gets 0.25 s.
    step(0.25);
    EXPECT_FALSE(app.world().alive(out));
    const engine::Entity in = fader({0.9f, 1, 1});
    // At one level a second this would end at 1.4; the level stops exactly at its target.
    step(0.5);
    EXPECT_EQ(app.world().get<Music>(in)->level, 1.0f);
}

}  // namespace
