// The HUD toolkit drawn into a real window under a virtual display: the
// icons "gold", "lock" and a power of the default data in a warm, a cream
// and a painted paint, a framed Panel holding a rich line, a Button and a
// Primary, and the tooltip over a hovered low button and a hovered high
// one. Judged by region, loosely; the pictures stay in the test's output
// folder for a person to open.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "client/art/root.h"
#include "client/hud/frame/plugin.h"
#include "client/hud/frame/shader.h"
#include "client/hud/icon/plugin.h"
#include "client/hud/icon/shader.h"
#include "client/hud/rich/rich.h"
#include "client/hud/tooltip/tooltip.h"
#include "client/hud/widgets/plates.h"
#include "client/load_game.h"
#include "client/screens/fonts.h"
#include "client/theme/parts/parts.h"
#include "client/theme/plugin.h"
#include "client/theme/shaders.h"
#include "display_helpers.h"
#include "ui/gpu/plugin.h"
#include "ui/ui.h"

namespace {

namespace fs = std::filesystem;
namespace hud = client::hud;
using display_test::Picture;

constexpr int width = 640, height = 360;
constexpr float icon_size = 56;
constexpr float icon_y = 150;
constexpr float icon_x[3] = {16, 86, 156};

std::unique_ptr<engine::App> sheet_app(const fs::path& art) {
    auto window = render::open_window({.width = width, .height = height, .scale_factor_override = 1.0f});
    if (!window) {
        ADD_FAILURE() << "cannot open the window: " << window.error();
        return nullptr;
    }
    auto game = client::load_game(fs::path(VARNHOLT_SOURCE_DIR) / "data", {});
    if (!game) {
        ADD_FAILURE() << "cannot load the game data: " << game.error();
        return nullptr;
    }
    auto app = std::make_unique<engine::App>();
    app->add_plugin(engine::AssetPlugin(art));
    app->add_plugin(render::RenderPlugin(render::Backend::opengl, std::move(*window)));
    app->insert_resource(client::art::ArtRoot{art});
    app->insert_resource(std::move(*game));
    app->add_plugin(ui::UiPlugin{});
    app->add_plugin(ui::UiRenderPlugin{});
    app->add_plugin(hud::frame::FramePlugin{});
    app->add_plugin(hud::icon::IconPlugin{});
    hud::frame::add_shader(*app);
    hud::icon::add_shader(*app);
    app->insert_resource(hud::tooltip::TipPreview{});
    app->add_systems(engine::Update, ENGINE_SYSTEM(hud::tooltip::show));
    app->add_plugin(client::theme::ThemePlugin{});
    client::theme::add_shaders(*app);
    // The fonts and the interface camera are the screens plugin's.
    client::screens::load_fonts(app->world());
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

const hud::icon::Paint& warm() {
    static const hud::icon::Paint p{ui::Color::srgb(1.0f, 0.88f, 0.55f), ui::Color::srgb(0.86f, 0.5f, 0.14f),
                                    std::nullopt, 0};
    return p;
}

struct Sheet {
    engine::Entity panel, button, primary, low, high, tip;
};

Sheet build(engine::App& app) {
    auto& w = app.world();
    app.update();  // finish: frames, icons and chisels prepared
    const auto& frames = w.resource<hud::frame::Frames>();
    auto& icons = w.resource_mut<hud::icon::Icons>().get();
    auto& materials = w.resource_mut<engine::Assets<hud::icon::IconMaterial>>().get();
    engine::CommandQueue queue;
    engine::Commands commands(w, queue);

    ui::Node full;
    full.width = ui::Val::Percent(100);
    full.height = ui::Val::Percent(100);
    const engine::Entity root = commands.spawn(full, ui::BackgroundColor{ui::Color::srgb(0.42f, 0.44f, 0.46f)}).id();
    auto place = [&](const hud::widgets::Plate& p, float x, float y) {
        hud::widgets::Plate placed = p;
        placed.piece.node = at(x, y, placed.piece.node);
        return placed.spawn(commands).set_parent(root).id();
    };
    Sheet s;
    ui::Node box = sized(280, 110);
    box.flex_direction = ui::FlexDirection::column;
    s.panel = place(hud::widgets::panel(frames, box), 16, 16);
    hud::rich::line(commands, s.panel, "{gold}12 and {time}", client::theme::parts::cream(), 22, icons, materials);
    s.high = place(hud::widgets::button(frames, 120, 40), 480, 16);
    s.low = place(hud::widgets::button(frames, 120, 40), 330, 296);
    s.button = s.low;
    s.primary = place(hud::widgets::primary(frames, 150, 44), 16, 290);
    commands.entity(s.high).insert(hud::tooltip::Tip{"High", "", "{time} shown below", ""});
    commands.entity(s.low).insert(hud::tooltip::Tip{"Low", "Button", "{gold}12 and {time}", "shown above"});

    const hud::icon::Paint paints[3] = {warm(), hud::rich::ink(client::theme::parts::cream()),
                                        hud::icon::Paint::painted(client::theme::parts::orange())};
    const char* names[3] = {"gold", "lock", "firebrand"};
    for (int i = 0; i < 3; ++i) {
        auto [node, material] = icons.node(names[i], paints[i], icon_size, materials);
        const ui::BorderRadius round = paints[i].back ? ui::BorderRadius::circle() : ui::BorderRadius{};
        commands.spawn(at(icon_x[i], icon_y, node), material, round).set_parent(root);
    }
    const auto* fonts = w.get_resource<client::screens::Fonts>();
    s.tip = hud::tooltip::spawn(commands, w.resource<client::theme::chisel::Chisels>(),
                                fonts ? fonts->display : std::nullopt, client::states::AppState::Menu);
    queue.apply(w);
    return s;
}

struct Rgb {
    double r = 0, g = 0, b = 0;
    double luma() const { return 0.2126 * r + 0.7152 * g + 0.0722 * b; }
};

Rgb mean_px(const Picture& p, int x0, int y0, int x1, int y1) {
    const auto m = p.mean(double(x0) / p.width, double(y0) / p.height, double(x1) / p.width, double(y1) / p.height);
    return {m.r, m.g, m.b};
}

double distance(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

double mean_difference(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1) {
    double sum = 0;
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, a.height); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, a.width); ++x) {
            const std::size_t i = (std::size_t(y) * a.width + x) * 4;
            for (int c = 0; c < 3; ++c) sum += std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c]));
            n += 3;
        }
    return n ? sum / n : 0;
}

