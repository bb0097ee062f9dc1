// The hero select screen: the picker's cards and their width, heroes the
// data lacks, the seat rows (rebuilt only for a changed line-up, the local
// row blue with " (you)" at any seat), and the display of the choice and
// its lock.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "client/screens/button.h"
#include "client/screens/cards/card.h"
#include "client/screens/lobby/live.h"
#include "client/screens/lobby/select.h"
#include "client/view/names.h"
#include "screen_helpers.h"
#include "ui/text/case.h"

namespace {

using namespace screen_test;
namespace lobby = client::screens::lobby;
using client::screens::Live;
using client::theme::chisel::Carve;
using client::theme::chisel::Carved;

// Fixture for the hero select. The constructor fills the lobby view and builds the screen once;
// the row and choice systems are left for each test to run, so a test can change the world between
// two runs and see what the next one does.
struct Select : Screens {
    Runner build{ENGINE_SYSTEM(client::screens::lobby::hero_select), {}};
    Runner rows{ENGINE_SYSTEM(client::screens::lobby::lineup), {}};
    Runner show{ENGINE_SYSTEM(client::screens::lobby::chosen), {}};

    explicit Select(std::vector<std::string> heroes, std::uint8_t local = 1) {
        auto& view = w.resource_mut<client::net::LobbyView>().get();
        view.heroes = std::move(heroes);
        client::net::HeroSelectView pick;
        pick.seconds = 30;
        pick.seat = local;
        // One seat for each kind of row: a person with a known hero, a person still choosing, a
        // bot with a known hero and a bot whose key the data lacks.
        pick.lineup = {{0, "Ada", std::string("aldric"), false},
                       {1, "Bea", std::nullopt, false},
                       {2, "Bot 3", std::string("morvath"), true},
                       {3, "Bot 4", std::string("no_such_hero"), true}};
        // Must be stored before the build below, which runs against the view as it stands.
        view.hero_select = pick;
        build(w);
    }
    engine::Entity container() {
        for (auto [e, live] : w.query<engine::Entity, const Live>())
            if (live.kind == Live::lineup) return e;
        return engine::Entity::null();
    }
    // Copies the children out, so a list taken before a later run can be compared with the rows
    // after it, even when those have been replaced.
    std::vector<engine::Entity> seat_rows() {
        auto kids = w.children(container());
        return {kids.begin(), kids.end()};
    }
    // Returns the first text with that tag. With no such text it gives "?", which makes a
    // comparison fail with a readable message.
    std::string live(std::uint8_t kind) {
        for (auto [l, t] : w.query<const Live, const ui::text::Text>())
            if (l.kind == kind) return t.text;
        return "?";
    }
    Carved lock_carves() {
        for (auto [c] : w.query<const Carved>().with<lobby::LockButton>()) return c;
        return {};
    }
    // A hero with no card gives a default value, so a missing card fails the comparison in the
    // test.
    Carved card_carves(const std::string& hero) {
        for (auto [p, c] : w.query<const lobby::HeroPick, const Carved>())
            if (p.hero == hero) return c;
        return {};
    }
};

TEST(HeroSelectScreen, FiveHeroesGiveWideCardsSixGiveNarrowOnesAndUnknownHeroesStillShow) {
    // The two counts sit on either side of the change in width: 5 is the last tested with wide
    // cards, 6 the first with narrow ones.
    for (const auto& [count, width] : {std::pair<std::size_t, float>{5, 220}, {6, 150}}) {
        // Two heroes exist in the fixture data; the rest are made-up keys from "stranger_2" on.
        // That is why exactly two rendered pictures are expected below for either count.
        std::vector<std::string> heroes{"aldric", "morvath"};
        while (heroes.size() < count) heroes.push_back("stranger_" + std::to_string(heroes.size()));
        Select s(heroes);
        std::size_t cards = 0, rendered = 0;
        for (auto [e, pick, node] : s.w.query<engine::Entity, const lobby::HeroPick, const ui::Node>()) {
            ++cards;
            // The card is 16 px wider than its picture: 236 around 220, or 166 around 150.
            EXPECT_EQ(node.width, ui::Val::Px(width + 16)) << count;
            const engine::Entity picture = s.w.children(e)[0];
            EXPECT_EQ(s.w.get<ui::Node>(picture)->width, ui::Val::Px(width));
            const bool known = pick.hero == "aldric" || pick.hero == "morvath";
            EXPECT_EQ(s.w.get<client::screens::cards::HeroRender>(picture) != nullptr, known) << pick.hero;
            rendered += known;
            // A hero the data lacks shows its key as its name.
            const auto words = s.texts(e);
            const std::string name = known ? mini_game().world->data().heroes.at(pick.hero).name : pick.hero;
            // The name is searched for among all the card's texts, so their order is free. It is
            // compared in capitals, the way the card shows it.
            EXPECT_NE(std::find(words.begin(), words.end(), ui::text::to_upper(name)), words.end()) << pick.hero;
            EXPECT_NE(s.w.get<client::screens::MenuButton>(e), nullptr);
        }
        EXPECT_EQ(cards, count);
        EXPECT_EQ(rendered, 2u);
        // Building the screen must not choose a hero by itself.
        EXPECT_EQ(s.w.resource<lobby::Chosen>(), lobby::Chosen{});
    }
}

TEST(HeroSelectScreen, SeatRowsAreRebuiltOnlyWhenTheLineupChangesAndTheLocalRowIsBlue) {
    // One person's seat and one bot's seat, so the blue must follow the local seat number and not
    // the bot flag.
    for (std::uint8_t local : {std::uint8_t{0}, std::uint8_t{2}}) {
        Select s({"aldric", "morvath"}, local);
        s.rows(s.w);
        const auto first = s.seat_rows();
        ASSERT_EQ(first.size(), 4u);
        // The local row: a blue bar and the name with " (you)", whatever the seat.
        const engine::Entity row = first[local];
        // The coloured bar is the first child of a row. The texts follow a fixed order too: name
        // first, hero second, and "BOT" last for a bot.
        const auto* bar = s.w.get<ui::BackgroundColor>(s.w.children(row)[0]);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->color, ui::Color::srgb(0.18f, 0.45f, 0.95f)) << int(local);
        const auto words = s.texts(row);
        const std::string name = local == 0 ? "Ada (you)" : "Bot 3 (you)";
        EXPECT_EQ(words[0], name);
        // Another seat keeps its own colour: seat 1 is green.
        EXPECT_EQ(s.w.get<ui::BackgroundColor>(s.w.children(first[1])[0])->color, ui::Color::srgb(0.25f, 0.70f, 0.30f));
        EXPECT_EQ(s.texts(first[1])[1], "Choosing...");
        EXPECT_EQ(s.texts(first[3])[1], "no_such_hero") << "an unknown hero shows as its key";
        EXPECT_EQ(s.texts(first[2]).back(), "BOT");

        // The same line-up again: the rows stay.
        s.w.resource_mut<client::net::LobbyView>()->hero_select->lineup[1].name = "Bea";
        s.rows(s.w);
        EXPECT_EQ(s.seat_rows(), first);
        // A seat picked a hero: rebuilt.
        s.w.resource_mut<client::net::LobbyView>()->hero_select->lineup[1].hero = "morvath";
        s.rows(s.w);
        const auto second = s.seat_rows();
        ASSERT_EQ(second.size(), 4u);
        EXPECT_NE(second[1], first[1]);
        // The old row must be despawned, not just detached from the container, or each rebuild
        // would leave dead rows in the world.
        EXPECT_FALSE(s.w.alive(first[1]));
    }
}

