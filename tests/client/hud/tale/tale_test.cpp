// The tale overlay: its signature and hint, opened with no card chosen,
// hidden while a choice is pending and back with the new chapter, two
// chapters in order, a rebound key in the next rebuild's hint, and a new
// match starting with the tale closed.
#include "client/hud/tale/tale.h"

#include <gtest/gtest.h>

#include "../hud_panels_helpers.h"
#include "client/hud/plugin.h"
#include "client/states/app_state.h"

namespace {

namespace hud = client::hud;
namespace tale = client::hud::tale;
using client::states::AppState;

// Builds the player the tests feed to the scene: hero "aldric", the card keys in the order given,
// and no pending choice unless a value is passed. The other fields keep their defaults.
sim::state::PlayerState me(std::vector<std::string> cards, std::optional<std::uint32_t> pending = std::nullopt) {
    sim::state::PlayerState p;
    p.hero = "aldric";
    p.cards = std::move(cards);
    p.pending = pending;
    return p;
}

TEST(Tale, SignatureAndHint) {
    const auto game = hud_test::game();
    const auto& data = game.world->data();
    // "nothing" is a key of no card, so two of the three keys survive, in the order the player
    // holds them.
    const auto scene = hud_test::scene(me({"shield_wall", "nothing", "kings_hammer"}), hud_test::battle(), 5);
    const auto t = tale::tale_of(scene, data);
    ASSERT_TRUE(t);
    ASSERT_EQ(t->cards.size(), 2u) << "a key of no card is left out";
    // The signature is the hero's name, a bar, then the card keys joined by bars. Here flipping
    // either flag empties it, and the fixture tests below find the same empty text on a closed
    // overlay.
    EXPECT_EQ(tale::signature(t, false, true), "Aldric|shield_wall|kings_hammer");
    EXPECT_EQ(tale::signature(t, true, true), "");
    EXPECT_EQ(tale::signature(t, false, false), "");
    // A hero without cards still gives "Aldric|", not an empty text, so an open tale with no
    // chapters can be told apart from a hidden one.
    EXPECT_EQ(tale::signature(tale::tale_of(hud_test::scene(me({}), hud_test::battle(), 5), data), false, true),
              "Aldric|");
    // An unknown hero, or a scene with no frame in it, gives no tale at all instead of an empty
    // one.
    auto stranger = me({});
    stranger.hero = "nobody";
    EXPECT_FALSE(tale::tale_of(hud_test::scene(stranger, hud_test::battle(), 5), data));
    EXPECT_FALSE(tale::tale_of(client::battle::scene::Scene{}, data));
    auto keys = client::keymap::Keymap::standard();
    keys.bind(client::keymap::Action::Tale, engine::Key::J);
    EXPECT_EQ(tale::close_hint(keys), "Click the gem or press J to close.");
}

// Drives the real build, refresh and close systems through the state machine. Tests change the
// resources, run an update and then read the entity tree that results.
struct TaleApp : ::testing::Test {
    engine::App app;
    engine::World& w = app.world();

