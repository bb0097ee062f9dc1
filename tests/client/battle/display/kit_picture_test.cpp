// Asset-pack props of the placeholder art pack under a real renderer, seen
// from the front by an orthographic camera (world x and y map to the
// picture linearly): a crystal as it comes, the same tinted red, the same
// glowing warm, and a banner dyed in the own blue. The picture stays in the
// build tree for a person to look at.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <thread>

#include "client/art/root.h"
#include "client/battle/recolour/recolour.h"
#include "client/kit/plugin.h"
#include "display_helpers.h"

namespace {

namespace fs = std::filesystem;
namespace kit = client::kit;
namespace recolour = client::battle::recolour;
using display_test::Picture;
using engine::Quat;
using engine::Transform;
using engine::Vec3;
using render::Color;

const fs::path pack_root = VARNHOLT_ART_PACK;

constexpr int width = 800, height = 400;
constexpr float half_height = 2.3f, centre_y = 1.9f;
constexpr float half_width = half_height * width / height;

// A world rectangle on the z = 0 plane, and what the picture shows in it.
struct Area {
    float x0, y0, x1, y1;
    int px(float x) const { return int((x / half_width + 1) / 2 * width); }
    int py(float y) const { return int((1 - (y - centre_y) / half_height) / 2 * height); }
    // The mean colour of the pixels that are not the background, and their
    // share of the area.
    struct Seen {
        Picture::Mean mean;
        double share = 0;
        double sum() const { return mean.r + mean.g + mean.b; }
    };
    Seen seen(const Picture& p, const std::uint8_t* background) const {
        Seen s;
        int n = 0, all = 0;
        for (int y = py(y1); y < py(y0); ++y)
            for (int x = px(x0); x < px(x1); ++x, ++all) {
                const auto* c = &p.rgba[(std::size_t(y) * width + x) * 4];
                const int d = std::abs(c[0] - background[0]) + std::abs(c[1] - background[1]) + std::abs(c[2] - background[2]);
                if (d < 24) continue;
                s.mean.r += c[0], s.mean.g += c[1], s.mean.b += c[2];
                ++n;
            }
        if (n) s.mean.r /= n, s.mean.g /= n, s.mean.b /= n;
        s.share = all ? double(n) / all : 0;
        return s;
    }
};

std::ostream& operator<<(std::ostream& o, const Area::Seen& s) {
    return o << "(" << s.mean.r << ", " << s.mean.g << ", " << s.mean.b << ") over " << s.share;
}

std::unique_ptr<engine::App> pack_app() {
    auto window = render::open_window({.width = width, .height = height});
    if (!window) {
        ADD_FAILURE() << "cannot open the window: " << window.error();
        return nullptr;
    }
    auto app = std::make_unique<engine::App>();
    // The asset server first: the renderer registers its image loaders
    // with it, the kit its model loads.
    app->add_plugin(engine::AssetPlugin{pack_root, 2});
    app->insert_resource(client::art::ArtRoot{pack_root});
    app->add_plugin(render::RenderPlugin(render::Backend::opengl, std::move(*window)));
    app->add_plugin(kit::KitPlugin{});
    app->add_plugin(recolour::RecolourPlugin{});
    return app;
}

TEST(KitPicture, PlainTintedGlowingAndADyedBanner) {
    if (!fs::exists(pack_root / "moba" / "materials.json"))
        GTEST_SKIP() << "no placeholder art pack at " << pack_root << " (the build writes it with VARNHOLT_ART)";
    auto app = pack_app();
    ASSERT_TRUE(app);
    auto& w = app->world();
    w.spawn(Transform{}, render::DirectionalLight{.illuminance = 60000.0f});
    w.insert_resource(render::AmbientLight{});
    render::Camera3d camera;
    camera.projection = render::Orthographic{half_height};
    w.spawn(Transform::from_translation({0, centre_y, 10}), camera);
    app->update();

    const Color own_blue = Color::srgb(0.18f, 0.45f, 0.95f);
    const Transform crystal_at[] = {
        {{-3.6f, 0, 0}, Quat{}, {1.8f, 1.8f, 1.8f}},
        {{-1.6f, 0, 0}, Quat{}, {1.8f, 1.8f, 1.8f}},
        {{0.4f, 0, 0}, Quat{}, {1.8f, 1.8f, 1.8f}},
    };
    const engine::Entity props[] = {
        w.spawn(kit::KitProp{"Crystal1"}, crystal_at[0]),
        w.spawn(kit::KitProp{"Crystal1"}, crystal_at[1], kit::KitTint{Color::linear(1.0f, 0.12f, 0.08f)}),
        w.spawn(kit::KitProp{"Crystal1"}, crystal_at[2], kit::KitGlow{Color::linear(1.0f, 0.75f, 0.35f)}),
        // Turned so that the cloth, which hangs along the model's z, faces
        // the camera: it spans x 2.82 to 3.62 and y 1.9 to 3.3.
        w.spawn(kit::KitProp{"Banner"},
                Transform{{2.8f, 0, 0}, Quat::from_axis_angle({0, 1, 0}, std::numbers::pi_v<float> / 2), {1, 1, 1}},
                recolour::Dyed{own_blue}),
    };
    auto dressed = [&] {
        for (engine::Entity e : props)
            if (!w.contains<kit::Dressed>(e)) return false;
        return true;
    };
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!dressed() && std::chrono::steady_clock::now() < until) {
        app->update();
        render::draw_frame(w);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(dressed()) << "the pack's models were never prepared";

    const auto dir = fs::path(VARNHOLT_TEST_OUTPUT);
    fs::create_directories(dir);
    auto pic = display_test::shoot(*app, dir / "kit_props.png", std::nullopt, 20);
    ASSERT_TRUE(pic);
    const std::uint8_t* background = &pic->rgba[0];  // the top-left corner is sky

    const auto plain = Area{-4.5f, 0.1f, -2.7f, 2.2f}.seen(*pic, background);
    const auto tinted = Area{-2.5f, 0.1f, -0.7f, 2.2f}.seen(*pic, background);
    const auto glowing = Area{-0.5f, 0.1f, 1.3f, 2.2f}.seen(*pic, background);
    const auto cloth = Area{3.0f, 2.1f, 3.45f, 3.1f}.seen(*pic, background);
    for (const auto& [what, s] : {std::pair{"plain", plain}, std::pair{"tinted", tinted}, std::pair{"glowing", glowing}})
        EXPECT_GT(s.share, 0.08) << what << " prop not in view: " << s;

    // Tint: the red-tinted crystal is redder than the plain one.
    EXPECT_GT(tinted.mean.r - tinted.mean.b, plain.mean.r - plain.mean.b + 40) << "plain " << plain << ", tinted " << tinted;
    // Glow: brighter than the plain crystal, its cold blue given way to the
    // warm glow colour.
    EXPECT_GT(glowing.sum(), plain.sum() + 60) << "plain " << plain << ", glowing " << glowing;
    EXPECT_GT(glowing.mean.r, plain.mean.r + 60) << "plain " << plain << ", glowing " << glowing;
    // Dye: the banner's cloth shows the own blue.
    EXPECT_GT(cloth.share, 0.6) << "cloth not in view: " << cloth;
    EXPECT_GT(cloth.mean.b, cloth.mean.r + 60) << "cloth " << cloth;
    EXPECT_GT(cloth.mean.b, cloth.mean.g + 20) << "cloth " << cloth;
}

}  // namespace