TEST(HeroSelectScreen, RowsWaitForTheirContainer) {
    Select s({"aldric"});
    const engine::Entity box = s.container();
    // Takes away the tag by which the container is found, while the line-up is already there. If
    // this run noted the line-up as drawn, the run after the tag returns would skip it and the box
    // would stay empty.
    s.w.remove<Live>(box);
    s.rows(s.w);
    EXPECT_TRUE(s.w.children(box).empty());
    s.w.insert(box, Live{Live::lineup});
    s.rows(s.w);
    EXPECT_EQ(s.w.children(box).size(), 4u) << "the signature was not kept without the container";

    // The next hero select with the same line-up fills its own new screen.
    for (engine::Entity root : s.with<engine::DespawnOnExit<client::states::AppState>>()) s.w.despawn(root);
    s.build(s.w);
    s.rows(s.w);
    ASSERT_NE(s.container(), box);
    EXPECT_EQ(s.w.children(s.container()).size(), 4u);
}

TEST(HeroSelectScreen, TheChoiceShowsOnTheCardsTheButtonAndTheLockBar) {
    // The third hero is not in the data; it serves the last part of the test.
    Select s({"aldric", "morvath", "stranger"});
    s.show(s.w);
    EXPECT_EQ(s.live(Live::chosen_name), "NO HERO CHOSEN");
    EXPECT_EQ(s.live(Live::chosen_power), "Click a hero to see where its story begins.");
    EXPECT_EQ(s.live(Live::lock_label), "LOCK IN");
    EXPECT_EQ(s.lock_carves(), (Carved{Carve::Button, Carve::ButtonHover, Carve::ButtonDown}));

    s.w.resource_mut<lobby::Chosen>()->hero = "aldric";
    s.show(s.w);
    // All three looks are the same, so a chosen card does not change under the pointer. The other
    // card keeps its separate hover look.
    EXPECT_EQ(s.card_carves("aldric"), (Carved{Carve::TileOn, Carve::TileOn, Carve::TileOn}));
    EXPECT_EQ(s.card_carves("morvath"), (Carved{Carve::Tile, Carve::TileHover, Carve::TileOn}));
    EXPECT_EQ(s.lock_carves(), (Carved{Carve::Primary, Carve::PrimaryHover, Carve::PrimaryDown}));
    const auto& data = mini_game().world->data();
    EXPECT_EQ(s.live(Live::chosen_name), ui::text::to_upper(data.heroes.at("aldric").name));
    const auto& power = data.powers.at(data.heroes.at("aldric").starter);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // the line opens with the power's name and a colon, whatever sentence follows.
    EXPECT_EQ(s.live(Live::chosen_power).rfind(power.name + ": ", 0), 0u) << s.live(Live::chosen_power);
    // The chosen icon's own material took the power's paint in place.
    for (auto [node] : s.w.query<const client::hud::icon::IconNode>().with<lobby::ChosenIcon>()) {
        // The material is looked up through the handle the node holds, so the check reads what
        // that very icon is drawn with.
        const auto* m = s.w.resource<engine::Assets<client::hud::icon::IconMaterial>>().get(node.handle.id());
        ASSERT_NE(m, nullptr);
        EXPECT_GT(m->style.state[2], 0.5f) << "the power paint glows";
    }

    // Locked: the button reads LOCKED at rest again.
    s.w.resource_mut<lobby::Chosen>()->locked = true;
    s.show(s.w);
    EXPECT_EQ(s.live(Live::lock_label), "LOCKED");
    EXPECT_EQ(s.lock_carves(), (Carved{Carve::Button, Carve::ButtonHover, Carve::ButtonDown}));

    // A hero the data lacks: its key upper-cased, the sentence for no power.
    s.w.resource_mut<lobby::Chosen>().get() = {std::string("stranger"), false};
    s.show(s.w);
    EXPECT_EQ(s.live(Live::chosen_name), "STRANGER");
    EXPECT_EQ(s.live(Live::chosen_power), "Click a hero to see where its story begins.");
}

