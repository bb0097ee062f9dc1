// The floating island drawn: the match opening over level I in the plain
// look (the sea below, the hub's stone, the hold field's warm ring, the
// darker wards over the locked levels), and the opening with the
// placeholder art pack. The pictures stay in
// the build's test output folder for a person to look at.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "art_helpers.h"
#include "battle_helpers.h"
#include "client/battle/camera/camera.h"
#include "client/battle/orders/picking.h"
#include "client/battle/scene/scene.h"
#include "client/island/layout.h"
#include "client/island/looks/looks.h"
#include "client/island/plugin.h"
#include "client/island/shroud/shroud.h"
#include "data/model/game_data.h"
#include "client/veil/veil.h"
#include "display_helpers.h"

namespace {

namespace island = client::island;
using client::battle::camera::RtsCamera;
using display_test::Picture;
using State = sim::state::AvatarState;

constexpr int width = 640, height = 360;

double brightness(const Picture::Mean& m) { return (m.r + m.g + m.b) / 3; }

// The opening of a match on level I: every seat held in the field.
void opening(engine::App& app, double time = 100) {
    const double rate = battle_test::game().world->tick_rate();
    auto& scene = app.world().resource_mut<client::battle::scene::Scene>().get();
    protocol::frame::Frame f = battle_test::frame(static_cast<std::uint64_t>(time), {});
    const auto until = static_cast<std::uint64_t>(time + 30 * rate);
    f.phase.value = sim::state::Phase::Opening{until};
    f.own.avatar = State{State::Held{1, until}};
    for (std::uint8_t s = 0; s < 4; ++s) {
        protocol::frame::PlayerView p;
        p.seat = s;
        p.name = "Player " + std::to_string(s + 1);
        p.avatar = f.own.avatar;
        f.players.push_back(p);
    }
    scene.frame = f;
    scene.time = time;
}

void seats(engine::App& app) {
    auto info = app.world().resource_mut<client::net::MatchInfo>();
    for (std::uint8_t s = 0; s < 4; ++s)
        info->lineup.push_back({s, "Player " + std::to_string(s + 1), std::string("aldric"), s != 0});
}

// The plain island at the opening.
std::unique_ptr<engine::App> plain_island() {
    auto app = display_test::window_app({.width = width, .height = height});
    if (!app) return nullptr;
    battle_test::battle_app(*app, 0);
    seats(*app);
    app->add_plugin(island::IslandPlugin{});
    // The hold field's walls draw with the client's veil material.
    app->add_plugin(client::veil::VeilPlugin{});
    app->update();
    battle_test::enter(*app, client::states::AppState::InGame);
    opening(*app);
    return app;
}

std::optional<client::battle::orders::View> view_of(engine::App& app) {
    std::optional<client::battle::orders::View> view;
    for (auto [c, at] : app.world().query<const render::Camera3d, const engine::GlobalTransform>().with<RtsCamera>())
        view = client::battle::orders::View{c, at, {width, height}};
    return view;
}

// The mean colour round where a world point is drawn.
std::optional<Picture::Mean> around(const Picture& pic, const client::battle::orders::View& view, engine::Vec3 p,
                                    float half = 6) {
    const auto at = client::battle::orders::to_screen(view, p);
    if (!at || at->first < half || at->second < half || at->first > width - half || at->second > height - half)
        return std::nullopt;
    return pic.mean((at->first - half) / width, (at->second - half) / height, (at->first + half) / width,
                    (at->second + half) / height);
}

std::filesystem::path output(const char* name) {
    const auto file = std::filesystem::path(VARNHOLT_TEST_OUTPUT) / name;
    std::filesystem::create_directories(file.parent_path());
    return file;
}

TEST(IslandPicture, TheOpeningShowsTheSeaBelowAndTheHubsLightStone) {
    auto app = plain_island();
    ASSERT_TRUE(app);
    auto pic = display_test::shoot(*app, output("island_opening.png"), std::nullopt, 6);
    ASSERT_TRUE(pic);
    bool on_island = false;
    for (auto [c] : app->world().query<const RtsCamera>()) on_island = c.on_island;
    EXPECT_TRUE(on_island);
    // The sea's deep blue shows in the lower part of the picture, round
    // the hub.
    std::size_t sea = 0, lower = 0;
    for (int y = height / 2; y < height; ++y)
        for (int x = 0; x < width; ++x, ++lower) {
            const auto* p = &pic->rgba[(std::size_t(y) * width + x) * 4];
            if (p[2] > p[0] + 30 && p[2] > p[1] + 15) ++sea;
        }
    EXPECT_GT(double(sea) / double(lower), 0.05) << "sea share of the lower half";
    // The hub in front of the avatars, below the picture's centre.
    const auto stone = pic->mean(0.42, 0.74, 0.58, 0.84);
    EXPECT_GT(brightness(stone), 110) << stone.r << " " << stone.g << " " << stone.b;
    EXPECT_LT(std::fabs(stone.r - stone.b), 60) << "the stone is not coloured";
}

TEST(IslandPicture, TheHoldFieldGlowsWarmAndTheWardsDarkenTheLockedLevels) {
    auto app = plain_island();
    ASSERT_TRUE(app);
    // After the opening's pull-back: the whole of level I and the levels
    // beyond it.
    for (int i = 0; i < 30; ++i) {
        opening(*app);
        app->update();
        render::draw_frame(app->world());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const auto& data = battle_test::game().world->data();
    const float span = data.map.island.island_distance_m + data.map.island.island_radius_m;
    for (auto [c] : app->world().query<RtsCamera>()) {
        c->unbounded = true;
        c->distance = 6 * span;
        c->focus = {0, 0, 1500 - 1.2f * span};
    }
    // The field grows on the game clock; let it reach its strength.
    for (int i = 0; i < 30; ++i) {
        opening(*app);
        app->update();
        render::draw_frame(app->world());
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    auto pic = display_test::shoot(*app, output("island_field_wards.png"), std::nullopt, 4);
    ASSERT_TRUE(pic);
    const auto view = view_of(*app);
    ASSERT_TRUE(view);
    const float r = data.rules.match.hold_field_radius_m;
    // The wall's warm light on level I's centre (the far side of the ring).
    const auto wall = around(*pic, *view, {0, 1.5f, 1500 - r}, 3);
    ASSERT_TRUE(wall);
    EXPECT_GT(wall->r, wall->b + 25) << "field " << wall->r << " " << wall->g << " " << wall->b;
    // Level II's hub under its ward is darker and bluer than level I's.
    const auto one = around(*pic, *view, island::stroll_point(battle_test::game(), 1, {0, 4}));
    const auto two = around(*pic, *view, island::stroll_point(battle_test::game(), 2, {0, 4}));
    ASSERT_TRUE(one && two);
    EXPECT_LT(brightness(*two), brightness(*one)) << "level II " << brightness(*two) << ", level I " << brightness(*one);
    EXPECT_GT(two->b - two->r, one->b - one->r) << "the ward tints level II blue";
}

TEST(IslandPicture, WithThePlaceholderPackTheOwnAvatarStandsBlueAndNoPlainSeaShows) {
    if (!display_test::art_pack_present()) GTEST_SKIP() << "no art pack in this build";
    auto app = display_test::art_battle_app({.width = width, .height = height});
    ASSERT_TRUE(app);
    seats(*app);
    app->add_plugin(island::IslandPlugin{});
    app->add_plugin(client::veil::VeilPlugin{});
    island::looks::add(*app);
    ASSERT_TRUE(display_test::run_until(*app, [&] { return display_test::art_settled(*app); }, [&] { app->update(); }));
    battle_test::enter(*app, client::states::AppState::InGame);
    for (int i = 0; i < 20; ++i) {
        opening(*app);
        app->update();
        render::draw_frame(app->world());
    }
    auto pic = display_test::shoot(*app, output("island_kit.png"), std::nullopt, 6);
    ASSERT_TRUE(pic);
    std::size_t avatars = 0, dressed = 0;
    for (auto [a, d] : app->world().query<const island::Avatar, const client::art::Dressed>()) {
        ++avatars;
        if (!d.model.empty()) ++dressed;
    }
    EXPECT_EQ(avatars, 4u);
    EXPECT_EQ(dressed, 4u);
    // Blue stands near level I's centre: the own hero in its team colour.
    std::size_t blue = 0;
    for (int y = height / 4; y < 3 * height / 4; ++y)
        for (int x = width / 4; x < 3 * width / 4; ++x) {
            const auto* p = &pic->rgba[(std::size_t(y) * width + x) * 4];
            if (p[2] > p[0] + 40 && p[2] > p[1] + 10) ++blue;
        }
    EXPECT_GT(blue, 15u) << "blue pixels near the centre";
    // No plain sea: its flat teal covers no corner.
    for (const double x0 : {0.0, 0.85}) {
        const auto corner = pic->mean(x0, 0.85, x0 + 0.15, 1.0);
        const bool sea_like = corner.b > corner.r + 40 && corner.g > corner.r + 20;
        EXPECT_FALSE(sea_like) << corner.r << " " << corner.g << " " << corner.b;
    }
}

}  // namespace
