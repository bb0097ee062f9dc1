// The small HUD pieces: the alert lines of every event the feed tells and
// their fallbacks, the feed's count, fading and plain text, the formation
// and stance bar, the banner's pulse and the debug overlay's switch and
// lines.
#include "client/hud/panels/panels.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "../hud_panels_helpers.h"
#include "client/states/app_state.h"
#include "client/hud/panels/debug.h"
#include "client/hud/tooltip/tooltip.h"
#include "client/render/preset.h"

namespace {

namespace panels = client::hud::panels;
namespace hud = client::hud;
using Event = sim::event::Event;
using client::states::AppState;
using sim::state::StructureKind;

// Seat 1 is the local player. Seat 2 is left out so that lines about it must fall back to a
// number, and seat 3 is a bot without a hero whose name carries braces, to show that names are not
// read as markup.
client::net::MatchInfo lineup() {
    client::net::MatchInfo info;
    info.seat = 1;
    info.lineup = {{0, "Ada", std::string("Thane"), false}, {1, "Me", std::string("Thane"), false},
                   {3, "Bot {gold}", std::nullopt, true}};
    return info;
}

// Works on a copy of the shared game data, so the names added here don't reach other tests. Events
// carry the card's power, "oath", and the display name "Iron Oath" has to be looked up through the
// hero of the player's seat.
data::model::GameData named_data() {
    data::model::GameData data = hud_test::game().world->data();
    data::model::progression::Hero hero;
    hero.name = "Thane";
    data::model::progression::Card card;
    card.name = "Iron Oath";
    card.power = "oath";
    hero.cards = {card};
    data.heroes["Thane"] = hero;
    data.structures.crowns["arcane"].name = "Arcane";
    data.rules.boss.eras = {{"Ember Drake", "", {}}, {"Frost Wyrm", "", {}}};
    return data;
}

TEST(AlertLines, EveryEventKindAndItsFallbacks) {
    const auto info = lineup();
    const auto data = named_data();
    const data::model::GameData* with = &data;
    // An empty line means the event is not told to this player. A null game means no data is at
    // hand, so the wording must come from the event itself.
    struct Case {
        Event event;
        const data::model::GameData* game;
        std::optional<std::string> line;
    };
    // Several rows differ only in the seat: a restored pillar is told for seat 1 and not for seat
    // 0. An absent seat 2 reads "Player 3", the seat plus one. Boss era 7 is beyond the two known
    // eras and takes the last one. The bot has no hero, so its card stays "oath" even with data.
    // Warning times round halves to the even number, so 9.5 and 10.5 both read 10 s.
    const Case cases[] = {
        {Event::BattleStarted{}, nullptr, "The battle begins"},
        {Event::Rejected{1, "not enough gold for {gold} armour"}, nullptr, "not enough gold for {gold} armour"},
        {Event::StructureDestroyed{{5}, StructureKind::Pillar, 1, std::nullopt}, nullptr,
         "A spawn pillar is overloaded"},
        {Event::StructureDestroyed{{5}, StructureKind::GateTower, 1, std::nullopt}, nullptr,
         "Your GateTower was destroyed"},
        {Event::StructureDestroyed{{5}, StructureKind::Tower, 0, std::nullopt}, nullptr, std::nullopt},
        {Event::PillarRestored{1, {3}}, nullptr, "A spawn pillar works again"},
        {Event::PillarRestored{0, {3}}, nullptr, std::nullopt},
        {Event::PlayerEliminated{3}, nullptr, "Bot {gold} has been eliminated"},
        {Event::MatchFinished{std::nullopt}, nullptr, "The match ended"},
        {Event::MatchFinished{1}, nullptr, "Victory!"},
        {Event::MatchFinished{2}, nullptr, "Player 3 wins"},
        {Event::LevelReached{0, 4}, nullptr, "Ada is held for level 4"},
        {Event::LevelReached{1, 4}, nullptr, std::nullopt},
        {Event::CardChosen{0, 2, "oath"}, with, "Ada chose Iron Oath"},
        {Event::CardChosen{0, 2, "oath"}, nullptr, "Ada chose oath"},
        {Event::CardChosen{0, 2, "unknown"}, with, "Ada chose unknown"},
        {Event::CardChosen{3, 2, "oath"}, with, "Bot {gold} chose oath"},
        {Event::BossAppeared{1}, with, "The Frost Wyrm appeared in the centre"},
        {Event::BossAppeared{7}, with, "The Frost Wyrm appeared in the centre"},
        {Event::BossAppeared{0}, nullptr, "A boss golem appeared in the centre"},
        {Event::BossSlain{0, 0}, nullptr, "Ada slew a boss golem and is blessed"},
        {Event::BossSlain{0, 0}, with, "Ada slew the ember drake and is blessed"},
        {Event::CrownStarted{1, {8}, "arcane"}, with, "Building a Arcane crown"},
        {Event::CrownStarted{1, {8}, "nonesuch"}, with, "Building a nonesuch crown"},
        {Event::CrownStarted{0, {8}, "arcane"}, with, std::nullopt},
        {Event::CrownReady{1, {8}, "arcane"}, nullptr, "arcane crown ready"},
        {Event::CampCleared{4, 1, 35, "wolves"}, nullptr, "wolves cleared: +35 gold"},
        {Event::CampCleared{4, 2, 35, "wolves"}, nullptr, std::nullopt},
        {Event::DisasterWarning{"Quake", 9.5f}, nullptr, "Quake in the centre in 10 s"},
        {Event::DisasterWarning{"Quake", 10.5f}, nullptr, "Quake in the centre in 10 s"},
        {Event::DisasterStruck{"Quake", 1}, nullptr, "Quake!"},
        {Event::Spoils{0, 2, 120}, nullptr, "Ada took 120 gold from Player 3"},
        {Event::UnitDied{}, nullptr, std::nullopt},
        {Event::GuardsSpawned{3}, nullptr, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(panels::describe_with(c.event, info, c.game), c.line) << (c.line ? *c.line : "none");
        // Where no data is given, the shorter call must agree with describe_with on a null game.
        if (!c.game) { EXPECT_EQ(panels::describe(c.event, info), c.line); }
    }
}

// A line lives for 8 s and fades over the last 1.5 s. At 7.25 s the opacity is (8 - 7.25) / 1.5 =
// 0.5, and at 7.999 s it is 0.001 / 1.5, about 0.000667.
TEST(AlertFeed, SixLinesAtMostFadingOverTheLastSecondAndAHalf) {
    panels::Alerts alerts;
    for (int i = 0; i < 7; ++i) alerts.lines.push_back({0.0f, "line " + std::to_string(i)});
    auto lines = panels::shown(alerts, 1.0f);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines.front().text, "line 6") << "newest first";
    EXPECT_EQ(lines.back().text, "line 1") << "the oldest pushed out of view";
    const struct {
        float now, opacity;
    } fades[] = {{6.5f, 1.0f}, {7.25f, 0.5f}, {7.999f, 0.000667f}, {8.0f, 0.0f}};
    for (const auto& f : fades) EXPECT_NEAR(panels::shown(alerts, f.now)[0].opacity, f.opacity, 1e-4) << f.now;
    // The signature follows tenths of opacity.
    EXPECT_EQ(panels::feed_signature(panels::shown(alerts, 7.0f)), panels::feed_signature(panels::shown(alerts, 7.05f)));
    // The opacities at 7.0, 7.05 and 7.2 s are about 0.667, 0.633 and 0.533. The first two fall in
    // the same tenth and the third in the next one down, so only the third changes the signature.
    EXPECT_NE(panels::feed_signature(panels::shown(alerts, 7.0f)), panels::feed_signature(panels::shown(alerts, 7.2f)));
    // The single text here looks like two entries joined by separators. The signature must still
    // tell it from two real lines, or a change between them would go unnoticed.
    EXPECT_NE(panels::feed_signature({{1.0f, "a;1:b"}}), panels::feed_signature({{1.0f, "a"}, {1.0f, "b"}}));
}

// Runs the feed in a small app with a hand-driven clock. The constructor enters InGame, so build
// has already placed the holders when a test begins. After that a test queues events with send()
// and lets the alerts system read them with step().
struct FeedApp : ::testing::Test {
    engine::App app;
    engine::World& w = app.world();
    engine::ManualSource clock;

