// The conquest herald: its words, its opacity over time, the conqueror
// named only by spoils of the same frame, the band's edge colour, and the
// gold figures' flights.
#include "client/hud/conquest/conquest.h"

#include <gtest/gtest.h>

#include <chrono>

#include "client/states/app_state.h"
#include "ui/ui.h"

namespace {

namespace conquest = client::hud::conquest;
using client::states::AppState;
using sim::event::Event;

// Gives the names that words asks for. The second holds braces to show that markup in a player's
// name comes through as plain characters, upper-cased in the title and unchanged in the sub line.
// The remainder keeps the index inside the array.
std::string named(std::uint8_t seat) {
    static const char* names[] = {"ada", "{gold}bob", "cy", "dee"};
    return names[seat % 4];
}

TEST(Herald, WordsForEveryCase) {
    const struct {
        std::uint8_t local, fallen;
        bool known;
        // Counts only when known is true. The last row passes 0 with known false and expects an
        // empty sub line.
        std::uint8_t conqueror;
        const char* title;
        const char* sub;
    } cases[] = {
        {0, 0, true, 2, "YOUR REALM HAS FALLEN", "by cy"},
        {0, 1, true, 0, "{GOLD}BOB HAS BEEN CONQUERED", "by your army"},
        {3, 2, true, 1, "CY HAS BEEN CONQUERED", "by {gold}bob"},
        {3, 3, false, 0, "YOUR REALM HAS FALLEN", ""},
    };
    for (const auto& c : cases) {
        const auto [title, sub] = conquest::words(c.local, c.fallen, c.known, c.conqueror, named);
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(sub, c.sub);
    }
}

// Half opacity comes at 0.175 s and again at 5.25 s, with full opacity still held at 4.75 s. Times
// before the start and from 6 s on give 0, so a caller need not check the range.
TEST(Herald, AlphaFadesInHoldsAndFadesOut) {
    const struct {
        float t, a;
    } cases[] = {{-1, 0}, {0, 0}, {0.175f, 0.5f}, {4.75f, 1}, {5.25f, 0.5f}, {6, 0}};
    for (const auto& c : cases) EXPECT_NEAR(conquest::alpha(c.t), c.a, 1e-5) << c.t;
}

TEST(Herald, SeatNamesComeFromTheLineUpOrTheSeatNumber) {
    client::net::MatchInfo info;
    // The only entry is for seat 2 but sits at index 0, so the lookup has to go by the seat field.
    // Without an entry the name is the seat plus one, and seat 255 must give 256 and not wrap
    // round to 0.
    info.lineup.push_back(protocol::game::SeatInfo{2, "Rae {x}", {}, false});
    EXPECT_EQ(conquest::seat_name(info, 2), "Rae {x}");
    EXPECT_EQ(conquest::seat_name(info, 1), "Player 2");
    EXPECT_EQ(conquest::seat_name(info, 255), "Player 256");
}

// A small app with one window, a UI camera and a match in which the local player has seat 0. The
// constructor ends inside the game with the band built, so a test only sends events and steps the
// clock.
struct HeraldApp : ::testing::Test {
    engine::App app;
    // Refers into app, so it must stay declared after it: members are initialised in the order
    // they are declared.
    engine::World& w = app.world();
    engine::ManualSource clock;

