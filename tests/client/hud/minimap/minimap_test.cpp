// The minimap: which pixels a unit, a building, the camera frame, a mark and
// a ping write (never one outside the picture); the span of larger maps; the
// repaint's timing and its idle upload; the view point under the cursor; the
// camera steering; and the right-click orders.
#include "client/hud/minimap/minimap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <utility>

#include "../hud_panels_helpers.h"
#include "client/battle/orders/point.h"
#include "client/states/app_state.h"

namespace {

namespace mm = client::hud::minimap;
using client::states::AppState;
using sim::command::Command;
using Pixels = std::set<std::pair<std::int64_t, std::int64_t>>;

// The place is in match coordinates, not view coordinates. Without a seat given the unit belongs
// to seat 0, and an explicit nullopt makes it neutral.
client::battle::scene::SceneUnit unit(std::uint32_t id, sim::Vec2 at, std::optional<std::uint8_t> seat = 0) {
    client::battle::scene::SceneUnit u;
    u.id = sim::ids::UnitId{id};
    u.pos = at;
    u.view.owner = seat ? sim::ids::Owner::of_seat(*seat) : sim::ids::Owner::neutral();
    u.view.hp = u.view.max_hp = 50;
    return u;
}

// The match point of a view point, seen from seat 0 about the default centre.
sim::Vec2 match_of(float x, float z) { return client::view::ViewRotation{}.to_sim({x, 0, z}); }

// Draws the minimap straight into a byte vector, without an app, images or a clock. Tests set the
// fields they need and then ask which pixels differ from the bare ground.
struct Painter {
    mm::Minimap m;
    client::battle::scene::Scene scene;
    client::view::ViewRotation rotation;
    // Empty means that no camera is passed to the drawing, so no camera frame is painted.
    std::optional<client::battle::camera::RtsCamera> camera;
    std::uint8_t seat = 0;
    float now = 0;