    FeedApp() {
        w.resource_mut<engine::Time>()->set_source(clock.source());
        app.init_state<AppState>(AppState::Menu);
        app.add_message<client::net::GameEvent>();
        app.insert_resource(hud_test::game());
        app.insert_resource(lineup());
        app.insert_resource(client::theme::chisel::Chisels{});
        app.insert_resource(panels::Alerts{});
        app.add_systems(engine::OnEnter(AppState::InGame), ENGINE_SYSTEM(panels::build));
        app.add_systems(engine::Update, ENGINE_SYSTEM(panels::alerts));
        w.resource_mut<engine::NextState<AppState>>()->set(AppState::InGame);
        // Applies the requested state and runs build; until then feed() has nothing to find.
        app.update();
    }
    // Only queues the event. No plate changes before the next step().
    void send(Event e) { w.resource_mut<engine::Messages<client::net::GameEvent>>()->write({std::move(e), 0}); }
    void step(double s) {
        clock.advance(std::chrono::duration_cast<engine::Duration>(std::chrono::duration<double>(s)));
        app.update();
    }
    // Gives back a null entity if no feed has been built.
    engine::Entity feed() {
        for (auto [e] : w.query<engine::Entity>().with<panels::AlertFeed>()) return e;
        return {};
    }
    // The texts under the feed's plates, top to bottom, with their alpha.
    std::vector<std::pair<std::string, float>> plates() {
        std::vector<std::pair<std::string, float>> out;
        for (engine::Entity plate : w.children(feed())) {
            const auto kids = w.children(plate);
            // A text split into styled runs would show up here as more than one child, which is
            // how the tests notice braces being parsed.
            EXPECT_EQ(kids.size(), 1u) << "one plain text, no rich runs";
            for (engine::Entity t : kids)
                out.emplace_back(w.get<ui::text::Text>(t)->text, w.get<ui::text::TextColor>(t)->color.a);
        }
        return out;
    }
};

TEST_F(FeedApp, LinesComeFadeAndGoAsPlainText) {
    EXPECT_TRUE(w.get<hud::Signature>(feed())->text.empty());
    EXPECT_TRUE(w.contains<hud::BattleChrome>(feed()));
    send(Event::BattleStarted{});
    send(Event::Rejected{1, "cannot {gold} here"});
    // This event has no line, so the three events sent leave two plates.
    send(Event::UnitDied{});
    step(0.1);
    const auto shown = plates();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].first, "cannot {gold} here") << "braces stay braces";
    EXPECT_EQ(shown[1].first, "The battle begins");
    EXPECT_FLOAT_EQ(shown[0].second, 1.0f);
    // The lines take the time of the frame that read them, so the earlier 0.1 s doesn't count
    // towards their age. They are 7.25 s old here, which gives half opacity, and the next 0.75 s
    // brings them to the full 8 s.
    step(7.25);
    ASSERT_EQ(plates().size(), 2u);
    EXPECT_NEAR(plates()[0].second, 0.5f, 1e-3);
    step(0.75);
    EXPECT_TRUE(plates().empty());
    // Expired entries are dropped from the resource as well as from the screen, so the list
    // doesn't keep growing through a match.
    EXPECT_TRUE(w.resource<panels::Alerts>().lines.empty());
}

