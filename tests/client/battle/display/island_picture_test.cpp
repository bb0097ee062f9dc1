// The floating island drawn: the match opening over level I in the plain
// look (the sea below, the hub's stone, the hold field's warm ring, the
// darker wards over the locked levels), and the opening with the
// placeholder art pack: the painted sky behind, faction ground on the tops,
// clouds below; the same island before and after its dressing (shop
// models for the boxes, rims along the edges); and an empty art folder
// bringing the plain sea back. The pictures stay in
// the build's test output folder for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <chrono>
#include <functional>
#include <cmath>
#include <numbers>
#include <thread>

#include "art_helpers.h"
#include "battle_helpers.h"
#include "client/battle/camera/camera.h"
#include "client/battle/orders/picking.h"
#include "client/battle/scene/scene.h"
#include "client/island/layout.h"
#include "client/live/live.h"
#include "client/island/looks/looks.h"
#include "client/island/ground/model.h"
#include "client/island/plugin.h"
#include "client/island/props/props.h"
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
    display_test::keep_undressed(*app);
    opening(*app);
    return app;
}

std::optional<client::battle::orders::View> view_of(engine::App& app, float w = width, float h = height) {
    std::optional<client::battle::orders::View> view;
    for (auto [c, at] : app.world().query<const render::Camera3d, const engine::GlobalTransform>().with<RtsCamera>())
        view = client::battle::orders::View{c, at, {w, h}};
    return view;
}