TEST(HeroSelectScreen, RandomNamesAndHeroKeysFromTheLobbyAreShownAsPlainTextOnly) {
    // A fixed seed gives the same strings on every run, so a failing round can be repeated.
    std::mt19937 rng(79);
    auto junk = [&](std::size_t most) {
        std::string out(rng() % (most + 1), '\0');
        // Any byte may occur, including zero and sequences that are not valid UTF-8. The length
        // runs from 0 to the given maximum, so empty names and keys occur as well.
        for (char& c : out) c = static_cast<char>(rng() % 256);
        return out;
    };
    for (int round = 0; round < 40; ++round) {
        std::vector<std::string> heroes;
        // At least one hero is made whatever is drawn, so heroes[0] further down exists.
        for (int i = 0; i < 1 + int(rng() % 7); ++i) heroes.push_back(junk(24));
        Select s(heroes, std::uint8_t(rng() % 6));
        auto& pick = *s.w.resource_mut<client::net::LobbyView>()->hero_select;
        for (auto& seat : pick.lineup) {
            seat.name = junk(200);
            // Any value from 0 to 255, so seats may repeat, lie outside the line-up, or match no
            // local seat at all.
            seat.seat = std::uint8_t(rng());
            if (rng() % 2) seat.hero = junk(40);
        }
        s.rows(s.w);
        s.w.resource_mut<lobby::Chosen>()->hero = heroes[0];
        s.show(s.w);
        // One card for each offered entry, even if two random keys happen to be equal.
        EXPECT_EQ(s.w.query<const lobby::HeroPick>().count(), heroes.size());
        for (engine::Entity row : s.seat_rows()) {
            const std::string name = s.texts(row)[0];
            std::size_t chars = 0;
            // Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), which gives
            // characters, not bytes: 0xC3 0xA9 counts once. The allowance of 6 below is the length
            // of " (you)".
            for (unsigned char c : name) chars += (c & 0xC0) != 0x80;
            EXPECT_LE(chars, client::view::shown_name_chars + 6) << "at most 32 characters and \" (you)\"";
        }
        // No hero key the data lacks gets a model.
        for (auto [r] : s.w.query<const client::screens::cards::HeroRender>())
            EXPECT_TRUE(mini_game().world->data().heroes.count(r.hero));
    }
}

}  // namespace