    explicit Painter(float side = 220) {
        // The span comes first, because the ground is made at its size. No terrain picture is
        // given, so the ground is the plain one.
        m.span = mm::Span::of_side(side);
        m.ground = mm::base_picture(std::nullopt, m.span);
    }
    std::vector<std::uint8_t> draw() const {
        // Each drawing starts from a fresh copy of the ground, so nothing from an earlier call
        // stays in the result.
        std::vector<std::uint8_t> px = m.ground;
        mm::draw(px, m, {scene, seat, rotation, camera ? &*camera : nullptr, now});
        return px;
    }
    // The pixels that differ from the ground.
    Pixels changed() const {
        const auto px = draw();
        Pixels out;
        for (std::uint32_t j = 0; j < m.span.pixels; ++j)
            for (std::uint32_t i = 0; i < m.span.pixels; ++i) {
                // Rows lie one after another with four bytes per pixel: on a 220 map, pixel (1, 2)
                // starts at (2 * 220 + 1) * 4 = 1764.
                const std::size_t k = (std::size_t(j) * m.span.pixels + i) * 4;
                if (!std::equal(px.begin() + k, px.begin() + k + 4, m.ground.begin() + k)) out.insert({i, j});
            }
        return out;
    }
    // The pixel must lie inside the picture; the index is not checked.
    std::array<std::uint8_t, 4> at(std::int64_t i, std::int64_t j) const {
        const auto px = draw();
        const std::size_t k = (std::size_t(j) * m.span.pixels + std::size_t(i)) * 4;
        return {px[k], px[k + 1], px[k + 2], px[k + 3]};
    }
};

// The pixels a square of side 2 * radius + 1 should cover, cut at the edges of an n by n picture.
// A centre outside the picture may still leave some of them inside.
Pixels square(std::int64_t c, std::int64_t r, std::int64_t radius, std::int64_t n = 220) {
    Pixels out;
    for (std::int64_t j = r - radius; j <= r + radius; ++j)
        for (std::int64_t i = c - radius; i <= c + radius; ++i)
            if (i >= 0 && j >= 0 && i < n && j < n) out.insert({i, j});
    return out;
}

// On a 220 m map a place becomes its metres plus 110, cut toward zero. So 109.9 gives 219.9 and
// pixel 219, while -110.5 gives -0.5 and pixel 0, where rounding down would give -1. 110 gives
// 220, one past the end, and only the left column of its 3 by 3 square remains.
TEST(MinimapPaint, UnitsLandOnTheirTruncatedPixelsOnly) {
    const float nan = std::nanf("");
    const struct {
        const char* name;
        float x, z;
        Pixels pixels;
    } cases[] = {
        {"the corner keeps columns and rows 0 and 1", -110, -110, square(0, 0, 1)},
        {"x = 110 shows only in the last column", 110, 0, {{219, 109}, {219, 110}, {219, 111}}},
        {"the centre", 0, 0, square(110, 110, 1)},
        {"just inside the far edge truncates down", 109.9f, 109.9f, square(219, 219, 1)},
        {"half a metre outside truncates toward zero", -110.5f, 0, square(0, 110, 1)},
        {"a NaN place counts as 0", nan, 0, square(0, 110, 1)},
        {"far outside writes nothing", 400, -400, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Painter p;
        // The NaN goes in directly as a match coordinate instead of through the view rotation,
        // with 110 on the other axis for the middle row.
        p.scene.units = {unit(1, std::isnan(c.x) ? sim::Vec2{nan, 110} : match_of(c.x, c.z))};
        EXPECT_EQ(p.changed(), c.pixels);
    }
}

// Compares the written pixels with the clipped square. A column running past the right edge would
// turn up at the start of the next row, so wrapping is caught as well as missing pixels.
TEST(MinimapPaint, RandomSquaresNeverLeaveThePicture) {
    std::mt19937 rng(83);
    // On a 220 m map the edge is at 110, so a range of 180 puts many centres outside. Both
    // coordinates are scaled with the side below to keep that share on larger maps.
    std::uniform_real_distribution<float> place(-180.0f, 180.0f);
    std::uniform_int_distribution<int> radius(0, 4);
    for (int round = 0; round < 400; ++round) {
        // A quarter of the rounds use 320 m and a quarter 1100 m, where one pixel covers more than
        // a metre; the rest use 220 m.
        const float side = round % 4 == 0 ? 320.0f : (round % 4 == 1 ? 1100.0f : 220.0f);
        const mm::Span span = mm::Span::of_side(side);
        // Starts all zero, so a red byte that is not zero marks a pixel as written, and an alpha
        // still zero shows that painting left it alone.
        std::vector<std::uint8_t> px(span.bytes(), 0);
        const float x = place(rng) * side / 220.0f, z = place(rng) * side / 220.0f;
        const int r = radius(rng);
        mm::paint(px, span, x, z, r, mm::white);
        ASSERT_EQ(px.size(), span.bytes());
        Pixels written;
        for (std::size_t k = 0; k < px.size(); k += 4)
            if (px[k]) written.insert({std::int64_t(k / 4 % span.pixels), std::int64_t(k / 4 / span.pixels)});
        const auto want = square(mm::whole(span.place(x)), mm::whole(span.place(z)), r, span.pixels);
        ASSERT_EQ(written, want) << x << ", " << z << " r " << r << " side " << side;
        for (std::size_t k = 3; k < px.size(); k += 4) ASSERT_EQ(px[k], 0) << "alpha is kept";
    }
}

TEST(MinimapPaint, BuildingAndUnitColours) {
    Painter p;
    // Each building stands at the centre of the view, which is pixel (110, 110).
    auto building = [](std::uint8_t owner, bool visible) {
        protocol::frame::StructureView s;
        s.owner = owner;
        s.visible = visible;
        s.pos = protocol::frame::Pos::from_vec2(match_of(0, 0));
        return s;
    };
    const struct {
        const char* name;
        protocol::frame::StructureView s;
        std::array<std::uint8_t, 4> colour;
    } cases[] = {
        {"an own building in sight is blue", building(0, true), {45, 114, 242, 255}},
        {"an own building out of sight is grey", building(0, false), {127, 127, 127, 255}},
        {"seat 2 in sight has its colour", building(2, true), {153, 76, 204, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        p.scene.structures = protocol::frame::StructureMap::from_entries({{sim::ids::StructureId{1}, c.s}});
        // Pixel 108 is two left of the centre: inside the building's square but outside a unit's,
        // which reaches only to 109.
        EXPECT_EQ(p.at(108, 110), c.colour) << "the 5 x 5 square's edge";
        EXPECT_EQ(p.changed(), square(110, 110, 2));
    }
    // A unit over the building wins its 3 x 3 pixels; neutral units are grey.
    p.scene.units = {unit(1, match_of(0, 0), std::nullopt)};
    EXPECT_EQ(p.at(110, 110), (std::array<std::uint8_t, 4>{153, 153, 153, 255}));
    // The scene still holds the last building of the loop, so seat 2's colour shows around the
    // unit. Reordering the cases above changes this expectation.
    EXPECT_EQ(p.at(108, 110), (std::array<std::uint8_t, 4>{153, 76, 204, 255}));
}

TEST(MinimapPaint, TheCameraFrameHasTwentyOneDotsASide) {
    Painter p;
    p.camera.emplace();
    p.camera->focus = {0, 0, 0};
    // The count below needs neighbouring dots to land on different pixels, which this distance
    // gives; a much closer camera would merge some.
    p.camera->distance = 36;
    const auto lit = p.changed();
    // Four sides of 21 make 84, less the four corners that two sides share.
    EXPECT_EQ(lit.size(), 80u) << "21 per side, the corners shared";
    // Half the width and half the depth, in metres, of the ground the camera sees. The frame's top
    // row is therefore at -h from the focus.
    const auto [w, h] = p.camera->ground_half_extent();
    const auto top = mm::whole(p.m.span.place(-h));
    std::size_t on_top = 0;
    for (const auto& [i, j] : lit) on_top += j == top;
    EXPECT_EQ(on_top, 21u);
    EXPECT_EQ(p.at(mm::whole(p.m.span.place(-w)), top), (std::array<std::uint8_t, 4>{255, 255, 255, 255}));
    p.camera->on_island = true;
    EXPECT_TRUE(p.changed().empty()) << "no frame on the island";
}

TEST(MinimapPaint, PingsGrowFromThreeToElevenEachSecond) {
    // The radius is 3 plus 8 times the fraction of the current second, with six dots per unit of
    // radius: age 0.5 gives 7 and 42 dots, age 1.0 starts again at 3, and age 1.25 gives 5 and 30.
    const struct {
        float age, radius;
        int dots;
    } rings[] = {{0, 3, 18}, {0.5f, 7, 42}, {1.0f, 3, 18}, {1.25f, 5, 30}};
    for (const auto& r : rings) {
        const auto ring = mm::ring_at(r.age);
        EXPECT_FLOAT_EQ(ring.radius, r.radius) << r.age;
        EXPECT_EQ(ring.dots, r.dots) << r.age;
    }
    Painter p;
    p.now = 10.5f;
    // Made at 10.0 and drawn at 10.5, so its age is 0.5 and its ring has radius 7.
    p.m.ping({0, 0, 0}, 10.0f, {0.95f, 0.22f, 0.16f});
    const auto lit = p.changed();
    // The ping also paints a 3 by 3 square at its centre, which is left out of the distance check.
    const auto centre = square(110, 110, 1);
    std::size_t ring = 0;
    for (const auto& [i, j] : lit) {
        if (centre.count({i, j})) continue;
        ++ring;
        const double d = std::hypot(double(i) - 110, double(j) - 110);
        // The dots' places are truncated toward zero, so a dot may sit up
        // to a pixel's diagonal inside or outside the ring.
        EXPECT_GE(d, 7.0 - 1.42) << i << ", " << j;
        EXPECT_LE(d, 7.0 + 1.42) << i << ", " << j;
    }
    // The ring has 42 dots, but some may be cut to the same pixel, so the test only asks for more
    // than 30.
    EXPECT_GT(ring, 30u);
    // Colours are cut to bytes, not rounded: 0.16 * 255 is 40.8 and becomes 40.
    EXPECT_EQ(p.at(110, 110), (std::array<std::uint8_t, 4>{242, 56, 40, 255}));
}

// FNV-1a over the bytes.
std::uint64_t fnv1a(const std::vector<std::uint8_t>& bytes) {
    std::uint64_t h = 14695981039346656037ull;
    // The product wraps modulo 2 to the 64th, as this hash requires, so the type must stay an
    // unsigned 64-bit one.
    for (std::uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

// Puts units, buildings, a camera frame, a mark and a ping into one picture for a turned seat. Any
// changed byte alters the hash but not where it changed; the tests above help to find that. A
// deliberate change to the drawing needs a new number here.
TEST(MinimapPaint, ASmallFixedSceneAsAHash) {
    Painter p;
    p.seat = 1;
    p.rotation.turns = 3;
    // An own unit, one of another seat and a neutral one, placed directly in match coordinates so
    // that the seat's rotation has an effect.
    p.scene.units = {unit(1, {30, 40}, 1), unit(2, {150, 170}, 0), unit(3, {110, 110}, std::nullopt)};
    protocol::frame::StructureView tower;
    tower.owner = 1;
    tower.pos = protocol::frame::Pos::from_vec2({60, 60});
    protocol::frame::StructureView seen = tower;
    seen.owner = 3;
    seen.visible = false;
    seen.pos = protocol::frame::Pos::from_vec2({190, 30});
    p.scene.structures =
        protocol::frame::StructureMap::from_entries({{sim::ids::StructureId{4}, tower}, {sim::ids::StructureId{9}, seen}});
    p.camera.emplace();
    p.camera->focus = {-20, 0, 35};
    // At this time the mark is 1.25 s old and the ping 0.75 s, so both are still drawn.
    p.now = 5.25f;
    p.m.mark({12, 0, -40}, 4.0f);
    p.m.ping({-70, 0, 60}, 4.5f, {1.0f, 0.62f, 0.12f});
    EXPECT_EQ(fnv1a(p.draw()), 157180686689466980u);
}

TEST(MinimapSpan, LargerMapsScaleTheirPixels) {
    // Up to 512 m a pixel is one metre. Beyond that the picture stays at 512 pixels and each
    // covers more ground: 1024 m gives 2 m per pixel. A side of zero or less falls back to 220.
    const struct {
        float side;
        std::uint32_t pixels;
        float per_pixel;
    } cases[] = {{220, 220, 1}, {320, 320, 1}, {512, 512, 1}, {219.5f, 220, 1},
                 {1024, 512, 2}, {2000, 512, 2000.0f / 512}, {0, 220, 1}, {-5, 220, 1}};
    for (const auto& c : cases) {
        const auto s = mm::Span::of_side(c.side);
        EXPECT_EQ(s.pixels, c.pixels) << c.side;
        EXPECT_FLOAT_EQ(s.metres_per_pixel, c.per_pixel) << c.side;
    }
    EXPECT_EQ(mm::Span::of(hud_test::game()).pixels, 220u) << "the shipped map";
    EXPECT_EQ(mm::Span::of(client::config::Game{}).side_m, 220.0f) << "no game data";

    // A unit at the corner of a 320 m map fills only the last pixel.
    Painter big(320);
    // The rotation's centre must be half the map's side, or the unit would not land on the corner.
    big.rotation.centre = {160, 160};
    // View 160 becomes pixel 320, one past the end on both axes, so of the 3 by 3 square only
    // (319, 319) is inside.
    big.scene.units = {unit(1, big.rotation.to_sim({160, 0, 160}))};
    EXPECT_EQ(big.changed(), (Pixels{{319, 319}}));
    Painter huge(2000);
    huge.rotation.centre = {1000, 1000};
    huge.scene.units = {unit(1, huge.rotation.to_sim({-1000, 0, -1000}))};
    // The square is measured in pixels, not metres: it stays 3 by 3, though a pixel here covers
    // nearly 4 m.
    EXPECT_EQ(huge.changed(), square(0, 0, 1, 512));
}

TEST(MinimapBase, TheTerrainPictureIsUsedOnlyAtTheMinimapsSize) {
    const auto span = mm::Span::of_side(220);
    render::Image fit;
    fit.width = fit.height = 220;
    // Every byte is 7, so a picture used as it is can be told from the plain ground.
    fit.levels = {std::vector<std::uint8_t>(span.bytes(), 7)};
    EXPECT_EQ(mm::base_picture(fit, span), fit.levels[0]);
    render::Image other = fit;
    // A terrain picture of another size is not scaled; it is passed over and the plain ground
    // used, as when there is none.
    other.width = other.height = 110;
    other.levels = {std::vector<std::uint8_t>(110 * 110 * 4, 7)};
    const auto open = mm::base_picture(other, span);
    ASSERT_EQ(open.size(), span.bytes());
    EXPECT_EQ(std::vector<std::uint8_t>(open.begin(), open.begin() + 4), (std::vector<std::uint8_t>{91, 127, 68, 255}));
    EXPECT_EQ(mm::base_picture(std::nullopt, span), open);
}

TEST(MinimapRepaint, AnUnchangedPictureUploadsNothing) {
    engine::Assets<render::Image> images;
    Painter p;
    // The image has to be in the store first, since a repaint writes into it through this handle.
    p.m.image = images.add(render::Image{});
    p.scene.units = {unit(1, {100, 100})};
    const mm::Picture picture{p.scene, 0, p.rotation, nullptr, 1.0f};
    EXPECT_TRUE(mm::repaint(p.m, images, picture));
    EXPECT_EQ(images.get(p.m.image.id())->levels.at(0), p.m.painted);
    EXPECT_FALSE(mm::repaint(p.m, images, picture));
    // Marks and pings live out their time, and the picture goes back.
    p.m.mark({0, 0, 0}, 1.0f);
    // The mark was made at 1.0 and lives 2.5 s, so at 3.49 it is still there and at 3.5 it is
    // gone. Losing it changes the picture, which is why the second repaint uploads too.
    EXPECT_TRUE(mm::repaint(p.m, images, {p.scene, 0, p.rotation, nullptr, 3.49f}));
    EXPECT_EQ(p.m.marks.size(), 1u);
    EXPECT_TRUE(mm::repaint(p.m, images, {p.scene, 0, p.rotation, nullptr, 3.5f}));
    EXPECT_TRUE(p.m.marks.empty());
}

// Records what the link sends.
struct Recorder : client::net::GameConnection {
    // Shared with the fixture, which reads the commands after the connection has moved into the
    // link.
    std::shared_ptr<std::vector<Command>> sent = std::make_shared<std::vector<Command>>();
    netclient::game::GameResult<std::vector<netclient::game::Incoming>> update(double) override {
        return std::vector<netclient::game::Incoming>{};
    }
    netclient::game::GameResult<std::uint32_t> send(const Command& c) override {
        sent->push_back(c);
        return std::uint32_t{0};
    }
    netclient::game::GameResult<std::monostate> report_loading(std::uint8_t) override { return std::monostate{}; }
};

// The minimap in a small app: it enters the game state so that the build runs, and then refresh,
// steering, orders and the pointer run each frame. Input and layout are set by hand, and time
// moves only when a test steps it.
struct MinimapApp : ::testing::Test {
    engine::App app;
    engine::World& w = app.world();
    engine::ManualSource clock;
    std::shared_ptr<std::vector<Command>> sent;
    engine::Entity camera, window;

    MinimapApp() {
        // Set before the first update, so that no frame is timed by the real clock.
        w.resource_mut<engine::Time>()->set_source(clock.source());
        app.init_state<AppState>(AppState::Menu);
        app.insert_resource(hud_test::game());
        app.insert_resource(client::view::ViewRotation{});
        app.insert_resource(client::net::MatchInfo{});
        app.insert_resource(client::battle::scene::Scene{});
        app.insert_resource(client::theme::chisel::Chisels{});
        app.insert_resource(engine::Assets<render::Image>{});
        app.insert_resource(client::battle::units::Selection{});
        app.insert_resource(client::battle::orders::Pointer{});
        app.insert_resource(client::battle::orders::Markers{});
        app.insert_resource(client::battle::camera::VirtualCursor{});
        link(true);
        app.add_systems(engine::OnEnter(AppState::InGame), ENGINE_SYSTEM(mm::build));
        app.add_systems(engine::Update, ENGINE_SYSTEM(mm::refresh));
        app.add_systems(engine::Update, ENGINE_SYSTEM(mm::steer));
        app.add_systems(engine::Update, ENGINE_SYSTEM(mm::command));
        app.add_systems(engine::Update, ENGINE_SYSTEM(client::battle::orders::point));
        camera = w.spawn(client::battle::camera::RtsCamera{});
        window = w.spawn(render::Window{1280, 720, 1.0f});
        // Only asks for the state; the update below makes the change and runs the build, after
        // which node() has something to find.
        w.resource_mut<engine::NextState<AppState>>()->set(AppState::InGame);
        app.update();
        // Laid out as at the lower right of a 1280 x 720 window.
        ui::ComputedNode laid;
        laid.size = {220, 220};
        // The centre is (1148, 588), so the node covers 1038 to 1258 across and 478 to 698 down.
        // It is inserted here because nothing in this app works out a layout.
        laid.centre = {1280 - 12 - 10 - 110, 720 - 12 - 10 - 110};
        w.insert(node(), laid);
    }
    // Every linking makes a new recorder, and `sent` then points at its list. Unlinking removes
    // the resource but leaves `sent` on the old list.
    void link(bool on) {
        if (!on) {
            w.remove_resource<client::net::GameLink>();
            return;
        }
        auto rec = std::make_unique<Recorder>();
        sent = rec->sent;
        client::net::GameLink l;
        l.connection = std::move(rec);
        app.insert_resource(std::move(l));
    }
    // Gives the first minimap node found, or a default entity when there is none.
    engine::Entity node() {
        for (auto [e] : w.query<engine::Entity>().with<mm::MinimapNode>()) return e;
        return {};
    }
    mm::Minimap& minimap() { return *w.get_resource_mut<mm::Minimap>(); }
    client::battle::camera::RtsCamera& cam() { return *w.get_mut<client::battle::camera::RtsCamera>(camera); }
    // Moves the clock by the seconds given and runs one frame, so the frame's time is known to the
    // test.
    void step(double s) {
        clock.advance(std::chrono::duration_cast<engine::Duration>(std::chrono::duration<double>(s)));
        app.update();
    }
    void right_click(std::pair<float, float> at, bool shift = false) {
        *w.resource_mut<engine::CursorPosition>() = {at};
        // Shift must be down before the frame runs, because the order is read together with the
        // click.
        if (shift) w.resource_mut<engine::Input<engine::Key>>()->press(engine::Key::ShiftLeft);
        w.resource_mut<engine::Input<engine::MouseButton>>()->press(engine::MouseButton::Right);
        step(0.01);
        // Released after the frame, so that the next call is a new press and not a button held on.
        w.resource_mut<engine::Input<engine::MouseButton>>()->release(engine::MouseButton::Right);
        w.resource_mut<engine::Input<engine::Key>>()->release(engine::Key::ShiftLeft);
    }
};

TEST_F(MinimapApp, TheBuildMakesTheImageAndTheNodeOfTheMapsSize) {
    EXPECT_TRUE(w.get_resource<mm::Minimap>()->painted.empty()) << "built at the end of the entering frame";
    step(0.01);
    const auto* m = w.get_resource<mm::Minimap>();
    ASSERT_NE(m, nullptr);
    const auto* img = w.resource<engine::Assets<render::Image>>().get(m->image.id());
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->width, 220u);
    EXPECT_EQ(img->encoding, render::Encoding::srgb);
    EXPECT_EQ(w.get<ui::ImageNode>(node())->image, m->image.id());
    EXPECT_EQ(w.get<ui::Node>(node())->width, ui::Val::Px(220));
    EXPECT_EQ(w.get<mm::MinimapNode>(node())->side_m, 220.0f);
    EXPECT_FALSE(m->painted.empty()) << "the first refresh paints";
}

TEST_F(MinimapApp, ANewMarkOrPingShowsOnTheNextFrame) {
    // The entering frame left the picture unpainted, so one more frame is needed for a first
    // picture to compare with.
    step(0.01);
    const auto first = minimap().painted;
    step(0.1);
    EXPECT_EQ(minimap().painted, first) << "nothing new, nothing painted";
    minimap().mark({30, 0, 30}, 0.1f);
    // Only 0.01 s later, less than the usual 0.05 s between repaints: a new mark or ping does not
    // wait.
    step(0.01);
    EXPECT_NE(minimap().painted, first) << "a mark asks for the next repaint";
    const auto marked = minimap().painted;
    minimap().ping({-30, 0, -30}, 0.11f, {1, 0, 0});
    step(0.01);
    const auto pinged = minimap().painted;
    EXPECT_NE(pinged, marked);
    // The ring grows with time, but the picture must hold still for now. The next step brings the
    // total to 0.06 s, past the interval, and the larger ring shows.
    step(0.03);
    EXPECT_EQ(minimap().painted, pinged) << "under 0.05 s since the last repaint";
    step(0.03);
    EXPECT_NE(minimap().painted, pinged) << "a living ping repaints every 0.05 s";
}

TEST_F(MinimapApp, SpotUnderScalesTheCursorAndKnowsTheNode) {
    // Laid out at scale factor 2: a node of 440 physical pixels.
    ui::ComputedNode laid;
    laid.size = {440, 440};
    laid.centre = {1000, 500};
    w.insert(node(), laid);
    render::Window at2{2560, 1440, 2.0f};
    auto query = [&] { return w.query<const ui::ComputedNode, const mm::MinimapNode>(); };
    // Cursors are logical and the node physical. At factor 2, 555 becomes 1110, which is 110 right
    // of the centre; that is a quarter of the 440 pixels and so 55 m of 220. Without a window the
    // cursor is taken as it is, so 1110 gives the same spot.
    const struct {
        const char* name;
        const render::Window* window;
        std::optional<std::pair<float, float>> cursor;
        std::optional<engine::Vec3> spot;
    } cases[] = {
        {"a quarter right of the centre", &at2, std::pair{555.0f, 250.0f}, engine::Vec3{55, 0, 0}},
        {"the top left corner", &at2, std::pair{390.0f, 140.0f}, engine::Vec3{-110, 0, -110}},
        {"outside the node", &at2, std::pair{100.0f, 100.0f}, std::nullopt},
        {"without a cursor", &at2, std::nullopt, std::nullopt},
        {"without a window the factor is 1", nullptr, std::pair{1110.0f, 500.0f}, engine::Vec3{55, 0, 0}},
    };
    for (const auto& c : cases) {
        auto q = query();
        EXPECT_EQ(mm::spot_under(q, c.window, c.cursor), c.spot) << c.name;
    }
    // With two nodes it is unclear which one is meant, so the lookup gives nothing rather than the
    // first match.
    w.spawn(ui::ComputedNode{laid}, mm::MinimapNode{});
    auto two = query();
    EXPECT_EQ(mm::spot_under(two, &at2, std::pair{555.0f, 250.0f}), std::nullopt) << "two minimaps";
}

TEST_F(MinimapApp, SteeringLeavesTheIslandAndDoesNotClamp) {
    // Sets values that leaving the island must replace: the distance by the saved one, and the
    // pitch by the battle view's.
    cam().on_island = true;
    cam().distance = 90;
    cam().saved_distance = 44;
    cam().pitch = 0.1f;
    w.insert(node(), ui::Interaction::pressed);
    // Positions run from -0.5 to 0.5 across the node, so 0.25 is 55 m and -0.5 is -110 m on this
    // map.
    w.insert(node(), ui::RelativeCursorPosition{ui::Vec2{0.25f, -0.5f}, true});
    step(0.01);
    EXPECT_FALSE(cam().on_island);
    EXPECT_EQ(cam().distance, 44.0f) << "the saved distance";
    EXPECT_EQ(cam().focus, (engine::Vec3{55, 0, -110}));
    // In radians: 52 degrees of pitch and 35 degrees of field of view.
    EXPECT_FLOAT_EQ(cam().pitch, 0.9075712f);
    EXPECT_FLOAT_EQ(cam().fov, 0.6108652f);
    // The node is still pressed while the cursor has left it. The press alone keeps steering, and
    // 0.75 gives 165 m, beyond the map's edge at 110.
    w.insert(node(), ui::RelativeCursorPosition{ui::Vec2{0.75f, 0.6f}, false});
    step(0.01);
    EXPECT_EQ(cam().focus, (engine::Vec3{165, 0, 132})) << "dragged past the edge";
    w.insert(node(), ui::Interaction::hovered);
    w.insert(node(), ui::RelativeCursorPosition{ui::Vec2{0, 0}, true});
    step(0.01);
    EXPECT_EQ(cam().focus, (engine::Vec3{165, 0, 132})) << "only a press steers";
}

TEST_F(MinimapApp, RightClickOrders) {
    using client::battle::orders::MarkKind;
    // The node's centre moved right by 55 pixels, which at one metre per pixel is view (55, 0).
    const std::pair<float, float> on_map{1280 - 22 - 110 + 55, 720 - 22 - 110};  // view (55, 0)
    const sim::Vec2 point = match_of(55, 0);
    // `units` and `pads` are the selection, `sent` the commands expected in order, `markers` the
    // marks on the ground and `marks` the number on the minimap.
    struct Case {
        const char* name;
        std::set<sim::ids::UnitId> units;
        std::set<std::uint64_t> pads;
        bool island = false, with_link = true;
        std::vector<Command> sent;
        std::vector<MarkKind> markers;
        std::size_t marks;
    };
    // Selected units take the order and the pads are then ignored. The unit ids come out
    // ascending, whatever order they were picked in. Two pads send two rallies but leave one mark,
    // and the mark appears even when there is no link to send on.
    const std::vector<Case> cases = {
        {"nothing selected", {}, {}, false, true, {}, {}, 0},
        {"units and pads: only the units go",
         {sim::ids::UnitId{4}, sim::ids::UnitId{2}},
         {0},
         false,
         true,
         {Command{Command::Move{{sim::ids::UnitId{2}, sim::ids::UnitId{4}}, point}}},
         {MarkKind::Move},
         1},
        {"the island view", {sim::ids::UnitId{2}}, {}, true, true, {}, {}, 0},
        {"pads: one rally each",
         {},
         {0, 1},
         false,
         true,
         {Command{Command::SetPadRally{0, point}}, Command{Command::SetPadRally{1, point}}},
         {MarkKind::Rally},
         1},
        {"pads without a link still mark", {}, {1}, false, false, {}, {MarkKind::Rally}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        link(c.with_link);
        // Checked only with a link, since without one `sent` still belongs to the recorder of an
        // earlier case.
        if (c.with_link) sent->clear();
        cam().on_island = c.island;
        // All cases share one app, so marks and selection left by the one before must be cleared.
        w.resource_mut<client::battle::orders::Markers>()->marks.clear();
        minimap().marks.clear();
        *w.resource_mut<client::battle::units::Selection>() = {};
        w.resource_mut<client::battle::units::Selection>()->picked = c.units;
        w.resource_mut<client::battle::units::Selection>()->pillars = c.pads;
        right_click(on_map);
        // The braces keep the macro's own if and else from pairing with this if.
        if (c.with_link) { EXPECT_EQ(*sent, c.sent); }
        std::vector<MarkKind> kinds;
        for (const auto& m : w.resource<client::battle::orders::Markers>().marks) {
            kinds.push_back(m.kind);
            EXPECT_EQ(m.at, (engine::Vec3{55, 0, 0}));
        }
        EXPECT_EQ(kinds, c.markers);
        EXPECT_EQ(minimap().marks.size(), c.marks);
    }
    // Shift queues the move; a click off the minimap gives nothing.
    link(true);
    cam().on_island = false;
    // Pad 1 is still selected from the last case, but with a unit picked the order goes to the
    // unit alone.
    w.resource_mut<client::battle::units::Selection>()->picked = {sim::ids::UnitId{2}};
    right_click(on_map, true);
    ASSERT_EQ(sent->size(), 1u);
    EXPECT_TRUE(std::holds_alternative<Command::Enqueue>(sent->front().value));
    // This point lies outside the node, so the count stays at the one command sent before.
    right_click({100, 100});
    EXPECT_EQ(sent->size(), 1u);
}

}  // namespace

namespace {

// The battle's pointer over the minimap and over other interface nodes.
TEST_F(MinimapApp, ThePointerCountsTheMinimapAndHoveredNodesAsTheHud) {
    namespace orders = client::battle::orders;
    const auto cam_state = w.get<client::battle::camera::RtsCamera>(camera);
    // The pointer's ray needs a 3D camera and a global transform. Both are made from the battle
    // camera's own values, because no system here keeps them in step.
    w.insert(camera, render::Camera3d{render::Perspective{cam_state->fov, 0.1f, 1000.0f}});
    w.insert(camera, engine::GlobalTransform::from(cam_state->transform()));
    const engine::Entity button = w.spawn(ui::Node{}, ui::Interaction::none);
    // Reads the resource anew at each call, so every check sees the result of the latest frame.
    auto pointer = [&] { return w.resource<orders::Pointer>(); };

    *w.resource_mut<engine::CursorPosition>() = {std::pair{640.0f, 360.0f}};
    step(0.01);
    EXPECT_FALSE(pointer().over_ui);
    // Stops the test here if the ray met no ground, because the next line reads the point.
    ASSERT_TRUE(pointer().ground);
    EXPECT_NEAR(pointer().ground->x, cam_state->focus.x, 0.5f) << "the camera ray at the screen's centre";

    *w.get_mut<ui::Interaction>(button) = ui::Interaction::hovered;
    step(0.01);
    EXPECT_TRUE(pointer().over_ui) << "a hovered interface node";
    *w.get_mut<ui::Interaction>(button) = ui::Interaction::none;

    *w.resource_mut<engine::CursorPosition>() = {std::pair{1280.0f - 22 - 110 + 55, 720.0f - 22 - 110 - 22}};
    step(0.01);
    EXPECT_TRUE(pointer().over_ui) << "the minimap";
    // The cursor is 55 right of and 22 above the minimap's centre. The point must match exactly,
    // as it comes from the minimap and not from the camera's ray through that pixel.
    EXPECT_EQ(pointer().ground, (engine::Vec3{55, 0, -22})) << "the ground the minimap shows there";
    EXPECT_EQ(pointer().match_point, match_of(55, -22));
}

}  // namespace