// The mean colour round where a world point is drawn.
std::optional<Picture::Mean> around(const Picture& pic, const client::battle::orders::View& view, engine::Vec3 p,
                                    float half = 6) {
    const auto at = client::battle::orders::to_screen(view, p);
    const float w = static_cast<float>(pic.width), h = static_cast<float>(pic.height);
    if (!at || at->first < half || at->second < half || at->first > w - half || at->second > h - half)
        return std::nullopt;
    return pic.mean((at->first - half) / w, (at->second - half) / h, (at->first + half) / w, (at->second + half) / h);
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

// The pack's island with its tops unpainted: the layered ground material
// they wear otherwise takes the software renderer minutes a frame.
TEST(IslandPicture, WithThePlaceholderPackTheOwnAvatarStandsBlueAndNoPlainSeaShows) {
    if (!display_test::art_pack_present()) GTEST_SKIP() << "no art pack in this build";
    auto app = display_test::art_battle_app({.width = width, .height = height});
    ASSERT_TRUE(app);
    seats(*app);
    app->add_plugin(island::IslandPlugin{});
    app->add_plugin(client::veil::VeilPlugin{});
    island::looks::add(*app);
    display_test::plain_ground(*app);
    ASSERT_TRUE(display_test::run_until(*app, [&] { return display_test::art_settled(*app); }, [&] { app->update(); }));
    battle_test::enter(*app, client::states::AppState::InGame);
    display_test::keep_undressed(*app);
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

// The island with the placeholder pack, the opening's first frames drawn.
std::unique_ptr<engine::App> kit_island() {
    auto app = display_test::art_battle_app({.width = width, .height = height});
    if (!app) return nullptr;
    seats(*app);
    app->add_plugin(island::IslandPlugin{});
    app->add_plugin(client::veil::VeilPlugin{});
    // The cloud layers draw with the live material.
    app->add_plugin(client::live::LivePlugin{});
    island::looks::add(*app);
    if (!display_test::run_until(*app, [&] { return display_test::art_settled(*app); }, [&] { app->update(); }))
        return nullptr;
    battle_test::enter(*app, client::states::AppState::InGame);
    display_test::keep_undressed(*app);
    for (int i = 0; i < 4; ++i) {
        opening(*app);
        app->update();
        render::draw_frame(app->world());
    }
    return app;
}

// Draws a few frames with the camera set by `aim`, then takes the picture.
std::optional<Picture> shot(engine::App& app, const char* name, const std::function<void(RtsCamera&)>& aim) {
    for (int i = 0; i < 5; ++i) {
        for (auto [c] : app.world().query<RtsCamera>()) {
            c->unbounded = true;
            aim(*c);
        }
        opening(app);
        app.update();
        render::draw_frame(app.world());
    }
    return display_test::shoot(app, output(name), std::nullopt, 2);
}

// The painted tops: the layered ground material takes the software renderer
// of a virtual display minutes a frame, so this picture runs on a real GPU,
// with --gtest_also_run_disabled_tests.
TEST(IslandPicture, DISABLED_WithThePackTheSkyIsPaintedTheTopsWearTheirFactionsAndCloudsLieBelow) {
    if (!display_test::art_pack_present()) GTEST_SKIP() << "no art pack in this build";
    auto app = kit_island();
    ASSERT_TRUE(app);
    const auto& data = battle_test::game().world->data();
    const float span = data.map.island.island_distance_m + data.map.island.island_radius_m;
    std::optional<render::Color> clear;
    for (auto [c] : app->world().query<const render::Camera3d>().with<RtsCamera>()) clear = c.clear_color;

    // Looking across level I toward the horizon: the dome's painted sky
    // above, not the clear colour.
    auto across = shot(*app, "island_kit_sky.png", [&](RtsCamera& c) {
        c.focus = {0, 0, 1500};
        c.distance = 2.2f * span;
        c.pitch = 0.12f;
    });
    ASSERT_TRUE(across);
    const auto top = across->mean(0.05, 0.02, 0.95, 0.12);
    EXPECT_GT(top.b, top.r + 15) << "sky " << top.r << " " << top.g << " " << top.b;
    if (clear) {
        const auto enc = [](float v) { return 255.0 * std::pow(std::clamp(v, 0.0f, 1.0f), 1 / 2.2); };
        const double d = std::fabs(top.r - enc(clear->r)) + std::fabs(top.g - enc(clear->g)) +
                         std::fabs(top.b - enc(clear->b));
        EXPECT_GT(d, 30) << "the top shows the clear colour";
    }

    // From above: the carousel islands of level I with their factions'
    // ground, over the pale clouds.
    auto above = shot(*app, "island_kit_tops.png", [&](RtsCamera& c) {
        c.focus = {0, 0, 1500};
        c.distance = 2.6f * span;
        c.pitch = client::battle::camera::island_pitch;
    });
    ASSERT_TRUE(above);
    const auto view = view_of(*app);
    ASSERT_TRUE(view);
    const auto& level = data.levels.begin()->second;
    const std::uint32_t key = data.levels.begin()->first;
    std::optional<Picture::Mean> first;
    std::string first_faction;
    double widest = 0;
    for (std::uint32_t i = 0; i < level.islands.size(); ++i) {
        // Half way from the island's centre to its rim, away from the hub:
        // open ground, past the bridge and the pedestals' pads.
        const auto c = island::layout::island_centre(battle_test::game(), key, i);
        const engine::Vec3 out{c.x * 1.0f, c.y + 0.1f, c.z};
        const auto m = around(*above, *view, out, 3);
        if (!m) continue;
        if (!first) {
            first = m, first_faction = level.islands[i].faction;
            continue;
        }
        if (level.islands[i].faction == first_faction) continue;
        widest = std::max(widest, std::fabs(m->r - first->r) + std::fabs(m->g - first->g) + std::fabs(m->b - first->b));
    }
    ASSERT_TRUE(first);
    EXPECT_GT(widest, 25) << "two factions' tops look alike";
    // Under the level, toward the picture's lower corners: pale cloud.
    for (const double x0 : {0.0, 0.85}) {
        const auto corner = above->mean(x0, 0.85, x0 + 0.15, 1.0);
        EXPECT_GT(brightness(corner), 120) << corner.r << " " << corner.g << " " << corner.b;
    }
}

// The pack's island (plain tops) held undressed, then dressed: the game
// clock stands and a prop that never loads keeps the pass waiting until the
// test takes it out of the library.
TEST(IslandPicture, WithThePackTheDressingReplacesTheShopBoxesAndBreaksTheCleanEdges) {
    if (!display_test::art_pack_present()) GTEST_SKIP() << "no art pack in this build";
    auto app = display_test::art_battle_app({.width = width, .height = height});
    ASSERT_TRUE(app);
    seats(*app);
    app->add_plugin(island::IslandPlugin{});
    app->add_plugin(client::veil::VeilPlugin{});
    island::looks::add(*app);
    display_test::plain_ground(*app);
    app->update();  // the library's start-up load
    ASSERT_TRUE(display_test::run_until(*app, [&] { return display_test::art_settled(*app); }, [&] { app->update(); }));
    {
        auto never = app->world().resource_mut<engine::AssetServer>()->load<render::gltf::Gltf>("props/never_loads.glb");
        app->world().resource_mut<client::art::Art>()->props["never_loads"] = client::art::Prop{never, {1, 1, 1}};
    }
    app->world().resource_mut<engine::Time>()->pause();
    battle_test::enter(*app, client::states::AppState::InGame);
    display_test::keep_undressed(*app);

    const auto& data = battle_test::game().world->data();
    const float span = data.map.island.island_distance_m + data.map.island.island_radius_m;
    const float w = span + 6;
    const auto pictures = [&](const char* tag) {
        std::pair<std::optional<Picture>, std::optional<Picture>> out;
        out.first = shot(*app, (std::string("island_dress_shop_") + tag + ".png").c_str(), [&](RtsCamera& c) {
            c.focus = {-w, 0, 1508};
            c.distance = 16;
            c.pitch = client::battle::camera::island_pitch;
        });
        out.second = shot(*app, (std::string("island_dress_level_") + tag + ".png").c_str(), [&](RtsCamera& c) {
            c.focus = {0, 0, 1500};
            c.distance = 2.2f * span;
            c.pitch = client::battle::camera::island_pitch;
        });
        return out;
    };
    const auto [shop_before, level_before] = pictures("before");
    ASSERT_TRUE(shop_before && level_before);
    EXPECT_FALSE(app->world().resource<island::props::IslandDressed>().done);
    EXPECT_EQ(app->world().query<const island::scenery::ShopBox>().count(), 2u);

    app->world().resource_mut<client::art::Art>()->props.erase("never_loads");
    app->update();
    ASSERT_TRUE(app->world().resource<island::props::IslandDressed>().done);
    EXPECT_EQ(app->world().query<const island::scenery::ShopBox>().count(), 0u);
    const auto [shop_after, level_after] = pictures("after");
    ASSERT_TRUE(shop_after && level_after);

    // The armory's box showed its flat brown; the model in its place does not.
    const auto centre = [](const Picture& p) { return p.mean(0.4, 0.35, 0.6, 0.65); };
    const auto box = centre(*shop_before), armory = centre(*shop_after);
    EXPECT_GT(box.r, box.b + 25) << "box " << box.r << " " << box.g << " " << box.b;
    // The box's own colour is the commonest brown in the middle before: its
    // lit and shaded faces and the ground around it average to a colour
    // that few pixels have.
    const auto x0 = width * 4 / 10, x1 = width * 6 / 10, y0 = height * 35 / 100, y1 = height * 65 / 100;
    std::map<int, std::pair<std::size_t, std::array<double, 3>>> bins;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const auto* q = &shop_before->rgba[(std::size_t(y) * width + x) * 4];
            if (q[0] < q[2] + 25) continue;
            auto& [n, sum] = bins[(q[0] / 8) << 10 | (q[1] / 8) << 5 | (q[2] / 8)];
            ++n;
            for (int c = 0; c < 3; ++c) sum[c] += q[c];
        }
    ASSERT_FALSE(bins.empty()) << "no brown in the middle before";
    const auto& [commonest, sums] =
        std::max_element(bins.begin(), bins.end(), [](const auto& a, const auto& b) { return a.second.first < b.second.first; })->second;
    const std::array<int, 3> brown{int(sums[0] / commonest), int(sums[1] / commonest), int(sums[2] / commonest)};
    std::size_t brown_before = 0, brown_after = 0;
    const auto brownish = [&](const Picture& p, int x, int y) {
        const auto* q = &p.rgba[(std::size_t(y) * width + x) * 4];
        return std::abs(q[0] - brown[0]) < 10 && std::abs(q[1] - brown[1]) < 10 && std::abs(q[2] - brown[2]) < 10;
    };
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            brown_before += brownish(*shop_before, x, y) ? 1 : 0;
            brown_after += brownish(*shop_after, x, y) ? 1 : 0;
        }
    EXPECT_LT(brown_after * 3, brown_before) << brown_before << " brown pixels before, " << brown_after << " after";

    // Along the rims of level I's islands: plain top and underside before,
    // rocks and plants after (greener and different).
    const auto view = view_of(*app);
    ASSERT_TRUE(view);
    const auto discs = island::ground::discs(battle_test::game());
    std::size_t points = 0, changed = 0;
    double green_before = 0, green_after = 0;
    for (const auto& d : discs) {
        if (d.kind.of != island::ground::DiscKind::Of::island || d.centre[1] != 0) continue;
        for (int a = 0; a < 12; ++a) {
            const float th = static_cast<float>(a) * std::numbers::pi_v<float> / 6;
            const float r = 0.95f * d.reach(th);
            const engine::Vec3 p{d.centre[0] + r * std::cos(th), d.centre[1] + 0.2f, d.centre[2] + r * std::sin(th)};
            const auto before = around(*level_before, *view, p, 3), after = around(*level_after, *view, p, 3);
            if (!before || !after) continue;
            ++points;
            const double diff = std::fabs(before->r - after->r) + std::fabs(before->g - after->g) + std::fabs(before->b - after->b);
            if (diff > 20) ++changed;
            green_before += before->g - (before->r + before->b) / 2;
            green_after += after->g - (after->r + after->b) / 2;
        }
    }
    ASSERT_GT(points, 20u);
    EXPECT_GT(changed * 2, points) << changed << " of " << points << " rim points changed";
    EXPECT_GT(green_after, green_before) << "plants along the rims";
}

