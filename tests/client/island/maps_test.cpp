// The island ground's maps and kit tops: bytes, texels off the discs, the
// flow's orientation, a golden hash of a small island's maps, the density
// clamp of a tall island, and the spawn with and without the pack's terrain.
#include "client/island/maps/maps.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "client/island/maps/paint.h"
#include "client/states/app_state.h"
#include "data/fingerprint.h"
#include "engine/state.h"
#include "island_fixture.h"
#include "logging/logging.h"
#include "render/components.h"

namespace {

namespace maps = client::island::maps;
namespace ground = client::island::ground;
namespace terrain = client::kit::terrain;

TEST(IslandMaps, BytesRoundHalvesAwayFromZero) {
    struct Case {
        float v;
        int byte;
    };
    // Values are clamped to 0..1 before scaling: -3 gives 0, 7 and infinity give 255, and 0.5
    // becomes 127.5 and then 128. NaN needs its own answer, since converting it to an integer is
    // undefined in C++.
    const Case cases[] = {{0, 0},         {1, 255},        {0.5f, 128},  {-3, 0},
                          {7, 255},       {1.5f / 255, 2}, {0.4f / 255, 0}, {std::numeric_limits<float>::quiet_NaN(), 0},
                          {std::numeric_limits<float>::infinity(), 255}};
    for (const auto& c : cases) EXPECT_EQ(maps::byte(c.v), c.byte) << c.v;
}

TEST(IslandMaps, OppositeFlowsGiveOneTexel) {
    // A flow is a line without a sense, so d and -d must encode to the same bytes, whatever the
    // angle.
    for (const float a : {0.0f, 0.4f, 1.3f, 2.9f, -2.0f}) {
        const ground::Vec2 d{std::cos(a), std::sin(a)};
        EXPECT_EQ(maps::flow_texel(d, 0.7f), maps::flow_texel({-d[0], -d[1]}, 0.7f)) << a;
    }
    // Direction components run from -1 to 1 over the byte range, so 1 becomes 255 and 0 becomes
    // 128. The strength of 0 gives the third byte, and the fourth is full.
    EXPECT_EQ(maps::flow_texel({1, 0}, 0), (std::array<std::uint8_t, 4>{255, 128, 0, 255}));
}

TEST(IslandMaps, TexelsOffEveryDiscAndTheGoldenMaps) {
    const auto game = island_test::small();
    const auto discs = ground::discs(game);
    const auto area = maps::painted_area(discs);
    const auto four = maps::paint(discs, area);
    // This island is small enough to keep the full densities: 14 texels per metre for the two
    // control maps and 4 for shade and flow. Sizes round up, so a partial texel at the edge still
    // gets painted.
    EXPECT_EQ(four.control.width, static_cast<std::uint32_t>(std::ceil(area.size[0] * 14)));
    EXPECT_EQ(four.shade.height, static_cast<std::uint32_t>(std::ceil(area.size[1] * 4)));
    EXPECT_EQ(four.control_b.width, four.control.width);
    EXPECT_EQ(four.flow.width, four.shade.width);
    // The first texel lies in the painted rectangle's corner, off every disc.
    const auto texel = [](const maps::Map& m, std::size_t i) {
        return std::array<int, 4>{m.rgba[i * 4], m.rgba[i * 4 + 1], m.rgba[i * 4 + 2], m.rgba[i * 4 + 3]};
    };
    EXPECT_EQ(texel(four.control, 0), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(texel(four.control_b, 0), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(texel(four.shade, 0), (std::array<int, 4>{255, 128, 0, 255}));
    // The same bytes as flow_texel({1, 0}, 0): a valid direction with no strength.
    EXPECT_EQ(texel(four.flow, 0), (std::array<int, 4>{255, 128, 0, 255}));
    // On a disc the eight weights share 255 between them (each rounded).
    std::size_t on = 0;
    // Looks at every 37th texel only. A sum of 0 marks a texel off every disc and is skipped.
    for (std::size_t t = 0; t < four.control.rgba.size() / 4; t += 37) {
        int sum = 0;
        for (int k = 0; k < 4; ++k) sum += four.control.rgba[t * 4 + k] + four.control_b.rgba[t * 4 + k];
        if (sum == 0) continue;
        ++on;
        // Rounding moves each of the eight bytes by at most a half, so the sum can be off by 8 *
        // 0.5 = 4.
        EXPECT_NEAR(sum, 255, 4);
    }
    // Without this count the loop would pass even if every sampled texel were empty.
    EXPECT_GT(on, 100u);
    // The four maps of this island pinned: any change of the ground model or
    // the painting shows here.
    const auto hash = [](const maps::Map& m) {
        // Hashes the texel bytes alone. Width and height are not part of it, which is why the
        // sizes are checked separately above.
        return data::fingerprint::fnv1a(std::string_view(reinterpret_cast<const char*>(m.rgba.data()), m.rgba.size()));
    };
    EXPECT_EQ(hash(four.control), 975694043539343559u);
    EXPECT_EQ(hash(four.control_b), 5900058437614119566u);
    EXPECT_EQ(hash(four.shade), 2428130830599339066u);
    EXPECT_EQ(hash(four.flow), 13386052896897637450u);
    // Shared among threads, row by row: the same maps.
    const auto threaded = maps::paint(discs, area, 3);
    // The split into threads must not show in the result, so the comparison is exact and not
    // within a tolerance.
    EXPECT_EQ(threaded.control, four.control);
    EXPECT_EQ(threaded.control_b, four.control_b);
    EXPECT_EQ(threaded.shade, four.shade);
    EXPECT_EQ(threaded.flow, four.flow);
}

TEST(IslandMaps, TallIslandsKeepEveryMapSideWithinATexture) {
    const auto game = island_test::edited([](data::model::GameData& d) {
        // A copy, not a reference: the clear below destroys the level it was read from.
        const auto level = d.levels.begin()->second;
        d.levels.clear();
        // Seven levels span six steps of 62 m in z, so the hub centres alone are 372 m apart, and
        // 372 * 14 = 5208 texels would exceed the limit of 4096.
        for (std::uint32_t k = 1; k <= 7; ++k) d.levels.emplace(k, level);
    });
    const auto discs = ground::discs(game);
    const auto area = maps::painted_area(discs);
    // Makes sure the clamp is really put to work; on a shorter island the checks below would prove
    // nothing.
    ASSERT_GT(area.size[1] * maps::control_texels_per_m, 4096.0f);
    const float density = maps::fitted_density(area, maps::control_texels_per_m);
    EXPECT_LT(density, maps::control_texels_per_m);
    // Checks the rounded-up size, because paint rounds up too: a density that fits only before
    // rounding would give a map one texel too long.
    EXPECT_LE(std::ceil(area.size[1] * density), 4096.0f);
    EXPECT_EQ(maps::fitted_density(area, maps::detail_texels_per_m), maps::detail_texels_per_m);
    // The mapping follows the painted rectangle whatever the density.
    const auto a = maps::area_mapping(area);
    // The mapping is scale x, scale z, offset x, offset z. It takes the rectangle's low edge to 0
    // and its high edge to 1.
    EXPECT_NEAR(area.min[0] * a[0] + a[2], 0.0f, 1e-5f);
    EXPECT_NEAR((area.min[1] + area.size[1]) * a[1] + a[3], 1.0f, 1e-5f);
}

TEST(IslandMaps, TopMeshOfADisc) {
    const auto discs = ground::discs(island_test::small());
    const auto m = maps::top_mesh(discs[1]);
    // 30 rings of 113 vertices for 112 segments: the last vertex of a ring repeats the first
    // angle. Between the rings lie 29 * 112 quads of two triangles, hence six indices each. Vertex
    // k of ring r is at r * 113 + k.
    ASSERT_EQ(m.positions.size(), 30u * 113u);
    EXPECT_EQ(m.indices.size(), 29u * 112u * 6u);
    EXPECT_TRUE(m.uvs.empty());
    ASSERT_EQ(m.normals.size(), m.positions.size());
    // Ring 26 lies on the reach, with no relief there; the lip bends under.
    for (int k = 0; k < 112; k += 9) {
        const float theta = static_cast<float>(k) * 6.2831855f / 112.0f;
        const auto& p = m.positions[26 * 113 + k];
        // Positions are relative to the disc's centre, so the distance from the origin can be
        // compared with the reach directly.
        EXPECT_NEAR(std::hypot(p.x, p.z), discs[1].reach(theta), 1e-3f);
        EXPECT_NEAR(p.y, 0.0f, 1e-6f);
        EXPECT_LT(m.positions[29 * 113 + k].y, -0.29f);
    }
    // The walkable top faces up.
    EXPECT_GT(m.normals[10 * 113 + 5].y, 0.9f);
}

// An art folder with the pack's terrain description (its textures are only
// asked for), and optionally an island.json.
struct Pack {
    // The process id keeps test processes that run side by side out of each other's folder. Two
    // packs alive in one process would share it.
    std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("varnholt_island_maps_" + std::to_string(::getpid()));
    // The folders are made even without a description, so that case tests a missing file and not a
    // missing directory.
    explicit Pack(bool spec, const std::string& island = "") {
        std::filesystem::create_directories(root / "moba" / "terrain");
        if (spec) {
            std::string layers;
            for (const char* n : {"A", "B", "C", "D"})
                layers += std::string(layers.empty() ? "" : ",") + "{\"base\": \"moba/textures/" + n +
                          ".dds\", \"normal\": \"moba/textures/" + n + "_n.dds\", \"tile_m\": [4, 4]}";
            // The stream is a temporary, closed at the end of this statement, so the file is
            // complete before anything reads it.
            std::ofstream(root / "moba" / "terrain" / "terrain.json")
                << "{\"size_m\": [100, 10, 100], \"heightmap\": [3, 3], \"layers\": [" << layers << "]}";
        }
        if (!island.empty()) std::ofstream(root / "moba" / "terrain" / "island.json") << island;
    }
    // The tests declare the pack before Spawned, so the folder outlives the app that uses it as
    // its asset root.
    ~Pack() { std::filesystem::remove_all(root); }
};

// Runs maps::spawn once in a bare app and keeps the app, so that a test can look at the entities
// and materials it made.
struct Spawned {
    engine::App app;
    bool painted = false;
    Spawned(const Pack& pack, const client::config::Game& game) {
        // The asset server and the three stores must be registered first, because the spawn call
        // below dereferences each of them as a resource.
        app.add_plugin(engine::AssetPlugin{pack.root, 1});
        engine::init_asset<render::Mesh>(app);
        engine::init_asset<render::Image>(app);
        engine::init_asset<terrain::TerrainMaterial>(app);
        auto& w = app.world();
        engine::CommandQueue queue;
        engine::Commands commands(w, queue);
        painted = maps::spawn(commands, game, *w.resource_mut<engine::Assets<render::Mesh>>(),
                              *w.resource_mut<engine::Assets<render::Image>>(),
                              *w.resource_mut<engine::Assets<terrain::TerrainMaterial>>(), pack.root,
                              *w.resource_mut<engine::AssetServer>());
        // Commands only queue their changes, so the tops are not in the world until the queue is
        // applied.
        queue.apply(w);
    }
    std::size_t tops() {
        return app.world().query<const render::MeshMaterial<terrain::TerrainMaterial>>().count();
    }
};

TEST(IslandMaps, WithoutATerrainDescriptionNothingIsSpawned) {
    const Pack pack(false);
    // The capture must exist before Spawned, whose constructor does the logging.
    logging::Capture log;
    Spawned s(pack, island_test::small());
    EXPECT_FALSE(s.painted);
    EXPECT_EQ(s.tops(), 0u);
    const auto warnings = log.at(logging::Level::warn);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].message, "island ground: no kit terrain spec, keeping plain island tops");
}

TEST(IslandMaps, EveryDiscGetsATopAndIslandsTheirFactionsGround) {
    // Swaps layer 2 for the orcs alone. The elves are left out on purpose of the checks below,
    // which need one faction with its own ground and one without.
    const Pack pack(true, "{\"factions\": {\"orcs\": [{\"layer\": 2, \"base\": \"moba/textures/O.dds\", "
                          "\"normal\": \"moba/textures/O_n.dds\", \"tile_m\": 3, \"tint\": [1, 0.8, 0.7]}]}}");
    logging::Capture log;
    Spawned s(pack, island_test::small());
    ASSERT_TRUE(s.painted);
    // Two hubs, two islands and the two shops.
    EXPECT_EQ(s.tops(), 6u);
    bool counted = false;
    // The time taken differs from run to run, so only the text around the number is compared.
    for (const auto& r : log.at(logging::Level::info))
        if (r.message.rfind("island ground: 6 islands painted in ", 0) == 0 && r.message.ends_with(" ms")) counted = true;
    EXPECT_TRUE(counted);
    const auto discs = ground::discs(island_test::small());
    const auto& store = s.app.world().resource<engine::Assets<terrain::TerrainMaterial>>();
    std::map<std::string, engine::AssetId> by_kind;
    // Each top is traced back to its disc by position. Exact float comparison works because the
    // translation must be the disc's centre unchanged.
    for (auto [tf, mat] : s.app.world().query<const engine::Transform, const render::MeshMaterial<terrain::TerrainMaterial>>()) {
        for (const auto& d : discs)
            if (tf.translation.x == d.centre[0] && tf.translation.z == d.centre[2]) {
                // Each faction occurs once in the small data, so its name is key enough. Hubs and
                // shops need their seed: a hub's is 97 times its level key, giving hub97 and
                // hub194.
                const std::string key = d.kind.of == ground::DiscKind::Of::island ? d.kind.faction
                                        : d.kind.of == ground::DiscKind::Of::hub  ? "hub" + std::to_string(d.seed)
                                                                                  : "shop" + std::to_string(d.seed);
                by_kind[key] = mat.handle.id();
            }
    }
    // Six different keys mean that every disc was matched by a top.
    ASSERT_EQ(by_kind.size(), 6u);
    // Hubs, shops and the faction without swaps share the default; orcs
    // have their own, with the strokes off.
    for (const char* k : {"hub194", "shop701", "shop708", "elves"}) EXPECT_EQ(by_kind.at(k), by_kind.at("hub97")) << k;
    EXPECT_NE(by_kind.at("orcs"), by_kind.at("hub97"));
    const auto* orcs = store.get(by_kind.at("orcs"));
    const auto* plain = store.get(by_kind.at("hub97"));
    // Both pointers are checked before use, since get answers with a pointer that may be null.
    ASSERT_TRUE(orcs && plain);
    EXPECT_EQ(orcs->extension.settings.strokes[0], 0.0f);
    EXPECT_GT(plain->extension.settings.strokes[0], 0.0f);
    // Both map the world onto the painted rectangle.
    const auto area = maps::painted_area(discs);
    EXPECT_EQ(plain->extension.settings.area, maps::area_mapping(area));
    EXPECT_EQ(orcs->extension.settings.area, maps::area_mapping(area));
    // One set of painted maps serves all discs: the orcs' material differs in its layers and
    // strokes but shares the control map.
    EXPECT_EQ(plain->extension.control, orcs->extension.control);
}

}  // namespace
