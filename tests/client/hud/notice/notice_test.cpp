// The refusal notice: the newest refusal of a frame, its hold and fade,
// and a line that stays empty and clear until the first refusal.
#include "client/hud/notice/notice.h"

#include <gtest/gtest.h>

#include <chrono>

#include "client/states/app_state.h"
#include "engine/time.h"
#include "ui/plugin.h"

namespace {

namespace notice = client::hud::notice;
using client::states::AppState;

// The cases fit a hold of 1.6 s and a linear fade over the next 0.5 s: at age 1.85 that leaves
// (2.1 - 1.85) / 0.5 = 0.5. The age of 5 checks that the result stays at zero and doesn't run
// negative.
TEST(NoticeAlpha, HoldsThenFades) {
    struct Case {
        float age, want;
    };
    const Case cases[] = {{0, 1}, {1.59f, 1}, {1.85f, 0.5f}, {2.1f, 0}, {5, 0}};
    for (const Case& c : cases) EXPECT_NEAR(notice::alpha(c.age), c.want, 1e-5) << c.age;
}

struct Line : ::testing::Test {
    engine::App app;
    engine::World& w = app.world();
    engine::ManualSource clock;

    Line() {
        w.resource_mut<engine::Time>()->set_source(clock.source());
        app.add_plugin(ui::UiPlugin{});
        app.init_state<AppState>(AppState::Menu);
        app.add_message<notice::Denied>();
        app.insert_resource(notice::Notice{});
        app.add_systems(engine::OnEnter(AppState::InGame), ENGINE_SYSTEM(notice::build));
        app.add_systems(engine::Update, ENGINE_SYSTEM(notice::show));
        // This only requests the state. The update below carries out the change and runs build,
        // without which shown() would find no line.
        w.resource_mut<engine::NextState<AppState>>()->set(AppState::InGame);
        app.update();
    }
    // Refusals are written before the update, so show reads them in the same frame that the clock
    // moves by dt. A refusal therefore starts at age 0 in its own frame, however large dt is.
    void frame(double dt, std::vector<std::string> refused = {}) {
        for (auto& r : refused) w.resource_mut<engine::Messages<notice::Denied>>()->write({r});
        clock.advance(std::chrono::duration_cast<engine::Duration>(std::chrono::duration<double>(dt)));
        app.update();
    }
    std::pair<std::string, float> shown() {
        for (auto [text, colour] : w.query<const ui::text::Text, const ui::text::TextColor>().with<notice::NoticeLine>())
            return {text.text, colour.color.a};
        ADD_FAILURE() << "no notice line";
        return {};
    }
};

TEST_F(Line, ShowsTheNewestRefusalHoldsAndFades) {
    frame(0.1);
    EXPECT_EQ(shown(), std::make_pair(std::string(), 0.0f));
    frame(0.1, {"Firebrand", "Moonwell"});
    EXPECT_EQ(shown(), std::make_pair(std::string("Moonwell is not ready"), 1.0f));
    // Moonwell is 1.0 s old here. After the next 1.5 s it would be long gone, while Firebrand is
    // 1.5 s old and still within the hold, so full alpha proves the restart.
    frame(1.0, {"Firebrand"});  // restarts the hold
    frame(1.5);
    EXPECT_EQ(shown(), std::make_pair(std::string("Firebrand is not ready"), 1.0f));
    frame(0.35);  // 1.85 s old
    EXPECT_EQ(shown().first, "Firebrand is not ready");
    EXPECT_NEAR(shown().second, 0.5f, 1e-3);
    // Past the end of the fade the text is emptied as well, not just made transparent.
    frame(0.26);  // 2.11 s
    EXPECT_EQ(shown(), std::make_pair(std::string(), 0.0f));
    frame(3);
    EXPECT_EQ(shown(), std::make_pair(std::string(), 0.0f));
}

}  // namespace
