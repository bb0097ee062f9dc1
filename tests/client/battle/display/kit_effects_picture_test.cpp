// The kit's living props under a real renderer with the placeholder art
// pack, seen by a tilted orthographic camera: a mossy rock beside the same
// rock kept plain (an explicit render-layer set keeps plain materials), a
// tree whose leaves sway while its trunk stays, and a camp fire, a torch
// and a mist hung on KitEffect entities. The pictures stay in the build
// tree for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "client/art/root.h"
#include "client/kit/effects/catalogue.h"
#include "client/kit/moss/moss.h"
#include "client/kit/plugin.h"
#include "client/kit/wind/wind.h"
#include "display_helpers.h"

namespace {

namespace fs = std::filesystem;
namespace kit = client::kit;
using display_test::Picture;
using engine::Quat;
using engine::Transform;
using engine::Vec3;

const fs::path pack_root = VARNHOLT_ART_PACK;

// An orthographic camera looking at `target`, tilted down by `tilt`
// radians, and where a world point falls in its picture.
struct View {
    int width, height;
    float half_height;
    Vec3 target;
    float tilt;
    Quat turn() const { return Quat::from_axis_angle({1, 0, 0}, -tilt); }
    Vec3 eye() const { return target + Vec3{0, std::sin(tilt), std::cos(tilt)} * 20.0f; }
    float half_width() const { return half_height * float(width) / float(height); }
    std::pair<int, int> px(Vec3 p) const {
        const Vec3 d = p - eye();
        const Vec3 right = turn().rotate({1, 0, 0}), up = turn().rotate({0, 1, 0});
        const float x = engine::dot(d, right) / half_width(), y = engine::dot(d, up) / half_height;
        return {int((x + 1) / 2 * float(width)), int((1 - y) / 2 * float(height))};
    }
};

struct Box {
    int x0, y0, x1, y1;
};
// The picture's box around world points a and b (any two corners).
Box box(const View& v, Vec3 a, Vec3 b) {
    auto [ax, ay] = v.px(a);
    auto [bx, by] = v.px(b);
    return {std::max(0, std::min(ax, bx)), std::max(0, std::min(ay, by)), std::min(v.width, std::max(ax, bx)),
            std::min(v.height, std::max(ay, by))};
}

const std::uint8_t* pixel(const Picture& p, int x, int y) { return &p.rgba[(std::size_t(y) * p.width + x) * 4]; }
bool differs(const std::uint8_t* a, const std::uint8_t* b, int by) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) >= by;
}

struct Seen {
    double r = 0, g = 0, b = 0;
    int n = 0;
    double green() const { return g - std::max(r, b); }
};
std::ostream& operator<<(std::ostream& o, const Seen& s) { return o << "(" << s.r << ", " << s.g << ", " << s.b << ") of " << s.n; }

// The mean of the rows [from, to) (fractions of the silhouette's height)
// of what is not background inside the box.
Seen silhouette_band(const Picture& p, Box b, const std::uint8_t* background, double from, double to) {
    int top = b.y1, bottom = b.y0;
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x)
            if (differs(pixel(p, x, y), background, 24)) top = std::min(top, y), bottom = std::max(bottom, y);
    Seen s;
    if (bottom < top) return s;
    const int y0 = top + int((bottom - top) * from), y1 = top + int((bottom - top) * to);
    for (int y = y0; y < y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) {
            const auto* c = pixel(p, x, y);
            if (!differs(c, background, 24)) continue;
            s.r += c[0], s.g += c[1], s.b += c[2];
            ++s.n;
        }
    if (s.n) s.r /= s.n, s.g /= s.n, s.b /= s.n;
    return s;
}

// The share of bright warm pixels in the box, and its mean.
struct Warm {
    double share = 0;
    Seen mean;
};
Warm warm(const Picture& p, Box b) {
    Warm w;
    int hot = 0, all = 0;
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x, ++all) {
            const auto* c = pixel(p, x, y);
            if (c[0] > 170 && c[0] > c[2] + 60) ++hot;
            w.mean.r += c[0], w.mean.g += c[1], w.mean.b += c[2];
        }
    if (all) w.share = double(hot) / all, w.mean.r /= all, w.mean.g /= all, w.mean.b /= all;
    w.mean.n = all;
    return w;
}

