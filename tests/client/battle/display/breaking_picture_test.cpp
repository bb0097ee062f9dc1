// An asset-pack tower on a flat land, drawn whole and again once it has
// fallen to a fifth of its hit points: its highest pieces are gone from
// the upper third of its column and lie as stone on the ground round it.
// The pictures stay in the build's test output folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "art_helpers.h"
#include "client/battle/camera/camera.h"
#include "client/battle/dissect/breaking.h"
#include "client/battle/healthbars/bars.h"
#include "client/battle/land/land.h"
#include "client/battle/orders/picking.h"
#include "client/battle/scene/scene.h"
#include "client/battle/scenery/scenery.h"
#include "client/battle/structures/building.h"
#include "client/kit/components.h"

namespace {

using namespace std::chrono_literals;
namespace dissect = client::battle::dissect;
using client::battle::scene::Scene;
using display_test::Picture;
using protocol::frame::StructureView;
using sim::Vec2;
using sim::state::StructureKind;

constexpr int width = 800, height = 450;
constexpr std::uint32_t tower_id = 30;

// A screen rectangle in pixels.
struct Rect {
    int x0, y0, x1, y1;
};

// Pixels of the tower's masonry against the green ground: not black (the
// health bar's back), with neither green (the grass, lit or shaded, has
// about twice as much green as red) nor blue (the dye, the runes) clearly
// above red. The pack's stone is tinted warm and a worn tower is dark, so
// grey, brown and dim brown all count.
std::size_t stone_pixels(const Picture& p, Rect r) {
    std::size_t n = 0;
    for (int y = std::max(r.y0, 0); y < std::min(r.y1, p.height); ++y)
        for (int x = std::max(r.x0, 0); x < std::min(r.x1, p.width); ++x) {
            const auto px = display_test::at(p, x, y);
            const int hi = std::max({px.r, px.g, px.b});
            auto not_above_red = [&](int c) { return 100 * c <= 115 * px.r + 200; };
            if (hi > 14 && not_above_red(px.g) && not_above_red(px.b)) ++n;
        }
    return n;
}

class BreakingPicture : public ::testing::Test {
protected:
    std::unique_ptr<engine::App> app;
    engine::ManualSource clock;
    Vec2 tower_at;

    engine::World& w() { return app->world(); }
    Scene& scene() { return w().resource_mut<Scene>().get(); }
    const client::view::ViewRotation& rotation() { return w().resource<client::view::ViewRotation>(); }

    void SetUp() override {
        if (!display_test::art_pack_present()) GTEST_SKIP() << "the build wrote no art pack";
        app = display_test::art_battle_app({.width = width, .height = height});
        ASSERT_TRUE(app);
        w().resource_mut<engine::Time>()->set_source(clock.source());
        app->update();
        ASSERT_TRUE(display_test::run_until(*app, [&] { return display_test::art_settled(*app); }, [&] { step(); }))
            << "the art pack never finished loading";
        battle_test::enter(*app, client::states::AppState::InGame);
        w().insert_resource(client::battle::scenery::KitLand{});
        const auto& base = battle_test::game().world->map().bases.at(0);
        tower_at = base.gate + 0.5f * (base.wonder + (-1.0f) * base.gate);
        const engine::Vec3 t = rotation().to_world(tower_at);
        w().insert_resource(client::battle::land::Land::flat(t.x - 100, t.z - 100, 401));
        scene().frame = protocol::frame::Frame{};
        for (std::uint8_t s = 0; s < 4; ++s) {
            protocol::frame::PlayerView p;
            p.seat = s;
            scene().frame->players.push_back(p);
        }
        put(1000);
        for (auto [cam] : w().query<client::battle::camera::RtsCamera>()) {
            cam.get().focus = t + engine::Vec3{0, 2.5f, 0};
            cam.get().distance = 22.0f;
        }
    }

    void put(std::uint16_t hp) {
        StructureView v;
        v.kind = StructureKind::Tower;
        v.owner = 0;
        v.pos = protocol::frame::Pos::from_vec2(tower_at);
        v.hp = hp;
        v.max_hp = 1000;
        scene().structures = protocol::frame::StructureMap::from_entries({{sim::ids::StructureId{tower_id}, v}});
    }

    void step(std::chrono::milliseconds ms = 20ms) {
        clock.advance(ms);
        app->update();
    }

    bool dressed() {
        for (auto [e, p] : w().query<engine::Entity, const client::kit::KitProp>())
            if (!w().contains<client::kit::Dressed>(e)) return false;
        return true;
    }
    // The tower's building is cut for its current stage.
    bool carved_to(std::uint64_t stage) {
        for (auto [b, c] : w().query<const client::battle::structures::Building, const dissect::Carved>())
            if (b.id == tower_id && c.stage == stage) return true;
        return false;
    }
    bool debris_resting() {
        for (auto [d] : w().query<const dissect::Debris>())
            if (d.resting == 0) return false;
        return true;
    }

