// For the HUD's picture tests: the HUD with its shaders, theme and fonts on
// a windowed app, and region measures (nodes' rectangles in picture pixels,
// their mean colour, the spread of brightness inside them, and the share of
// columns holding a pixel a test looks for).
#pragma once

#include <algorithm>

#include "client/hud/frame/shader.h"
#include "client/hud/gauge/shaders.h"
#include "client/hud/icon/shader.h"
#include "client/hud/plugin.h"
#include "client/screens/fonts.h"
#include "client/theme/plugin.h"
#include "client/theme/shaders.h"
#include "display_helpers.h"
#include "engine/engine.h"
#include "ui/gpu/plugin.h"
#include "ui/ui.h"

namespace hud_picture {

// The interface, the HUD with the shaders of its gauges, icons and frames,
// the theme, the fonts and the interface camera, as the windowed client
// adds them.
inline void add_hud(engine::App& app) {
    app.add_plugin(ui::UiPlugin{});
    app.add_plugin(ui::UiRenderPlugin{});
    app.add_plugin(client::hud::HudPlugin{});
    client::hud::gauge::add_shaders(app);
    client::hud::icon::add_shader(app);
    client::hud::frame::add_shader(app);
    app.add_plugin(client::theme::ThemePlugin{});
    client::theme::add_shaders(app);
    client::screens::load_fonts(app.world());
    app.world().spawn(ui::UiCamera{1}, ui::IsDefaultUiCamera{});
}

struct Box {
    int x0, y0, x1, y1;  // picture pixels
};

// A node's rectangle in picture pixels.
inline Box box_of(const engine::World& w, engine::Entity e) {
    const ui::Rect r = w.get<ui::ComputedNode>(e)->rect();
    return {int(r.min.x), int(r.min.y), int(r.max.x), int(r.max.y)};
}
inline display_test::Picture::Mean mean(const display_test::Picture& p, Box b) {
    return p.mean(double(b.x0) / p.width, double(b.y0) / p.height, double(b.x1) / p.width, double(b.y1) / p.height);
}
// The spread of brightness inside a rectangle: text on a plate spreads wide.
inline int contrast(const display_test::Picture& p, Box b) {
    int lo = 255, hi = 0;
    for (int y = std::max(b.y0, 0); y < std::min(b.y1, p.height); ++y)
        for (int x = std::max(b.x0, 0); x < std::min(b.x1, p.width); ++x) {
            const auto px = display_test::at(p, x, y);
            const int l = (px.r + px.g + px.b) / 3;
            lo = std::min(lo, l), hi = std::max(hi, l);
        }
    return hi - lo;
}
// How many columns of the rectangle hold a pixel the predicate likes.
template <class F>
double columns_with(const display_test::Picture& p, Box b, F f) {
    int hit = 0;
    for (int x = b.x0; x < b.x1; ++x)
        for (int y = b.y0; y < b.y1; ++y)
            if (f(display_test::at(p, x, y))) {
                ++hit;
                break;
            }
    return double(hit) / double(std::max(b.x1 - b.x0, 1));
}
// The one entity with the marker, or null.
template <class Marker>
engine::Entity only(engine::World& w) {
    for (auto [e] : w.query<engine::Entity>().with<Marker>()) return e;
    return {};
}

}  // namespace hud_picture