// Nothing is stepped here: the fixture's constructor has already run build. Each holder is
// counted, because a missing or a doubled one would both be mistakes that a plain lookup could
// hide.
TEST_F(FeedApp, TheBuildPlacesEveryHolderHidden) {
    std::size_t debug = 0, banner = 0, paths = 0;
    for (auto [kind, text] : w.query<const hud::HudText, const ui::text::Text>()) {
        // Each comparison adds 0 or 1, so the sums count the holders of that kind.
        debug += kind == hud::HudText::Debug;
        banner += kind == hud::HudText::Banner;
        EXPECT_TRUE(text.text.empty());
    }
    for (auto [kind, node] : w.query<const hud::HudList, const ui::Node>())
        if (kind == hud::HudList::Paths) {
            ++paths;
            EXPECT_EQ(node.display, ui::Display::none);
        }
    EXPECT_EQ(debug, 1u);
    EXPECT_EQ(banner, 1u);
    EXPECT_EQ(paths, 1u);
    std::size_t tips = 0;
    for ([[maybe_unused]] auto [p] : w.query<engine::Entity>().with<hud::tooltip::TipPanel>()) ++tips;
    EXPECT_EQ(tips, 1u) << "the tooltip panel";
}

// The bar shows the pair of the first picked unit that is in the scene and has a posture. Units 5
// and 7 differ in both formation and stance, so taking the later one would change the toggles.
TEST(Posture, TheFirstSelectedUnitWithAFormationAndNothingOnTheIsland) {
    engine::App app;
    auto& w = app.world();
    app.insert_resource(client::theme::chisel::Chisels{});
    client::battle::scene::Scene scene;
    auto add = [&](std::uint32_t id, std::optional<protocol::frame::Posture> posture) {
        client::battle::scene::SceneUnit u;
        u.id = sim::ids::UnitId{id};
        u.view.posture = posture;
        scene.units.push_back(u);
    };
    using sim::state::Formation;
    using sim::state::Stance;
    add(3, std::nullopt);
    add(5, protocol::frame::Posture{Formation::Spread, Stance::Hold});
    add(7, protocol::frame::Posture{Formation::Line, Stance::Aggressive});
    app.insert_resource(scene);
    client::battle::units::Selection picks;
    // Unit 1 was never added to the scene and stands for a pick that no longer exists there. It
    // must be passed over, as must unit 3, which has no posture.
    picks.picked = {sim::ids::UnitId{1}, sim::ids::UnitId{3}, sim::ids::UnitId{5}, sim::ids::UnitId{7}};
    app.insert_resource(picks);
    const engine::Entity camera = w.spawn(client::battle::camera::RtsCamera{});
    // Both holders start hidden, so a visible bar can only come from the system under test.
    ui::Node hidden;
    hidden.display = ui::Display::none;
    const engine::Entity bar = w.spawn(hidden, hud::HudList::Posture, hud::Signature{});
    const engine::Entity paths = w.spawn(hidden, hud::HudList::Paths, hud::Signature{});
    app.add_systems(engine::Update, ENGINE_SYSTEM(panels::posture));
    app.update();
    EXPECT_EQ(w.get<ui::Node>(bar)->display, ui::Display::flex);
    EXPECT_EQ(w.get<ui::Node>(paths)->display, ui::Display::none) << "the chooser's holder is not the bar";
    std::vector<std::pair<std::string, bool>> toggles;
    for (engine::Entity b : w.children(bar)) {
        const auto* button = w.get<hud::HudButton>(b);
        // The spacer is a child of the bar without a button. It is skipped here but still counts
        // among the seven children below.
        if (!button) continue;
        const auto* carved = w.get<client::theme::chisel::Carved>(b);
        // A toggle that is in force rests in the pressed-down carving, and the flag stored next to
        // its label records that.
        for (engine::Entity t : w.children(b))
            toggles.emplace_back(w.get<ui::text::Text>(t)->text, carved->rest == client::theme::chisel::Carve::ButtonDown);
    }
    const std::vector<std::pair<std::string, bool>> want = {{"LINE", false},   {"BOX", false},    {"SPREAD", true},
                                                            {"ATTACK", false}, {"DEFEND", false}, {"HOLD", true}};
    EXPECT_EQ(toggles, want) << "unit 1 is missing and 3 has no formation: unit 5's pair";
    EXPECT_EQ(w.children(bar).size(), 7u) << "six toggles and the spacer";

    // The selection is unchanged, so the camera flag alone must hide the bar and empty its
    // signature.
    w.get_mut<client::battle::camera::RtsCamera>(camera)->on_island = true;
    app.update();
    EXPECT_EQ(w.get<ui::Node>(bar)->display, ui::Display::none);
    EXPECT_TRUE(w.get<hud::Signature>(bar)->text.empty());
}

