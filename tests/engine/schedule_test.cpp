/*
 * Registers small tracing systems in an App, sorts or runs them, and compares the lines left in
 * Trace, the error from finish() or the captured log. finish() lets plugins add their last
 * systems, then reports constraints that can't be met; update() runs the sorted result and also
 * works without an earlier finish(). Trace must be a resource before a system or plugin writes to
 * it, and take() empties it, so a later comparison sees new lines alone. A failure inside a
 * running system goes to a handler and the frame goes on.
 */
#include "engine_helpers.h"
#include "logging/logging.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace engine_test {
namespace {

using namespace engine;

// Empty tag types used as set labels. Unused is never configured and has no members, so ordering
// against it must fail.
struct Early {};
struct Late {};
struct Unused {};

TEST(Schedule, OrdersByConstraintsAndKeepsRegistrationOrderElsewhere) {
    App app;
    app.init_resource<Trace>();
    // s2 is free; s3 must run before s1, so the earliest registered system
    // that may run first is s2; s4 -> s5 -> s6 chained after
    // the Late set; s7 and s8 are in Early, which runs before Late; s9 is in
    // Late.
    app.configure_sets(Update, set<Early>().before(set_label<Late>()));
    app.add_systems(Update, ENGINE_SYSTEM(step<1>));
    app.add_systems(Update, ENGINE_SYSTEM(step<2>));
    app.add_systems(Update, ENGINE_SYSTEM(step<3>).before(ENGINE_SYSTEM(step<1>)));
    app.add_systems(Update, group(ENGINE_SYSTEM(step<4>), ENGINE_SYSTEM(step<5>), ENGINE_SYSTEM(step<6>))
                                .chain()
                                .after(set_label<Late>()));
    app.add_systems(Update, ENGINE_SYSTEM(step<9>).in_set<Late>());
    app.add_systems(Update, group(ENGINE_SYSTEM(step<7>), ENGINE_SYSTEM(step<8>)).in_set<Early>());
    ASSERT_TRUE(app.finish());
    app.update();
    // s1 waits for s3, so s2 goes first, then s3 frees s1. s4 to s6 wait for Late, whose s9 waits
    // for s7 and s8 in Early; that is why s9 follows them although it was registered before them.
    EXPECT_EQ(take(app), (std::vector<std::string>{"s2", "s3", "s1", "s7", "s8", "s9", "s4", "s5", "s6"}));
    EXPECT_EQ(app.schedule(Update)->order().front(), "engine_test::step<2>");
}

TEST(Schedule, ASystemRegisteredTwiceInOneScheduleIsRefused) {
    logging::Capture cap;
    App app;
    app.init_resource<Trace>();
    // step<3> is registered here alone and again inside a nested group with a constraint of its
    // own; neither the nesting nor the constraint makes it another system.
    app.add_systems(Update, ENGINE_SYSTEM(step<3>));
    app.add_systems(Update, group(ENGINE_SYSTEM(step<1>), group(ENGINE_SYSTEM(step<3>).before(ENGINE_SYSTEM(step<9>)),
                                                               ENGINE_SYSTEM(step<2>)))
                                .chain());
    app.add_systems(Update, ENGINE_SYSTEM(step<9>));
    auto r = app.finish();
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().find("system engine_test::step<3> is registered twice in Update"), std::string::npos);
}

TEST(Schedule, NestedChainOrdersWholeGroups) {
    App app;
    app.init_resource<Trace>();
    app.add_systems(Update, ENGINE_SYSTEM(step<9>));
    // chain() puts step<1> before every member of the inner group but gives those members no order
    // between themselves, so registration order leaves s3 before s2. step<9> is free and came
    // first, and step<4> is pulled ahead of step<1>.
    app.add_systems(Update,
                    group(ENGINE_SYSTEM(step<1>), group(ENGINE_SYSTEM(step<3>), ENGINE_SYSTEM(step<2>))).chain());
    app.add_systems(Update, ENGINE_SYSTEM(step<4>).before(ENGINE_SYSTEM(step<1>)));
    ASSERT_TRUE(app.finish());
    app.update();
    EXPECT_EQ(take(app), (std::vector<std::string>{"s9", "s4", "s1", "s3", "s2"}));
}

