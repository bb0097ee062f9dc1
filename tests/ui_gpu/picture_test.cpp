// The interface drawn into a real window under a virtual display: a small
// tree of every kind of box, judged loosely by the colours where each
// should show. The picture stays in the test's output folder.
#include "render/display/display_helpers.h"
#include "ui/gpu/plugin.h"
#include "ui/ui.h"

#include <materials/ui_test_hover_fill.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

using engine::Entity;
using namespace ui;

Node at(float x, float y, float w, float h) {
    Node n;
    n.position_type = PositionType::absolute;
    n.left = Val::Px(x);
    n.top = Val::Px(y);
    n.width = Val::Px(w);
    n.height = Val::Px(h);
    return n;
}

BackgroundColor fill(float r, float g, float b) { return {Color::linear(r, g, b)}; }

struct Pixel {
    int r, g, b;
};

Pixel pixel(const display_test::Picture& p, int x, int y) {
    const auto* q = &p.rgba[(std::size_t(y) * p.width + x) * 4];
    return {q[0], q[1], q[2]};
}

// The spread of brightness in a rectangle of pixels: text shows as contrast.
int contrast(const display_test::Picture& p, int x0, int y0, int x1, int y1) {
    int lo = 255, hi = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Pixel q = pixel(p, x, y);
            int l = (q.r + q.g + q.b) / 3;
            lo = std::min(lo, l), hi = std::max(hi, l);
        }
    return hi - lo;
}

void expect_near(Pixel got, Pixel want, int tolerance, const char* what) {
    EXPECT_NEAR(got.r, want.r, tolerance) << what;
    EXPECT_NEAR(got.g, want.g, tolerance) << what;
    EXPECT_NEAR(got.b, want.b, tolerance) << what;
}

// A UI material that fills its node with its record's colour.
struct HoverFill {
    Float4 colour{0.1f, 0.1f, 0.1f, 1};
    std::vector<Float4> record() const { return {colour, {0, 0, 0, 0}}; }
    engine::AssetId texture() const { return 0; }
};

// Colours the button from its interaction, as a menu would.
void paint_button(engine::Query<const Interaction, const MaterialNode<HoverFill>, engine::With<Button>> buttons,
                  engine::ResMut<engine::Assets<HoverFill>> materials) {
    for (auto [i, node] : buttons) {
        const Float4 want = i == Interaction::hovered ? Float4{0, 1, 0, 1} : Float4{0.1f, 0.1f, 0.1f, 1};
        const HoverFill* m = materials.read().get(node.handle.id());
        if (m && m->colour != want) materials.get().get_mut(node.handle.id())->colour = want;
    }
}

