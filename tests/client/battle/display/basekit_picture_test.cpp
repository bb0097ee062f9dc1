// The own base's kit as props of the placeholder pack on a flat land, in a
// match of seat 0, seen from the east over the wonder toward the mine gate:
// the wonder's two banners show the own blue, and the mine's doorway,
// with its tunnel dug behind it, is darker than the gate's timbers round
// it. The picture is kept as basekit.png.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <sstream>

#include "client/battle/basekit/courtyard.h"
#include "client/battle/mine/mine.h"
#include "client/battle/orders/picking.h"
#include "kit_scene_helpers.h"

namespace {

using namespace std::chrono_literals;
namespace battle = client::battle;
using display_test::Picture;

constexpr int width = 800, height = 800;

std::string text(const Picture::Mean& m) {
    std::ostringstream o;
    o << "(" << m.r << ", " << m.g << ", " << m.b << ")";
    return o.str();
}

class BasekitPicture : public ::testing::Test {
protected:
    std::unique_ptr<engine::App> app;
    engine::ManualSource clock;
    std::vector<battle::basekit::Piece> pieces;

    engine::World& w() { return app->world(); }

    void SetUp() override {
        if (!display_test::art_pack_present()) GTEST_SKIP() << "the build wrote no art pack";
        app = display_test::art_battle_app({.width = width, .height = height});
        ASSERT_TRUE(app);
        ASSERT_TRUE(display_test::enter_kit_battle(*app, clock, 110));
        const auto& rotation = w().resource<client::view::ViewRotation>();
        const auto& map = battle_test::game().world->map();
        const auto& params = battle_test::game().world->data().map;

        // The own base only, spawned as the battlefield build spawns pieces.
        const battle::basekit::Frame frame{rotation};
        battle::basekit::grounds(frame, map.bases[0], 0, params.layout.gate_bastion_m + 0.5f * params.gate_passage_m,
                                 pieces);
        battle::basekit::courtyard(frame, map.bases[0], pieces);
        display_test::spawn_pieces(w(), pieces);
        // From the east, over the wonder toward the mine gate, looking at
        // the gate's doorway.
        const auto gate = std::find_if(pieces.begin(), pieces.end(), [](const auto& p) { return p.model == "Wagon_gate1"; });
        ASSERT_NE(gate, pieces.end());
        const engine::Vec3 W = rotation.to_world(map.bases[0].wonder), G = gate->transform.translation;
        const engine::Vec3 door = gate->transform.rotation.rotate({0, 0, -1});
        const engine::Vec3 target = (W + G) * 0.5f + engine::Vec3{0, 1, 0};
        const engine::Vec3 eye = target + door * 45.0f + engine::Vec3{0, 14, 0};
        const engine::Vec3 f = target - eye;
        const float l = std::sqrt(engine::dot(f, f));
        camera = display_test::free_camera(w());
        ASSERT_NE(camera, engine::Entity::null());
        w().insert(camera, engine::Transform{eye, display_test::looking(f * (1 / l)), {1, 1, 1}});
        w().get_mut<render::Camera3d>(camera)->projection = render::Perspective{1.25f, 0.1f, 1000.0f};
    }

    engine::Entity camera;

    void step(std::chrono::milliseconds ms = 20ms) {
        clock.advance(ms);
        app->update();
    }

    bool dressed() {
        for (auto [e, p] : w().query<engine::Entity, const client::kit::KitProp>())
            if (!w().contains<client::kit::Dressed>(e)) return false;
        return w().query<engine::Entity, const battle::details::PendingArt>().count() == 0;
    }

    // The mean colour of a square of `half` pixels about the pixel a world
    // point is drawn at.
    Picture::Mean around(const Picture& pic, engine::Vec3 world, int half, const char* what) {
        Picture::Mean m;
        const auto* cam = w().get<render::Camera3d>(camera);
        const auto* at = w().get<engine::GlobalTransform>(camera);
        if (!cam || !at) {
            ADD_FAILURE() << "no camera";
            return m;
        }
        const auto p = battle::orders::to_screen({*cam, *at, {float(width), float(height)}}, world);
        if (!p || p->first < half || p->second < half || p->first >= width - half || p->second >= height - half) {
            ADD_FAILURE() << what << " is out of view";
            return m;
        }
        int n = 0;
        for (int y = int(p->second) - half; y <= int(p->second) + half; ++y)
            for (int x = int(p->first) - half; x <= int(p->first) + half; ++x) {
                const auto px = display_test::at(pic, x, y);
                m.r += px.r, m.g += px.g, m.b += px.b;
                ++n;
            }
        m.r /= n, m.g /= n, m.b /= n;
        return m;
    }

    // A point of a piece's model, in its own frame.
    static engine::Vec3 on(const battle::basekit::Piece& p, engine::Vec3 local) {
        const auto& t = p.transform;
        return t.translation + t.rotation.rotate(local * t.scale);
    }
};

TEST_F(BasekitPicture, OwnBannersBlueAndTheMineDoorwayDark) {
    ASSERT_TRUE(display_test::run_until(*app, [&] { return dressed(); }, [&] { step(); }, 60s))
        << "the base's props never dressed";
    for (int i = 0; i < 5; ++i) step();
    EXPECT_EQ(w().query<engine::Entity>().with<battle::mine::Tunnel>().count(), 1u);
    const auto file = std::filesystem::path(VARNHOLT_TEST_OUTPUT) / "basekit.png";
    std::filesystem::create_directories(file.parent_path());
    const auto pic = display_test::shoot(*app, file);
    ASSERT_TRUE(pic);

    // The wonder's banners: the cloth hangs 2.6 m up, 0.42 m off the pole.
    int banners = 0;
    for (std::size_t i = 0; i < pieces.size() && banners < 2; ++i) {
        if (pieces[i].model != "Banner") continue;
        ++banners;
        const auto cloth = around(*pic, on(pieces[i], {0, 2.6f, 0.42f}), 2, "a banner");
        EXPECT_GT(cloth.b, cloth.r + 25) << "banner " << banners << " " << text(cloth);
        EXPECT_GT(cloth.b, cloth.g + 5) << "banner " << banners << " " << text(cloth);
    }
    EXPECT_EQ(banners, 2);
    // The doorway (the opening's middle, in front of the tunnel) and the
    // gate's posts either side of it.
    const auto gate = *std::find_if(pieces.begin(), pieces.end(), [](const auto& p) { return p.model == "Wagon_gate1"; });
    const auto doorway = around(*pic, on(gate, {0, 1.3f, -0.95f}), 3, "the doorway");
    const auto left = around(*pic, on(gate, {-1.0f, 1.3f, -0.95f}), 1, "a post");
    const auto right = around(*pic, on(gate, {1.0f, 1.3f, -0.95f}), 1, "a post");
    auto light = [](const Picture::Mean& m) { return m.r + m.g + m.b; };
    EXPECT_LT(light(doorway) + 30, light(left)) << "doorway " << text(doorway) << ", post " << text(left);
    EXPECT_LT(light(doorway) + 30, light(right)) << "doorway " << text(doorway) << ", post " << text(right);
}

}  // namespace
