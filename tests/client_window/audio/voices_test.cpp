// The unit voice lines in a battle: clicks and their streak, selections,
// orders, one line at a time, the speaker and its tone.
#include <gtest/gtest.h>

#include <algorithm>

#include "client/audio/kinds/kinds.h"
#include "client/audio/plugin.h"
#include "client/audio/voices/voices.h"
#include "client/states/app_state.h"
#include "sound_helpers.h"

namespace {

using client::audio::voices::Spoken;
using client::battle::orders::MarkKind;
using client::states::AppState;
using data::model::unit::UnitDef;

// Two plain kinds of one faction whose tones differ, in name order.
std::pair<std::uint16_t, std::uint16_t> two_kinds() {
    const auto& g = sound_test::game();
    const auto& names = g.kinds.names();
    for (std::size_t i = 0; i < names.size(); ++i)
        for (std::size_t j = 0; j < names.size(); ++j) {
            const UnitDef* a = g.world->unit_def(names[i]);
            const UnitDef* b = g.world->unit_def(names[j]);
            // Both loops run over all names, so the name comparison keeps one order of each pair
            // and drops a kind paired with itself. Kinds without a definition, with art or of
            // different factions are passed over too.
            if (!a || !b || a->art || b->art || a->faction != b->faction || !(names[i] < names[j])) continue;
            // The tones must differ because the speaker test recognises the speaking kind by its
            // playback speed alone.
            if (client::audio::voices::tone_of(a->model) == client::audio::voices::tone_of(b->model)) continue;
            return {static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(j)};
        }
    // Reached only when the shipped game data has no such pair; the fixture then fails in its
    // set-up.
    throw std::runtime_error("no two kinds fit the test");
}

// A battle with six units, seen from seat 1, whose voice lines are labelled test tones. A test
// changes the selection, the pointer or the markers, runs one frame and reads which lines were
// spawned in it. A line that is still playing silences the next one, so most steps end with hush.
struct Voices : ::testing::Test {
    engine::App app;
    sound_test::Labelled catalog;
    std::uint16_t first = 0, second = 0;  // kinds, in name order
    std::string faction;