// The count of pixels in the box that differ between two pictures.
int changed(const Picture& a, const Picture& b, Box box) {
    int n = 0;
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) n += differs(pixel(a, x, y), pixel(b, x, y), 12);
    return n;
}

std::unique_ptr<engine::App> pack_app(const View& v) {
    auto window = render::open_window({.width = std::uint32_t(v.width), .height = std::uint32_t(v.height)});
    if (!window) {
        ADD_FAILURE() << "cannot open the window: " << window.error();
        return nullptr;
    }
    auto app = std::make_unique<engine::App>();
    app->add_plugin(engine::AssetPlugin{pack_root, 2});
    app->insert_resource(client::art::ArtRoot{pack_root});
    app->add_plugin(render::RenderPlugin(render::Backend::opengl, std::move(*window)));
    app->add_plugin(kit::KitPlugin{});
    auto& w = app->world();
    // No shadows: the swaying crown would move its shadow over the trunk.
    w.spawn(Transform{{0, 0, 0}, Quat::from_axis_angle({1, 0, 0}, -0.9f), {1, 1, 1}},
            render::DirectionalLight{.illuminance = 110000.0f, .shadows = false});
    w.insert_resource(render::AmbientLight{});
    render::Camera3d camera;
    camera.projection = render::Orthographic{v.half_height};
    w.spawn(Transform{v.eye(), v.turn(), {1, 1, 1}}, camera);
    app->update();
    return app;
}

