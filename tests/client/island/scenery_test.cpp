// The island's scene on the default data: bodies, bridges, shops, pedestals,
// avatars and labels, and the rules behind them.
#include "client/island/scenery.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <set>

#include "battle_helpers.h"
#include "display/plain_battlefield.h"
#include "client/battle/units/looks.h"
#include "client/island/clouds/clouds.h"
#include "client/island/ground/model.h"
#include "client/island/layout.h"
#include "client/island/motion.h"
#include "client/island/plugin.h"
#include "data/model/game_data.h"
#include "render/components.h"
#include "ui/text/text.h"

namespace {

namespace scenery = client::island::scenery;
using engine::Vec3;
using battle_test::game;

TEST(IslandScenery, FactionGroundsMatchExactlyAndColoursFollowTheLocalSeat) {
    engine::Assets<render::StandardMaterial> store;
    const auto palette = scenery::plain_palette(store);
    // The lookup compares names exactly. The lower-case name finds its own entry, while a capital
    // letter or an unknown faction falls back to the default ground.
    EXPECT_EQ(scenery::faction_ground(palette, "elves"), palette.faction_grounds[2].second);
    EXPECT_EQ(scenery::faction_ground(palette, "Elves"), palette.default_ground);
    EXPECT_EQ(scenery::faction_ground(palette, "pirates"), palette.default_ground);
    const char* want[4] = {"red", "green", "blue", "tan"};
    // The second argument is the local seat, so these are the colours as seat 2 sees them. The
    // names are C strings and are compared by content, not by pointer.
    for (std::uint8_t s = 0; s < 4; ++s) EXPECT_STREQ(client::battle::units::seat_colour_name(s, 2), want[s]);
    EXPECT_STREQ(client::battle::units::seat_colour_name(6, 2), "purple");
}

TEST(IslandScenery, StatueScaleAndHeading) {
    // Covers the order in which the scale is chosen: the island's own scale first, then the unit's
    // scale reduced for the island, then 1.
    data::model::unit::UnitDef with_scale, with_override, plain;
    with_scale.art = "Knight";
    with_scale.island_scale = 0.8f;
    with_override.art = "Knight";
    with_override.scale = 1.2f;
    plain.scale = 2.0f;
    EXPECT_FLOAT_EQ(scenery::statue_scale(&with_scale), 0.8f);
    // With art but no island scale, the unit's scale is reduced: 1.2 × 0.65 = 0.78.
    EXPECT_FLOAT_EQ(scenery::statue_scale(&with_override), 0.78f);
    // Without art the unit's own scale of 2 is ignored, and so is a missing definition in the line
    // below.
    EXPECT_FLOAT_EQ(scenery::statue_scale(&plain), 1.0f);
    EXPECT_FLOAT_EQ(scenery::statue_scale(nullptr), 1.0f);
    // The statue stands straight along +z from the centre, so its heading is half a turn. π and -π
    // are the same direction, hence the absolute value.
    EXPECT_NEAR(std::fabs(scenery::statue_heading({0, 0, 1510}, 1500)), std::numbers::pi_v<float>, 1e-6f);
}

TEST(IslandScenery, TheDefaultIslandInventory) {
    engine::App app;
    battle_test::battle_app(app, 2);
    {
        // The block ends the mutable borrow of the match info before the plugin is added. The four
        // seats must be in the lineup before the match is entered, because the avatars and their
        // labels are counted right after.
        auto info = app.world().resource_mut<client::net::MatchInfo>();
        for (std::uint8_t s = 0; s < 4; ++s) info->lineup.push_back({s, "Player " + std::to_string(s), {}, false});
    }
    app.add_plugin(client::island::IslandPlugin{});
    battle_test::enter(app, client::states::AppState::InGame);

    const auto& data = game().world->data();
    std::size_t avatars = 0, shops = 0, labels = 0;
    for (auto [a] : app.world().query<const client::island::Avatar>()) { (void)a; ++avatars; }
    for (auto [tf] : app.world().query<const engine::Transform>().with<scenery::ShopBox>()) {
        EXPECT_EQ(tf.translation.z, 1508.0f);
        ++shops;
    }
    std::vector<std::string> texts;
    for (auto [l, t] : app.world().query<const client::island::Label, const ui::text::Text>()) {
        (void)l;
        texts.push_back(t.text);
        ++labels;
    }
    EXPECT_EQ(avatars, 4u);
    EXPECT_EQ(shops, 2u);
    std::size_t pedestals = 0;
    const std::uint64_t per = sim::map::island::per_island(data);
    // An island shows at most `per` units, so one with a longer list gets just that many pedestals
    // and a shorter one gets as many as it has.
    for (const auto& [key, level] : data.levels)
        for (const auto& isl : level.islands) pedestals += std::min<std::size_t>(per, isl.units.size());
    std::size_t islands = 0;
    for (const auto& [key, level] : data.levels) islands += level.islands.size();
    // One label for each level, island and pedestal, then two for the shops and four for the
    // avatars. A new kind of label on the island has to be added to this sum.
    EXPECT_EQ(labels, data.levels.size() + islands + pedestals + 2 + 4);
    // One sample from each of the level, shop and avatar labels, so that a right count with wrong
    // texts still fails.
    for (const char* t : {"Level 1", "Armory", "Siege workshop", "Player 3"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;

    // Leaving the match removes it all.
    battle_test::enter(app, client::states::AppState::Menu);
    EXPECT_EQ(app.world().query<const client::island::Label>().count(), 0u);
}

TEST(IslandScenery, RepeatedPiecesShareOneMeshEach) {
    // Every pedestal is the same cylinder and many bridges are the same
    // box: each distinct piece is one mesh, however often it stands, since
    // every mesh the renderer holds costs it handles of a fixed supply.
    engine::App app;
    battle_test::battle_app(app, 0);
    app.add_plugin(client::island::IslandPlugin{});
    battle_test::enter(app, client::states::AppState::InGame);
    const auto& meshes = app.world().resource<engine::Assets<render::Mesh>>();
    std::map<std::pair<std::size_t, std::size_t>, std::set<engine::AssetId>> by_size;
    std::size_t shown = 0;
    std::set<engine::AssetId> ids;
    for (auto [m] : app.world().query<const render::Mesh3d>()) {
        const render::Mesh* mesh = meshes.get(m.handle);
        // An entity whose mesh is not in the store counts neither as shown nor as an id, so the
        // two totals compare the same entities.
        if (!mesh) continue;
        ++shown;
        ids.insert(m.handle.id());
        by_size[{mesh->positions.size(), mesh->indices.size()}].insert(m.handle.id());
    }
    std::size_t pedestals = 0;
    const auto& data = game().world->data();
    const std::uint64_t per = sim::map::island::per_island(data);
    for (const auto& [key, level] : data.levels)
        for (const auto& isl : level.islands) pedestals += std::min<std::size_t>(per, isl.units.size());
    // Sharing shows in the totals only if there are enough pedestals, so the test stops here on
    // data with few of them.
    ASSERT_GT(pedestals, 10u);
    // The pedestal cylinder (24 sides: 102 vertices) is one mesh.
    const std::pair<std::size_t, std::size_t> pedestal{102, 288};
    EXPECT_EQ(by_size[pedestal].size(), 1u);
    // Sharing one mesh among 12 pedestals saves 11 ids, well over the 6 asked for here. If each
    // had its own mesh, that saving would be gone. Half the number leaves room without depending
    // on how the other pieces share.
    EXPECT_LT(ids.size() + pedestals / 2, shown) << "pieces shown more than once share their mesh";
}

TEST(IslandScenery, BridgesAndShops) {
    const auto& r = game().world->data().map.island;
    const Vec3 hub{0, 0, 1500};
    const Vec3 c = client::island::layout::island_centre(game(), 1, 0);
    // The result is optional, because two centres don't always leave a gap to span.
    const auto span = scenery::bridge(hub, c, r.centre_radius_m, r.island_radius_m);
    ASSERT_TRUE(span);
    const float d = std::hypot(c.x, c.z - 1500);
    // The bridge reaches 5% of each radius into the ground at both ends, so no gap shows at the
    // rim. With radii 10 and 6 and centres 30 apart, it is 30 - 0.95 × 16 = 14.8 long, for a bare
    // gap of 14.
    EXPECT_NEAR(span->length, d - 0.95f * (r.centre_radius_m + r.island_radius_m), 1e-3f);
    // With both centres in one place there is neither a length nor a direction, so there is no
    // bridge.
    EXPECT_FALSE(scenery::bridge(hub, hub, 0, 0));
    // The flag picks the side: false is the negative x side, true the positive one.
    EXPECT_LT(scenery::shop_centre(game(), false).x, 0);
    EXPECT_GT(scenery::shop_centre(game(), true).x, 0);
    EXPECT_EQ(scenery::shop_centre(game(), true).z, 1508.0f);
}

// The island of the default data with four seats, built in an app with an
// art folder that holds the asset pack's terrain file or not; `painted`
// makes it a terrain description the ground can be painted with, beside a
// sky painting (its textures are only asked for).
struct Built {
    std::filesystem::path root;
    engine::App app;
    explicit Built(bool pack, bool painted = false) {
        // Each combination of flags has its own folder name. A test keeps two of these alive at
        // once, and with a shared name one would overwrite the other's terrain file and delete its
        // folder.
        root = std::filesystem::temp_directory_path() /
               ("varnholt_island_" + std::to_string(::getpid()) + (pack ? "_kit" : "_plain") + (painted ? "_painted" : ""));
        std::filesystem::create_directories(root / "moba" / "terrain");
        std::filesystem::create_directories(root / "sky");
        // The empty description marks the pack as present but gives the ground nothing to be
        // painted with, which keeps the plain tops.
        if (pack && !painted) std::ofstream(root / "moba" / "terrain" / "terrain.json") << "{}";
        if (painted) {
            std::string layers;
            // Four layers, each with a base texture, a normal map and a tile size. The comma goes
            // in front of each one but the first, to keep the JSON valid.
            for (const char* n : {"A", "B", "C", "D"})
                layers += std::string(layers.empty() ? "" : ",") + "{\"base\": \"moba/textures/" + n +
                          ".dds\", \"normal\": \"moba/textures/" + n + "_n.dds\", \"tile_m\": [4, 4]}";
            std::ofstream(root / "moba" / "terrain" / "terrain.json")
                << "{\"size_m\": [100, 10, 100], \"heightmap\": [3, 3], \"layers\": [" << layers << "]}";
            // The file just has to exist for the sky to be chosen; its content is no usable image.
            std::ofstream(root / "sky" / "backdrop.dds") << "DDS";
        }
        // The asset server and the art root get the same folder, so a file found under one can be
        // asked for through the other by its relative path.
        app.add_plugin(engine::AssetPlugin{root});
        app.insert_resource(client::art::ArtRoot{root});
        battle_test::battle_app(app, 2);
        {
            // The lineup has to be filled before the match is entered at the end of this
            // constructor, or there would be no avatars to build.
            auto info = app.world().resource_mut<client::net::MatchInfo>();
            for (std::uint8_t s = 0; s < 4; ++s) info->lineup.push_back({s, "P" + std::to_string(s), {}, false});
        }
        app.add_plugin(client::island::IslandPlugin{});
        // The island's counts only: the battlefield's own ground stays plain.
        display_test::plain_battlefield(app);
        battle_test::enter(app, client::states::AppState::InGame);
    }
    ~Built() { std::filesystem::remove_all(root); }
    // Returns null when the store does not hold the material, so callers check before reading.
    const render::StandardMaterial* material(engine::Handle<render::StandardMaterial> h) {
        return app.world().resource<engine::Assets<render::StandardMaterial>>().get(h);
    }
};

TEST(IslandScenery, TheKitVariantTexturesTheIslandFromTheAssetPack) {
    Built kit(true), plain(false);
    // The asset pack's surfaces: textured, and western_kingdoms shares the
    // default ground; the plain variant has a sea, the kit variant none.
    std::set<std::string> kit_textures;
    std::size_t kit_meshes = 0, plain_meshes = 0;
    auto& server = kit.app.world().resource_mut<engine::AssetServer>().get();
    for (auto [m] : kit.app.world().query<const render::MeshMaterial<render::StandardMaterial>>()) {
        ++kit_meshes;
        // Both the material and its base texture can be absent. The path is read back from the
        // asset server, which works for a texture that was asked for but is not in the folder.
        if (const auto* mat = kit.material(m.handle); mat && mat->base_color_texture)
            if (auto path = server.path(mat->base_color_texture.id())) kit_textures.insert(*path);
    }
    for (auto [m] : plain.app.world().query<const render::MeshMaterial<render::StandardMaterial>>()) {
        (void)m;
        ++plain_meshes;
    }
    // Compared by path, so this shows which surfaces the island asks for, not that they loaded.
    for (const char* t : {"moba/textures/Ground_06.dds", "moba/textures/Stone_elements.dds", "moba/textures/Rocks.dds"})
        EXPECT_TRUE(kit_textures.contains(t)) << t;
    // The kit variant leaves the sea out; without the sky painting the
    // cloud floor lies in its place.
    EXPECT_EQ(kit_meshes, plain_meshes);
    EXPECT_EQ(kit.app.world().query<const client::island::clouds::CloudLayer>().count(), 3u);

    auto& store = *kit.app.world().resource_mut<engine::Assets<render::StandardMaterial>>();
    // The last argument says whether the tops are painted. It is false here so that the grounds
    // themselves can be compared.
    const auto palette = scenery::kit_palette(store, server, false);
    EXPECT_EQ(scenery::faction_ground(palette, "western_kingdoms"), palette.default_ground);
    EXPECT_EQ(scenery::faction_ground(palette, "pirates"), palette.default_ground);
    EXPECT_NE(scenery::faction_ground(palette, "orcs"), scenery::faction_ground(palette, "dwarves"));
    const auto* rock = store.get(palette.rock);
    // The texture scale and normal map are read through this pointer, so the test has to stop if
    // the rock has no material.
    ASSERT_TRUE(rock);
    EXPECT_FLOAT_EQ(rock->uv_transform.a, 0.6f);
    EXPECT_FLOAT_EQ(rock->reflectance, 0.25f);
    EXPECT_TRUE(rock->normal_map);
    // Painted tops leave every body without its plain top.
    const auto painted = scenery::kit_palette(store, server, true);
    EXPECT_TRUE(painted.kit_ground);
}

TEST(IslandScenery, PaintedTopsBringDaisesArchedBridgesTheSkyAndClouds) {
    // Both apps have the asset pack and differ just in whether its terrain description can be
    // painted, so any difference in the counts below comes from that.
    Built painted(true, true), kit(true);
    const auto& data = game().world->data();
    const auto discs = client::island::ground::discs(game());
    std::size_t pedestals = 0, islands = 0;
    const std::uint64_t per = sim::map::island::per_island(data);
    // The comma joins the two updates into one loop body, so each island adds its pedestals and is
    // itself counted once.
    for (const auto& [key, level] : data.levels)
        for (const auto& isl : level.islands) pedestals += std::min<std::size_t>(per, isl.units.size()), ++islands;
    // Counts the entities drawn with a standard material whose mesh has `n` vertices.
    const auto with_vertices = [](Built& b, std::size_t n) {
        const auto& meshes = b.app.world().resource<engine::Assets<render::Mesh>>();
        std::size_t count = 0;
        for (auto [m, mat] : b.app.world().query<const render::Mesh3d, const render::MeshMaterial<render::StandardMaterial>>()) {
            (void)mat;
            // The vertex count serves as a fingerprint of the piece, so the numbers below must
            // follow any change in how finely a shape is built. Entities are counted, not meshes:
            // a daise mesh shared by all pedestals still counts once for each pedestal.
            if (const auto* mesh = meshes.get(m.handle); mesh && mesh->positions.size() == n) ++count;
        }
        return count;
    };
    // The painted tops use the terrain material and not the standard one, so they are counted here
    // and are invisible to with_vertices.
    EXPECT_EQ(painted.app.world().query<const render::MeshMaterial<client::kit::terrain::TerrainMaterial>>().count(),
              discs.size());
    EXPECT_EQ(with_vertices(painted, 49), 0u) << "no plain top";
    EXPECT_EQ(with_vertices(painted, 588), discs.size()) << "every underside";
    EXPECT_EQ(with_vertices(painted, 1152), pedestals) << "stepped daises";
    EXPECT_EQ(with_vertices(painted, 576), islands) << "arched bridges";
    // The dome is a grid of 65 by 193 points, 12545 vertices, a count no other piece here is
    // expected to share.
    EXPECT_EQ(with_vertices(painted, 65u * 193u), 1u) << "the sky dome";
    EXPECT_EQ(painted.app.world().query<const client::island::clouds::CloudLayer>().count(), 3u);
    EXPECT_EQ(with_vertices(painted, 1105), 0u) << "no cloud floor under the painted sky";
    // Without paintable terrain: plain tops, cylinder daises and planks.
    EXPECT_EQ(with_vertices(kit, 49), discs.size());
    EXPECT_EQ(with_vertices(kit, 1152), 0u);
    EXPECT_EQ(with_vertices(kit, 576), 0u);
    // Without the painted sky the cloud floor is back, exactly once.
    EXPECT_EQ(with_vertices(kit, 1105), 1u);
}

TEST(IslandScenery, WithoutTheArtLibraryEveryFigureIsAPlaceholder) {
    Built plain(false);
    std::size_t pending = 0, dressed = 0;
    for (auto [p] : plain.app.world().query<const scenery::PendingStatue>()) { (void)p; ++pending; }
    for (auto [d] : plain.app.world().query<const client::art::Dressed>()) { (void)d; ++dressed; }
    // No figure may be left waiting for a model, because without a library none would ever arrive
    // to replace it.
    EXPECT_EQ(pending, 0u);
    EXPECT_EQ(dressed, 0u);
    // The avatars are capsules in their seat colours, lifted to stand.
    std::size_t avatars = 0;
    for (auto [a, tf] : plain.app.world().query<const client::island::Avatar, const engine::Transform>()) {
        EXPECT_NEAR(tf.translation.y, 1.2f, 1e-5f);
        ++avatars;
        (void)a;
    }
    // Makes sure the height check in the loop ran for all four seats and did not pass on an empty
    // query.
    EXPECT_EQ(avatars, 4u);
}

}  // namespace