// The icon's glyph against the backdrop: its bright fill and its dark
// outline, with their bounding boxes.
struct Glyph {
    Rgb fill;
    int bright = 0, dark = 0;
    int bright_x0 = 1 << 20, bright_x1 = -1, dark_x0 = 1 << 20, dark_x1 = -1;
    int bright_y0 = 1 << 20, bright_y1 = -1, dark_y0 = 1 << 20, dark_y1 = -1;
};

Glyph glyph(const Picture& p, int i, Rgb backdrop) {
    Glyph g;
    const int x0 = int(icon_x[i]), y0 = int(icon_y);
    for (int y = y0; y < y0 + int(icon_size); ++y)
        for (int x = x0; x < x0 + int(icon_size); ++x) {
            const auto c = display_test::at(p, x, y);
            const Rgb px{double(c.r), double(c.g), double(c.b)};
            if (px.luma() > backdrop.luma() + 30) {
                ++g.bright;
                g.fill.r += px.r, g.fill.g += px.g, g.fill.b += px.b;
                g.bright_x0 = std::min(g.bright_x0, x), g.bright_x1 = std::max(g.bright_x1, x);
                g.bright_y0 = std::min(g.bright_y0, y), g.bright_y1 = std::max(g.bright_y1, y);
            } else if (px.luma() < backdrop.luma() - 20) {
                ++g.dark;
                g.dark_x0 = std::min(g.dark_x0, x), g.dark_x1 = std::max(g.dark_x1, x);
                g.dark_y0 = std::min(g.dark_y0, y), g.dark_y1 = std::max(g.dark_y1, y);
            }
        }
    if (g.bright) g.fill.r /= g.bright, g.fill.g /= g.bright, g.fill.b /= g.bright;
    return g;
}