TEST(Schedule, StartUpErrorsNameTheSystems) {
    struct Case {
        const char* what;
        std::function<void(App&)> setup;
        // Each part is looked for on its own, so a case can leave out the text between two parts,
        // such as what stands between the namespace and Unused.
        std::vector<std::string> expected;
    };
    std::vector<Case> cases = {
        {"cycle",
         [](App& a) {
             a.add_systems(Update, ENGINE_SYSTEM(step<1>).after(ENGINE_SYSTEM(step<3>)));
             a.add_systems(Update, ENGINE_SYSTEM(step<2>).after(ENGINE_SYSTEM(step<1>)));
             a.add_systems(Update, ENGINE_SYSTEM(step<3>).after(ENGINE_SYSTEM(step<2>)));
             // Has no part in the cycle; the search for expected parts doesn't show whether the
             // error names it.
             a.add_systems(Update, ENGINE_SYSTEM(step<4>));
         },
         {"cycle in Update:", "engine_test::step<1>", "engine_test::step<2>", "engine_test::step<3>"}},
        {"unknown system",
         [](App& a) { a.add_systems(Update, ENGINE_SYSTEM(step<1>).after(ENGINE_SYSTEM(step<7>))); },
         {"unknown system engine_test::step<7> (ordered against by engine_test::step<1>) in Update"}},
        {"unknown set",
         [](App& a) { a.add_systems(Update, ENGINE_SYSTEM(step<1>).before(set_label<Unused>())); },
         {"unknown set engine_test::", "Unused (ordered against by engine_test::step<1>) in Update"}},
        {"system in the other schedule",
         [](App& a) {
             // step<2> exists, but in PostUpdate: an ordering is resolved within its own schedule,
             // so Update doesn't know it.
             a.add_systems(PostUpdate, ENGINE_SYSTEM(step<2>));
             a.add_systems(Update, ENGINE_SYSTEM(step<1>).after(ENGINE_SYSTEM(step<2>)));
         },
         {"unknown system engine_test::step<2>"}},
    };
    for (const Case& c : cases) {
        logging::Capture cap;
        App app;
        app.init_resource<Trace>();
        c.setup(app);
        auto r = app.finish();
        ASSERT_FALSE(r) << c.what;
        for (const std::string& part : c.expected) EXPECT_NE(r.error().find(part), std::string::npos) << c.what << ": " << r.error();
        EXPECT_EQ(cap.at(logging::Level::error, "engine").size(), 1u) << c.what;
        // No system here writes AppExit, so run() returns just because start-up failed.
        EXPECT_EQ(app.run(), AppExit::error(1)) << c.what;
    }
}

TEST(Schedule, SortingAlsoFailsForAPluginAddedAfterFinish) {
    struct Empty : Plugin {
        void build(App&) override {}
    };
    logging::Capture cap;
    App app;
    // The first finish() succeeds with nothing registered; the late plugin makes the second one
    // fail.
    ASSERT_TRUE(app.finish());
    app.add_plugin(Empty{});
    auto r = app.finish();
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().find("Empty added after the app was finished"), std::string::npos) << r.error();
}

// Plugins: build at once, nested adds recorded in order, finish for all in
// order once everything is built.
struct Inner : Plugin {
    void build(App& app) override { app.world().resource_mut<Trace>()->lines.push_back("build inner"); }
    void finish(App& app) override { app.world().resource_mut<Trace>()->lines.push_back("finish inner"); }
};
struct Outer : Plugin {
    void build(App& app) override {
        app.world().resource_mut<Trace>()->lines.push_back("build outer");
        // Runs Inner's build before it returns, which is why "build inner" lands between Outer's
        // two lines.
        app.add_plugin(Inner{});
        app.world().resource_mut<Trace>()->lines.push_back("outer built");
    }
    void finish(App& app) override { app.world().resource_mut<Trace>()->lines.push_back("finish outer"); }
};