TEST(UiPicture, DemoTreeShowsEveryBoxWhereItBelongs) {
    auto app = display_test::window_app({.width = 800, .height = 600, .scale_factor_override = 1.0f});
    ASSERT_TRUE(app);
    app->add_plugin(UiPlugin{});
    app->add_plugin(UiRenderPlugin{});
    add_ui_material<HoverFill>(*app);
    add_ui_material_shader<HoverFill>(*app, {embedded::ui_test_hover_fill()});
    app->add_systems(engine::Update, ENGINE_SYSTEM(paint_button));
    auto& w = app->world();
    w.insert_resource(render::ClearColor{render::Color::linear(0, 0, 0)});
    w.spawn(UiCamera{}, IsDefaultUiCamera{});

    Node root_style;
    root_style.width = Val::Percent(100);
    root_style.height = Val::Percent(100);
    Entity root = w.spawn(root_style);
    auto child = [&](Entity parent, Entity e) {
        w.set_parent(e, parent);
        return e;
    };

    // A panel of sRGB grey 0.5 with a border, rounded corners and a shadow.
    Node panel_style = at(40, 40, 300, 200);
    panel_style.border = UiRectVal::all(Val::Px(6));
    child(root, w.spawn(panel_style, BackgroundColor{Color::srgb(0.5f, 0.5f, 0.5f)}, BorderColor{Color::linear(1, 0.2f, 0)},
                        BorderRadius::all(Val::Px(24)),
                        BoxShadow{{ShadowStyle{Color::linear(0.6f, 0.6f, 1.0f), Val::Px(12), Val::Px(12), Val::Px(0), Val::Px(6)}}}));
    // Texts at 16 and 32 px.
    child(root, w.spawn(at(400, 40, 360, 24), text::Text{"Varnholt sixteen"}, text::TextFont{.size = 16},
                        text::TextColor{Color::white()}));
    child(root, w.spawn(at(400, 80, 360, 44), text::Text{"Varnholt thirty-two"}, text::TextFont{.size = 32},
                        text::TextColor{Color::white()}));
    // A button under the injected cursor.
    auto hover = w.resource_mut<engine::Assets<HoverFill>>()->add(HoverFill{});
    child(root, w.spawn(at(400, 200, 160, 60), Button{}, Interaction::none, MaterialNode<HoverFill>{hover}));
    // A clipping box: one child half inside, one wholly outside.
    Node clip_style = at(40, 360, 200, 100);
    clip_style.overflow = Overflow::clip();
    Entity clipper = child(root, w.spawn(clip_style, fill(0, 0, 0.6f)));
    child(clipper, w.spawn(at(150, 20, 100, 60), fill(1, 1, 0)));
    child(clipper, w.spawn(at(260, 20, 60, 60), fill(1, 0, 1)));
    // Overlap: the red box is spawned first but carries a global z above.
    child(root, w.spawn(at(400, 360, 150, 100), fill(1, 0, 0), GlobalZIndex{10}));
    child(root, w.spawn(at(450, 380, 150, 100), fill(0, 0, 1)));

    // A gradient line from red on the left to blue on the right.
    child(root, w.spawn(at(40, 290, 300, 16),
                        BackgroundGradient{{LinearGradient{1.5707963f,
                                                           {ColorStop{Color::linear(1, 0, 0), Val::Percent(0)},
                                                            ColorStop{Color::linear(0, 0, 1), Val::Percent(100)}}}}}));
    // An image of four pixels stretched over its node, top row first; and
    // one whose image is not in the store, which draws nothing.
    render::Image four;
    four.width = four.height = 2;
    four.sampler = {.mag = render::Filter::nearest, .min = render::Filter::nearest, .mipmaps = false};
    four.levels = {{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}};
    auto image = w.resource_mut<engine::Assets<render::Image>>()->add(four);
    child(root, w.spawn(at(620, 200, 120, 120), ImageNode{image.id()}));
    child(root, w.spawn(at(620, 500, 60, 60), ImageNode{image.id() + 1000}));

    engine::cursor_moved(w, std::make_pair(480.0f, 230.0f));

    const auto dir = std::filesystem::path(VARNHOLT_TEST_OUTPUT);
    std::filesystem::create_directories(dir);
    auto shot = display_test::shoot(*app, dir / "ui_demo.png");
    ASSERT_TRUE(shot);
    const auto& p = *shot;
    ASSERT_EQ(p.width, 800);
    ASSERT_EQ(p.height, 600);

    expect_near(pixel(p, 190, 140), {128, 128, 128}, 3, "the panel: sRGB grey 0.5");
    expect_near(pixel(p, 190, 42), {255, 124, 0}, 12, "the panel's border");
    expect_near(pixel(p, 42, 42), {0, 0, 0}, 12, "outside the rounded corner");
    Pixel shadow = pixel(p, 346, 140);
    EXPECT_GT(shadow.b, 100) << "the shadow shows right of the panel";
    EXPECT_GT(contrast(p, 400, 40, 760, 64), 120) << "the 16 px text";
    EXPECT_GT(contrast(p, 400, 80, 760, 124), 120) << "the 32 px text";
    expect_near(pixel(p, 480, 230), {0, 255, 0}, 10, "the hovered button");
    expect_near(pixel(p, 220, 400), {255, 255, 0}, 10, "the clipped child inside its box");
    expect_near(pixel(p, 245, 400), {0, 0, 0}, 10, "the clipped child beyond its box");
    expect_near(pixel(p, 330, 400), {0, 0, 0}, 10, "the child wholly outside");
    expect_near(pixel(p, 500, 420), {255, 0, 0}, 10, "the overlap: the higher global z on top");
    expect_near(pixel(p, 580, 470), {0, 0, 255}, 10, "the lower box beside it");
    Pixel left = pixel(p, 44, 298), right = pixel(p, 336, 298), mid = pixel(p, 190, 298);
    EXPECT_TRUE(left.r > 240 && left.b < 70) << "the gradient starts red";
    EXPECT_TRUE(right.b > 240 && right.r < 70) << "the gradient ends blue";
    EXPECT_TRUE(mid.r > 150 && mid.b > 150) << "the gradient mixes in linear light half way";
    expect_near(pixel(p, 650, 230), {255, 0, 0}, 10, "the image's top left");
    expect_near(pixel(p, 710, 230), {0, 255, 0}, 10, "the image's top right");
    expect_near(pixel(p, 650, 290), {0, 0, 255}, 10, "the image's bottom left");
    expect_near(pixel(p, 710, 290), {255, 255, 255}, 10, "the image's bottom right");
    expect_near(pixel(p, 650, 530), {0, 0, 0}, 10, "an image not in the store draws nothing");
}

}  // namespace