TEST(IslandPicture, AnEmptyArtFolderBringsThePlainSeaBack) {
    const auto root = std::filesystem::temp_directory_path() / ("varnholt_island_empty_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    auto window = render::open_window({.width = width, .height = height});
    ASSERT_TRUE(window) << window.error();
    auto app = std::make_unique<engine::App>();
    app->add_plugin(engine::AssetPlugin(root));
    app->add_plugin(render::RenderPlugin(render::Backend::opengl, std::move(*window)));
    app->insert_resource(client::art::ArtRoot{root});
    battle_test::battle_app(*app, 0);
    seats(*app);
    app->add_plugin(island::IslandPlugin{});
    app->add_plugin(client::veil::VeilPlugin{});
    app->update();
    battle_test::enter(*app, client::states::AppState::InGame);
    display_test::keep_undressed(*app);
    opening(*app);
    auto pic = display_test::shoot(*app, output("island_empty_art.png"), std::nullopt, 6);
    std::filesystem::remove_all(root);
    ASSERT_TRUE(pic);
    std::size_t sea = 0, lower = 0;
    for (int y = height / 2; y < height; ++y)
        for (int x = 0; x < width; ++x, ++lower) {
            const auto* p = &pic->rgba[(std::size_t(y) * width + x) * 4];
            if (p[2] > p[0] + 30 && p[2] > p[1] + 15) ++sea;
        }
    EXPECT_GT(double(sea) / double(lower), 0.05) << "sea share of the lower half";
}

}  // namespace