    void SetUp() override {
        // The indices come in name order, so second is the later name, which the tie rule depends
        // on.
        std::tie(first, second) = two_kinds();
        faction = sound_test::game().world->unit_def(sound_test::game().kinds.names()[first])->faction;
        client::net::ProfileStore profile;
        // With a master volume of 1 and voices at 0.5, the volume checked later is 0.5 times the
        // line's own factor.
        profile.profile.volume = 1;
        profile.profile.voices_volume = 0.5f;
        app.insert_resource(profile);
        client::net::MatchInfo match;
        match.seat = 1;
        app.insert_resource(match);
        app.insert_resource(sound_test::game());
        app.insert_resource(client::battle::units::Selection{});
        app.insert_resource(client::battle::orders::Markers{});
        app.insert_resource(client::battle::orders::Pointer{});
        client::battle::scene::Scene scene;
        // Units 1 to 3 of the first kind, 4 and 5 of the second, 6 an enemy.
        for (std::uint32_t id = 1; id <= 6; ++id) {
            client::battle::scene::SceneUnit u;
            u.id = sim::ids::UnitId{id};
            u.view.kind = id <= 3 ? first : second;
            u.view.owner = sim::ids::Owner::of_seat(id == 6 ? 2 : 1);
            scene.units.push_back(u);
        }
        app.insert_resource(scene);
        app.init_state(AppState::InGame);
        app.add_plugin(client::audio::AudioPlugin{::audio::DeviceOptions::loopback()});
        // The plugin's store of sounds must exist before tones can be added, and start-up must be
        // over before the catalog is replaced.
        app.update();
        std::vector<std::string> names;
        for (const char* line : {"select", "move", "attack", "annoyed", "repair"})
            names.push_back(client::audio::voice_name(faction, line));
        // Two variants per line, so that alternation between them can be observed.
        catalog = sound_test::labelled(app, names, 2);
        app.world().insert_resource(catalog.sounds);
        // Takes whatever has been spawned up to now, so each test starts with nothing left to
        // report.
        frame();
    }
    std::vector<sound_test::Played> frame() {
        app.update();
        return sound_test::take_played(app.world(), catalog);
    }
    // The lines of one frame, without the set's prefix.
    std::vector<std::string> lines() {
        std::vector<std::string> out;
        // For faction humans the prefix is 6 + 6 + 1 = 13 characters, so voice_humans_move becomes
        // move. A sound outside the catalog is named "?" and is too short for the cut, so substr
        // throws.
        for (const auto& p : frame()) out.push_back(p.name.substr(std::string("voice_").size() + faction.size() + 1));
        return out;
    }
    // Ends every playing line.
    void hush() {
        // The entities are gathered first and despawned after the query is done, so the world does
        // not change under the loop. Only entities marked as a Voice are ended.
        std::vector<engine::Entity> playing;
        for (auto [e, p] : app.world().query<engine::Entity, const audio::AudioPlayer>().with<client::audio::voices::Voice>()) playing.push_back(e);
        for (auto e : playing) app.world().despawn(e);
    }
    void select(std::set<std::uint32_t> ids) {
        std::set<sim::ids::UnitId> picked;
        for (auto id : ids) picked.insert(sim::ids::UnitId{id});
        app.world().resource_mut<client::battle::units::Selection>()->picked = picked;
    }
    // Selects the unit and clicks it within one frame, as a real click does, then ends the line so
    // that the next click can be heard. The pointer keeps this click afterwards.
    std::vector<std::string> click(std::uint32_t unit, float t) {
        select({unit});
        app.world().resource_mut<client::battle::orders::Pointer>()->clicked = {true, unit, t};
        auto said = lines();
        hush();
        return said;
    }
    // Places a mark at the origin and runs one frame. The time should be new for each order, since
    // handled marks are remembered by it.
    std::vector<std::string> order(MarkKind kind, float t) {
        app.world().resource_mut<client::battle::orders::Markers>()->mark({0, 0, 0}, t, kind);
        auto said = lines();
        hush();
        return said;
    }
    const Spoken& spoken() { return app.world().resource<Spoken>(); }
};

const std::vector<std::string> select_line{"select"};
const std::vector<std::string> annoyed_line{"annoyed"};

// The clicks fall at 10, 12 and so on to 22, and the eighth at 24 is the annoyed one, which sets
// the streak back to zero.
TEST_F(Voices, TheEighthQuickClickIsAnnoyedAndTheNextWaitsNinetySeconds) {
    float t = 10;
    for (int i = 1; i <= 7; ++i, t += 2.0f) EXPECT_EQ(click(1, t), select_line) << i;
    EXPECT_EQ(click(1, t), annoyed_line);
    const float annoyed_at = t;
    EXPECT_EQ(spoken().streak, 0u);
    // Eight more quick clicks before 90 s have passed: still "select".
    for (int i = 1; i <= 12; ++i) {
        t += 2.0f;
        EXPECT_EQ(click(1, t), select_line) << i;
    }
    // A slow click breaks the streak; then eight quick ones after the rest.
    t = annoyed_at + 85.0f;
    for (int i = 1; i <= 7; ++i, t += 1.0f) EXPECT_EQ(click(1, t), select_line) << i;
    ASSERT_GE(t - annoyed_at, 90.0f);
    EXPECT_EQ(click(1, t), annoyed_line);
    // The portrait sees what was said and when.
    EXPECT_EQ(spoken().line, client::audio::voice_name(faction, "annoyed"));
}

TEST_F(Voices, AnotherUnitRestartsTheStreak) {
    for (int i = 0; i < 7; ++i) click(1, 10.0f + static_cast<float>(i));
    EXPECT_EQ(spoken().streak, 7u);
    // Only 1.5 s after the last click, so the pause is short enough to continue the streak. It is
    // the change of unit that makes this click the first instead of the eighth.
    EXPECT_EQ(click(2, 17.5f), select_line);
    EXPECT_EQ(spoken().streak, 1u);
    EXPECT_EQ(spoken().streak_unit, sim::ids::UnitId{2});
}

TEST_F(Voices, AClickDuringALineCountsButSaysNothing) {
    select({1});
    // Sets the pointer by hand, because click() would end the line that has to keep playing here.
    app.world().resource_mut<client::battle::orders::Pointer>()->clicked = {true, 1, 5.0f};
    ASSERT_EQ(lines(), select_line);  // still playing
    app.world().resource_mut<client::battle::orders::Pointer>()->clicked = {true, 1, 6.0f};
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(spoken().streak, 2u);
    EXPECT_EQ(spoken().click_at, 6.0f);
    // An order falls due while the line plays: dropped, but handled.
    app.world().resource_mut<client::battle::orders::Markers>()->mark({0, 0, 0}, 6.5f, MarkKind::Move);
    EXPECT_TRUE(lines().empty());
    EXPECT_TRUE(spoken().mark_seen);
    hush();
    // The pointer still holds the click of 6.0 and the markers the order of 6.5. Both were handled
    // during the line, so neither may speak once it is quiet.
    EXPECT_TRUE(lines().empty());  // not queued
    EXPECT_EQ(click(1, 7.0f), select_line);
}

TEST_F(Voices, ABoxSelectionSpeaksOnlyAloneOrWithAnOrder) {
    select({1, 2, 3, 4});
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(order(MarkKind::Move, 3.0f), std::vector<std::string>{"move"});
    EXPECT_EQ(order(MarkKind::Attack, 4.0f), std::vector<std::string>{"attack"});
    EXPECT_EQ(order(MarkKind::Repair, 5.0f), std::vector<std::string>{"repair"});
    EXPECT_TRUE(order(MarkKind::Rally, 6.0f).empty());  // no order line, no selection line
    select({2});
    // A single unit speaks on being selected, without any click. The pointer has not been used in
    // this test.
    EXPECT_EQ(lines(), select_line);
    hush();
    EXPECT_TRUE(lines().empty());  // the same one unit again
    // An order for enemies only: handled, silent.
    select({6});
    hush();
    EXPECT_TRUE(order(MarkKind::Move, 7.0f).empty());
    // The mark's time is recorded even though nobody answers, so the order cannot speak later when
    // own units are selected.
    EXPECT_EQ(spoken().mark_at, 7.0f);
    // An order with nothing selected: handled, silent.
    select({});
    EXPECT_TRUE(order(MarkKind::Move, 8.0f).empty());
    EXPECT_EQ(spoken().mark_at, 8.0f);
}

TEST_F(Voices, TheSpeakerIsTheMostNumerousKindAndTheLastNameOnATie) {
    const auto& g = sound_test::game();
    const float tone_first = client::audio::voices::tone_of(g.world->unit_def(g.kinds.names()[first])->model);
    const float tone_second = client::audio::voices::tone_of(g.world->unit_def(g.kinds.names()[second])->model);
    struct Case {
        const char* what;
        std::set<std::uint32_t> ids;
        float tone;
    };
    float t = 20;
    // Units 1 and 4 tie at one each, so the later name speaks; with 1, 2 and 4 the first kind
    // leads two to one. Unit 6 is an enemy of the second kind: if it counted, the last case would
    // be a tie and give the second tone.
    for (const Case& c : {Case{"one each: the later name", {1, 4}, tone_second},
                          Case{"two each: the later name", {1, 2, 4, 5}, tone_second},
                          Case{"one more of the first", {1, 2, 4}, tone_first},
                          Case{"enemies do not count", {1, 6}, tone_first}}) {
        SCOPED_TRACE(c.what);
        select(c.ids);
        // Each case takes a later time, from 21 to 24, so that its mark is a new one.
        app.world().resource_mut<client::battle::orders::Markers>()->mark({0, 0, 0}, t += 1, MarkKind::Move);
        auto played = frame();
        hush();
        ASSERT_EQ(played.size(), 1u);
        EXPECT_FLOAT_EQ(played[0].settings.speed, c.tone);
        EXPECT_NEAR(played[0].settings.volume.linear, 0.5f * 0.85f, 1e-6f);
        EXPECT_FALSE(played[0].settings.spatial);
    }
}

TEST_F(Voices, MoveVariantsAlternateOnTheirOwnCount) {
    select({1, 2});
    // Lets the selection be seen before the first order; two units say nothing by themselves.
    frame();
    std::vector<std::size_t> moves;
    float t = 30;
    for (int i = 0; i < 4; ++i) {
        // A Walk order speaks the move line, which is why the count under "move" ends at four.
        app.world().resource_mut<client::battle::orders::Markers>()->mark({0, 0, 0}, t += 1, MarkKind::Walk);
        auto played = frame();
        hush();
        ASSERT_EQ(played.size(), 1u);
        moves.push_back(played[0].variant);
        // A select line between the moves does not move their count.
        click(1, t += 1);
        select({1, 2});
        frame();
    }
    EXPECT_NE(moves[0], moves[1]);
    EXPECT_EQ(moves[0], moves[2]);
    EXPECT_EQ(moves[1], moves[3]);
    EXPECT_EQ(spoken().counters.at("move"), 4u);
}

}  // namespace
