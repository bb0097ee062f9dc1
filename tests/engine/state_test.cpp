/*
 * Requests screen changes through NextState and compares the enter, exit and update lines that the
 * systems leave in Trace. A request is held until the end of the next update(), where the old
 * state's exit systems run before the new state's enter systems. Entities spawned by commands
 * during a transition are therefore first counted in the following frame, so the tests need one
 * more update() to see them. Fixtures start in Screen::Menu, whose enter system runs before the
 * first Update.
 */
#include "engine_helpers.h"

#include <gtest/gtest.h>

namespace engine_test {
namespace {

using namespace engine;

void enter_game(ResMut<Trace> t) { t->lines.push_back("enter game"); }
void exit_game(ResMut<Trace> t) { t->lines.push_back("exit game"); }
void enter_menu(ResMut<Trace> t) { t->lines.push_back("enter menu"); }
void exit_menu(ResMut<Trace> t) { t->lines.push_back("exit menu"); }
void update(ResMut<Trace> t) { t->lines.push_back("update"); }

struct Marker {};

// On entering the game: spawn a scoped entity with a child, by commands.
void spawn_scoped(Commands cmd) {
    // The id is usable before the commands are applied, so the child can name its parent. The
    // parent alone is scoped; the child goes because its parent is despawned.
    Entity parent = cmd.spawn(Marker{}, DespawnOnExit{Screen::InGame}).id();
    cmd.spawn(Marker{}).set_parent(parent);
}
void count_markers(Query<const Marker> q, ResMut<Trace> t) { t->lines.push_back("markers " + std::to_string(q.count())); }

struct Fixture {
    App app;
    Fixture() {
        app.init_resource<Trace>();
        app.init_state(Screen::Menu);
        app.add_systems(OnEnter(Screen::InGame), group(ENGINE_SYSTEM(enter_game), ENGINE_SYSTEM(spawn_scoped)));
        app.add_systems(OnExit(Screen::InGame), ENGINE_SYSTEM(exit_game));
        app.add_systems(OnEnter(Screen::Menu), ENGINE_SYSTEM(enter_menu));
        app.add_systems(OnExit(Screen::Menu), ENGINE_SYSTEM(exit_menu));
        // The chain fixes "update" before the marker count, as the expected lists need.
        app.add_systems(Update, group(ENGINE_SYSTEM(update), ENGINE_SYSTEM(count_markers)).chain());
    }
    NextState<Screen>& next() { return app.world().resource_mut<NextState<Screen>>().get(); }
    Screen now() { return app.world().resource<State<Screen>>().get(); }
};

TEST(States, InitialStateIsEnteredOnceBeforeTheFirstUpdate) {
    Fixture f;
    f.app.update();
    f.app.update();
    EXPECT_EQ(take(f.app), (std::vector<std::string>{"enter menu", "update", "markers 0", "update", "markers 0"}));
}

TEST(States, SetReentersAndDespawnsScopedEntitiesWithTheirChildren) {
    Fixture f;
    f.app.update();
    take(f.app);
    f.next().set(Screen::InGame);
    f.app.update();
    // The transition comes at the end of the frame; its commands are
    // applied before the next Update.
    EXPECT_EQ(take(f.app), (std::vector<std::string>{"update", "markers 0", "exit menu", "enter game"}));
    f.app.update();
    EXPECT_EQ(take(f.app), (std::vector<std::string>{"update", "markers 2"}));
    // set() to the current state is no empty request: it leaves and enters again. The pair of
    // markers is despawned and spawned anew, so the count stays 2.
    f.next().set(Screen::InGame);
    f.app.update();
    f.app.update();
    // Re-entry: the old scoped pair is gone, the new pair is there.
    EXPECT_EQ(take(f.app), (std::vector<std::string>{"update", "markers 2", "exit game", "enter game", "update",
                                                     "markers 2"}));
    // This counts entities of every kind, so a leftover without a Marker would show too.
    EXPECT_EQ(f.app.world().entity_count(), 2u);
    f.next().set(Screen::Menu);
    f.app.update();
    f.app.update();
    EXPECT_EQ(take(f.app), (std::vector<std::string>{"update", "markers 2", "exit game", "enter menu", "update",
                                                     "markers 0"}));
    EXPECT_EQ(f.app.world().entity_count(), 0u);
}

TEST(States, RequestsTable) {
    struct Case {
        const char* what;
        std::function<void(NextState<Screen>&)> requests;
        std::vector<std::string> expected;
        Screen after;
    };
    std::vector<Case> cases = {
        {"set_if_neq to the current state does nothing", [](auto& n) { n.set_if_neq(Screen::Menu); }, {}, Screen::Menu},
        {"set_if_neq keeps a pending plain set of the same state",
         [](auto& n) {
             // set() asks for re-entry even though Menu is current, and the later set_if_neq must
             // not cancel that.
             n.set(Screen::Menu);
             n.set_if_neq(Screen::Menu);
         },
         {"exit menu", "enter menu"}, Screen::Menu},
        {"set_if_neq to another state", [](auto& n) { n.set_if_neq(Screen::InGame); }, {"exit menu", "enter game"},
         Screen::InGame},
        {"the last request wins",
         [](auto& n) {
             n.set(Screen::InGame);
             // Results has no enter system in this fixture, so leaving Menu gives the only line.
             n.set(Screen::Results);
         },
         {"exit menu"}, Screen::Results},
        {"a later set_if_neq replaces a plain set of another state",
         [](auto& n) {
             n.set(Screen::InGame);
             // Drops the pending InGame; as Menu is already current, nothing is left to do.
             n.set_if_neq(Screen::Menu);
         },
         {}, Screen::Menu},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.app.update();
        take(f.app);
        c.requests(f.next());
        // Runs the Update schedule alone, with no transition; the request must still be pending
        // for the full update() below.
        f.app.run_schedule(Update);
        take(f.app);
        f.app.update();
        auto lines = take(f.app);
        // Drop the frame's own update lines.
        std::vector<std::string> transitions;
        // Keeps just the enter and exit lines; rfind with position 0 tests for a prefix, so a line
        // with any marker count is dropped.
        for (auto& l : lines)
            if (l != "update" && l.rfind("markers", 0) != 0) transitions.push_back(l);
        EXPECT_EQ(transitions, c.expected) << c.what;
        EXPECT_EQ(f.now(), c.after) << c.what;
        EXPECT_FALSE(f.next().pending()) << c.what;
    }
}

void request_results(NextState<Screen>& next) { next.set(Screen::Results); }
void enter_results(ResMut<Trace> t) { t->lines.push_back("enter results"); }

TEST(States, ARequestMadeDuringATransitionWaitsForTheNextFrame) {
    Fixture f;
    f.app.add_systems(OnEnter(Screen::InGame), ENGINE_SYSTEM(request_results));
    f.app.add_systems(OnEnter(Screen::Results), ENGINE_SYSTEM(enter_results));
    f.app.update();
    take(f.app);
    f.next().set(Screen::InGame);
    f.app.update();
    EXPECT_EQ(f.now(), Screen::InGame);
    // InGame is current and the request for Results still waits; if it were taken at once, the
    // frame with "markers 2" would be missing from the list below.
    EXPECT_TRUE(f.next().pending());
    f.app.update();
    EXPECT_EQ(f.now(), Screen::Results);
    EXPECT_EQ(take(f.app), (std::vector<std::string>{"update", "markers 0", "exit menu", "enter game", "update",
                                                     "markers 2", "exit game", "enter results"}));
}

}  // namespace
}  // namespace engine_test
