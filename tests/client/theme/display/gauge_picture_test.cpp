// The gauge materials drawn into a real window under a virtual display:
// the sheet of gauge_sheet.h (bars cool, ready and counting down, medals
// half full and ready, gems unlit and glowing, halos at 0.004 and 1, the
// crest over a light band). Judged by region, loosely; the picture stays
// in the test's output folder.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>

#include "display_helpers.h"
#include "gauge_sheet.h"

namespace {

namespace fs = std::filesystem;
using gauge_sheet::Box;

struct Rgb {
    double r = 0, g = 0, b = 0;
    double luma() const { return 0.2126 * r + 0.7152 * g + 0.0722 * b; }
};

// The mean colour of a rectangle in logical pixels (scale 1).
Rgb mean_px(const display_test::Picture& p, double x0, double y0, double x1, double y1) {
    const auto m = p.mean(x0 / p.width, y0 / p.height, x1 / p.width, y1 / p.height);
    return {m.r, m.g, m.b};
}

// The mean colour at points of the medal's track between two turns of
// the angle (0 at the top, clockwise).
Rgb track(const display_test::Picture& p, Box medal, double from, double to) {
    const double cx = medal.x + medal.w / 2, cy = medal.y + medal.h / 2, r = 0.795 * medal.w / 2;
    Rgb sum;
    int n = 0;
    for (double t = from; t <= to; t += 0.01) {
        const double a = t * 6.283185307179586;
        const auto px = display_test::at(p, int(cx + r * std::sin(a)), int(cy - r * std::cos(a)));
        sum.r += px.r, sum.g += px.g, sum.b += px.b;
        ++n;
    }
    return {sum.r / n, sum.g / n, sum.b / n};
}

TEST(GaugePicture, TheSheetShowsFillsPalettesTracksGlowHaloAndCrestShadow) {
    const fs::path empty = fs::temp_directory_path() / ("varnholt_gauge_empty_" + std::to_string(::getpid()));
    fs::create_directories(empty);
    auto app = gauge_sheet::gauge_app(int(gauge_sheet::page_w), int(gauge_sheet::page_h), 1.0f, empty);
    ASSERT_TRUE(app) << "cannot open the window";
    auto& w = app->world();
    gauge_sheet::spawn(w, 1.0f);
    for (int i = 0; i < 4; ++i) {
        app->update();
        render::draw_frame(w);
    }
    const fs::path dir = VARNHOLT_TEST_OUTPUT;
    fs::create_directories(dir);
    auto shot = display_test::shoot(*app, dir / "gauges.png");
    fs::remove_all(empty);
    ASSERT_TRUE(shot);
    const display_test::Picture& p = *shot;
    ASSERT_EQ(p.width, int(gauge_sheet::page_w));

    // The cool bar at 0.3: its glass runs from x 30 to 310 and y 34 to 50;
    // the front stands near x 114.
    const Rgb filled = mean_px(p, 40, 38, 92, 46);
    const Rgb empty_part = mean_px(p, 200, 38, 290, 46);
    EXPECT_GT(filled.g, filled.r + 30) << "the liquid is cyan";
    EXPECT_GT(filled.b, filled.r + 20);
    EXPECT_GT(filled.luma(), empty_part.luma() + 20) << "and brighter than the empty glass";

    // The counting-down bar's liquid, left of its front near x 198.
    const Rgb ember = mean_px(p, 40, 92, 170, 100);
    EXPECT_GT(ember.r, ember.g + 15) << "orange";
    EXPECT_GT(ember.g, ember.b + 5);
    EXPECT_GT(ember.r, ember.b + 50);

    // The half-full medal: lit from the top clockwise to the bottom (the
    // right half), dark on the left.
    const Rgb lit = track(p, gauge_sheet::half_medal, 0.06, 0.44);
    const Rgb unlit = track(p, gauge_sheet::half_medal, 0.56, 0.94);
    EXPECT_GT(lit.luma(), unlit.luma() + 30);
    EXPECT_GT(lit.g, lit.r + 20) << "in the teal liquid";

    // The glowing gem against the unlit one, inside their half-discs.
    const Rgb dark_gem = mean_px(p, 40, 165, 60, 176);
    const Rgb lit_gem = mean_px(p, 120, 165, 140, 176);
    EXPECT_GT(lit_gem.luma(), dark_gem.luma() + 10);

    // The 0.004 halo leaves its background as it was; the full one does not.
    const Box bare = gauge_sheet::bare_slate, faint = gauge_sheet::faint_halo, full = gauge_sheet::full_halo;
    const Rgb slate = mean_px(p, bare.x, bare.y, bare.x + bare.w, bare.y + bare.h);
    const Rgb under_faint = mean_px(p, faint.x, faint.y, faint.x + faint.w, faint.y + faint.h);
    const Rgb under_full = mean_px(p, full.x + 30, full.y + 20, full.x + full.w - 30, full.y + full.h - 20);
    EXPECT_NEAR(under_faint.r, slate.r, 1.5);
    EXPECT_NEAR(under_faint.g, slate.g, 1.5);
    EXPECT_NEAR(under_faint.b, slate.b, 1.5);
    EXPECT_GT(std::abs(under_full.g - slate.g) + std::abs(under_full.r - slate.r), 10) << "the full halo shows";

    // The crest over the light band: its strip's lower edge at y 280
    // (away from the centre block at x 240 to 400); just below it the band
    // is darkened by the drop shadow, further down it is not.
    const Rgb below = mean_px(p, 60, 282, 200, 286);
    const Rgb band = mean_px(p, 60, 330, 200, 350);
    const Rgb plate = mean_px(p, 60, 256, 200, 272);
    EXPECT_LT(below.luma(), band.luma() - 20) << "the shadow just below the outline";
    EXPECT_LT(plate.luma(), band.luma() - 80) << "the plate itself is dark";
    EXPECT_GT(band.luma(), 180) << "the band is light";
}

}  // namespace
