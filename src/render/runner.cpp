#include "render/runner.h"

#include "engine/diagnostics.h"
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

Window sync_window(engine::World& w) {
    RenderState* rs = render_state(w);
    if (!rs || !rs->window) return {};
    const Window state = rs->window.state();
    for (auto [e, win] : w.query<engine::Entity, Window>().with<PrimaryWindow>()) win.set_if_changed(state);
    return state;
}

void apply_window(engine::World& w, const Window& before) {
    RenderState* rs = render_state(w);
    const Window* want = primary_window(w);
    if (!rs || !rs->window || !want) return;
    // A mode change (full screen for a match) goes first and the size the
    // system gave it is read back at once; a size asked for in the same
    // frame is left to the mode.
    if (want->mode != before.mode) {
        if (auto changed = rs->window.set_mode(want->mode); !changed)
            logging::warn("render", "cannot change the window mode", {{"error", changed.error()}});
        sync_window(w);
    } else if (want->physical_width != before.physical_width || want->physical_height != before.physical_height) {
        rs->window.resize(*want);
    }
}

int run(engine::App& app) { return run(app, draw_frame); }

int run(engine::App& app, const std::function<FrameResult(engine::World&)>& draw) {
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
    // The frame figures count what reaches the screen from here on.
    if (!w.has<engine::FramePresentation>()) w.insert_resource(engine::FramePresentation{});
    w.get_resource_mut<engine::FramePresentation>()->by_renderer = true;

    std::uint64_t exit_cursor = 0;
    // A refused frame is tried again shortly with the state already
    // prepared, rather than running the whole update for nothing; after
    // `stale_after` the state is brought up to date anyway.
    constexpr auto stale_after = std::chrono::milliseconds(100);
    bool retry = false;
    auto frame_start = clock::now();
    for (;;) {
        bool focused = true, minimized = false;
        Window state;
        if (has_window) {
            state = sync_window(w);
            focused = state.focused;
            minimized = state.minimized;
            if (poll_events(w, state).close_requested) return 0;
        }
        if (stop_requested.load()) return 0;

        if (!retry || clock::now() - frame_start >= stale_after) {
            frame_start = clock::now();
            app.update();
            // A size a system gave the window (the menu's resolution) is
            // handed to the system's window.
            if (has_window) apply_window(w, state);
            std::optional<engine::AppExit> exit;
            engine::MessageReader<engine::AppExit> reader(w.get_resource<engine::Messages<engine::AppExit>>(),
                                                          &exit_cursor);
            while (const engine::AppExit* e = reader.next())
                if (!exit || (exit->is_success() && !e->is_success())) exit = *e;
            if (exit) return exit->code;
            if (stop_requested.load()) return 0;
        }

        const FrameResult drawn = draw(w);
        if (drawn == FrameResult::skipped) {
            engine::frame_skipped(w);
            retry = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        retry = false;
        if (drawn == FrameResult::drawn) engine::frame_presented(w);

        // The limiter paces drawn frames: from the start of the update whose
        // frame was just presented.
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