namespace {

using engine::Transform;

// The stage reaches the window through the interface: its backdrop is an
// image node beneath every other node, upright.
TEST(UiPicture, TheStageShowsBeneathTheInterfaceTheRightWayUp) {
    auto app = display_test::window_app({.width = 640, .height = 360, .scale_factor_override = 1.0f});
    ASSERT_TRUE(app);
    app->add_plugin(UiPlugin{});
    app->add_plugin(UiRenderPlugin{});
    app->insert_resource(display_test::Look{});
    app->add_plugin(render::stage::StagePlugin<display_test::Look>{});
    auto& w = app->world();
    w.spawn(UiCamera{}, IsDefaultUiCamera{});
    w.insert_resource(render::AmbientLight{});
    w.spawn(Transform::from_translation({0, 0, 6}), render::Camera3d{});
    // A red box above the view's centre.
    auto mesh = w.resource_mut<engine::Assets<render::Mesh>>()->add(render::Mesh::box({0.5f, 0.5f, 0.5f}));
    auto mat = w.resource_mut<engine::Assets<render::StandardMaterial>>()->add(
        render::StandardMaterial{render::Color::srgb(0.9f, 0.05f, 0.05f)});
    w.spawn(Transform::from_translation({0, 1.2f, 0}), render::Mesh3d{mesh}, render::MeshMaterial<render::StandardMaterial>{mat});
    // A node over the left edge, above the backdrop.
    w.spawn(at(0, 0, 80, 360), fill(0, 1, 0));

    const auto dir = std::filesystem::path(VARNHOLT_TEST_OUTPUT);
    std::filesystem::create_directories(dir);
    auto shot = display_test::shoot(*app, dir / "ui_stage.png");
    ASSERT_TRUE(shot);
    const auto& p = *shot;
    const auto upper = p.mean(0.45, 0.15, 0.55, 0.4), lower = p.mean(0.45, 0.6, 0.55, 0.85);
    EXPECT_GT(upper.r, 2 * upper.g + 20) << "the box shows in the upper half";
    EXPECT_LT(lower.r, 60) << "and not in the lower";
    expect_near(pixel(p, 40, 180), {0, 255, 0}, 10, "the interface over the stage");
    // The interface follows the window's size and scale factor.
    EXPECT_EQ(w.resource<Viewport>().physical_size, (Vec2{640, 360}));
    EXPECT_EQ(w.resource<Viewport>().scale_factor_override, std::optional<float>(1.0f));
    for (auto [e] : w.query<engine::Entity, engine::With<render::stage::Backdrop>>()) {
        EXPECT_FALSE(w.contains<render::OverlayQuad>(e));
        EXPECT_TRUE(w.contains<ImageNode>(e));
    }
}

}  // namespace

namespace {

// The cursor image goes to the window once it is in the store; a wrong
// size is refused once and leaves the system's cursor.
TEST(UiCursor, ShownWhenAskedRefusedWhenNot32By32) {
    auto app = display_test::window_app({.width = 640, .height = 360});
    ASSERT_TRUE(app);
    app->add_plugin(UiPlugin{});
    app->add_plugin(UiRenderPlugin{});
    auto& w = app->world();
    app->update();
    EXPECT_FALSE(w.resource<AppliedCursor>().attempted) << "nothing asked, nothing done";

    auto image_of = [&](std::uint32_t size) {
        render::Image img;
        img.width = img.height = size;
        img.levels = {std::vector<std::uint8_t>(std::size_t(size) * size * 4, 200)};
        return w.resource_mut<engine::Assets<render::Image>>()->add(img);
    };
    auto good = image_of(32);
    w.insert_resource(CustomCursor{good, 3, 4});
    app->update();
    EXPECT_TRUE(w.resource<AppliedCursor>().shown);

    auto small = image_of(16);
    w.insert_resource(CustomCursor{small, 0, 0});
    app->update();
    EXPECT_TRUE(w.resource<AppliedCursor>().attempted);
    EXPECT_FALSE(w.resource<AppliedCursor>().shown);

    w.insert_resource(CustomCursor{good, 40, 0});
    app->update();
    EXPECT_FALSE(w.resource<AppliedCursor>().shown) << "a hot spot outside the image";

    w.remove_resource<CustomCursor>();
    w.insert_resource(CustomCursor{good, 31, 31});
    app->update();
    EXPECT_TRUE(w.resource<AppliedCursor>().shown);
    w.remove_resource<CustomCursor>();
    app->update();
    EXPECT_FALSE(w.resource<AppliedCursor>().shown);
}

}  // namespace
