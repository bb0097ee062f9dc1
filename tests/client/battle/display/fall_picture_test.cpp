// The fall of seat 2 on a flat land with the placeholder pack: the two
// banners at its wonder show its purple standing, then lie tipped over
// (the purple still there, but no longer where the cloth hung); and
// seat 2's standard stands in purple before the wonder of seat 0, which
// took its spoils. The pictures are kept as fall_*.png.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <sstream>

#include "client/battle/orders/picking.h"
#include "kit_scene_helpers.h"

// Last: a header below opens the client's render namespace.
#include "client/battle/conquest/conquest.h"

namespace {

using namespace std::chrono_literals;
namespace battle = client::battle;
using display_test::Picture;
using engine::Vec3;

constexpr int width = 800, height = 600;
constexpr std::uint8_t fallen_seat = 2, victor = 0;

// Seat 2's purple, told from the grass, the stone and the sky.
bool purple(const display_test::Px& p) { return p.b > p.g + 25 && p.r > p.g + 15; }

class FallPicture : public ::testing::Test {
protected:
    std::unique_ptr<engine::App> app;
    engine::ManualSource clock;
    engine::Entity camera;
    std::vector<engine::Entity> banners;  // seat 2's, round its wonder

    engine::World& w() { return app->world(); }
    const client::view::ViewRotation& rotation() { return w().resource<client::view::ViewRotation>(); }

    void SetUp() override {
        if (!display_test::art_pack_present()) GTEST_SKIP() << "the build wrote no art pack";
        app = display_test::art_battle_app({.width = width, .height = height});
        ASSERT_TRUE(app);
        ASSERT_TRUE(display_test::enter_kit_battle(*app, clock, 160));
        const auto& map = battle_test::game().world->map();
        const auto& params = battle_test::game().world->data().map;

        // Seat 2's wonder grounds, as the battlefield build spawns them.
        std::vector<battle::basekit::Piece> pieces;
        battle::basekit::grounds(battle::basekit::Frame{rotation()}, map.bases[fallen_seat], fallen_seat,
                                 params.layout.gate_bastion_m + 0.5f * params.gate_passage_m, pieces);
        const std::vector<engine::Entity> spawned = display_test::spawn_pieces(w(), pieces);
        for (std::size_t i = 0; i < pieces.size(); ++i)
            if (pieces[i].model == "Banner") banners.push_back(spawned[i]);

        camera = display_test::free_camera(w());
        ASSERT_NE(camera, engine::Entity::null());
        w().get_mut<render::Camera3d>(camera)->projection = render::Perspective{0.9f, 0.1f, 1000.0f};
    }

    void step(std::chrono::milliseconds ms = 20ms) {
        clock.advance(ms);
        app->update();
    }
    bool dressed() {
        for (auto [e, p] : w().query<engine::Entity, const client::kit::KitProp>())
            if (!w().contains<client::kit::Dressed>(e)) return false;
        return w().query<engine::Entity, const battle::details::PendingArt>().count() == 0;
    }
    void send(sim::event::Event e) {
        w().resource_mut<engine::Messages<client::net::GameEvent>>()->write({std::move(e), 1});
    }
    // The camera `back` metres from `target` along `from` (horizontal, unit)
    // and `up` above it, looking at it.
    void aim(Vec3 target, Vec3 from, float back, float up) {
        const Vec3 eye = target + from * back + Vec3{0, up, 0};
        const Vec3 f = target - eye;
        w().insert(camera, engine::Transform{eye, display_test::looking(f * (1 / std::sqrt(engine::dot(f, f)))), {1, 1, 1}});
    }
    std::optional<std::pair<float, float>> screen(Vec3 p) {
        const auto* cam = w().get<render::Camera3d>(camera);
        const auto* at = w().get<engine::GlobalTransform>(camera);
        if (!cam || !at) return std::nullopt;
        return battle::orders::to_screen({*cam, *at, {float(width), float(height)}}, p);
    }
    // The purple pixels within `half` of where a world point is drawn.
    std::size_t purple_near(const Picture& pic, Vec3 p, int half) {
        const auto s = screen(p);
        if (!s) return 0;
        std::size_t n = 0;
        for (int y = std::max(0, int(s->second) - half); y < std::min(height, int(s->second) + half); ++y)
            for (int x = std::max(0, int(s->first) - half); x < std::min(width, int(s->first) + half); ++x)
                n += purple(display_test::at(pic, x, y)) ? 1 : 0;
        return n;
    }
    std::size_t purple_in(const Picture& pic) {
        std::size_t n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) n += purple(display_test::at(pic, x, y)) ? 1 : 0;
        return n;
    }
    // Where a banner's cloth hangs: 2.6 m up its pole, 0.42 m off it.
    Vec3 cloth(const engine::Transform& t) { return t.translation + t.rotation.rotate(Vec3{0, 2.6f, 0.42f} * t.scale); }
    std::optional<Picture> shoot(const char* name) {
        for (int i = 0; i < 3; ++i) step();
        const auto file = std::filesystem::path(VARNHOLT_TEST_OUTPUT) / name;
        std::filesystem::create_directories(file.parent_path());
        return display_test::shoot(*app, file);
    }
};