    TaleApp() {
        app.init_state<AppState>(AppState::Menu);
        app.insert_resource(hud_test::game());
        app.insert_resource(client::battle::scene::Scene{});
        app.insert_resource(client::theme::chisel::Chisels{});
        app.insert_resource(client::keymap::Keymap::standard());
        app.insert_resource(hud::tale::TaleOpen{});
        app.insert_resource(engine::Assets<hud::icon::IconMaterial>{});
        hud::icon::Icons icons;
        icons.columns = icons.rows = 4;
        app.insert_resource(std::move(icons));
        app.add_systems(engine::OnEnter(AppState::InGame), ENGINE_SYSTEM(tale::build));
        app.add_systems(engine::OnExit(AppState::InGame), ENGINE_SYSTEM(hud::close_tale));
        app.add_systems(engine::Update, ENGINE_SYSTEM(tale::refresh));
        // Must come last: this update runs the build system, which needs the resources and systems
        // added above.
        enter(AppState::InGame);
    }
    // Setting the next state only requests the change; the update that follows carries it out and
    // runs the exit and enter systems.
    void enter(AppState s) {
        w.resource_mut<engine::NextState<AppState>>()->set(s);
        app.update();
    }
    // Replaces the whole scene, so a card or a pending choice left out of p is gone in the next
    // frame.
    void show(sim::state::PlayerState p) {
        *w.resource_mut<client::battle::scene::Scene>() = hud_test::scene(p, hud_test::battle(), 10);
        app.update();
    }
    void set_open(bool open) {
        w.resource_mut<hud::tale::TaleOpen>()->open = open;
        app.update();
    }
    engine::Entity root() {
        for (auto [e] : w.query<engine::Entity>().with<tale::TaleHolder>()) return e;
        return {};
    }
    bool shown() { return w.get<ui::Node>(root())->display == ui::Display::flex; }
    // Depth first, a node's own text before its children's, so the texts come out in tree order.
    void collect(engine::Entity e, std::vector<std::string>& out) {
        if (const auto* t = w.get<ui::text::Text>(e)) out.push_back(t->text);
        for (engine::Entity c : w.children(e)) collect(c, out);
    }
    // The panel's own lines, and per chapter its first texts.
    std::vector<std::string> lines() {
        // Reads the texts that are direct children of the panel, the root's first child. A closed
        // tale has no panel and gives an empty list.
        std::vector<std::string> out;
        if (w.children(root()).empty()) return out;
        for (engine::Entity e : w.children(w.children(root()).front()))
            if (const auto* t = w.get<ui::text::Text>(e)) out.push_back(t->text);
        return out;
    }
    // Call it only with the tale open: it takes the root's first child without checking that there
    // is one.
    std::vector<std::vector<std::string>> chapters() {
        std::vector<std::vector<std::string>> out;
        const auto parts = w.children(w.children(root()).front());
        for (engine::Entity e : parts) {
            // Skips the panel's own lines and its gradient nodes. What remains are containers, and
            // a child of such a container counts as one chapter.
            if (w.get<ui::text::Text>(e) || w.get<ui::BackgroundGradient>(e)) continue;
            for (engine::Entity c : w.children(e)) {
                std::vector<std::string> texts;
                collect(c, texts);
                // Keeps the numeral, the path and the card's name. The min matters because a plain
                // resize to 3 would pad a shorter list with empty strings.
                texts.resize(std::min<std::size_t>(texts.size(), 3));
                out.push_back(texts);
            }
        }
        return out;
    }
};

TEST_F(TaleApp, OpenedWithNoCardChosen) {
    show(me({}));
    EXPECT_FALSE(shown()) << "closed until asked";
    set_open(true);
    EXPECT_TRUE(shown());
    EXPECT_EQ(w.get<hud::Signature>(root())->text, "Aldric|");
    EXPECT_EQ(lines(), (std::vector<std::string>{"YOUR TALE", "The paths chosen for Aldric, High King",
                                                 "No path chosen yet. The first choice comes at level II.",
                                                 tale::close_hint(client::keymap::Keymap::standard())}));
    EXPECT_TRUE(chapters().empty());
    EXPECT_EQ(*w.get<ui::GlobalZIndex>(w.children(root()).front()), ui::GlobalZIndex{14});
    // Closing removes the panel's nodes as well as hiding the root, which is why the next opening
    // builds them anew.
    set_open(false);
    EXPECT_FALSE(shown());
    EXPECT_TRUE(w.children(root()).empty());
}

TEST_F(TaleApp, HiddenWhileAChoiceIsPendingThenBackWithTheNewChapter) {
    set_open(true);
    // A pending choice hides the tale while TaleOpen stays true, so the next show() without one
    // brings it back with no second set_open.
    show(me({}, 2));
    EXPECT_FALSE(shown());
    show(me({"shield_wall"}));
    EXPECT_TRUE(shown());
    // Chapters are numbered from II, where the first choice comes, so the first card is II and the
    // second III.
    EXPECT_EQ(chapters(), (std::vector<std::vector<std::string>>{{"II", "THE LIGHTER PATH", "SHIELD WALL"}}));
    show(me({"shield_wall", "kings_hammer"}));
    EXPECT_EQ(chapters(), (std::vector<std::vector<std::string>>{{"II", "THE LIGHTER PATH", "SHIELD WALL"},
                                                                 {"III", "THE DARKER PATH", "KING'S HAMMER"}}));
}

TEST_F(TaleApp, ARerboundKeyShowsInTheNextRebuild) {
    show(me({}));
    set_open(true);
    // The signature holds the hero and the cards but not the key, so a rebind alone rebuilds
    // nothing. Closing and opening again does.
    w.resource_mut<client::keymap::Keymap>()->bind(client::keymap::Action::Tale, engine::Key::J);
    app.update();
    EXPECT_NE(lines().back(), "Click the gem or press J to close.") << "the hint is made only when built";
    set_open(false);
    set_open(true);
    EXPECT_EQ(lines().back(), "Click the gem or press J to close.");
}

TEST_F(TaleApp, LeavingTheMatchClosesIt) {
    show(me({}));
    set_open(true);
    // Leaving runs close_tale, which resets the flag. Without it the next match would start with
    // the tale open.
    enter(AppState::Results);
    EXPECT_FALSE(w.resource<hud::tale::TaleOpen>().open);
    enter(AppState::InGame);
    app.update();
    EXPECT_FALSE(shown());
    EXPECT_TRUE(w.get<hud::Signature>(root())->text.empty());
}

}  // namespace
