// The level-up chooser: the pending choice and its signature, the fixed
// words and the summary sentence, and the chooser built into its holder:
// the row order, the medallion, the buttons' path values, rebuilds on a
// new level and the holder hidden the frame the choice goes.
#include "client/hud/levelup/levelup.h"

#include <gtest/gtest.h>

#include "../hud_panels_helpers.h"
#include "client/hud/panels/press.h"
#include "client/screens/cards/card.h"

namespace {

namespace hud = client::hud;
namespace levelup = client::hud::levelup;
namespace prog = data::model::progression;
using prog::Card;
using prog::Path;
using prog::UnitGroup;

// Name and icon are the same for each buff; the summary tests vary only the group.
prog::CardBuff buff(UnitGroup group) {
    prog::CardBuff b;
    b.name = "Buff";
    b.icon = "hp";
    b.group = group;
    return b;
}

// Makes one buff per group in the order given and keeps repeats, so that the summary has
// duplicates to merge.
Card card(std::vector<UnitGroup> groups, prog::Fortification effect) {
    Card c;
    for (UnitGroup g : groups) c.buffs.push_back(buff(g));
    c.stronghold.effect = effect;
    return c;
}

// Groups appear once each, in the order first met, and the stronghold's part comes last after
// "and": Spear, Melee, Spear with Regen gives spearmen, melee fighters, then the walls. Without
// groups the stronghold's part stands alone. Two effects, GateHp and Spikes, share the words "the
// gate".
TEST(LevelUp, SummarySentences) {
    EXPECT_EQ(levelup::summary(card({UnitGroup::Spear, UnitGroup::Melee, UnitGroup::Spear}, prog::Regen{1})),
              "Improves spearmen, melee fighters and the walls.");
    EXPECT_EQ(levelup::summary(card({}, prog::Muster{0.1f})), "Improves the summoning.");
    EXPECT_EQ(levelup::summary(card({UnitGroup::Ranged, UnitGroup::Ranged}, prog::GateHp{0.2f})),
              "Improves archers and the gate.");
    EXPECT_EQ(levelup::summary(card({UnitGroup::All}, prog::Spikes{3})), "Improves the whole army and the gate.");
    EXPECT_EQ(levelup::summary(card({UnitGroup::Raised}, prog::Ricochet{})), "Improves the raised dead and the towers.");
}

TEST(LevelUp, WordsByLevelAndPath) {
    // Levels 2 to 4 have their own words. The last two rows, 1 and 9, lie below and above that
    // range and take the words of level 4.
    const struct {
        std::uint32_t level;
        const char* headline;
        const char* numeral;
    } cases[] = {{2, "A TALE IS TOLD", "II"}, {3, "A LEGEND IS BORN", "III"}, {4, "A MYTH AWAKENS", "IV"},
                 {1, "A MYTH AWAKENS", "IV"}, {9, "A MYTH AWAKENS", "IV"}};
    for (const auto& c : cases) {
        EXPECT_EQ(levelup::headline(c.level), c.headline);
        EXPECT_EQ(levelup::numeral(c.level), c.numeral);
    }
    EXPECT_EQ(levelup::path_label(Path::Light), "THE LIGHTER PATH");
    EXPECT_EQ(levelup::path_label(Path::Dark), "THE DARKER PATH");
    // These numbers travel in the ChooseCard command, so they must stay tied to the path and not
    // to a card's position in the row.
    EXPECT_EQ(levelup::choice_value(Path::Light), 0u);
    EXPECT_EQ(levelup::choice_value(Path::Dark), 1u);
}

// A player with no level pending has no choice to make, so nullopt stands for the time before a
// choice and after it.
sim::state::PlayerState pending(std::string hero, std::optional<std::uint32_t> level) {
    sim::state::PlayerState me;
    me.hero = std::move(hero);
    me.pending = level;
    return me;
}

TEST(LevelUp, ThePendingChoiceAndItsSignature) {
    const auto game = hud_test::game();
    const auto& data = game.world->data();
    // Takes the player by value and puts it in a battle frame at tick 10, so the cases below
    // differ only in the player.
    const auto scene = [](sim::state::PlayerState me) { return hud_test::scene(me, hud_test::battle(), 10); };
    const auto two = levelup::pending_choice(scene(pending("aldric", 2)), data);
    ASSERT_TRUE(two);
    ASSERT_EQ(two->cards.size(), 2u);
    EXPECT_EQ(two->cards[0].path, Path::Light);
    // The signature is the level and then each card's power key, parted by bars, with the light
    // card first.
    EXPECT_EQ(levelup::signature(two), "2|shield_wall|muster_call");
    EXPECT_FALSE(levelup::pending_choice(scene(pending("aldric", std::nullopt)), data));
    EXPECT_FALSE(levelup::pending_choice(scene(pending("nobody", 2)), data)) << "an unknown hero shows nothing";
    // A scene that was given no frame has no player to read, and must yield no choice.
    EXPECT_FALSE(levelup::pending_choice(client::battle::scene::Scene{}, data));
    EXPECT_EQ(levelup::signature(std::nullopt), "");
    // Level 7 has no cards for this hero, yet a choice is still pending. It therefore has the
    // signature "7", which differs from the empty one of no choice at all.
    const auto none = levelup::pending_choice(scene(pending("aldric", 7)), data);
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->cards.empty());
    EXPECT_EQ(levelup::signature(none), "7");
}

