// The windowless client with the menu's screens, on the test's clock, and a
// way to press menu buttons as the pointer would: each pressed button is
// spawned with its interaction pressed and the press handler runs once.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <vector>

#include "../net/net_fixture.h"
#include "client/screens/button.h"
#include "client/screens/press.h"
#include "client/theme/plugin.h"
#include "ui/node.h"

namespace screens_test {

using namespace net_test;
using client::screens::MenuButton;

// A fresh folder under the temporary folder, removed with it.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        std::random_device rd;
        path = std::filesystem::temp_directory_path() /
               ("varnholt-screens-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// Presses the buttons in one run of the handler, then lets a frame apply
// what it requested.
inline void press(Client& c, const std::vector<MenuButton>& buttons, bool frame = true) {
    engine::World& w = c.app.world();
    std::vector<engine::Entity> spawned;
    for (const MenuButton& b : buttons) spawned.push_back(w.spawn(ui::Interaction::pressed, b));
    const auto error = client::theme::run_once(w, ENGINE_SYSTEM(client::screens::press));
    EXPECT_FALSE(error) << *error;
    for (engine::Entity e : spawned) w.despawn(e);
    if (frame) c.frame();
}
inline void press(Client& c, MenuButton b, bool frame = true) { press(c, std::vector<MenuButton>{std::move(b)}, frame); }

}  // namespace screens_test
