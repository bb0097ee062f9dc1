// The sky dome and the cloud layers: the dome's mesh and sampler, the look
// follower, the cloud images, the disc, the entities and the drift.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "client/battle/camera/camera.h"
#include "client/island/clouds/clouds.h"
#include "client/island/sky/sky.h"
#include "client/island/sky/look.h"
#include "logging/logging.h"
#include "render/components.h"

namespace {

namespace sky = client::island::sky;
namespace clouds = client::island::clouds;
using client::battle::camera::RtsCamera;

TEST(IslandSky, TheDomeMesh) {
    const auto m = sky::backdrop_mesh();
    // 65 rows of 193 columns; the 64 · 192 quads between them need six indices each, which makes
    // 73728.
    ASSERT_EQ(m.positions.size(), 65u * 193u);
    EXPECT_EQ(m.indices.size(), 73728u);
    // The top row 8° above the horizon, 40 m up the entity: y ≈ 73.4 in the
    // world; the bottom row the point straight below.
    for (std::size_t c = 0; c < 193; c += 48) {
        // Mesh positions are relative to the entity, hence the + 40. On a radius of 240 m, 240 ·
        // sin 8° ≈ 33.4, and 40 more gives 73.4.
        EXPECT_NEAR(m.positions[c].y + 40, 73.4f, 0.05f);
        // Row 64 is the last one. Its columns collapse to a single point, so x and z vanish
        // whatever the azimuth.
        const auto& bottom = m.positions[64 * 193 + c];
        EXPECT_NEAR(bottom.y, -240.0f, 1e-3f);
        EXPECT_NEAR(std::hypot(bottom.x, bottom.z), 0.0f, 1e-3f);
    }
    // The seam: one place and normal, u −0.7 and 1.7.
    for (std::size_t r = 0; r < 65; r += 16) {
        // Columns 0 and 192 of the same row: the full turn ends on a second set of vertices, so
        // that u can jump there while the surface stays closed.
        const auto a = r * 193, b = r * 193 + 192;
        EXPECT_NEAR(m.positions[a].x, m.positions[b].x, 1e-3f);
        EXPECT_NEAR(m.positions[a].z, m.positions[b].z, 1e-3f);
        EXPECT_NEAR(m.normals[a].y, m.normals[b].y, 1e-6f);
        EXPECT_NEAR(m.uvs[a][0], -0.7f, 1e-6f);
        EXPECT_NEAR(m.uvs[b][0], 1.7f, 1e-6f);
        EXPECT_FLOAT_EQ(m.uvs[a][1], static_cast<float>(r) / 64);
    }
    // Azimuth 0 (column 96) looks along −z, and the normals point inward.
    EXPECT_NEAR(m.positions[96].x, 0.0f, 1e-3f);
    EXPECT_LT(m.positions[96].z, -200.0f);
    EXPECT_GT(m.normals[96].z, 0.9f);
    const auto s = sky::painting();
    // The dome's u runs past 0 and 1 on both sides, so the painting must continue by mirroring; v
    // stays within 0 to 1 and clamping is enough.
    EXPECT_EQ(s.sampler.wrap_u, render::Wrap::mirror);
    EXPECT_EQ(s.sampler.wrap_v, render::Wrap::clamp);
    EXPECT_EQ(s.sampler.anisotropy, 16);
    // An empty handle will do, as the checks below read just the fixed settings.
    const auto mat = sky::backdrop_material({});
    EXPECT_TRUE(mat.unlit);
    EXPECT_EQ(mat.alpha_mode, render::AlphaMode::mask);
    EXPECT_EQ(mat.culling, render::Culling::none);
}

// A temporary art folder that lives as long as the object. The process id keeps test processes
// running side by side out of each other's folder. Two objects in one process would share the
// path, so the first must be gone before the next is made; the loop scope below sees to that.
struct Art {
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("varnholt_island_sky_" + std::to_string(::getpid()));
    explicit Art(bool painting) {
        std::filesystem::create_directories(root / "sky");
        // The bytes are no real image: the test needs the file to be present, not decoded. The
        // temporary stream closes at the end of the statement, so the file is complete before
        // anything looks for it.
        if (painting) std::ofstream(root / "sky" / "backdrop.dds") << "DDS not really";
    }
    ~Art() { std::filesystem::remove_all(root); }
};

TEST(IslandSky, TheBackdropNeedsItsPainting) {
    for (const bool painting : {false, true}) {
        SCOPED_TRACE(painting);
        // Declared before the app so that it is destroyed after it; the asset server's folder
        // outlasts the server.
        const Art art(painting);
        engine::App app;
        app.add_plugin(engine::AssetPlugin{art.root, 1});
        engine::init_asset<render::Mesh>(app);
        engine::init_asset<render::Image>(app);
        engine::init_asset<render::StandardMaterial>(app);
        auto& w = app.world();
        logging::Capture log;
        engine::CommandQueue queue;
        engine::Commands commands(w, queue);
        const bool spawned = sky::spawn_backdrop(commands, *w.resource_mut<engine::Assets<render::Mesh>>(),
                                                 *w.resource_mut<engine::Assets<render::StandardMaterial>>(),
                                                 *w.resource_mut<engine::AssetServer>(), art.root);
        // Commands are only queued until this point. Counting entities before it would find none
        // in either case.
        queue.apply(w);
        EXPECT_EQ(spawned, painting);
        EXPECT_EQ(w.query<const render::Mesh3d>().count(), painting ? 1u : 0u);
        if (!painting) {
            ASSERT_EQ(log.at(logging::Level::warn).size(), 1u);
            EXPECT_EQ(log.at(logging::Level::warn)[0].message, "no sky/backdrop.dds; run tools/varnholt-art");
        }
    }
}

// The flag is recomputed on each update from the cameras present: it is true for a single camera
// that is on the island, and false for none or for two, even when both are on the island.
TEST(IslandSky, TheLookFollowsExactlyOneCamera) {
    engine::App app;
    app.insert_resource(client::render::RenderLook{});
    app.add_systems(engine::Update, ENGINE_SYSTEM(sky::sync_look));
    const auto island = [&] { return app.world().resource<client::render::RenderLook>().island; };
    RtsCamera on;
    on.on_island = true;
    const auto first = app.world().spawn(on);
    app.update();
    EXPECT_TRUE(island());
    // The second camera is a copy of the first, also on the island, so the count alone must turn
    // the flag off.
    const auto second = app.world().spawn(on);
    app.update();
    EXPECT_FALSE(island()) << "two cameras";
    app.world().despawn(second);
    app.world().despawn(first);
    // The update with two cameras left the flag false. Setting it by hand makes the next check
    // mean something: the system has to clear it, not just leave it alone.
    app.world().resource_mut<client::render::RenderLook>()->island = true;
    app.update();
    EXPECT_FALSE(island()) << "no camera";
}

TEST(IslandClouds, ImagesAreFixedTileAndCutAtTheThreshold) {
    int checked_full = 0;  // the thinnest layer may have no full texel on the grid
    for (const auto& r : clouds::recipes()) {
        SCOPED_TRACE(r.seed);
        const auto a = clouds::cloud_image(r);
        const auto b = clouds::cloud_image(r);
        ASSERT_EQ(a.width, 512u);
        // Building the same recipe twice must give the same texels; the noise may depend on
        // nothing but the recipe.
        EXPECT_EQ(a.levels, b.levels);
        EXPECT_EQ(a.encoding, render::Encoding::srgb);
        EXPECT_EQ(a.sampler.wrap_u, render::Wrap::repeat);
        // Across the borders the noise runs on: the value one step past the
        // last column is the first column's.
        for (const float row : {0.0f, 0.3f, 0.77f}) {
            // The arguments after the seed are the row, then the column, both as fractions of the
            // tile. A period of 1 in each is what lets the repeat wrap show no edge.
            EXPECT_NEAR(clouds::tile_fbm(r.seed, row, 1.0f), clouds::tile_fbm(r.seed, row, 0.0f), 1e-5f);
            EXPECT_NEAR(clouds::tile_fbm(r.seed, 1.0f, row), clouds::tile_fbm(r.seed, 0.0f, row), 1e-5f);
        }
        // Neighbouring texels across the seam differ no more than inside.
        const auto& px = a.levels[0];
        int seam = 0, inside = 0;
        for (std::size_t y = 0; y < 512; ++y) {
            // Texels are four bytes with alpha last, so (y · 512 + x) · 4 + 3 is the alpha at x,
            // y. This pair is column 511 and column 0, which touch when the image repeats.
            seam = std::max(seam, std::abs(px[(y * 512 + 511) * 4 + 3] - px[(y * 512) * 4 + 3]));
            // Columns 255 and 256 serve as the yardstick: an ordinary pair of neighbours far from
            // the border.
            inside = std::max(inside, std::abs(px[(y * 512 + 256) * 4 + 3] - px[(y * 512 + 255) * 4 + 3]));
        }
        EXPECT_LE(seam, inside + 8);
        // Alpha: none at or under the threshold, full 0.07 above it.
        const float thr = 1 - r.coverage;
        int checked_clear = 0;
        // Every third texel each way still gives 171 · 171 samples per image.
        for (std::uint32_t y = 0; y < 512; y += 3)
            for (std::uint32_t x = 0; x < 512; x += 3) {
                // Sampled at x / 512 with no half-texel shift. The alpha checks have no tolerance,
                // so the noise must be read at the very points the image uses.
                const float p = clouds::tile_fbm(r.seed, y / 512.0f, x / 512.0f);
                const int alpha = px[(std::size_t(y) * 512 + x) * 4 + 3];
                if (p <= thr) {
                    EXPECT_EQ(alpha, 0);
                    ++checked_clear;
                }
                if (p >= thr + 0.07f) {
                    EXPECT_EQ(alpha, 255);
                    ++checked_full;
                }
            }
        // Without a minimum count the loop could pass by never meeting a clear texel. The full
        // texels are counted over all layers together instead.
        EXPECT_GT(checked_clear, 100);
    }
    EXPECT_GT(checked_full, 10);
}

TEST(IslandClouds, TheDiscFadesAtItsRim) {
    const auto m = clouds::disc_mesh();
    // 17 rings of 65 vertices, ring 0 being the centre repeated. The 16 bands of 64 quads make
    // 2048 triangles.
    ASSERT_EQ(m.positions.size(), 1105u);
    EXPECT_EQ(m.indices.size(), 2048u * 3);
    ASSERT_EQ(m.colors.size(), 1105u);
    EXPECT_EQ(m.colors[0][3], 1.0f);
    // Ring 7 of 16 is still fully opaque, ring 12 is part way through the fade and ring 16 has
    // reached zero, so the disc ends without a hard edge.
    EXPECT_EQ(m.colors[7 * 65][3], 1.0f);  // 44% of the radius
    EXPECT_EQ(m.colors[16 * 65 + 3][3], 0.0f);
    EXPECT_GT(m.colors[12 * 65][3], 0.0f);
    EXPECT_LT(m.colors[12 * 65][3], 1.0f);
    EXPECT_NEAR(m.uvs[16 * 65][0], 1.0f, 1e-6f);
}

TEST(IslandClouds, LayersAndTheirDrift) {
    for (const bool backdrop : {true, false}) {
        engine::App app;
        engine::init_asset<render::Mesh>(app);
        engine::init_asset<render::Image>(app);
        engine::init_asset<render::StandardMaterial>(app);
        engine::init_asset<client::live::LiveMaterial>(app);
        auto& w = app.world();
        engine::CommandQueue queue;
        engine::Commands commands(w, queue);
        clouds::spawn(commands, *w.resource_mut<engine::Assets<render::Mesh>>(),
                      *w.resource_mut<engine::Assets<render::StandardMaterial>>(),
                      *w.resource_mut<engine::Assets<render::Image>>(),
                      *w.resource_mut<engine::Assets<client::live::LiveMaterial>>(), backdrop);
        queue.apply(w);
        // Without the backdrop there is one more mesh entity. It is no CloudLayer, so the layer
        // count stays at 3 and the drift does not touch it, yet it shares the one disc mesh.
        EXPECT_EQ(w.query<const render::Mesh3d>().count(), backdrop ? 3u : 4u);
        EXPECT_EQ(w.query<const clouds::CloudLayer>().count(), 3u);
        EXPECT_EQ(w.resource<engine::Assets<render::Mesh>>().size(), 1u) << "one disc for all";
    }
    // Layer 2's v offset runs from 0 toward −1 and back.
    const auto drift = clouds::recipes()[1].drift;
    // The values fit -0.002 per second: -0.2 at 100 s, -0.998 at 499 s, and at 501 s -1.002 less a
    // whole tile, which is -0.002. The image repeats, so dropping a whole tile changes nothing on
    // screen.
    EXPECT_NEAR(clouds::offset(drift, 100)[1], -0.2f, 1e-5f);
    EXPECT_NEAR(clouds::offset(drift, 499)[1], -0.998f, 1e-4f);
    EXPECT_NEAR(clouds::offset(drift, 501)[1], -0.002f, 1e-4f);
    EXPECT_NEAR(clouds::offset(drift, 100)[0], 0.6f, 1e-5f);
    // After a million seconds the offset is still a fraction of a tile, where a float keeps its
    // precision; a growing offset would make the texture stutter.
    EXPECT_NEAR(clouds::offset(drift, 1e6f)[0], 0.0f, 1e-3f);
}

TEST(IslandClouds, DriftMovesOnlyWhileTheIslandIsShown) {
    engine::App app;
    // The clock reads through a shared pointer held by the lambda, so the test moves time by
    // writing to it, and the value lives as long as the source does.
    auto now = std::make_shared<engine::Duration>(std::chrono::seconds(100));
    app.world().resource_mut<engine::Time>()->set_source([now] { return *now; });
    engine::init_asset<client::live::LiveMaterial>(app);
    auto& lives = *app.world().resource_mut<engine::Assets<client::live::LiveMaterial>>();
    const auto h = lives.add({});
    app.world().spawn(clouds::CloudLayer{h, clouds::recipes()[1].drift, 2});
    RtsCamera cam;
    const auto camera = app.world().spawn(cam);
    app.add_systems(engine::Update, ENGINE_SYSTEM(clouds::drift));
    const auto uv = [&] { return app.world().resource<engine::Assets<client::live::LiveMaterial>>().get(h)->base.uv_transform; };
    app.update();
    // Time already stands at 100 s here, so a drift that ignored the camera would have changed the
    // transform.
    EXPECT_EQ(uv(), render::UvTransform{}) << "the battle is shown";
    app.world().get_mut<RtsCamera>(camera)->on_island = true;
    *now = std::chrono::seconds(200);
    app.update();
    const auto t = uv();
    // The scale comes from the layer's own value of 2, given at the spawn above.
    EXPECT_EQ(t.a, 2.0f);
    EXPECT_EQ(t.d, 2.0f);
    // Just the signs are checked: the recipe drifts towards positive u and negative v.
    EXPECT_LT(t.ty, 0.0f);
    EXPECT_GT(t.tx, 0.0f);
}

}  // namespace
