#include "client/kit/demo/steps.h"

#include <gtest/gtest.h>

namespace {

using namespace client::kit::demo;
using Kind = Action::Kind;

std::vector<Entry> entries(std::vector<std::size_t> looks) {
    std::vector<Entry> out;
    for (std::size_t l : looks) out.push_back({l, {{}, "s" + std::to_string(out.size())}});
    return out;
}

// Runs frames every 0.05 s from `from` until `until`, recording when each
// action came.
std::vector<std::pair<double, Action>> drive(Machine& m, const std::vector<Entry>& plan, double from, double until,
                                             double ready_at = 0) {
    std::vector<std::pair<double, Action>> got;
    for (int i = 0;; ++i) {
        const double now = from + 0.05 * i;
        if (now > until) break;
        const Action a = step(m, now, now >= ready_at, plan);
        // The mode finishes as soon as it is offered to.
        if (a.kind == Kind::finish) m.done = true;
        if (a.kind != Kind::none) got.emplace_back(now, a);
    }
    return got;
}

TEST(DemoSteps, WaitsShootsAndFinishes) {
    Machine m;
    const auto plan = entries({0, 0, 1});
    const auto got = drive(m, plan, 0, 30, 1.0);
    ASSERT_EQ(got.size(), 7u);
    // Ready at 1 s, steady 4 s: the first set-up about 5 s, its shot 0.6 s on.
    EXPECT_NEAR(got[0].first, 4.95, 0.051);  // from the last unready frame
    EXPECT_EQ(got[0].second, (Action{Kind::set_up, 0, std::nullopt}));
    EXPECT_EQ(got[1].second.kind, Kind::shoot);
    EXPECT_NEAR(got[1].first - got[0].first, 0.6, 0.051);
    // The same look: 0.6 s (a frame for the set-up, then the wait).
    EXPECT_EQ(got[2].second, (Action{Kind::set_up, 1, std::nullopt}));
    EXPECT_NEAR(got[3].first - got[2].first, 0.6, 0.051);
    // A new look: applied at its set-up, the shot 5.6 s later.
    EXPECT_EQ(got[4].second, (Action{Kind::set_up, 2, std::size_t{1}}));
    EXPECT_EQ(got[5].second.kind, Kind::shoot);
    EXPECT_NEAR(got[5].first - got[4].first, 5.6, 0.051);
    // The gallery 2 s after the last picture.
    EXPECT_EQ(got[6].second.kind, Kind::finish);
    EXPECT_NEAR(got[6].first - got[5].first, 2.0, 0.051);
}

TEST(DemoSteps, TheCameraStaysUntilTheLastPictureIsIn) {
    Machine m;
    const auto plan = entries({0, 0});
    EXPECT_EQ(step(m, 0, true, plan).kind, Kind::none);
    EXPECT_EQ(step(m, 4, true, plan).kind, Kind::set_up);
    EXPECT_EQ(step(m, 4.65, true, plan).kind, Kind::shoot);
    // Its picture is not in yet: the next set-up waits.
    EXPECT_EQ(step(m, 4.7, true, plan, true).kind, Kind::none);
    EXPECT_EQ(step(m, 9.0, true, plan, true).kind, Kind::none);
    const Action a = step(m, 9.1, true, plan, false);
    EXPECT_EQ(a, (Action{Kind::set_up, 1, std::nullopt}));
    // A picture never reported holds the camera a minute at most.
    EXPECT_EQ(step(m, 9.75, true, plan).kind, Kind::shoot);
    Machine n = m;
    EXPECT_EQ(step(n, 9.75 + picture_wait_s - 0.1, true, entries({0, 0, 0}), true).kind, Kind::none);
    EXPECT_EQ(step(n, 9.75 + picture_wait_s, true, entries({0, 0, 0}), true).kind, Kind::set_up);
    // The first set-up has no picture before it to wait for.
    Machine f;
    EXPECT_EQ(step(f, 0, true, plan, true).kind, Kind::none);
    EXPECT_EQ(step(f, 4, true, plan, true).kind, Kind::set_up);
}

TEST(DemoSteps, ABreakInReadinessStartsTheWaitAgain) {
    Machine m;
    const auto plan = entries({0});
    EXPECT_EQ(step(m, 0, true, plan).kind, Kind::none);
    EXPECT_EQ(step(m, 3.9, true, plan).kind, Kind::none);
    EXPECT_EQ(step(m, 4.0, false, plan).kind, Kind::none);
    EXPECT_EQ(step(m, 7.9, true, plan).kind, Kind::none);
    EXPECT_EQ(step(m, 8.0, true, plan).kind, Kind::set_up);
}

TEST(DemoSteps, TheFinishIsOfferedUntilTheModeIsDone) {
    Machine m;
    const std::vector<Entry> none;
    EXPECT_EQ(step(m, 0, true, none).kind, Kind::none);
    EXPECT_EQ(step(m, 4, true, none).kind, Kind::none);
    EXPECT_EQ(step(m, 6, true, none).kind, Kind::finish);
    EXPECT_EQ(step(m, 6.1, true, none).kind, Kind::finish);
    m.done = true;
    EXPECT_EQ(step(m, 6.2, true, none).kind, Kind::none);
}

TEST(DemoSteps, EmptyPlanWritesAnEmptyGallery) {
    Machine m;
    const auto got = drive(m, {}, 0, 20);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].second.kind, Kind::finish);
    EXPECT_NEAR(got[0].first, 6.0, 0.051);
}

TEST(DemoSteps, NeverReadyGivesUp) {
    Machine m;
    const auto plan = entries({0, 0});
    const auto got = drive(m, plan, 10, 200, 1e9);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].second.kind, Kind::give_up);
    EXPECT_NEAR(got[0].first, 130.0, 0.051);
    // Nothing after it.
    EXPECT_EQ(step(m, 300, true, plan).kind, Kind::none);
}

}  // namespace