// Runs frames for `seconds` of wall time.
void run_for(engine::App& app, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        app.update();
        render::draw_frame(app.world());
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool skip_without_pack() { return !fs::exists(pack_root / "moba" / "materials.json"); }

TEST(KitEffectsPicture, MossOnTopOfARockAndLeavesSwayingAboveAStillTrunk) {
    if (skip_without_pack()) GTEST_SKIP() << "no placeholder art pack at " << pack_root;
    const View v{800, 360, 3.4f, {0, 2.6f, 0}, 0.35f};
    auto app = pack_app(v);
    ASSERT_TRUE(app);
    auto& w = app->world();
    const engine::Entity props[] = {
        w.spawn(kit::KitProp{"Rock_04"}, Transform::from_translation({-5.2f, 0, 0})),
        // Layers of its own: drawn on the default layer, kept plain.
        w.spawn(kit::KitProp{"Rock_04"}, Transform::from_translation({-2.4f, 0, 0}), render::RenderLayers{1}),
        w.spawn(kit::KitProp{"Tree_01"}, Transform::from_translation({3.0f, 0, 0})),
    };
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto dressed = [&] {
        for (engine::Entity e : props)
            if (!w.contains<kit::Dressed>(e)) return false;
        return true;
    };
    while (!dressed() && std::chrono::steady_clock::now() < until) run_for(*app, 0.01);
    ASSERT_TRUE(dressed()) << "the pack's models were never prepared";
    EXPECT_EQ(w.resource<kit::moss::Moss>().cache.size(), 1u);
    EXPECT_EQ(w.resource<kit::wind::Wind>().cache.size(), 1u);

    const auto dir = fs::path(VARNHOLT_TEST_OUTPUT);
    fs::create_directories(dir);
    auto first = display_test::shoot(*app, dir / "kit_looks_a.png", std::nullopt, 20);
    ASSERT_TRUE(first);
    run_for(*app, 1.2);
    auto second = display_test::shoot(*app, dir / "kit_looks_b.png", std::nullopt, 3);
    ASSERT_TRUE(second);
    const std::uint8_t* background = pixel(*first, 0, 0);

    const Box mossy = box(v, {-6.6f, -0.2f, 0}, {-3.8f, 2.0f, 0});
    const Box plain = box(v, {-3.8f, -0.2f, 0}, {-1.0f, 2.0f, 0});
    const Seen mossy_top = silhouette_band(*first, mossy, background, 0.0, 0.3);
    const Seen mossy_side = silhouette_band(*first, mossy, background, 0.6, 0.95);
    const Seen plain_top = silhouette_band(*first, plain, background, 0.0, 0.3);
    ASSERT_GT(mossy_top.n, 200) << "the mossy rock is not in view";
    ASSERT_GT(plain_top.n, 200) << "the plain rock is not in view";
    EXPECT_GT(mossy_top.green(), mossy_side.green() + 6) << "top " << mossy_top << ", side " << mossy_side;
    EXPECT_GT(mossy_top.green(), plain_top.green() + 6) << "mossy " << mossy_top << ", plain " << plain_top;
    EXPECT_GT(mossy_top.green(), 0) << mossy_top;

    // The crown (leaves, from 3.4 m up) moves; the trunk below it stays.
    const Box crown = box(v, {0.2f, 2.6f, 0}, {5.8f, 6.0f, 0});
    const Box trunk = box(v, {2.6f, 0.3f, 0}, {3.4f, 1.5f, 0});
    // The gusts come and go, so a second pose 0.5 s later keeps a lull from
    // passing for still leaves.
    run_for(*app, 0.5);
    auto third = display_test::shoot(*app, dir / "kit_looks_c.png", std::nullopt, 3);
    ASSERT_TRUE(third);
    const int crown_moved = std::max(changed(*first, *second, crown), changed(*first, *third, crown));
    EXPECT_GT(crown_moved, 40) << "the leaves stood still";
    EXPECT_LE(changed(*first, *second, trunk), 2) << "the trunk moved";
    int trunk_seen = 0;
    for (int y = trunk.y0; y < trunk.y1; ++y)
        for (int x = trunk.x0; x < trunk.x1; ++x) trunk_seen += differs(pixel(*first, x, y), background, 24);
    EXPECT_GT(trunk_seen, 50) << "the trunk is not in view";
}

TEST(KitEffectsPicture, ACampfireATorchAndAMistBurnAboveTheirGround) {
    if (skip_without_pack()) GTEST_SKIP() << "no placeholder art pack at " << pack_root;
    const View v{640, 360, 2.6f, {0, 1.2f, 0}, 0.45f};
    auto app = pack_app(v);
    ASSERT_TRUE(app);
    auto& w = app->world();
    const Vec3 camp{-2.6f, 0, 0}, torch{2.8f, 0, 0}, mist{0.2f, 0, -1.11f};
    w.spawn(kit::effects::KitEffect::Campfire, Transform::from_translation(camp));
    w.spawn(kit::effects::KitEffect::Torch, Transform::from_translation(torch));
    w.spawn(kit::effects::KitEffect::Mist, Transform::from_translation(mist));
    // Until the images have loaded and the emitters have filled.
    run_for(*app, 3.0);

    const auto dir = fs::path(VARNHOLT_TEST_OUTPUT);
    fs::create_directories(dir);
    auto pic = display_test::shoot(*app, dir / "kit_effects.png", std::nullopt, 3);
    ASSERT_TRUE(pic);
    const std::uint8_t* background = pixel(*pic, v.width / 2, 2);

    const Warm camp_flames = warm(*pic, box(v, camp + Vec3{-0.8f, 0.4f, 0}, camp + Vec3{0.8f, 2.0f, 0}));
    const Warm torch_flames = warm(*pic, box(v, torch + Vec3{-0.6f, 0.15f, 0}, torch + Vec3{0.6f, 1.3f, 0}));
    EXPECT_GT(camp_flames.share, 0.05) << "campfire " << camp_flames.mean;
    EXPECT_GT(torch_flames.share, 0.03) << "torch " << torch_flames.mean;
    // The glow quad, 6.8 m across, warms the ground well beside the fire;
    // the coals lie at the torch's foot.
    const Warm glow = warm(*pic, box(v, camp + Vec3{-2.6f, 0.08f, 0}, camp + Vec3{-1.6f, 0.08f, 0.4f}));
    EXPECT_GT(glow.mean.r, background[0] + 25.0) << "glow " << glow.mean;
    EXPECT_GT(glow.mean.r, glow.mean.b + 25.0) << "glow " << glow.mean;
    // The mist's warm haze hangs over its spring, 2.2 m up.
    const Vec3 haze = mist + Vec3{0, 2.17f, 1.11f};
    const Warm mist_seen = warm(*pic, box(v, haze + Vec3{-0.5f, -0.5f, 0}, haze + Vec3{0.5f, 0.5f, 0}));
    EXPECT_GT(mist_seen.mean.r, background[0] + 6.0) << "mist " << mist_seen.mean;
    EXPECT_GT(mist_seen.mean.r - mist_seen.mean.b, double(background[0]) - background[2] + 4.0) << "mist " << mist_seen.mean;
}

}  // namespace