// A hero with the cards given, added to the shipped game.
client::config::Game with_hero(std::vector<Card> cards) {
    // The world is shared as const, so its data is copied, changed and put into a new world that
    // keeps the same map.
    client::config::Game g = hud_test::game();
    data::model::GameData data = g.world->data();
    // Starting from a shipped hero fills every field the test does not care about; only the cards
    // are replaced.
    prog::Hero h = data.heroes.at("aldric");
    h.cards = std::move(cards);
    data.heroes["tester"] = h;
    g.world = std::make_shared<const sim::world::World>(std::move(data), g.world->map());
    return g;
}

// Runs the chooser's refresh system alone in a small app, with one holder for it to fill. The
// tests change the scene, update and then read the entity tree. The app is declared before the
// world reference, which is bound to it during construction.
struct Chooser : ::testing::Test {
    engine::App app;
    engine::World& w = app.world();
    engine::Entity holder;

    Chooser() {
        app.insert_resource(hud_test::game());
        app.insert_resource(client::battle::scene::Scene{});
        app.insert_resource(client::theme::chisel::Chisels{});
        app.insert_resource(engine::Assets<::render::Image>{});
        app.insert_resource(engine::Assets<hud::icon::IconMaterial>{});
        hud::icon::Icons icons;
        // A grid with an empty index: every icon name falls back to cell 0, so no art is needed.
        icons.columns = icons.rows = 4;
        app.insert_resource(std::move(icons));
        ui::Node hidden;
        hidden.display = ui::Display::none;
        // The holder starts hidden with an empty signature, the state the chooser must also return
        // to once a choice goes.
        holder = w.spawn(hidden, hud::HudList::Paths, hud::Signature{});
        // Another list kind is not the chooser's.
        w.spawn(hidden, hud::HudList::Posture, hud::Signature{});
        app.add_systems(engine::Update, ENGINE_SYSTEM(levelup::refresh));
    }
    // Replaces the whole scene and runs exactly one frame, so what a test reads next was done by
    // that single refresh.
    void show(sim::state::PlayerState me) {
        *w.resource_mut<client::battle::scene::Scene>() = hud_test::scene(me, hud_test::battle(), 10);
        app.update();
    }
    // Depth first, giving the first text that is not empty. A node with a text of its own ends the
    // search there, even if that text is empty.
    std::string text_in(engine::Entity e) {
        if (const auto* t = w.get<ui::text::Text>(e)) return t->text;
        for (engine::Entity c : w.children(e))
            if (auto s = text_in(c); !s.empty()) return s;
        return {};
    }
    // Needs a pending choice already shown: without one the holder has no children, and front() on
    // an empty list is undefined.
    engine::Entity panel() { return w.children(holder).front(); }
    std::vector<engine::Entity> cards_row() {
        // The row of cards is the panel's fourth part, after the headline, the title and one more
        // node. The entities are copied into a vector for indexing.
        const auto kids = w.children(w.children(panel())[3]);
        return {kids.begin(), kids.end()};
    }
    // The row as words: column, card N (its button value), medallion X.
    std::vector<std::string> row_words() {
        std::vector<std::string> out;
        for (engine::Entity e : cards_row()) {
            // A card is told by its button and named by the value that button would send, not by
            // its position. The other nodes are told by their widths, so changing 250 or 58 in the
            // layout makes them show as "?" here.
            if (const auto* b = w.get<hud::HudButton>(e))
                out.push_back("card " + std::to_string(std::get<hud::HudButton::ChooseCard>(b->action).card));
            else if (w.get<ui::Node>(e)->width == ui::Val::Px(250)) out.push_back("column");
            else if (w.get<ui::Node>(e)->width == ui::Val::Px(58)) out.push_back("medallion " + text_in(e));
            else out.push_back("?");
        }
        return out;
    }
};

