// A headless interface for tests: an app with UiPlugin, a viewport of a
// chosen logical size and scale, and short ways to spawn nodes.
#pragma once

#include "ui/ui.h"

#include <engine/engine.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace ui::testing {

// Binary mode returns the bytes as stored, with no newline translation. A path that can't be
// opened gives an empty string, just as an empty file does.
inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::string package_font(const std::string& name) { return std::string(VARNHOLT_FONT_DIR) + "/" + name; }

struct UiApp {
    engine::App app;
    // Refers into `app`, so it must stay declared after it: members are initialised in declaration
    // order.
    engine::World& w = app.world();

    explicit UiApp(float scale = 1, Vec2 logical = {800, 600}) {
        app.add_plugin(UiPlugin{});
        set_viewport(scale, logical);
    }
    // Takes the logical size and derives the physical one: 800 x 600 at scale 2 becomes 1600 x
    // 1200.
    void set_viewport(float scale, Vec2 logical = {800, 600}) {
        Viewport vp;
        vp.scale_factor = scale;
        vp.physical_size = logical * scale;
        w.insert_resource(vp);
    }
    // The parent is linked after the spawn; a null one leaves the node without a parent.
    template <class... Ts>
    engine::Entity node(Node n, engine::Entity parent = engine::Entity::null(), Ts... more) {
        engine::Entity e = w.spawn(std::move(n), std::move(more)...);
        if (!parent.is_null()) w.set_parent(e, parent);
        return e;
    }
    // The constraint keeps an entity passed second as the parent in the overload above, rather
    // than a component here.
    template <class C, class... Ts>
        requires(!std::is_same_v<C, engine::Entity>)
    engine::Entity node(Node n, C first, Ts... more) {
        return w.spawn(std::move(n), std::move(first), std::move(more)...);
    }
    // An entity with no ComputedNode gives a default Rect, not a failure.
    Rect rect(engine::Entity e) const {
        const ComputedNode* cn = w.get<ComputedNode>(e);
        return cn ? cn->rect() : Rect{};
    }
    void frame() { app.update(); }
    void cursor(std::optional<Vec2> p) {
        if (p) engine::cursor_moved(w, std::make_pair(p->x, p->y));
        else engine::cursor_moved(w, std::nullopt);
    }
};

inline Node sized(float w, float h) {
    Node n;
    n.width = Val::Px(w);
    n.height = Val::Px(h);
    return n;
}

}  // namespace ui::testing
