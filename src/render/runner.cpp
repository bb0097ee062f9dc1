#include "render/runner.h"

#include "logging/logging.h"
#include "render/draw.h"
#include "render/gpu.h"
#include "render/input.h"
#include "render/window.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

namespace render {

namespace {

std::atomic<bool> stop_requested{false};

extern "C" void on_stop_signal(int) { stop_requested.store(true); }

constexpr double background_fps = 20.0;

}  // namespace

double frame_rate_goal(bool vsync, double display_hz, bool focused, bool minimized, bool continuous_unfocused) {
    if ((!focused || minimized) && !continuous_unfocused) return background_fps;
    if (!vsync) return 0;
    return display_hz > 0 ? display_hz : 60.0;
}

int run(engine::App& app) {
    using clock = std::chrono::steady_clock;
    stop_requested.store(false);
    struct sigaction sa {};
    sa.sa_handler = on_stop_signal;
    sigemptyset(&sa.sa_mask);
    struct sigaction old_int {}, old_term {};
    sigaction(SIGINT, &sa, &old_int);
    sigaction(SIGTERM, &sa, &old_term);
    struct Restore {
        struct sigaction i, t;
        ~Restore() {
            sigaction(SIGINT, &i, nullptr);
            sigaction(SIGTERM, &t, nullptr);
        }
    } restore{old_int, old_term};

    if (!app.finish()) return 1;
    engine::World& w = app.world();
    RenderState* rs = render_state(w);
    const bool has_window = rs && rs->window;
    const bool vsync = !has_window || rs->window.description().present == PresentMode::vsync;
    double display_hz = 60.0;
    if (has_window) {
        SDL_DisplayMode mode;
        if (SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0) display_hz = mode.refresh_rate;
    }

    std::uint64_t exit_cursor = 0;
    for (;;) {
        const auto frame_start = clock::now();
        bool focused = true, minimized = false;
        if (has_window) {
            Window state = rs->window.state();
            for (auto [e, win] : w.query<engine::Entity, Window>().with<PrimaryWindow>()) win.set_if_changed(state);
            focused = state.focused;
            minimized = state.minimized;
            if (poll_events(w, state).close_requested) return 0;
        }
        if (stop_requested.load()) return 0;

        app.update();
        std::optional<engine::AppExit> exit;
        engine::MessageReader<engine::AppExit> reader(w.get_resource<engine::Messages<engine::AppExit>>(), &exit_cursor);
        while (const engine::AppExit* e = reader.next())
            if (!exit || (exit->is_success() && !e->is_success())) exit = *e;
        if (exit) return exit->code;
        if (stop_requested.load()) return 0;

        if (draw_frame(w) == FrameResult::skipped) std::this_thread::sleep_for(std::chrono::milliseconds(2));

        const UpdateMode* mode = w.get_resource<UpdateMode>();
        const FrameLimit* limit = w.get_resource<FrameLimit>();
        double goal = frame_rate_goal(vsync, limit && limit->frames_per_second > 0 ? limit->frames_per_second : display_hz, focused, minimized,
                                      mode && mode->continuous_unfocused);
        if (goal > 0) {
            const auto budget = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / goal));
            std::this_thread::sleep_until(frame_start + budget);
        }
    }
}

}  // namespace render
