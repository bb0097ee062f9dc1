// The battle's colours as the window shows them through the stage: the
// plain ground in full sun shows its authored sRGB colour, the veil of the
// never-seen fog its designed blend over that ground, and the own
// buildings' sunlit tops the own team's blue. The picture goes through the stage and the overlay as in
// the client, in a 640 × 360 window on the OpenGL backend; the pictures stay
// in the build's test output folder for a person to look at.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>

#include "battle_helpers.h"
#include "client/battle/camera/camera.h"
#include "client/battle/fog/fog.h"
#include "client/battle/setup.h"
#include "client/battle/units/looks.h"
#include "display_helpers.h"
#include "drawn_match.h"
#include "match_helpers.h"
#include "netclient/timeline/timeline.h"
#include "render/color.h"
#include "render/stage/stage.h"

namespace {

namespace fs = std::filesystem;
using Rgb = std::array<double, 3>;

fs::path out(const char* name) {
    const auto file = fs::path(VARNHOLT_TEST_OUTPUT) / name;
    fs::create_directories(file.parent_path());
    return file;
}

std::string say(const Rgb& c) {
    return "(" + std::to_string(int(std::lround(c[0]))) + ", " + std::to_string(int(std::lround(c[1]))) + ", " +
           std::to_string(int(std::lround(c[2]))) + ")";
}

// The commonest colour of a region (fractions of the picture), in bins of
// 4 levels, as the mean of the pixels in the commonest bin: the plain
// ground wherever it is most of the region.
Rgb commonest(const display_test::Picture& p, double x0, double y0, double x1, double y1) {
    std::map<int, std::pair<int, Rgb>> bins;
    for (int y = int(y0 * p.height); y < int(y1 * p.height); ++y)
        for (int x = int(x0 * p.width); x < int(x1 * p.width); ++x) {
            const auto* px = &p.rgba[(std::size_t(y) * p.width + x) * 4];
            auto& [n, sum] = bins[(px[0] / 4) << 12 | (px[1] / 4) << 6 | (px[2] / 4)];
            ++n;
            for (int c = 0; c < 3; ++c) sum[c] += px[c];
        }
    std::pair<int, Rgb> best{0, {}};
    for (const auto& [key, bin] : bins)
        if (bin.first > best.first) best = bin;
    Rgb m = best.second;
    for (double& v : m) v /= std::max(best.first, 1);
    return m;
}

Rgb bytes(const render::Color& srgb) { return {srgb.r * 255.0, srgb.g * 255.0, srgb.b * 255.0}; }

void expect_near(const Rgb& got, const Rgb& want, double tolerance, const char* what) {
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(got[c], want[c], tolerance) << what << ": shows " << say(got) << ", authored " << say(want);
}

TEST(ColourPicture, GroundInSunAndFogAndTheOwnTeamShowTheirAuthoredColours) {
    auto app = display_test::window_app({.width = 640, .height = 360});
    ASSERT_TRUE(app);
    app->insert_resource(display_test::Look{});
    app->add_plugin(render::stage::StagePlugin<display_test::Look>{});
    battle_test::battle_in_game(*app, 0);
    // The look's first frames compile its programs, which a software
    // renderer on a busy machine takes long for: done before the match
    // starts sending, so that the viewer is not silent while it plays.
    for (int i = 0; i < 3; ++i) {
        app->update();
        render::draw_frame(app->world());
    }
    auto match = battle_test::LoopbackMatch::start(1.0f, battle_test::home_point(0));
    ASSERT_TRUE(match);
    auto own_units = [&] { return battle_test::units_of(app->world(), 0).size(); };
    battle_test::DrawnMatch(*app, *match).settle([&] { return own_units() > 0; }, 30);
    ASSERT_GT(own_units(), 0u) << "no own unit arrived";
    app->world().resource_mut<netclient::timeline::Timeline>()->frozen = true;

    auto home = display_test::shoot(*app, out("colour_home.png"));
    ASSERT_TRUE(home);
    const auto& g = client::battle::open_ground;
    const Rgb ground = bytes(g);
    const Rgb sunlit = commonest(*home, 0.05, 0.05, 0.95, 0.95);
    std::printf("ground in sun %s, authored %s\n", say(sunlit).c_str(), say(ground).c_str());

    // The own team's blue: the commonest blue of the picture, the top of the
    // own buildings, which faces the sun as the ground does.
    auto& w = app->world();
    const auto& rot = w.resource<client::view::ViewRotation>();
    const render::Color own = client::battle::units::own_colour();
    const Rgb blue = bytes(own);
    std::map<int, std::pair<int, Rgb>> bins;
    for (std::size_t i = 0; i < home->rgba.size(); i += 4) {
        const auto* px = &home->rgba[i];
        if (!(px[2] > px[0] + 60 && px[2] > px[1] + 40)) continue;
        auto& [n, sum] = bins[(px[0] / 4) << 12 | (px[1] / 4) << 6 | (px[2] / 4)];
        ++n;
        for (int c = 0; c < 3; ++c) sum[c] += px[c];
    }
    std::optional<Rgb> body;
    int most = 0;
    for (const auto& [key, bin] : bins)
        if (bin.first > most) {
            most = bin.first;
            body = bin.second;
            for (double& v : *body) v /= bin.first;
        }
    ASSERT_TRUE(body) << "nothing of the own blue in view";
    std::printf("own blue %s, authored %s\n", say(*body).c_str(), say(blue).c_str());

    // Over the opposite base, which the seat has never seen.
    const engine::Entity cam = [&] {
        engine::Entity e{};
        for (auto [c, rts] : w.query<engine::Entity, const client::battle::camera::RtsCamera>()) (void)rts, e = c;
        return e;
    }();
    w.get_mut<client::battle::camera::RtsCamera>(cam)->focus = rot.to_world(battle_test::home_point(2));
    auto far = display_test::shoot(*app, out("colour_fog.png"), std::nullopt, 10);
    ASSERT_TRUE(far);
    const Rgb fogged = commonest(*far, 0.05, 0.05, 0.95, 0.95);
    // The veil's colour at the never-seen alpha over the sunlit ground,
    // blended in linear light as the stage holds it.
    namespace fog = client::battle::fog;
    const double a = fog::never_seen / 255.0;
    Rgb blend;
    const std::array<std::uint8_t, 3> veil{fog::veil_r, fog::veil_g, fog::veil_b};
    for (int c = 0; c < 3; ++c) {
        const double lin = render::srgb_to_linear(float(ground[c] / 255.0)) * (1 - a) +
                           render::srgb_to_linear(float(veil[std::size_t(c)] / 255.0)) * a;
        blend[c] = render::linear_to_srgb(float(lin)) * 255.0;
    }
    std::printf("never-seen fog %s, designed %s\n", say(fogged).c_str(), say(blend).c_str());

    expect_near(sunlit, ground, 10, "the ground in full sun");
    expect_near(*body, blue, 12, "the own team's blue");
    expect_near(fogged, blend, 12, "the never-seen fog");
}

}  // namespace