    std::optional<std::pair<float, float>> screen(engine::Vec3 world) {
        for (auto [c, at] : w().query<const render::Camera3d, const engine::GlobalTransform>()
                                .with<client::battle::camera::RtsCamera>())
            return client::battle::orders::to_screen({c, at, {float(width), float(height)}}, world);
        return std::nullopt;
    }
    std::optional<Picture> shoot(const char* name) {
        const auto file = std::filesystem::path(VARNHOLT_TEST_OUTPUT) / name;
        std::filesystem::create_directories(file.parent_path());
        return display_test::shoot(*app, file);
    }
};

TEST_F(BreakingPicture, ADamagedTowerShedsItsTopOntoTheGround) {
    ASSERT_TRUE(display_test::run_until(*app, [&] { return dressed() && carved_to(0); }, [&] { step(); }, 15s));
    for (int i = 0; i < 5; ++i) step();
    // The tower's column on the screen, from its foot to its highest part.
    float top_y = 0;
    for (auto [b, at] : w().query<const client::battle::structures::Building, const engine::GlobalTransform>())
        if (b.id == tower_id) top_y = at.translation.y;
    float highest = top_y;
    for (auto [m, at] : w().query<const render::Mesh3d, const engine::GlobalTransform>()) {
        const engine::Vec3 d = at.translation - rotation().to_world(tower_at);
        if (std::hypot(d.x, d.z) < 3.0f) highest = std::max(highest, at.translation.y);
    }
    // The tower's health bar floats over its top; it is a quad of the bars'
    // shared mesh, so its centre comes from the bars' list.
    if (const auto* bar = client::battle::healthbars::find(w().resource<client::battle::healthbars::BarParts>(),
                                                          client::battle::healthbars::structure_bar, tower_id))
        highest = std::max(highest, bar->at.y);
    const engine::Vec3 foot = rotation().to_world(tower_at);
    const auto foot_px = screen(foot), top_px = screen(foot + engine::Vec3{0, highest + 1.0f, 0});
    ASSERT_TRUE(foot_px && top_px);
    const int column_h = int(foot_px->second - top_px->second);
    ASSERT_GT(column_h, 40) << "the tower is too small on the screen";
    const int cx = int(foot_px->first), half_w = column_h / 4;
    const Rect upper{cx - half_w, int(top_px->second), cx + half_w, int(top_px->second) + column_h / 3};
    // The ground round the foot, left and right of the column and below it.
    const Rect ground{cx - column_h, int(foot_px->second) - column_h / 8, cx + column_h, int(foot_px->second) + column_h / 2};
    const Rect column{cx - half_w, int(top_px->second), cx + half_w, int(foot_px->second) + column_h / 8};

    const auto whole = shoot("breaking_whole.png");
    ASSERT_TRUE(whole);

    put(200);  // a fifth of its hit points: damage stage 2
    ASSERT_TRUE(display_test::run_until(*app, [&] { return dressed() && carved_to(2); }, [&] { step(); }, 15s))
        << "the tower was never carved";
    std::size_t thrown = 0;
    for (auto [d] : w().query<const dissect::Debris>()) thrown += 1;
    EXPECT_GE(thrown, 4u) << "too few pieces were thrown";
    // 15 s of the driven clock.
    ASSERT_TRUE(display_test::run_steps_until(*app, [&] { return debris_resting(); }, [&] { step(); }, 750))
        << "the debris never came to rest";
    for (int i = 0; i < 5; ++i) step();
    const auto broken = shoot("breaking_broken.png");
    ASSERT_TRUE(broken);

    const std::size_t upper_before = stone_pixels(*whole, upper), upper_after = stone_pixels(*broken, upper);
    EXPECT_LT(double(upper_after), 0.75 * double(upper_before))
        << "the tower's upper third kept its pieces: " << upper_before << " -> " << upper_after;
    const auto outside = [&](const Picture& p) { return stone_pixels(p, ground) - stone_pixels(p, {column.x0, ground.y0, column.x1, ground.y1}); };
    EXPECT_GT(outside(*broken), outside(*whole) + 60)
        << "no stone lies round the tower: " << outside(*whole) << " -> " << outside(*broken);
    RecordProperty("upper_third", std::to_string(upper_before) + " -> " + std::to_string(upper_after));
    RecordProperty("round_the_foot", std::to_string(outside(*whole)) + " -> " + std::to_string(outside(*broken)));
    RecordProperty("thrown", std::to_string(thrown));
}

}  // namespace
