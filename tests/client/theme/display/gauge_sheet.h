// The gauge sheet: every gauge material in the looks the picture test
// judges, laid out in a 640 x 360 logical page over a dark slate, the
// crest over a light band. Shared by the picture test and the frame
// benchmark, which draws it at a larger scale.
#pragma once

#include <filesystem>
#include <memory>

#include "client/hud/gauge/gauge.h"
#include "client/hud/gauge/shaders.h"
#include "engine/engine.h"
#include "render/plugin.h"
#include "render/window.h"
#include "ui/gpu/plugin.h"
#include "ui/ui.h"

namespace gauge_sheet {

namespace gauge = client::hud::gauge;

inline constexpr float page_w = 640, page_h = 360;

// Where each piece lies, in logical pixels from the page's top-left.
struct Box {
    float x, y, w, h;
};
inline constexpr Box cool_bar{20, 20, 300, 44}, ready_bar{330, 20, 300, 44}, ember_bar{20, 74, 300, 44};
inline constexpr Box half_medal{340, 74, 64, 64}, ready_medal{420, 74, 64, 64};
inline constexpr Box dark_gem{20, 160, 60, 40}, lit_gem{100, 160, 60, 40};
inline constexpr Box faint_halo{200, 150, 120, 80}, full_halo{340, 150, 120, 80};
inline constexpr Box light_band{0, 250, 640, 110}, crest{20, 250, 600, 90};
inline constexpr float crest_strip_h = 30;
// A patch of the slate that nothing covers.
inline constexpr Box bare_slate{500, 150, 120, 80};

// The slate and the band, as the picture shows them (sRGB).
inline ui::Color slate() { return ui::Color::srgb(0.16f, 0.18f, 0.2f); }
inline ui::Color band() { return ui::Color::srgb(0.86f, 0.83f, 0.76f); }

// The two bars whose front moves, for switching their sparks.
struct Sheet {
    engine::Handle<gauge::XpBarMaterial> cool, ember;
};

// An app drawing into a window of the given physical size with the
// interface, the gauge materials and their shaders, over an art folder
// holding nothing.
inline std::unique_ptr<engine::App> gauge_app(int width, int height, float scale, const std::filesystem::path& art) {
    auto window = render::open_window({.width = width,
                                       .height = height,
                                       .scale_factor_override = scale,
                                       .present = render::PresentMode::immediate});
    if (!window) return nullptr;
    auto app = std::make_unique<engine::App>();
    app->add_plugin(engine::AssetPlugin(art));
    app->add_plugin(render::RenderPlugin(render::Backend::opengl, std::move(*window)));
    app->add_plugin(ui::UiPlugin{});
    app->add_plugin(ui::UiRenderPlugin{});
    app->add_plugin(gauge::GaugePlugin{});
    gauge::add_shaders(*app);
    app->world().spawn(ui::UiCamera{1}, ui::IsDefaultUiCamera{});
    return app;
}

inline engine::Entity place(engine::World& w, engine::Entity parent, Box b) {
    ui::Node n;
    n.position_type = ui::PositionType::absolute;
    n.left = ui::Val::Px(b.x);
    n.top = ui::Val::Px(b.y);
    n.width = ui::Val::Px(b.w);
    n.height = ui::Val::Px(b.h);
    const engine::Entity e = w.spawn(n);
    w.set_parent(e, parent);
    return e;
}

template <class M>
void show(engine::World& w, engine::Entity parent, Box b, M material) {
    const auto handle = w.resource_mut<engine::Assets<M>>()->add(std::move(material));
    w.insert(place(w, parent, b), ui::MaterialNode<M>{handle});
}

// The sheet at a pixel scale (the window's scale factor).
inline Sheet spawn(engine::World& w, float scale) {
    ui::Node full;
    full.width = ui::Val::Percent(100);
    full.height = ui::Val::Percent(100);
    const engine::Entity root = w.spawn(full, ui::BackgroundColor{slate()});
    w.insert(place(w, root, light_band), ui::BackgroundColor{band()});

    Sheet s;
    auto bar = [&](Box b, gauge::Bar record) {
        const auto handle = w.resource_mut<engine::Assets<gauge::XpBarMaterial>>()->add({record});
        w.insert(place(w, root, b), ui::MaterialNode<gauge::XpBarMaterial>{handle});
        return handle;
    };
    s.cool = bar(cool_bar, {{0.3f, 0.5f, 0, 0}, {0, scale, 0, 0}});
    bar(ready_bar, {{1, 0.5f, 1, 0}, {0, scale, 0.6f, 0}});
    s.ember = bar(ember_bar, {{0.6f, 0.5f, 0, 0}, {1, scale, 0, 0}});
    show(w, root, half_medal, gauge::MedalMaterial{{{0.5f, 0, 0, 0}}});
    show(w, root, ready_medal, gauge::MedalMaterial{{{1, 1, 0, 0}}});
    show(w, root, dark_gem, gauge::GemMaterial{{{0, 0, 0, 0}, {scale, 0, 0, 0}}});
    show(w, root, lit_gem, gauge::GemMaterial{{{1, 0, 0, 0}, {scale, 0, 0, 0}}});
    show(w, root, faint_halo, gauge::HaloMaterial{{{0.004f, scale, 0, 0}}});
    show(w, root, full_halo, gauge::HaloMaterial{{{1, scale, 0, 0}}});
    show(w, root, crest, gauge::CrestMaterial{{{scale, crest_strip_h, 40, 80}, {44, 18, 0, 0.5f}}});
    return s;
}

// Sparks need a front that shows: ready hides it.
inline void set_sparks(engine::World& w, const Sheet& s, bool on) {
    auto bars = w.resource_mut<engine::Assets<gauge::XpBarMaterial>>();
    for (const auto& h : {s.cool, s.ember}) bars->get_mut(h)->bar.state[2] = on ? 0.0f : 1.0f;
}

}  // namespace gauge_sheet