TEST_F(Chooser, LevelTwoWithBothCards) {
    show(pending("aldric", 2));
    EXPECT_EQ(w.get<ui::Node>(holder)->display, ui::Display::flex);
    EXPECT_EQ(w.get<hud::Signature>(holder)->text, "2|shield_wall|muster_call");
    const auto parts = w.children(panel());
    // An assertion that ends the test, because the parts are indexed below and cards_row() relies
    // on the fourth.
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(text_in(parts[0]), "A TALE IS TOLD");
    EXPECT_EQ(text_in(parts[1]), "Choose the path of Aldric, High King");
    EXPECT_EQ(*w.get<ui::GlobalZIndex>(panel()), ui::GlobalZIndex{15});
    EXPECT_EQ(row_words(), (std::vector<std::string>{"column", "card 0", "medallion II", "card 1", "column"}));
    // The card's nodes let the pointer through to the button.
    const engine::Entity button = cards_row()[1];
    EXPECT_EQ(text_in(button), "THE LIGHTER PATH");
    // Counts the hero pictures found two levels below the button. The checks inside the loop run
    // only when one is found, so the count of 1 afterwards proves that they ran.
    std::size_t pictures = 0;
    for (engine::Entity c : w.children(button)) {
        EXPECT_EQ(*w.get<ui::Pickable>(c), ui::Pickable::ignore);
        for (engine::Entity p : w.children(c))
            if (const auto* render = w.get<client::screens::cards::HeroRender>(p)) {
                ++pictures;
                EXPECT_EQ(render->hero, "aldric");
                EXPECT_EQ(render->level, 2u);
                EXPECT_EQ(render->path, Path::Light);
                EXPECT_EQ(render->colour, "blue");
                EXPECT_EQ(render->scope, client::states::AppState::InGame);
            }
    }
    EXPECT_EQ(pictures, 1u);
    // Entities are compared rather than contents: a panel built again would look the same but be
    // another entity.
    const engine::Entity same = panel();
    app.update();
    EXPECT_EQ(panel(), same) << "a steady choice is not rebuilt";
}

TEST_F(Chooser, LevelFourAndTheSamePowersAtANewLevelRebuild) {
    Card light, dark;
    light.level = dark.level = 4;
    dark.path = Path::Dark;
    light.power = "p";
    dark.power = "q";
    // The level 5 cards keep the powers "p" and "q", so only the level parts "4|p|q" from "5|p|q".
    // A signature made of powers alone would leave the old headline standing.
    Card light5 = light, dark5 = dark;
    light5.level = dark5.level = 5;
    *w.resource_mut<client::config::Game>() = with_hero({light, dark, light5, dark5});
    show(pending("tester", 4));
    const engine::Entity first = panel();
    EXPECT_EQ(text_in(w.children(first)[0]), "A MYTH AWAKENS");
    EXPECT_EQ(row_words(), (std::vector<std::string>{"column", "card 0", "medallion IV", "card 1", "column"}));
    show(pending("tester", 5));
    // A second frame before looking: this test allows the rebuild two updates, unlike the hiding
    // of the holder, which must be done in one.
    app.update();
    EXPECT_NE(panel(), first);
    EXPECT_EQ(w.get<hud::Signature>(holder)->text, "5|p|q");
}

