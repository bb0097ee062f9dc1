// The layered terrain material through the renderer without a GPU (NOOP):
// the demo spawn of a terrain folder, and image arrays that settle when a
// layer image fails to load or has another size: the material is written
// again once, each fault is named in one warning, and nothing waits on.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "client/kit/terrain/material.h"
#include "client/kit/terrain/spawn.h"
#include "logging/logging.h"
#include "render/clock.h"
#include "render/components.h"
#include "render/plugin.h"
#include "render/sync.h"

namespace {

namespace fs = std::filesystem;
namespace terrain = client::kit::terrain;

void write_file(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

void write_png(const fs::path& p, std::uint32_t side, std::array<std::uint8_t, 4> c) {
    std::vector<std::uint8_t> px;
    for (std::uint32_t i = 0; i < side * side; ++i) px.insert(px.end(), c.begin(), c.end());
    auto bytes = render::encode_png(side, side, px);
    ASSERT_TRUE(bytes);
    write_file(p, std::string(bytes->begin(), bytes->end()));
}

// A terrain folder: 3 × 3 samples over 8 × 8 m, four layers of which the
// second names files that do not exist and the third is of another size.
struct Pack {
    fs::path root = fs::temp_directory_path() / ("varnholt_terrain_pack_" + std::to_string(::getpid()));
    Pack() {
        fs::remove_all(root);
        const std::string l = R"({"base": "t/%s.png", "normal": "t/%s_n.png", "tile_m": [2, 2]})";
        auto layer = [&](const std::string& n) {
            std::string s = l;
            for (int k = 0; k < 2; ++k) s.replace(s.find("%s"), 2, n);
            return s;
        };
        write_file(root / "moba/terrain/terrain.json", R"({"size_m": [8, 1, 8], "heightmap": [3, 3], "layers": [)" +
                                                           layer("a") + "," + layer("gone") + "," + layer("c") + "," +
                                                           layer("a") + "]}");
        std::vector<float> h(9, 0.5f);
        std::string bytes(h.size() * 4, '\0');
        std::memcpy(bytes.data(), h.data(), bytes.size());
        write_file(root / "moba/terrain/heights.bin", bytes);
        write_png(root / "moba/terrain/splat.png", 4, {255, 0, 0, 0});
        write_png(root / "t/a.png", 8, {200, 40, 40, 255});
        write_png(root / "t/a_n.png", 8, {128, 128, 255, 255});
        write_png(root / "t/c.png", 4, {40, 200, 40, 255});
        write_png(root / "t/c_n.png", 8, {128, 128, 255, 255});
    }
    ~Pack() { fs::remove_all(root); }
};

TEST(KitTerrainRender, DemoSpawnSettlesItsArraysOnceAFailedLayerIsDone) {
    Pack pack;
    engine::App app;
    app.add_plugin(engine::AssetPlugin{pack.root, 2});
    app.add_plugin(render::RenderPlugin(render::Backend::noop, 64, 64));
    app.add_plugin(terrain::TerrainPlugin{});
    auto& w = app.world();
    w.spawn(render::Camera3d{}, engine::Transform::from_translation({-4, 10, 4}));
    app.update();

    // Nothing to spawn from a folder without a terrain.
    engine::CommandQueue queue;
    {
        engine::Commands commands(w, queue);
        auto none = terrain::spawn(commands, "moba/nothing", pack.root, *w.resource_mut<engine::Assets<render::Mesh>>(),
                                   *w.resource_mut<engine::Assets<terrain::TerrainMaterial>>(),
                                   *w.resource_mut<engine::AssetServer>());
        EXPECT_FALSE(none);
    }
    logging::Capture log;
    std::optional<terrain::Placed> placed;
    {
        engine::Commands commands(w, queue);
        placed = terrain::spawn(commands, "moba/terrain", pack.root, *w.resource_mut<engine::Assets<render::Mesh>>(),
                                *w.resource_mut<engine::Assets<terrain::TerrainMaterial>>(),
                                *w.resource_mut<engine::AssetServer>());
    }
    queue.apply(w);
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->heights.columns, 3u);
    EXPECT_FLOAT_EQ(placed->heights.sample(4, 4), 0.5f);
    ASSERT_TRUE(w.contains<render::MeshMaterial<terrain::TerrainMaterial>>(placed->entity));
    ASSERT_TRUE(w.contains<render::Mesh3d>(placed->entity));

    // Frames until every load settled, then a few more: the material is
    // not written again while nothing changes.
    const auto& server = w.resource<engine::AssetServer>();
    for (int i = 0; i < 400 && server.counts().loading > 0; ++i) {
        app.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(server.counts().loading, 0u);
    for (int i = 0; i < 3; ++i) app.update();
    const auto written = w.resource<render::SyncStats>().materials_written;
    for (int i = 0; i < 5; ++i) app.update();
    EXPECT_EQ(w.resource<render::SyncStats>().materials_written, written) << "the material keeps waiting";

    std::size_t gone = 0, scaled = 0;
    for (const auto& r : log.at(logging::Level::warn, "render")) {
        if (r.message.find("texture array bases: t/gone.png did not load") != std::string::npos) ++gone;
        if (r.message.find("texture array normals: t/gone_n.png did not load") != std::string::npos) ++gone;
        if (r.message.find("texture array bases: t/c.png is not 8x8") != std::string::npos) ++scaled;
    }
    EXPECT_EQ(gone, 2u) << "each failed layer image is named once";
    EXPECT_EQ(scaled, 1u);
}

TEST(KitTerrainRender, TheShadersClockFollowsTheEngineWithoutARenderer) {
    engine::App app;
    app.add_plugin(terrain::TerrainPlugin{});
    app.update();
    app.update();
    const float engine_time = static_cast<float>(app.world().resource<engine::Time>().elapsed_secs());
    EXPECT_EQ(app.world().resource<render::ShaderClock>().seconds, engine_time);
}

}  // namespace
