// The interface and match-event sounds on an app with the sound's plugin:
// what one frame of messages, selections and state changes plays.
#include <gtest/gtest.h>

#include "client/audio/effects.h"
#include "client/audio/plugin.h"
#include "client/hud/alarms/alarm.h"
#include "client/hud/notice.h"
#include "sound_helpers.h"

namespace {

using client::states::AppState;
using sim::event::Event;
using sim::state::StructureKind;

// The labelled catalogue is made from this list, so a sound that a test expects has to be in it.
const std::vector<std::string> interface_names{
    "power_denied", "alert_horn",  "alert_bell",   "click",  "shop_click", "select_tesla", "tower_click",
    "gate_click",   "pillar_click", "victory",     "defeat", "level_up",   "gold",         "boss",
    "boss_slain",   "quake",        "conquest",    "cast_fire", "power_firebrand"};

struct Effects : ::testing::Test {
    engine::App app;
    sound_test::Labelled catalog;

    void SetUp() override {
        client::net::ProfileStore profile;
        // Full volume on both settings leaves the cue's own volume unscaled, which the volume
        // checks rely on.
        profile.profile.volume = 1;
        profile.profile.effects_volume = 1;
        app.insert_resource(profile);
        app.insert_resource(client::net::MatchInfo{});
        app.insert_resource(sound_test::game());
        app.insert_resource(client::battle::units::Selection{});
        app.insert_resource(client::battle::scene::Scene{});
        app.init_state(AppState::Menu);
        app.add_plugin(client::audio::AudioPlugin{::audio::DeviceOptions::loopback()});
        app.update();
        // Two variants each, so consecutive counters give different variants.
        catalog = sound_test::labelled(app, interface_names, 2);
        // Gives the power a sound of its own besides its cast sound. It has to be set before the
        // copy goes into the world; the fixture's catalog stays behind to put names to what was
        // played.
        catalog.sounds.powers["firebrand"] = "power_firebrand";
        app.world().insert_resource(catalog.sounds);
        // Uses up whatever the newly inserted resources set off, so a test's first frame holds
        // only its own sounds.
        frame();
    }
    // Runs one update and takes what it played, so a sound is reported in one frame only.
    std::vector<sound_test::Played> frame() {
        app.update();
        return sound_test::take_played(app.world(), catalog);
    }
    std::vector<std::string> names() { return sound_test::names_of(frame()); }
    // Two frames: a state change lands at the end of the frame it was asked in.
    std::vector<std::string> names_after_change() {
        auto first = names();
        auto second = names();
        first.insert(first.end(), second.begin(), second.end());
        return first;
    }
    // Writing through resource_mut marks the selection as changed even when the building is the
    // same, which is how a second click on one tower is expressed. A clicking call needs a
    // release() before the next, or the button would still be held.
    void select(std::optional<sim::ids::StructureId> building, bool click) {
        app.world().resource_mut<client::battle::units::Selection>()->building = building;
        if (click) app.world().resource_mut<engine::Input<engine::MouseButton>>()->press(engine::MouseButton::Left);
    }
    void release() { app.world().resource_mut<engine::Input<engine::MouseButton>>()->release(engine::MouseButton::Left); }
    // Appends without looking for the id, so callers use new ids or empty the list first. The tick
    // of 100 is the present time against which a crown's ready tick is judged.
    void structure(std::uint32_t id, StructureKind kind, std::optional<protocol::frame::CrownView> crown = {}) {
        auto scene = app.world().resource_mut<client::battle::scene::Scene>();
        if (!scene->frame) scene->frame.emplace();
        scene->frame->tick = 100;
        protocol::frame::StructureView s;
        s.kind = kind;
        s.crown = crown;
        scene->structures.push_back(sim::ids::StructureId{id}, s);
    }
    void event(Event::Variant e) { app.world().write_message(client::net::GameEvent{Event{std::move(e)}, 0}); }
};

// Refusals merge: five in one frame make one sound. Alarms do not, so two for the army and one for
// a building make three.
TEST_F(Effects, RefusalsPlayOnceAFrameAndAlarmsOnceEach) {
    for (int i = 0; i < 5; ++i) app.world().write_message(client::hud::notice::Denied{"Firebrand"});
    auto played = frame();
    ASSERT_EQ(sound_test::names_of(played), std::vector<std::string>{"power_denied"});
    EXPECT_NEAR(played[0].settings.volume.linear, 0.55f, 1e-6f);
    EXPECT_FALSE(played[0].settings.spatial);

    app.world().write_message(client::hud::alarms::Alarm::Army);
    app.world().write_message(client::hud::alarms::Alarm::Army);
    app.world().write_message(client::hud::alarms::Alarm::Building);
    played = frame();
    ASSERT_EQ(sound_test::names_of(played), (std::vector<std::string>{"alert_horn", "alert_horn", "alert_bell"}));
    // Consecutive counters over two variants alternate.
    EXPECT_NE(played[0].variant, played[1].variant);
    // The horn holds the music down.
    EXPECT_GT(app.world().resource<client::audio::music::Duck>().until, 1.9f);
    // The messages of the last frame have been read and do not sound again.
    EXPECT_TRUE(names().empty());
}

TEST_F(Effects, ATowerClicksOnceWhileSelectedAndAgainOnAFreshClick) {
    structure(7, StructureKind::Tower);
    structure(8, StructureKind::Gate);
    select(sim::ids::StructureId{7}, true);
    auto played = frame();
    ASSERT_EQ(sound_test::names_of(played), std::vector<std::string>{"tower_click"});
    // The click's volume is a product of two factors, 0.32 times 0.55, or 0.176.
    EXPECT_NEAR(played[0].settings.volume.linear, 0.32f * 0.55f, 1e-6f);
    release();
    EXPECT_TRUE(names().empty());
    EXPECT_TRUE(names().empty());
    // The same tower again with a new click: the selection is written anew.
    select(sim::ids::StructureId{7}, true);
    EXPECT_EQ(names(), std::vector<std::string>{"tower_click"});
    release();
    // A press that does not touch the selection is no fresh click.
    app.world().resource_mut<engine::Input<engine::MouseButton>>()->press(engine::MouseButton::Left);
    EXPECT_TRUE(names().empty());
    release();
    // Another building, no click needed.
    select(sim::ids::StructureId{8}, false);
    EXPECT_EQ(names(), std::vector<std::string>{"gate_click"});
    // A building the scene lacks plays nothing.
    select(sim::ids::StructureId{99}, false);
    EXPECT_TRUE(names().empty());
    // Pillars: once when first selected.
    app.world().resource_mut<client::battle::units::Selection>()->pillars = {0};
    EXPECT_EQ(names(), std::vector<std::string>{"pillar_click"});
    EXPECT_TRUE(names().empty());
}

// Against the tick of 100 that structure() sets, a crown ready at 150 is still being built, while
// one ready at exactly 100 counts as finished and sounds before the tower's click.
TEST_F(Effects, ACrownSoundsOnlyOnceItIsReady) {
    struct Case {
        const char* what;
        std::uint64_t ready;
        std::vector<std::string> want;
    };
    for (const Case& c : {Case{"being built", 150, {"tower_click"}}, Case{"ready", 100, {"select_tesla", "tower_click"}}}) {
        SCOPED_TRACE(c.what);
        // Both cases use id 3, so the tower of the first has to go before the second is added.
        app.world().resource_mut<client::battle::scene::Scene>()->structures = {};
        structure(3, StructureKind::Tower, protocol::frame::CrownView{"tesla", 20, c.ready});
        select(sim::ids::StructureId{3}, true);
        EXPECT_EQ(names(), c.want);
        release();
        // Dropping the selection and running a frame makes the next case's selection a new one,
        // and discards anything this frame plays.
        select(std::nullopt, false);
        frame();
    }
}

TEST_F(Effects, AShopOpeningClicksAndClosingDoesNot) {
    EXPECT_TRUE(names().empty());  // no shop resource: nothing open
    app.world().insert_resource(client::hud::ShopOpen{});
    EXPECT_TRUE(names().empty());
    // Only the step from no shop to a shop clicks; the resource merely existing, with no shop set,
    // is silent.
    app.world().resource_mut<client::hud::ShopOpen>()->shop = sim::state::Shop::Armory;
    EXPECT_EQ(names(), std::vector<std::string>{"shop_click"});
    // Written again with the same shop: nothing opened.
    app.world().resource_mut<client::hud::ShopOpen>()->shop = sim::state::Shop::Armory;
    EXPECT_TRUE(names().empty());
    app.world().resource_mut<client::hud::ShopOpen>()->shop.reset();
    EXPECT_TRUE(names().empty());
}

// With seat 1 as the local one, only winner 1 is a victory. A match without a winner sounds as a
// defeat.
TEST_F(Effects, TheOutcomeOnEnteringTheResults) {
    struct Case {
        const char* what;
        std::optional<std::uint8_t> winner;
        std::vector<std::string> want;
    };
    for (const Case& c : {Case{"no winner", std::nullopt, {"defeat"}}, Case{"another seat", 2, {"defeat"}},
                          Case{"the local seat", 1, {"victory"}}}) {
        SCOPED_TRACE(c.what);
        app.world().resource_mut<client::net::MatchInfo>()->seat = 1;
        app.world().resource_mut<client::net::MatchInfo>()->outcome = client::net::Outcome::won_by(c.winner);
        app.world().resource_mut<engine::NextState<AppState>>()->set(AppState::Results);
        EXPECT_EQ(names_after_change(), c.want);
        EXPECT_TRUE(names().empty());  // staying in the results is silent
        // The sound belongs to entering the results, so each case must leave them again for the
        // next to enter. Leaving is silent.
        app.world().resource_mut<engine::NextState<AppState>>()->set(AppState::Menu);
        EXPECT_TRUE(names_after_change().empty());
    }
}

// Levels, purchases and casts sound for the local seat 1 only, bosses for everyone. The player's
// own cast gives two sounds, the one from the power's effects and the one the catalogue holds for
// that power.
TEST_F(Effects, MatchEventsOfThePlayerAndOfEveryone) {
    app.world().resource_mut<client::net::MatchInfo>()->seat = 1;
    struct Case {
        const char* what;
        Event::Variant event;
        std::vector<std::string> want;
    };
    const std::vector<Case> cases{
        {"another seat's level", Event::LevelReached{2, 3}, {}},
        {"the own level", Event::LevelReached{1, 3}, {"level_up"}},
        {"a boss for everyone", Event::BossAppeared{1}, {"boss"}},
        {"a boss slain by another", Event::BossSlain{3, 1}, {"boss_slain"}},
        {"an own purchase", Event::UpgradeBought{1, sim::state::Shop::Armory, "blades", 1}, {"gold"}},
        {"another's purchase", Event::UpgradeBought{0, sim::state::Shop::Armory, "blades", 1}, {}},
        {"the own cast with its own file", Event::PowerCast{1, "firebrand", {10, 10}, std::nullopt},
         {"cast_fire", "power_firebrand"}},
        {"another seat's cast", Event::PowerCast{2, "firebrand", {10, 10}, std::nullopt}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        event(c.event);
        EXPECT_EQ(names(), c.want);
    }
}

TEST_F(Effects, AnyPressedButtonClicksOnceAFrame) {
    const auto a = app.world().spawn(ui::Button{}, ui::Interaction::none);
    const auto b = app.world().spawn(ui::Button{}, ui::Interaction::none);
    // Lets the newly spawned buttons go by once, so that the press is the only change the next
    // frame sees.
    frame();
    *app.world().get_mut<ui::Interaction>(a) = ui::Interaction::pressed;
    *app.world().get_mut<ui::Interaction>(b) = ui::Interaction::pressed;
    auto played = frame();
    ASSERT_EQ(sound_test::names_of(played), std::vector<std::string>{"click"});
    // Held down: no change, no click; hovered: no click.
    EXPECT_TRUE(names().empty());
    *app.world().get_mut<ui::Interaction>(a) = ui::Interaction::hovered;
    // The other button is still held here, so a change on one button does not make a held one
    // click again.
    EXPECT_TRUE(names().empty());
}

}  // namespace