    HeraldApp() {
        w.resource_mut<engine::Time>()->set_source(clock.source());
        app.add_plugin(ui::UiPlugin{});
        app.init_state<AppState>(AppState::Menu);
        app.add_message<client::net::GameEvent>();
        client::net::MatchInfo info;
        info.seat = 0;
        info.lineup = {{0, "ada", {}, false}, {1, "bob", {}, true}, {2, "cy", {}, true}};
        app.insert_resource(info);
        app.insert_resource(conquest::Herald{});
        app.add_systems(engine::OnEnter(AppState::InGame), ENGINE_SYSTEM(conquest::build));
        app.add_systems(engine::Update,
                        engine::group(ENGINE_SYSTEM(conquest::show), ENGINE_SYSTEM(conquest::fly)).chain());
        w.spawn(ui::UiCamera{}, ui::IsDefaultUiCamera{});
        w.spawn(render::Window{1280, 720, 1.0f});
        // The state changes during the update that follows, and entering InGame is what runs
        // build. Without that update there would be no band to look up.
        w.resource_mut<engine::NextState<AppState>>()->set(AppState::InGame);
        app.update();
    }
    // Only queues the event. The systems read it in the next step, so events sent before one step
    // share a frame.
    void send(Event e) { w.resource_mut<engine::Messages<client::net::GameEvent>>()->write({std::move(e), 0}); }
    // The clock moves before the update, so something sent ahead of step(0.1) starts at 0.1 s and
    // not at 0.
    void step(double s) {
        clock.advance(std::chrono::duration_cast<engine::Duration>(std::chrono::duration<double>(s)));
        app.update();
    }
    template <class Marker>
    std::string text_of() {
        for (auto [t] : w.query<const ui::text::Text>().with<Marker>()) return t.text;
        // Differs from the empty string, so a missing text entity is not mistaken for an empty sub
        // line.
        return "?";
    }
    engine::Entity band() {
        for (auto [e] : w.query<engine::Entity>().with<conquest::HeraldBand>()) return e;
        return {};
    }
    std::vector<engine::Entity> flights() {
        std::vector<engine::Entity> out;
        for (auto [e] : w.query<engine::Entity>().with<conquest::GoldFlight>()) out.push_back(e);
        return out;
    }
};

TEST_F(HeraldApp, AConquestInOneFrameNamesTheConquerorAndEdgesTheBandInTheFallenSeatsColour) {
    send(Event{Event::PlayerEliminated{1}});
    // Read with the texts below, the fields are the seat that gains, the seat that fell and the
    // gold. Both events fall into one frame, which is what lets the sub line name the conqueror.
    send(Event{Event::Spoils{0, 1, 250}});
    step(0.1);
    EXPECT_EQ(text_of<conquest::HeraldTitle>(), "BOB HAS BEEN CONQUERED");
    EXPECT_EQ(text_of<conquest::HeraldSub>(), "by your army");
    const auto& herald = w.resource<conquest::Herald>();
    EXPECT_EQ(herald.colour, ui::Color::srgb(0.25f, 0.7f, 0.3f));
    EXPECT_EQ(w.get<ui::Node>(band())->display, ui::Display::none) << "alpha 0 in the frame it starts";
    // The herald is now 0.175 s old, which gives the alpha of 0.5 seen on the border.
    step(0.175);
    EXPECT_EQ(w.get<ui::Node>(band())->display, ui::Display::flex);
    EXPECT_NEAR(w.get<ui::BorderColor>(band())->color.a, 0.5f, 1e-4);
    EXPECT_EQ(flights().size(), 1u) << "the spoils to the local seat fly";
    // This takes the herald to 6.175 s, past its end. The flight is over too, so the count of 0
    // further down can only mean that no new one was made.
    step(6);
    EXPECT_EQ(w.get<ui::Node>(band())->display, ui::Display::none);

    // The local seat falls: the herald names the realm and takes the local colour.
    send(Event{Event::PlayerEliminated{0}});
    send(Event{Event::Spoils{2, 0, 10}});
    step(0.1);
    EXPECT_EQ(text_of<conquest::HeraldTitle>(), "YOUR REALM HAS FALLEN");
    EXPECT_EQ(text_of<conquest::HeraldSub>(), "by cy");
    EXPECT_EQ(w.resource<conquest::Herald>().colour, ui::Color::srgb(0.18f, 0.45f, 0.95f));
    EXPECT_EQ(flights().size(), 0u) << "spoils to another seat make no flight";
}

TEST_F(HeraldApp, SpoilsInALaterFrameLeaveTheSubLineEmpty) {
    send(Event{Event::PlayerEliminated{2}});
    step(0.1);
    // One frame late: the herald is still showing, but its sub line is not filled in afterwards.
    send(Event{Event::Spoils{1, 2, 40}});
    step(0.1);
    EXPECT_EQ(text_of<conquest::HeraldTitle>(), "CY HAS BEEN CONQUERED");
    EXPECT_EQ(text_of<conquest::HeraldSub>(), "");
}

TEST_F(HeraldApp, AFlightWaitsFliesToTheFallbackAndIsGone) {
    // No one is eliminated here: spoils alone are enough to start a flight. Seat 3 is not in the
    // line-up either.
    send(Event{Event::Spoils{0, 3, 75}});
    step(0.1);
    ASSERT_EQ(flights().size(), 1u);
    const engine::Entity f = flights()[0];
    step(0.5);
    // Waiting under the band: the middle of 1280 x 720, 0.21 down plus 110.
    EXPECT_EQ(w.get<conquest::GoldFlight>(f)->from, (ui::Vec2{640, 720 * 0.21f + 110}));
    // The node's left edge lies 26 px left of the flight's point, so the point at 640 gives 614.
    EXPECT_EQ(w.get<ui::Node>(f)->left, ui::Val::Px(640 - 26));
    EXPECT_EQ(*w.get<engine::Visibility>(f), engine::Visibility::inherited);
    // It left at 1.0 s; at 2.2987 s it has done 99.9 % of its 1.3 s flight.
    step(1.6987);
    ASSERT_EQ(flights().size(), 1u);
    const float left = w.get<ui::Node>(f)->left->value;
    EXPECT_NEAR(left, 60 - 26, 2.0f) << "lands at (60, 20) without a gold text";
    // Now at 2.3187 s, just past the landing at 1.0 + 1.3 = 2.3 s.
    step(0.02);
    EXPECT_TRUE(flights().empty());
    EXPECT_FALSE(w.alive(f)) << "despawned with its text";
}

TEST_F(HeraldApp, AFlightLandsOnTheTopBarsGoldInLogicalPixels) {
    ui::ComputedNode gold;
    // Times the inverse scale of 0.5 this is (150, 30) in logical pixels. Less the node's offsets
    // of 26 and 13, the flight should end near left 124 and top 17.
    gold.centre = {300, 60};  // physical, at a UI scale of 2
    gold.inverse_scale_factor = 0.5f;
    // Another top bar text, spawned first, so that taking the first one found would miss the gold.
    w.spawn(client::hud::HudText::Clock, ui::ComputedNode{});
    w.spawn(client::hud::HudText::Gold, gold);
    send(Event{Event::Spoils{0, 3, 75}});
    step(0.1);
    step(0.9 + 1.3 * 0.999);
    ASSERT_EQ(flights().size(), 1u);
    const auto* node = w.get<ui::Node>(flights()[0]);
    EXPECT_NEAR(node->left->value, 150 - 26, 1.0f);
    EXPECT_NEAR(node->top->value, 30 - 13, 1.0f);
}

TEST_F(HeraldApp, FlightsStandStillWithoutExactlyOneWindow) {
    // The fixture already has a window, so this makes two.
    w.spawn(render::Window{800, 600, 1.0f});
    send(Event{Event::Spoils{0, 3, 75}});
    step(0.1);
    // Long past the 2.3 s at which a moving flight would be gone. It is still there, and its start
    // was never set.
    step(5);
    EXPECT_EQ(flights().size(), 1u);
    EXPECT_EQ(w.get<conquest::GoldFlight>(flights()[0])->from, (ui::Vec2{0, 0}));
}

}  // namespace
