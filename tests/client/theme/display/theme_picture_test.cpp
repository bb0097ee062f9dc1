// The theme drawn into a real window under a virtual display: Panel,
// Button (at rest, hovered by an injected cursor, then pressed) and
// Primary plates over the menu backdrop, once with the placeholder pack's
// painting and once with an empty art folder, and the dimmed backdrop
// beside the menu one. Judged by region, loosely; the pictures stay in the
// test's output folder.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "client/art/root.h"
#include "client/theme/backdrop/backdrop.h"
#include "client/theme/chisel/chisels.h"
#include "client/theme/parts/parts.h"
#include "client/theme/plugin.h"
#include "client/theme/shaders.h"
#include "display_helpers.h"
#include "ui/gpu/plugin.h"
#include "ui/ui.h"

namespace {

namespace fs = std::filesystem;
using namespace client::theme;
using chisel::Carve;

constexpr int width = 960, height = 540;

std::unique_ptr<engine::App> theme_app(const fs::path& art) {
    auto window = render::open_window({.width = width, .height = height, .scale_factor_override = 1.0f});
    if (!window) {
        ADD_FAILURE() << "cannot open the window: " << window.error();
        return nullptr;
    }
    auto app = std::make_unique<engine::App>();
    app->add_plugin(engine::AssetPlugin(art));
    app->add_plugin(render::RenderPlugin(render::Backend::opengl, std::move(*window)));
    app->insert_resource(client::art::ArtRoot{art});
    app->add_plugin(ui::UiPlugin{});
    app->add_plugin(ui::UiRenderPlugin{});
    app->add_plugin(ThemePlugin{});
    add_shaders(*app);
    // The interface camera is the screens plugin's; the plates need one.
    app->world().spawn(ui::UiCamera{1}, ui::IsDefaultUiCamera{});
    return app;
}

// Frames until every load has landed, then a few more.
void settle(engine::App& app) {
    for (int i = 0; i < 400; ++i) {
        app.update();
        render::draw_frame(app.world());
        if (app.world().resource<engine::AssetServer>().counts().loading == 0 && i > 5) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

ui::Node at(float x, float y, ui::Node n) {
    n.position_type = ui::PositionType::absolute;
    n.left = ui::Val::Px(x);
    n.top = ui::Val::Px(y);
    return n;
}
ui::Node sized(float w, float h) {
    ui::Node n;
    n.width = ui::Val::Px(w);
    n.height = ui::Val::Px(h);
    return n;
}

struct Scene {
    engine::Entity layer, rest, hovered;
};

Scene build(engine::App& app) {
    auto& w = app.world();
    app.update();  // finish: the materials are prepared
    const auto& chisels = w.resource<chisel::Chisels>();
    ui::Node full;
    full.width = ui::Val::Percent(100);
    full.height = ui::Val::Percent(100);
    const engine::Entity root = w.spawn(full);
    Scene s;
    const backdrop::Layer layer = backdrop::layer(w.resource<backdrop::Backdrops>(), false);
    s.layer = w.spawn(layer.node, layer.material, layer.pickable, layer.z);
    w.set_parent(s.layer, root);
    auto place = [&](parts::Piece p, float x, float y) {
        p.node = at(x, y, p.node);
        const engine::Entity e = p.spawn(w);
        w.set_parent(e, root);
        return e;
    };
    place(parts::panel(chisels, sized(320, 200)), 40, 300);
    s.rest = place(parts::button(chisels, 160, 48), 400, 300);
    s.hovered = place(parts::button(chisels, 160, 48), 400, 370);
    place(parts::primary(chisels, 240, 56), 400, 450);
    return s;
}

struct Rgb {
    double r, g, b;
    double luma() const { return 0.2126 * r + 0.7152 * g + 0.0722 * b; }
};

Rgb mean_px(const display_test::Picture& p, int x0, int y0, int x1, int y1) {
    const auto m = p.mean(double(x0) / p.width, double(y0) / p.height, double(x1) / p.width, double(y1) / p.height);
    return {m.r, m.g, m.b};
}

// The mean linear luminance of a region given as shares of the picture.
double linear_luma(const display_test::Picture& p, double x0, double y0, double x1, double y1) {
    auto lin = [](int v) {
        const double c = v / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    double sum = 0;
    int n = 0;
    for (int y = int(y0 * p.height); y < int(y1 * p.height); ++y)
        for (int x = int(x0 * p.width); x < int(x1 * p.width); ++x) {
            const auto* q = &p.rgba[(std::size_t(y) * p.width + x) * 4];
            sum += 0.2126 * lin(q[0]) + 0.7152 * lin(q[1]) + 0.0722 * lin(q[2]);
            ++n;
        }
    return n ? sum / n : 0;
}

double mean_difference(const display_test::Picture& a, const display_test::Picture& b, double y1) {
    double sum = 0;
    int n = 0;
    for (int y = 0; y < int(y1 * a.height); ++y)
        for (int x = 0; x < a.width; ++x) {
            const std::size_t i = (std::size_t(y) * a.width + x) * 4;
            for (int c = 0; c < 3; ++c) sum += std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c]));
            n += 3;
        }
    return sum / n;
}

// The brightest one-pixel row of a band: the rim is a few pixels thin,
// with a dark keyline and gap beside its metal.
Rgb brightest_row(const display_test::Picture& p, int x0, int x1, int y0, int y1) {
    Rgb best{0, 0, 0};
    for (int y = y0; y < y1; ++y) {
        const Rgb row = mean_px(p, x0, y, x1, y + 1);
        if (row.luma() > best.luma()) best = row;
    }
    return best;
}

struct Shots {
    display_test::Picture menu, pressed, dimmed;
};

// The scene with the cursor over the second button, then pressing it,
// then with the dimmed backdrop.
std::optional<Shots> shoot_all(const fs::path& art, const std::string& name) {
    auto app = theme_app(art);
    if (!app) return std::nullopt;
    auto& w = app->world();
    const Scene s = build(*app);
    engine::cursor_moved(w, std::make_pair(480.0f, 394.0f));
    settle(*app);
    const fs::path dir = VARNHOLT_TEST_OUTPUT;
    fs::create_directories(dir);
    Shots out;
    auto menu = display_test::shoot(*app, dir / ("theme_" + name + ".png"));
    if (!menu) return std::nullopt;
    out.menu = *menu;
    EXPECT_EQ(*w.get<ui::Interaction>(s.hovered), ui::Interaction::hovered);
    EXPECT_EQ(w.get<chisel::ChiselNode>(s.hovered)->handle, w.resource<chisel::Chisels>().get(Carve::ButtonHover));

    engine::mouse_button_event(w, engine::MouseButton::Left, true);
    auto pressed = display_test::shoot(*app, dir / ("theme_" + name + "_pressed.png"));
    if (!pressed) return std::nullopt;
    out.pressed = *pressed;
    EXPECT_EQ(w.get<chisel::ChiselNode>(s.hovered)->handle, w.resource<chisel::Chisels>().get(Carve::ButtonDown));

    w.insert(s.layer, ui::MaterialNode<backdrop::BackdropMaterial>{w.resource<backdrop::Backdrops>().dimmed});
    auto dimmed = display_test::shoot(*app, dir / ("theme_" + name + "_dimmed.png"));
    if (!dimmed) return std::nullopt;
    out.dimmed = *dimmed;
    return out;
}

void expect_plates(const Shots& s, const std::string& name) {
    const auto& p = s.menu;
    ASSERT_EQ(p.width, width);
    ASSERT_EQ(p.height, height);
    SCOPED_TRACE(name);
    // The Panel: its top rim band against its face.
    const Rgb rim = brightest_row(p, 100, 300, 300, 305);
    const Rgb face = mean_px(p, 80, 340, 320, 460);
    EXPECT_GT(rim.luma(), face.luma() + 25) << "the rim is lighter than the face";
    EXPECT_GT(rim.r - rim.b, face.r - face.b + 20) << "and more golden";
    EXPECT_GT(face.g, face.r) << "the face is teal";
    EXPECT_GT(face.b, face.r);
    EXPECT_LT(face.luma(), 70) << "and dark";
    // A notched corner of the resting button shows the backdrop beside it,
    // where the edge away from the corner shows the plate.
    auto distance = [](Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); };
    const Rgb corner = mean_px(p, 400, 300, 402, 302);
    const Rgb beside = mean_px(p, 394, 296, 397, 299);
    const Rgb edge = mean_px(p, 430, 300, 530, 304);
    const Rgb above = mean_px(p, 430, 294, 530, 298);
    EXPECT_LT(distance(corner, beside), 30) << "the corner shows the backdrop";
    EXPECT_GT(distance(edge, above), distance(corner, beside) + 30) << "the edge shows the plate";
    const Rgb button_rim = brightest_row(p, 430, 530, 300, 304);
    // The hovered button's rim is brighter than the resting one's.
    const Rgb hover_rim = brightest_row(p, 430, 530, 370, 374);
    EXPECT_GT(hover_rim.luma(), button_rim.luma() + 8);
    // Pressed, its face sinks darker.
    const Rgb hover_face = mean_px(p, 420, 378, 540, 390);
    const Rgb pressed_face = mean_px(s.pressed, 420, 378, 540, 390);
    EXPECT_LT(pressed_face.luma(), hover_face.luma() - 8);
    // The Primary plate's face is a brighter teal than the Panel's.
    const Rgb primary = mean_px(p, 430, 460, 610, 472);
    EXPECT_GT(primary.g, face.g + 15);
    // The dimmed layer, away from the lower-left corner: 28 % darker.
    const double ratio = linear_luma(s.dimmed, 0.7, 0.02, 0.98, 0.3) / linear_luma(p, 0.7, 0.02, 0.98, 0.3);
    EXPECT_NEAR(ratio, 0.72, 0.05);
}

TEST(ThemePicture, PlatesOverTheBackdropWithThePaintingAndWithTheSky) {
    const fs::path pack = client::art::build_root();
    const bool have_pack = fs::exists(pack / "manifest.txt") && fs::exists(pack / "ui/menu/backdrop.png");
    std::optional<Shots> painted;
    if (have_pack) {
        painted = shoot_all(pack, "painted");
        ASSERT_TRUE(painted);
        expect_plates(*painted, "with the painting");
    }
    const fs::path empty = fs::temp_directory_path() / ("varnholt_theme_empty_" + std::to_string(::getpid()));
    fs::create_directories(empty);
    auto sky = shoot_all(empty, "sky");
    fs::remove_all(empty);
    ASSERT_TRUE(sky);
    expect_plates(*sky, "with the procedural sky");
    if (!have_pack) GTEST_SKIP() << "no art pack at " << pack << ": the painted half is not compared";
    EXPECT_GT(mean_difference(painted->menu, sky->menu, 0.5), 6.0) << "the painting and the sky differ above";
}

}  // namespace
