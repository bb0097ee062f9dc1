// The whole windowed client in a real window under a virtual display, for
// the menu's and the match flow's picture tests: open it on the mini data
// (or other data), with the art pack when the build wrote one, run frames
// as the runner makes them, click nodes, press keys and measure regions.
#pragma once

// Battle headers first: they say render:: for the renderer, which the
// client::render of the start-up would shadow.
#include "plain_battlefield.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "client/art/root.h"
#include "client/assembly.h"
#include "client/run.h"
#include "client/screens/button.h"
#include "client/startup.h"
#include "client/states/app_state.h"
#include "display_helpers.h"
#include "render/runner.h"
#include "render/window.h"
#include "ui/ui.h"

namespace menu_app {

namespace fs = std::filesystem;
using client::states::AppState;

constexpr int width = 1280, height = 720;

struct Menu {
    std::unique_ptr<engine::App> app;
    fs::path profile;
    engine::World& w() { return app->world(); }
    AppState state() { return w().resource<engine::State<AppState>>().get(); }

    std::function<void()> after_frame;
    // One frame as the runner makes it: the window's state in, the update,
    // what the systems asked of the window out, the drawing.
    void frame() {
        const render::Window before = render::sync_window(w());
        app->update();
        render::apply_window(w(), before);
        render::draw_frame(w());
        if (after_frame) after_frame();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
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
    void key(engine::Key k) {
        engine::key_event(w(), k, true);
        frames(2);
        engine::key_event(w(), k, false);
        frames(2);
    }
    std::pair<std::uint32_t, std::uint32_t> window_size() {
        for (auto [win] : w().query<const render::Window>().with<render::PrimaryWindow>())
            return {win.physical_width, win.physical_height};
        return {0, 0};
    }
    template <class Pred>
    engine::Entity button(Pred pick) {
        for (auto [e, b] : w().query<engine::Entity, const client::screens::MenuButton>())
            if (pick(b)) return e;
        return engine::Entity::null();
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

inline fs::path art_folder() {
    const fs::path pack = client::art::build_root();
    return fs::exists(pack / "manifest.txt") ? pack : fs::path{};
}

inline Menu open(std::vector<std::string> extra = {}, int window_width = width, int window_height = height,
                 const fs::path& data = fs::path(VARNHOLT_FIXTURES) / "mini") {
    Menu m;
    m.profile = fs::temp_directory_path() / ("varnholt_menu_" + std::to_string(::getpid()) + "_" +
                                             std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::vector<std::string> args{"--data", data.string(), "--profile", m.profile.string()};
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
    auto window = render::open_window({.width = static_cast<std::uint32_t>(window_width), .height = static_cast<std::uint32_t>(window_height), .scale_factor_override = 1.0f});
    if (!window) {
        ADD_FAILURE() << "cannot open the window: " << window.error();
        return m;
    }
    m.app = std::make_unique<engine::App>();
    m.app->add_plugin(engine::AssetPlugin(started->art.path));
    m.app->add_plugin(render::RenderPlugin(render::Backend::opengl, std::move(*window)));
    client::assemble(*m.app, std::move(*started), client::windowed_parts());
    // The matches these pictures judge are on plain ground, the island's
    // opening included.
    display_test::plain_ground(*m.app);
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
inline Rgb mean_px(const display_test::Picture& p, int x0, int y0, int x1, int y1) {
    const auto m = p.mean(double(x0) / p.width, double(y0) / p.height, double(x1) / p.width, double(y1) / p.height);
    return {m.r, m.g, m.b};
}
inline double brightest(const display_test::Picture& p, int x0, int y0, int x1, int y1) {
    double best = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const auto px = display_test::at(p, x, y);
            best = std::max(best, 0.2126 * px.r + 0.7152 * px.g + 0.0722 * px.b);
        }
    return best;
}
inline double linear(double byte) {
    const double c = byte / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
// Mean linear luminance of a rectangle in pixels.
inline double luminance(const display_test::Picture& p, int x0, int y0, int x1, int y1) {
    double sum = 0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const auto px = display_test::at(p, x, y);
            sum += 0.2126 * linear(px.r) + 0.7152 * linear(px.g) + 0.0722 * linear(px.b);
            ++n;
        }
    return n ? sum / n : 0;
}
inline fs::path out_dir() {
    const fs::path dir = fs::path(VARNHOLT_TEST_OUTPUT);
    fs::create_directories(dir);
    return dir;
}
inline Rgb rect_of(const display_test::Picture& p, engine::World& w, engine::Entity e) {
    const ui::ComputedNode* n = w.get<ui::ComputedNode>(e);
    const ui::Rect r = n->rect();
    return mean_px(p, int(r.min.x) + 8, int(r.min.y) + 8, int(r.max.x) - 8, int(r.max.y) - 8);
}

}  // namespace menu_app