TEST(Plugins, BuildAtOnceAndFinishInOrder) {
    App app;
    app.init_resource<Trace>();
    // build() writes to Trace at once, so init_resource has to come first.
    app.add_plugin(Outer{});
    EXPECT_EQ(take(app), (std::vector<std::string>{"build outer", "build inner", "outer built"}));
    ASSERT_TRUE(app.finish());
    EXPECT_EQ(take(app), (std::vector<std::string>{"finish outer", "finish inner"}));
    // Outer is recorded before its nested Inner, although Inner's build ends first; the finish()
    // calls follow the same order.
    EXPECT_EQ(app.plugin_order(), (std::vector<std::string>{"engine_test::{anonymous}::Outer",
                                                            "engine_test::{anonymous}::Inner"}));
}

// A plugin's finish sees every plugin built, so it may order its system
// against one that a later plugin registered; after finish nothing is added.
void early_step(ResMut<Trace> t) { t->lines.push_back("early"); }
void late_step(ResMut<Trace> t) { t->lines.push_back("late"); }
struct EarlyPlugin : Plugin {
    void build(App&) override {}
    void finish(App& app) override { app.add_systems(Update, ENGINE_SYSTEM(early_step).after(ENGINE_SYSTEM(late_step))); }
};
struct LatePlugin : Plugin {
    void build(App& app) override { app.add_systems(Update, ENGINE_SYSTEM(late_step)); }
};

TEST(Plugins, FinishMayRegisterSystemsOrderedAgainstLaterPlugins) {
    App app;
    app.init_resource<Trace>();
    app.add_plugin(EarlyPlugin{});
    app.add_plugin(LatePlugin{});
    ASSERT_TRUE(app.finish());
    app.update();
    EXPECT_EQ(take(app), (std::vector<std::string>{"late", "early"}));
    // Created only now, so the count covers just the refused registration, which is logged and
    // does not throw.
    logging::Capture cap;
    app.add_systems(Update, ENGINE_SYSTEM(late_step));
    EXPECT_EQ(cap.at(logging::Level::error, "engine").size(), 1u);
}

// Run conditions.
struct Flag {
    bool on = false;
};
struct Other {};

TEST(RunConditions, Table) {
    struct Case {
        const char* what;
        std::function<Condition()> condition;
        std::function<void(App&)> setup;
        bool runs;
    };
    // Asks for Res<Flag>, so without a Flag it can't be called at all; that counts as false, not
    // as a failure.
    auto flag_on = [] { return Condition([](Res<Flag> f) { return f->on; }); };
    // resource_exists looks for presence alone: Flag{} has on == false and the system still runs.
    // A missing State makes in_state false, and not_ turns an absent resource into true.
    std::vector<Case> cases = {
        {"resource present", [] { return resource_exists<Flag>(); }, [](App& a) { a.insert_resource(Flag{}); }, true},
        {"resource absent", [] { return resource_exists<Flag>(); }, [](App&) {}, false},
        {"closure true", flag_on, [](App& a) { a.insert_resource(Flag{true}); }, true},
        {"closure false", flag_on, [](App& a) { a.insert_resource(Flag{false}); }, false},
        {"closure, resource missing", flag_on, [](App&) {}, false},
        {"in state", [] { return in_state(Screen::Menu); }, [](App& a) { a.init_state(Screen::Menu); }, true},
        {"other state", [] { return in_state(Screen::InGame); }, [](App& a) { a.init_state(Screen::Menu); }, false},
        {"no State resource", [] { return in_state(Screen::Menu); }, [](App&) {}, false},
        {"any_of one", [] { return any_of(in_state(Screen::InGame), in_state(Screen::Connecting)); },
         [](App& a) { a.init_state(Screen::Connecting); }, true},
        {"any_of none", [] { return any_of(in_state(Screen::InGame), in_state(Screen::Connecting)); },
         [](App& a) { a.init_state(Screen::Menu); }, false},
        {"not", [] { return not_(resource_exists<Other>()); }, [](App&) {}, true},
        {"not of true", [] { return not_(resource_exists<Other>()); }, [](App& a) { a.insert_resource(Other{}); },
         false},
    };
    for (const Case& c : cases) {
        logging::Capture cap;
        App app;
        app.init_resource<Trace>();
        c.setup(app);
        app.add_systems(Update, ENGINE_SYSTEM(step<1>).run_if(c.condition()));
        app.update();
        EXPECT_EQ(take(app).size(), c.runs ? 1u : 0u) << c.what;
        EXPECT_TRUE(cap.records().empty()) << c.what << ": a false condition is no failure";
    }
}

