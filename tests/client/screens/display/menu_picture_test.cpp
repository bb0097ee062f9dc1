// The whole windowed client in a real window under a virtual display, as a
// new player meets it: it opens in its menu (the top bar, the logo, the
// backdrop around the pages), Play shows the two mode tiles with the chosen
// one lit, and clicks on Practice and Confirm reach the match; Quit asks for
// a clean exit; --local reaches the match without a click. Pictures are
// judged loosely and kept in the test's output folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "client/art/root.h"
#include "client/assembly.h"
#include "client/run.h"
#include "client/screens/controls/controls.h"
#include "client/screens/home/page.h"
#include "client/screens/modes/modes.h"
#include "client/startup.h"
#include "client/states/app_state.h"
#include "display_helpers.h"
#include "render/runner.h"
#include "ui/ui.h"

namespace {

namespace fs = std::filesystem;
using client::states::AppState;

constexpr int width = 1280, height = 720;

struct Menu {
    std::unique_ptr<engine::App> app;
    fs::path profile;
    engine::World& w() { return app->world(); }
    AppState state() { return w().resource<engine::State<AppState>>().get(); }

    std::function<void()> after_frame;
    void frame() {
        app->update();
        render::draw_frame(w());
        if (after_frame) after_frame();
    }
    // Frames until every load has landed, then a few more.
    void settle() {
        for (int i = 0; i < 600; ++i) {
            frame();
            if (w().resource<engine::AssetServer>().counts().loading == 0 && i > 10) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // A click at the centre of the node: the pointer moves there, the button
    // goes down for a few frames and comes up.
    void click(engine::Entity node) {
        const ui::ComputedNode* n = w().get<ui::ComputedNode>(node);
        ASSERT_NE(n, nullptr);
        engine::cursor_moved(w(), std::make_pair(n->centre.x, n->centre.y));
        frame();
        frame();
        engine::mouse_button_event(w(), engine::MouseButton::Left, true);
        frame();
        frame();
        engine::mouse_button_event(w(), engine::MouseButton::Left, false);
        frame();
    }
    template <class Pred>
    bool frames_until(Pred done, double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            frame();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
};

fs::path art_folder() {
    const fs::path pack = client::art::build_root();
    return fs::exists(pack / "manifest.txt") ? pack : fs::path{};
}

Menu open(std::vector<std::string> extra = {}) {
    Menu m;
    m.profile = fs::temp_directory_path() / ("varnholt_menu_" + std::to_string(::getpid()) + "_" +
                                             std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::vector<std::string> args{"--data", (fs::path(VARNHOLT_FIXTURES) / "mini").string(), "--profile",
                                  m.profile.string()};
    fs::path art = art_folder();
    if (art.empty()) {
        art = m.profile / "empty-art";
        fs::create_directories(art);
    }
    args.insert(args.end(), {"--assets", art.string()});
    args.insert(args.end(), extra.begin(), extra.end());
    auto started = client::start(args, [](std::string_view) -> std::optional<std::string> { return std::nullopt; },
                                 std::nullopt);
    if (!started) {
        ADD_FAILURE() << started.error().err;
        return m;
    }
    auto window = render::open_window({.width = width, .height = height, .scale_factor_override = 1.0f});
    if (!window) {
        ADD_FAILURE() << "cannot open the window: " << window.error();
        return m;
    }
    m.app = std::make_unique<engine::App>();
    m.app->add_plugin(engine::AssetPlugin(started->art.path));
    m.app->add_plugin(render::RenderPlugin(render::Backend::opengl, std::move(*window)));
    client::assemble(*m.app, std::move(*started), client::windowed_parts());
    return m;
}

template <class C>
engine::Entity first_with(engine::World& w, std::function<bool(const C&)> pick = {}) {
    for (auto [e, c] : w.query<engine::Entity, const C>())
        if (!pick || pick(c)) return e;
    return engine::Entity::null();
}

struct Rgb {
    double r, g, b;
    double luma() const { return 0.2126 * r + 0.7152 * g + 0.0722 * b; }
};
Rgb mean_px(const display_test::Picture& p, int x0, int y0, int x1, int y1) {
    const auto m = p.mean(double(x0) / p.width, double(y0) / p.height, double(x1) / p.width, double(y1) / p.height);
    return {m.r, m.g, m.b};
}
double brightest(const display_test::Picture& p, int x0, int y0, int x1, int y1) {
    double best = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const auto px = display_test::at(p, x, y);
            best = std::max(best, 0.2126 * px.r + 0.7152 * px.g + 0.0722 * px.b);
        }
    return best;
}
Rgb rect_of(const display_test::Picture& p, engine::World& w, engine::Entity e) {
    const ui::ComputedNode* n = w.get<ui::ComputedNode>(e);
    const ui::Rect r = n->rect();
    return mean_px(p, int(r.min.x) + 8, int(r.min.y) + 8, int(r.max.x) - 8, int(r.max.y) - 8);
}

TEST(MenuPicture, TheFrontPageThenPlayShowsTheModesAndPracticeConfirmReachesTheMatch) {
    Menu m = open();
    ASSERT_TRUE(m.app);
    m.settle();
    EXPECT_EQ(m.state(), AppState::Menu);
    const fs::path dir = VARNHOLT_TEST_OUTPUT;
    fs::create_directories(dir);
    auto front = display_test::shoot(*m.app, dir / "menu_front.png");
    ASSERT_TRUE(front);
    ASSERT_EQ(front->width, width);

    // The top bar: a dark teal band in the upper tenth with a gold rim.
    const Rgb band = mean_px(*front, 700, 35, 1000, 60);
    EXPECT_GT(band.g, band.r) << "teal";
    EXPECT_GT(band.b, band.r) << "teal";
    EXPECT_LT(band.luma(), 90) << "dark";
    Rgb rim{0, 0, 0};
    for (int y = 8; y < 16; ++y) {
        const Rgb row = mean_px(*front, 700, y, 1000, y + 1);
        if (row.luma() > rim.luma()) rim = row;
    }
    EXPECT_GT(rim.r, rim.b + 15) << "a golden rim above the band";
    EXPECT_GT(rim.luma(), band.luma() + 20);
    // The logo, bright pale gold at the bar's left.
    EXPECT_GT(brightest(*front, 30, 25, 220, 75), 170);
    // The backdrop around the pages: lit, never the bare clear colour.
    const Rgb around = mean_px(*front, 20, 120, 400, 200);
    EXPECT_GT(std::abs(around.r - 10) + std::abs(around.g - 15) + std::abs(around.b - 26), 20)
        << "the backdrop shows between the bar and the pages";

    // Play: the modes page with Free for all lit.
    const engine::Entity play = first_with<client::screens::controls::SearchCrystal>(m.w());
    ASSERT_FALSE(play.is_null());
    m.click(play);
    EXPECT_EQ(m.w().resource<client::screens::home::Page>(), client::screens::home::Page::Modes);
    auto modes = display_test::shoot(*m.app, dir / "menu_modes.png");
    ASSERT_TRUE(modes);
    using client::screens::modes::Mode;
    using client::screens::modes::ModeTile;
    const engine::Entity ffa = first_with<ModeTile>(m.w(), [](const ModeTile& t) { return t.mode == Mode::FreeForAll; });
    const engine::Entity practice = first_with<ModeTile>(m.w(), [](const ModeTile& t) { return t.mode == Mode::Practice; });
    ASSERT_FALSE(ffa.is_null() || practice.is_null());
    EXPECT_GT(rect_of(*modes, m.w(), ffa).luma(), rect_of(*modes, m.w(), practice).luma() + 3)
        << "the chosen tile is the brighter";

    // Practice, then Confirm: the match.
    m.click(practice);
    EXPECT_EQ(m.w().resource<Mode>(), Mode::Practice);
    const engine::Entity confirm = first_with<client::screens::MenuButton>(
        m.w(), [](const client::screens::MenuButton& b) {
            return std::holds_alternative<client::screens::MenuButton::Start>(b.value);
        });
    ASSERT_FALSE(confirm.is_null());
    m.click(confirm);
    EXPECT_TRUE(m.frames_until([&] { return m.state() == AppState::InGame; }, 20)) << "no match after Confirm";
    m.app.reset();
    fs::remove_all(m.profile);
}

TEST(MenuPicture, QuitAsksForASuccessfulExitAndLocalGoesStraightToTheMatch) {
    {
        Menu m = open();
        ASSERT_TRUE(m.app);
        m.settle();
        const engine::Entity quit = first_with<client::screens::MenuButton>(
            m.w(), [](const client::screens::MenuButton& b) {
                return std::holds_alternative<client::screens::MenuButton::Quit>(b.value);
            });
        ASSERT_FALSE(quit.is_null());
        // The exits asked for, read after every frame as the runner does.
        std::uint64_t cursor = m.w().resource<engine::Messages<engine::AppExit>>().next_sequence();
        std::vector<engine::AppExit> exits;
        m.after_frame = [&] {
            engine::MessageReader<engine::AppExit> read(&m.w().resource<engine::Messages<engine::AppExit>>(), &cursor);
            while (const engine::AppExit* e = read.next()) exits.push_back(*e);
        };
        m.click(quit);
        m.after_frame = nullptr;
        ASSERT_EQ(exits.size(), 1u);
        EXPECT_TRUE(exits[0].is_success());
        m.app.reset();
        fs::remove_all(m.profile);
    }
    Menu m = open({"--local"});
    ASSERT_TRUE(m.app);
    EXPECT_TRUE(m.frames_until([&] { return m.state() == AppState::InGame; }, 20)) << "--local reached no match";
    m.app.reset();
    fs::remove_all(m.profile);
}

}  // namespace