TEST_F(Chooser, OnePathAloneAndADarkCardCarriesItsPath) {
    // The hero has a light card at level 2 and a dark one at level 3, so each level offers a
    // single path. The row then shrinks to a column and its card, without a medallion or a second
    // column.
    Card light, dark;
    light.level = 2;
    light.power = "p";
    dark.level = 3;
    dark.path = Path::Dark;
    dark.power = "q";
    *w.resource_mut<client::config::Game>() = with_hero({light, dark});
    show(pending("tester", 2));
    EXPECT_EQ(row_words(), (std::vector<std::string>{"column", "card 0"}));
    show(pending("tester", 3));
    app.update();
    EXPECT_EQ(row_words(), (std::vector<std::string>{"column", "card 1"}))
        << "the match reads the value as the path: a lone dark card sends 1";
}

TEST_F(Chooser, TheChoiceGoneHidesTheHolderInTheSameFrame) {
    show(pending("aldric", 2));
    // show() runs one update only, so hiding, clearing the children and emptying the signature
    // must all happen in it. A signature left behind would match the same choice if it came back.
    show(pending("aldric", std::nullopt));
    EXPECT_EQ(w.get<ui::Node>(holder)->display, ui::Display::none);
    EXPECT_TRUE(w.children(holder).empty());
    EXPECT_TRUE(w.get<hud::Signature>(holder)->text.empty());
}

// Covers two gaps at once: a card without buffs, whose section and divider must go together, and a
// power key that the data does not have.
TEST_F(Chooser, NoBuffsPutsBlessingsDirectlyAboveTheDivider) {
    Card light;
    light.level = 2;
    light.power = "unknown_power";
    light.stronghold.name = "Keep";
    *w.resource_mut<client::config::Game>() = with_hero({light});
    show(pending("tester", 2));
    const auto column = w.children(cards_row()[0]);
    std::vector<std::string> words;
    for (engine::Entity e : column) {
        const std::string t = text_in(e);
        // A node without text but with a gradient is a divider. A node with neither gives an empty
        // word, which fails the comparison and so reveals an unexpected spacer.
        words.push_back(t.empty() && w.get<ui::BackgroundGradient>(e) ? "divider" : t);
    }
    EXPECT_EQ(words, (std::vector<std::string>{"ABILITY", "unknown_power", "divider", "BLESSINGS", "divider",
                                               "STRONGHOLD", "KEEP"}))
        << "a missing power shows its key, no recharge and no description";
}

}  // namespace

namespace {

// Stands in for the network: it never delivers anything, accepts each command and keeps it for the
// test to read.
struct Recorder : client::net::GameConnection {
    // Shared, so the test can still read the commands after the connection has been moved into the
    // link and the link into the app.
    std::shared_ptr<std::vector<sim::command::Command>> sent = std::make_shared<std::vector<sim::command::Command>>();
    netclient::game::GameResult<std::vector<netclient::game::Incoming>> update(double) override {
        return std::vector<netclient::game::Incoming>{};
    }
    netclient::game::GameResult<std::uint32_t> send(const sim::command::Command& c) override {
        sent->push_back(c);
        return std::uint32_t{0};
    }
    netclient::game::GameResult<std::monostate> report_loading(std::uint8_t) override { return std::monostate{}; }
};

// A press on a card reaches the match as the card's path, through the HUD's
// press handler.
TEST_F(Chooser, PressingTheDarkCardChoosesTheDarkPath) {
    // The press handler works with more of the game than the chooser does, so these resources are
    // added for this test only.
    app.insert_resource(client::battle::units::Selection{});
    app.insert_resource(client::battle::orders::Pointer{});
    app.insert_resource(hud::ShopOpen{});
    app.insert_resource(hud::tale::TaleOpen{});
    auto rec = std::make_unique<Recorder>();
    // Taken before the move below, after which rec no longer points at the recorder.
    const auto sent = rec->sent;
    client::net::GameLink link;
    link.connection = std::move(rec);
    app.insert_resource(std::move(link));
    app.add_systems(engine::Update, ENGINE_SYSTEM(hud::panels::press));
    // The cards must be built in a frame of their own before one can be pressed.
    show(pending("aldric", 2));
    // The row is column, light card, medallion, dark card, column, so the dark card has index 3.
    const engine::Entity dark = cards_row()[3];
    *w.get_mut<ui::Interaction>(dark) = ui::Interaction::pressed;
    app.update();
    // Exactly one command: a press must not be sent twice, and the light card must send nothing.
    ASSERT_EQ(sent->size(), 1u);
    EXPECT_EQ((*sent)[0].value, (sim::command::Command{sim::command::Command::ChooseCard{1}}.value));
}

}  // namespace