TEST_F(FallPicture, TheFallenSeatsBannersTopple_ItsStandardStandsBeforeTheVictorsWonder) {
    ASSERT_GE(banners.size(), 2u);  // the first two flank the wonder
    ASSERT_TRUE(display_test::run_until(*app, [&] { return dressed(); }, [&] { step(); }, 60s))
        << "the wonder's props never dressed";
    const engine::Transform a = *w().get<engine::Transform>(banners[0]), b = *w().get<engine::Transform>(banners[1]);
    const Vec3 between = (cloth(a) + cloth(b)) * 0.5f;
    const Vec3 side = a.rotation.rotate({1, 0, 0});
    const Vec3 across = Vec3{side.x, 0, side.z} * (1 / std::hypot(side.x, side.z));
    aim(between, across, 16.0f, 5.0f);
    const auto standing = shoot("fall_banners_standing.png");
    ASSERT_TRUE(standing);
    for (const auto& t : {a, b}) EXPECT_GT(purple_near(*standing, cloth(t), 4), 20u) << "a banner's cloth is not purple";

    // The victor's wonder front, before the standard is planted.
    const auto& map = battle_test::game().world->map();
    const Vec3 wonder = rotation().to_world(map.bases[victor].wonder);
    const Vec3 toward_centre = rotation().to_world(map.centre) - wonder;
    const Vec3 d = toward_centre * (1 / std::sqrt(engine::dot(toward_centre, toward_centre)));
    const Vec3 front = wonder + d * 9.0f + Vec3{0, 2.0f, 0};
    // From the side, where the standard shows its cloth's face.
    aim(front, Vec3{-d.z, 0, d.x}, 16.0f, 5.0f);
    const auto bare = shoot("fall_front_bare.png");
    ASSERT_TRUE(bare);

    send(sim::event::Event::PlayerEliminated{fallen_seat});
    send(sim::event::Event::Spoils{victor, fallen_seat, 100});
    step();
    ASSERT_TRUE(w().resource<battle::conquest::Conquests>().planted.contains(fallen_seat));
    const double heard = w().resource<engine::Time>().elapsed_secs();
    auto since = [&] { return w().resource<engine::Time>().elapsed_secs() - heard; };
    // 0.6 s at most before a banner starts, 1.3 s to fall, and the standard
    // dressed meanwhile.
    ASSERT_TRUE(display_test::run_until(*app, [&] { return dressed() && since() > 5.0; }, [&] { step(100ms); }, 60s));
    std::optional<engine::Transform> planted;
    for (auto [t, p, dye] : w().query<const engine::Transform, const client::kit::KitProp, const battle::recolour::Dyed>())
        if (p.name == "Banner" && std::hypot(t.translation.x - wonder.x, t.translation.z - wonder.z) < 14.0f) planted = t;
    ASSERT_TRUE(planted) << "no standard before the victor's wonder";
    const auto with_standard = shoot("fall_front_standard.png");
    ASSERT_TRUE(with_standard);
    EXPECT_LT(purple_near(*bare, cloth(*planted), 6), 3u);
    EXPECT_GT(purple_near(*with_standard, cloth(*planted), 6), 20u) << "the standard's cloth is not purple";

    aim(between, across, 16.0f, 5.0f);
    const auto felled = shoot("fall_banners_felled.png");
    ASSERT_TRUE(felled);
    for (const auto& t : {a, b}) EXPECT_LT(purple_near(*felled, cloth(t), 4), 8u) << "a banner still stands";
    // Tipped over, not gone: their cloth still shows, lower down.
    EXPECT_GT(purple_in(*felled), purple_in(*standing) / 10);
    RecordProperty("purple", std::to_string(purple_in(*standing)) + " -> " + std::to_string(purple_in(*felled)));
}

}  // namespace
