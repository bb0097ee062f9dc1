// A loopback match drawn frame by frame in real time, as the battle pictures
// play it: each frame waits 10 ms, pumps the match for the time that passed
// and draws the window.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

#include "client/battle/scene/scene.h"
#include "match_helpers.h"
#include "render/draw.h"

namespace battle_test {

class DrawnMatch {
public:
    DrawnMatch(engine::App& app, LoopbackMatch& match) : app_(app), match_(match) {}

    void frame() {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const auto now = std::chrono::steady_clock::now();
        match_.pump(app_, std::chrono::duration<double>(now - last_).count());
        render::draw_frame(app_.world());
        last_ = now;
    }
    // Frames until `ready()` has held on `settle` of them, at most 600.
    template <class Ready>
    void settle(Ready ready, int settle = 10) {
        int held = 0;
        for (int i = 0; i < 600 && held < settle; ++i) {
            frame();
            if (ready()) ++held;
        }
    }

private:
    engine::App& app_;
    LoopbackMatch& match_;
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

// The scene's units of a seat.
inline std::vector<client::battle::scene::SceneUnit> units_of(const engine::World& w, std::uint8_t seat) {
    std::vector<client::battle::scene::SceneUnit> out;
    for (const auto& u : w.resource<client::battle::scene::Scene>().units)
        if (u.view.owner.seat == seat) out.push_back(u);
    return out;
}

}  // namespace battle_test