// The rectangle of a node as laid out, in whole pixels.
struct Box {
    int x0, y0, x1, y1;
};
Box box_of(engine::World& w, engine::Entity e) {
    const ui::Rect r = w.get<ui::ComputedNode>(e)->rect();
    return {int(std::lround(r.min.x)), int(std::lround(r.min.y)), int(std::lround(r.max.x)), int(std::lround(r.max.y))};
}

TEST(HudSheet, IconsFramesRichTextAndTheTooltipOverLowAndHighButtons) {
    const fs::path pack = client::art::build_root();
    const bool have_pack = fs::exists(pack / "ui/icons.dds") && fs::exists(pack / "ui/icons.json");
    const fs::path empty = fs::temp_directory_path() / ("varnholt_hud_sheet_" + std::to_string(::getpid()));
    if (!have_pack) fs::create_directories(empty);
    auto app = sheet_app(have_pack ? pack : empty);
    ASSERT_TRUE(app);
    auto& w = app->world();
    const Sheet s = build(*app);
    const fs::path dir = VARNHOLT_TEST_OUTPUT;
    fs::create_directories(dir);

    auto hover = [&](engine::Entity e) {
        const ui::Rect r = w.get<ui::ComputedNode>(e)->rect();
        engine::cursor_moved(w, std::make_pair((r.min.x + r.max.x) / 2, (r.min.y + r.max.y) / 2));
    };
    settle(*app);
    hover(s.low);
    auto low_shot = display_test::shoot(*app, dir / "hud_sheet_low.png");
    ASSERT_TRUE(low_shot);
    EXPECT_EQ(*w.get<ui::Interaction>(s.low), ui::Interaction::hovered);
    const Box tip_low = box_of(w, s.tip);
    hover(s.high);
    auto high_shot = display_test::shoot(*app, dir / "hud_sheet_high.png");
    ASSERT_TRUE(high_shot);
    EXPECT_EQ(*w.get<ui::Interaction>(s.high), ui::Interaction::hovered);
    const Box tip_high = box_of(w, s.tip);
    if (!have_pack) fs::remove_all(empty);
    const Picture& p = *low_shot;
    ASSERT_EQ(p.width, width);
    ASSERT_EQ(p.height, height);

    const Rgb backdrop = mean_px(p, 330, 90, 450, 130);  // clear of every node and the tooltip

    // The Panel: a rounded corner shows the backdrop, the top edge its gold
    // rim; the face is a dark teal.
    const Box panel = box_of(w, s.panel);
    const Rgb corner = mean_px(p, panel.x0, panel.y0, panel.x0 + 2, panel.y0 + 2);
    EXPECT_LT(distance(corner, backdrop), 40) << "the rounded corner shows the backdrop";
    Rgb rim{0, 0, 0};
    for (int y = panel.y0; y < panel.y0 + 4; ++y) {
        const Rgb row = mean_px(p, panel.x0 + 40, y, panel.x1 - 40, y + 1);
        if (row.luma() > rim.luma()) rim = row;
    }
    const Rgb face = mean_px(p, panel.x0 + 190, panel.y0 + 60, panel.x1 - 20, panel.y1 - 20);
    EXPECT_GT(rim.luma(), face.luma() + 25) << "the rim is lighter than the face";
    EXPECT_GT(rim.r - rim.b, face.r - face.b + 20) << "and golden";
    EXPECT_GT(face.g, face.r) << "the face is teal";
    EXPECT_GT(face.b, face.r);
    EXPECT_LT(face.luma(), 70) << "and dark";
    // The rich line inside it draws something light over the face.
    int light = 0;
    for (int y = panel.y0 + 14; y < panel.y0 + 50; ++y)
        for (int x = panel.x0 + 14; x < panel.x0 + 180; ++x)
            if (const auto c = display_test::at(p, x, y); 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b > 150) ++light;
    EXPECT_GT(light, 60) << "the rich line's words";

    // The Primary's face is a brighter teal than the resting high button's.
    const Box primary = box_of(w, s.primary);
    const Box high = box_of(w, s.high);
    const Rgb primary_face = mean_px(p, primary.x0 + 20, primary.y0 + 8, primary.x1 - 20, primary.y0 + 16);
    const Rgb button_face = mean_px(p, high.x0 + 20, high.y0 + 8, high.x1 - 20, high.y0 + 16);
    EXPECT_GT(primary_face.g, button_face.g + 15);

    // The tooltip stands above the hovered low button and below the
    // hovered high one, and its plate shows where it stands.
    const Box low = box_of(w, s.low);
    EXPECT_LE(tip_low.y1, low.y0) << "above the low button";
    EXPECT_GE(tip_high.y0, high.y1) << "below the high button";
    EXPECT_GE(tip_high.y0, 90);
    EXPECT_GT(mean_difference(*low_shot, *high_shot, tip_low.x0 + 20, tip_low.y1 - 30, tip_low.x1 - 20, tip_low.y1 - 10), 12)
        << "the panel's plate above the low button";
    EXPECT_GT(mean_difference(*low_shot, *high_shot, tip_high.x0 + 20, tip_high.y0 + 10, tip_high.x1 - 20, tip_high.y0 + 30), 12)
        << "the panel's plate below the high button";

    if (!have_pack) GTEST_SKIP() << "no art pack at " << pack << ": the icons are not judged";
    // The icon fill follows its paint: the warm gold against the cream lock.
    const Glyph gold = glyph(p, 0, backdrop), lock = glyph(p, 1, backdrop), power = glyph(p, 2, backdrop);
    ASSERT_GT(gold.bright, 60) << "the gold glyph shows";
    ASSERT_GT(lock.bright, 60) << "the lock glyph shows";
    EXPECT_GT(gold.fill.r - gold.fill.b, lock.fill.r - lock.fill.b + 30) << "warm against cream";
    // A dark outline (about a pixel and a half) rings each glyph: its
    // pixels lie all round the fill's.
    for (const Glyph* g : {&gold, &lock}) {
        EXPECT_GT(g->dark, 40);
        EXPECT_LE(g->dark_x0, g->bright_x0 + 1);
        EXPECT_GE(g->dark_x1, g->bright_x1 - 1);
        EXPECT_LE(g->dark_y0, g->bright_y0 + 1);
        EXPECT_GE(g->dark_y1, g->bright_y1 - 1);
    }
    // A painted disc shows behind the third icon, where the others show
    // the backdrop.
    auto top_band = [&](int i) {
        const int x = int(icon_x[i]), y = int(icon_y);
        return mean_px(p, x + int(0.4f * icon_size), y + 2, x + int(0.6f * icon_size), y + 4);
    };
    EXPECT_GT(distance(top_band(2), backdrop), 60) << "the disc";
    EXPECT_GT(top_band(2).r, top_band(2).b + 30) << "in the orange's hue";
    EXPECT_LT(distance(top_band(0), backdrop), 20);
    EXPECT_LT(distance(top_band(1), backdrop), 20);
    EXPECT_GT(power.bright, 30) << "the power's glyph";
    // The disc is rounded off: the node's corner shows the backdrop.
    EXPECT_LT(distance(mean_px(p, int(icon_x[2]), int(icon_y), int(icon_x[2]) + 3, int(icon_y) + 3), backdrop), 20);
}

}  // namespace