TEST(RunConditions, SetConditionsGateTheirMembersAndCombineWithTheirOwn) {
    App app;
    app.init_resource<Trace>();
    app.insert_resource(Flag{false});
    app.configure_sets(Update, set<Early>().run_if([](Res<Flag> f) { return f->on; }));
    app.add_systems(Update, ENGINE_SYSTEM(step<1>).in_set<Early>());
    app.add_systems(Update, ENGINE_SYSTEM(step<2>).in_set<Early>().run_if(resource_exists<Other>()));
    app.add_systems(Update, ENGINE_SYSTEM(step<3>));
    app.update();
    // The set's condition is false, so step<1> and step<2> are both held back, whatever their own
    // conditions say.
    EXPECT_EQ(take(app), std::vector<std::string>{"s3"});
    app.world().resource_mut<Flag>()->on = true;
    app.update();
    // The set now lets its members through, but step<2> also needs Other: both conditions must
    // hold.
    EXPECT_EQ(take(app), (std::vector<std::string>{"s1", "s3"}));
    app.world().insert_resource(Other{});
    app.update();
    EXPECT_EQ(take(app), (std::vector<std::string>{"s1", "s2", "s3"}));
}

// Failure handler.
struct Needed {};

// The exception's text becomes the log message, with the system's name added as a field.
void throws(ResMut<Trace>) { throw std::runtime_error("could not prepare the icons: no atlas"); }
// Needed is never inserted in these tests, so the parameter can't be filled and the body doesn't
// run.
void needs(Res<Needed>, ResMut<Trace> t) { t->lines.push_back("needs ran"); }

TEST(FailureHandler, LogsOneLineNamingTheSystemAndTheFrameGoesOn) {
    logging::Capture cap;
    App app;
    app.init_resource<Trace>();
    // chain() sets order alone: step<2> still runs after the two failures before it.
    app.add_systems(Update, group(ENGINE_SYSTEM(step<1>), ENGINE_SYSTEM(throws), ENGINE_SYSTEM(needs),
                                  ENGINE_SYSTEM(step<2>))
                                .chain());
    app.update();
    EXPECT_EQ(take(app), (std::vector<std::string>{"s1", "s2"}));
    auto errors = cap.at(logging::Level::error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].text(), "error engine: could not prepare the icons: no atlas system=engine_test::{anonymous}::throws");
    EXPECT_EQ(errors[1].text(),
              "error engine: resource engine_test::{anonymous}::Needed does not exist "
              "system=engine_test::{anonymous}::needs");
    app.update();
    EXPECT_EQ(take(app), (std::vector<std::string>{"s1", "s2"}));
    // Failures are logged again in each frame: 2 systems times 2 frames.
    EXPECT_EQ(cap.at(logging::Level::error).size(), 4u);
}

TEST(FailureHandler, CanBeReplacedAndCoversConditionsAndObservers) {
    struct Ping {};
    // Declared before app, so it outlives the app and the handler that holds a reference to it.
    std::vector<Failure> seen;
    App app;
    app.init_resource<Trace>();
    app.set_failure_handler([&](const Failure& f) { seen.push_back(f); });
    // The failing condition is reported under its own name, flaky, not under step<1>, and the
    // system is skipped, so the trace stays empty.
    app.add_systems(Update, ENGINE_SYSTEM(step<1>).run_if(Condition(
                                [](Res<Trace>) -> bool { throw std::runtime_error("bad condition"); }, "flaky")));
    app.observe<Ping>([](const Ping&, Res<Needed>) {}, "pinged");
    app.update();
    // Runs the observer during this call; no further update() comes before the count is checked.
    app.world().trigger(Ping{});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].system, "flaky");
    EXPECT_EQ(seen[0].error, "bad condition");
    EXPECT_EQ(seen[1].system, "pinged");
    EXPECT_EQ(seen[1].error, "resource engine_test::{anonymous}::Needed does not exist");
    EXPECT_TRUE(take(app).empty());
}

}  // namespace
}  // namespace engine_test