TEST(Banner, ThePulseStaysBetweenAThirdAndFull) {
    // Samples the pulse in steps of 0.01 from 0 to 20, enough to cover many swings, and stops at
    // the first value outside 0.55 to 1.
    for (int i = 0; i <= 2000; ++i) {
        const float a = panels::banner_alpha(i * 0.01);
        ASSERT_GE(a, 0.55f) << i;
        ASSERT_LE(a, 1.0f) << i;
    }
    EXPECT_FLOAT_EQ(panels::banner_alpha(0), 0.55f);
    // The low point is at 0 and the first peak at a quarter of pi, which pins the speed of the
    // pulse as well as its range.
    EXPECT_NEAR(panels::banner_alpha(3.14159265 / 4), 1.0f, 1e-6);
}

TEST(DebugOverlay, TwoPressesShowThenClearAndTheLinesReadTheirSources) {
    engine::App app;
    auto& w = app.world();
    app.insert_resource(hud_test::game());
    app.insert_resource(hud::DebugOverlay{});
    sim::state::PlayerState me;
    me.xp_rate = 3;
    auto scene = hud_test::scene(me, hud_test::battle(), 120.5);
    // Only the first unit is given seat 1, the local seat, so the overlay must report two units
    // with one not mine.
    client::battle::scene::SceneUnit mine, theirs;
    mine.view.owner = sim::ids::Owner::of_seat(1);
    theirs.id = sim::ids::UnitId{2};
    scene.units = {mine, theirs};
    // A structure that is not visible is still counted in the total and is also listed as
    // remembered, hence "structures 2 (remembered 1)".
    protocol::frame::StructureView gone;
    gone.visible = false;
    scene.structures = protocol::frame::StructureMap::from_entries({{{1}, {}}, {{2}, gone}});
    app.insert_resource(scene);
    client::net::MatchInfo info;
    info.seat = 1;
    info.match_id = 77;
    app.insert_resource(info);
    engine::Diagnostics diagnostics;
    // The reading is printed without decimals, so 59.6 becomes 60. No frame time is added, and the
    // overlay shows 0.0 ms for it.
    diagnostics.add("fps", 59.6);
    app.insert_resource(diagnostics);
    client::audio::battle::Loudness loud;
    loud.playing = 4;
    loud.gain = 0.5f;
    loud.din = 0.25f;
    app.insert_resource(loud);
    app.add_systems(engine::Update, ENGINE_SYSTEM(panels::debug));
    const engine::Entity text = w.spawn(ui::text::Text{}, hud::HudText::Debug);
    // The key goes down before the update, so the system sees the press in that frame. It is
    // released afterwards, which makes the next call a new press.
    auto press = [&] {
        w.resource_mut<engine::Input<engine::Key>>()->press(engine::Key::F3);
        app.update();
        w.resource_mut<engine::Input<engine::Key>>()->release(engine::Key::F3);
    };
    press();
    const std::string shown = w.get<ui::text::Text>(text)->text;
    const float pool = hud_test::game().world->data().rules.centre_xp.pool_per_second;
    // The share is worked out from the shared game data, so the test follows a change to the pool.
    // The lower bound of 0.01 keeps a pool of zero from dividing by zero.
    const std::string last = fmt::format("XP rate 3.0, {:.0f}% of the centre pool", 3.0f / std::max(pool, 0.01f) * 100);
    EXPECT_EQ(shown, "60 fps, 0.0 ms; look " + client::render::current({}, {}).name +
                         ", quality Medium; 4 sounds playing, mix 0.50, din 0.25\n"
                         "seat 1 match 77\n"
                         "tick 120.5 (latest 120)\n"
                         "units 2 (not mine 1), structures 2 (remembered 1), projectiles 0\n" +
                         last);
    // An update without a new press must neither clear the text nor alter it, since the clock and
    // all the sources are unchanged in what the lines show.
    app.update();
    EXPECT_EQ(w.get<ui::text::Text>(text)->text, shown) << "held, not pressed again";
    // The second press switches the overlay off, and the text is emptied in the same update.
    press();
    EXPECT_TRUE(w.get<ui::text::Text>(text)->text.empty());
}

}  // namespace
