// A headless app with the interface and the theme: an art folder of the
// test's choosing, the asset server over it, a primary window entity whose
// scale factor the test sets, the interface core and ThemePlugin.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "client/art/root.h"
#include "client/screens/fonts.h"
#include "client/states/app_state.h"
#include "client/theme/chisel/chisels.h"
#include "client/theme/plugin.h"
#include "engine/engine.h"
#include "render/window.h"
#include "ui/ui.h"

namespace theme_testing {

namespace fs = std::filesystem;

// A fresh, empty folder under the system's temporary folder, removed with it.
struct TempDir {
    fs::path path;
    TempDir() {
        std::random_device rd;
        path = fs::temp_directory_path() / ("varnholt-theme-" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    void write(const std::string& relative, const std::string& bytes) const {
        fs::create_directories((path / relative).parent_path());
        std::ofstream(path / relative, std::ios::binary) << bytes;
    }
};

inline ui::Node sized(float w, float h) {
    ui::Node n;
    n.width = ui::Val::Px(w);
    n.height = ui::Val::Px(h);
    return n;
}

// Loads the interface fonts at finish, as the screens plugin does.
struct LoadFonts : engine::Plugin {
    void build(engine::App&) override {}
    void finish(engine::App& app) override { client::screens::load_fonts(app.world()); }
};

struct ThemeApp {
    engine::App app;
    engine::World& w = app.world();
    engine::Entity window;

    // The theme over the given art folder; with `theme` false only the
    // interface core (for tests that add the theme's parts by hand).
    explicit ThemeApp(const fs::path& art, bool theme = true) {
        app.add_plugin(engine::AssetPlugin(art, 1));
        app.insert_resource(client::art::ArtRoot{art});
        app.init_state(client::states::AppState::Menu);
        app.add_plugin(ui::UiPlugin{});
        ui::Viewport vp;
        vp.physical_size = {800, 600};
        w.insert_resource(vp);
        render::Window win;
        win.physical_width = 800;
        win.physical_height = 600;
        window = w.spawn(win, render::PrimaryWindow{});
        if (theme) {
            app.add_plugin(LoadFonts{});
            app.add_plugin(client::theme::ThemePlugin{});
        }
    }
    void set_scale(float s) { w.get_mut<render::Window>(window)->system_scale_factor = s; }
    void frame() { app.update(); }
    const client::theme::chisel::Chisels& chisels() { return w.resource<client::theme::chisel::Chisels>(); }
    // Frames until the asset server settles every load (at most 5 s).
    void settle_loads() {
        for (int i = 0; i < 500; ++i) {
            frame();
            if (w.resource<engine::AssetServer>().counts().loading == 0) {
                frame();
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
};

}  // namespace theme_testing
