// The battle set-up's inventory: the plain battlefield, the asset-pack one,
// and a terrain file whose build left no asset-pack battlefield.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "battle_helpers.h"
#include "client/art/root.h"
#include "client/battle/camera/camera.h"
#include "client/battle/fog/fog.h"
#include "client/battle/fogpass/fogpass.h"
#include "client/battle/scenery/scenery.h"
#include "client/battle/setup.h"
#include "client/battle/terrain/terrain.h"
#include "client/battle/dressing/dressed.h"
#include "client/battle/edge/edge.h"
#include "client/battle/ground/ground.h"
#include "client/battle/zones/zones.h"
#include "engine/state.h"
#include "render/components.h"

namespace {

namespace fs = std::filesystem;
using client::states::AppState;
using namespace battle_test;

void lay_kit(engine::Commands commands) { commands.insert_resource(client::battle::scenery::KitLand{}); }
void list_fires(engine::Commands commands) { commands.insert_resource(client::battle::scenery::Fires{{{1, 2}}}); }

struct Inventory {
    std::size_t grounds = 0, suns = 0, cameras = 0, rings = 0;
    float lux = 0;
    bool sun_on_shadow_layer = false;
    bool ambient = false;
};

Inventory take(engine::App& app) {
    Inventory inv;
    auto& w = app.world();
    const auto& mats = w.resource<engine::Assets<render::StandardMaterial>>();
    const auto& images = w.resource<engine::Assets<render::Image>>();
    // Without the look's grass the plain ground shows the terrain picture.
    const auto want = client::battle::terrain::ground_image(game(), w.resource<client::view::ViewRotation>())->levels;
    for (auto [mesh, mat] : w.query<const render::Mesh3d, const render::MeshMaterial<render::StandardMaterial>>())
        if (const auto* m = mats.get(mat.handle); m && m->base_color_texture)
            if (const auto* img = images.get(m->base_color_texture); img && img->levels == want) ++inv.grounds;
    for (auto [e, sun] : w.query<engine::Entity, const render::DirectionalLight>()) {
        ++inv.suns;
        inv.lux = sun.illuminance;
        if (const auto* l = w.get<render::RenderLayers>(e)) inv.sun_on_shadow_layer = (l->mask & (1u << 6)) != 0;
    }
    for (auto [c] : w.query<const client::battle::camera::RtsCamera>()) {
        (void)c;
        ++inv.cameras;
    }
    for (auto [r] : w.query<const client::battle::zones::SpawnRing>()) {
        (void)r;
        ++inv.rings;
    }
    inv.ambient = w.has<render::AmbientLight>();
    return inv;
}

class SetUp : public ::testing::Test {
protected:
    void TearDown() override {
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }
    // An art folder with the asset pack's terrain file.
    client::art::ArtRoot pack() {
        char tmpl[] = "/tmp/varnholt-battle-XXXXXX";
        dir = ::mkdtemp(tmpl);
        fs::create_directories(dir / "moba" / "terrain");
        std::ofstream(dir / "moba" / "terrain" / "terrain.json") << "{}";
        return {dir};
    }
    // A battle on the asset-pack battlefield: the pack's terrain file, and the
    // land laid before the set-up runs.
    void enter_kit_battle(engine::App& app) {
        battle_app(app);
        app.insert_resource(pack());
        app.add_systems(engine::OnEnter(AppState::InGame),
                        ENGINE_SYSTEM(lay_kit).before(ENGINE_SYSTEM(client::battle::setup)));
        app.update();
        enter(app, AppState::InGame);
    }
    fs::path dir;
};

TEST_F(SetUp, ThePlainBattlefield) {
    engine::App app;
    battle_app(app);
    app.update();
    enter(app, AppState::InGame);
    const auto inv = take(app);
    EXPECT_EQ(inv.grounds, 1u);
    EXPECT_EQ(inv.suns, 1u);
    EXPECT_EQ(inv.lux, 9000.0f);
    EXPECT_TRUE(inv.sun_on_shadow_layer);
    EXPECT_EQ(inv.cameras, 1u);
    EXPECT_GT(inv.rings, 0u);
    EXPECT_TRUE(inv.ambient);
    // The sun shines toward the origin from above.
    for (auto [sun, tf] : app.world().query<const render::DirectionalLight, const engine::Transform>()) {
        (void)sun;
        const auto dir = tf.rotation.rotate({0, 0, -1});
        const auto want = engine::Vec3{-60, -120, -40} * (1.0f / 140.0f);
        EXPECT_NEAR(dir.x, want.x, 1e-4);
        EXPECT_NEAR(dir.y, want.y, 1e-4);
        EXPECT_NEAR(dir.z, want.z, 1e-4);
    }
}

// The plain battlefield's procedural parts: the wall boxes, the cliff
// blocks and the skirt, each one mesh, where the art library has nothing.
TEST_F(SetUp, BoxesCliffsAndSkirtOnThePlainBattlefield) {
    engine::App app;
    battle_app(app);
    app.update();
    enter(app, AppState::InGame);
    auto& w = app.world();
    const auto& rotation = w.resource<client::view::ViewRotation>();
    const std::size_t sizes[] = {client::battle::terrain::walls(game(), rotation).positions.size(),
                                 client::battle::terrain::cliffs(game(), rotation, 1.0f).positions.size(),
                                 client::battle::edge::skirt(game(), rotation).positions.size()};
    const auto& meshes = w.resource<engine::Assets<render::Mesh>>();
    for (const std::size_t want : sizes) {
        ASSERT_GT(want, 0u);
        std::size_t found = 0;
        for (auto [mesh] : w.query<const render::Mesh3d>())
            if (const auto* m = meshes.get(mesh.handle); m && m->positions.size() == want) ++found;
        EXPECT_EQ(found, 1u) << want;
    }
    // Nothing to dress it with: the dressing is done at once.
    EXPECT_TRUE(w.resource<client::battle::dressing::Dressed>().finished);
}

TEST_F(SetUp, TheLayeredGroundWhereTheLookHasGrassAndStone) {
    engine::App app;
    battle_app(app);
    auto& w = app.world();
    client::look::Look look;
    auto& images = w.resource_mut<engine::Assets<render::Image>>().get();
    look.grass = images.add(render::Image::solid(90, 140, 60, 255));
    look.stone = images.add(render::Image::solid(150, 150, 150, 255));
    app.insert_resource(look);
    app.update();
    enter(app, AppState::InGame);
    EXPECT_EQ(take(app).grounds, 0u);
    std::size_t layered = 0;
    const auto& grounds = w.resource<engine::Assets<client::battle::ground::GroundMaterial>>();
    for (auto [mat] : w.query<const render::MeshMaterial<client::battle::ground::GroundMaterial>>()) {
        const auto* m = grounds.get(mat.handle);
        ASSERT_TRUE(m);
        // Its weight image is stored, two texels a metre.
        const auto* splat = w.resource<engine::Assets<render::Image>>().get(m->extension.splat);
        ASSERT_TRUE(splat);
        EXPECT_EQ(splat->width, static_cast<std::uint32_t>(2 * game().world->map().size_m));
        ++layered;
    }
    EXPECT_EQ(layered, 1u);
}

// The lane ribbons lie on the plain battlefield only, in the stone colour
// while the look has no stone texture.
TEST_F(SetUp, LaneRibbonsOnThePlainBattlefield) {
    auto lanes = [](engine::App& app) {
        std::size_t n = 0;
        auto& w = app.world();
        const auto& mats = w.resource<engine::Assets<render::StandardMaterial>>();
        const auto stone = render::Color::srgb(client::battle::lane_stone.r, client::battle::lane_stone.g,
                                               client::battle::lane_stone.b);
        for (auto [mesh, mat] : w.query<const render::Mesh3d, const render::MeshMaterial<render::StandardMaterial>>())
            if (const auto* m = mats.get(mat.handle); m && m->base_color == stone) ++n;
        return n;
    };
    engine::App plain;
    battle_app(plain);
    plain.update();
    enter(plain, AppState::InGame);
    EXPECT_EQ(lanes(plain), 1u);
    engine::App kit;
    enter_kit_battle(kit);
    EXPECT_EQ(lanes(kit), 0u);
}

TEST_F(SetUp, TheAssetPackBattlefieldHasNoGroundPlane) {
    engine::App app;
    enter_kit_battle(app);
    const auto inv = take(app);
    EXPECT_EQ(inv.grounds, 0u);
    EXPECT_EQ(inv.suns, 1u);
    EXPECT_EQ(inv.cameras, 1u);
}

TEST_F(SetUp, ATerrainFileWithoutItsBattlefieldStillGetsThePlainGround) {
    engine::App app;
    battle_app(app);
    app.insert_resource(pack());
    app.update();
    enter(app, AppState::InGame);
    EXPECT_TRUE(client::battle::scenery::available(app.world().resource<client::art::ArtRoot>()));
    EXPECT_EQ(take(app).grounds, 1u);
}

// The plain battlefield has an empty fire list, so that the ambience knows
// it is built; with the pack's terrain the scenery build makes the list.
TEST_F(SetUp, OnlyThePlainBattlefieldGetsItsFireListFromTheSetUp) {
    engine::App plain;
    battle_app(plain);
    plain.update();
    enter(plain, AppState::InGame);
    ASSERT_TRUE(plain.world().has<client::battle::scenery::Fires>());
    EXPECT_TRUE(plain.world().resource<client::battle::scenery::Fires>().points.empty());
    engine::App kit;
    enter_kit_battle(kit);
    EXPECT_FALSE(kit.world().has<client::battle::scenery::Fires>());
    // A scenery build that listed its fires and then gave up on its ground:
    // the plain ground keeps that list.
    engine::App failed;
    battle_app(failed);
    failed.insert_resource(pack());
    failed.add_systems(engine::OnEnter(AppState::InGame),
                       ENGINE_SYSTEM(list_fires).before(ENGINE_SYSTEM(client::battle::setup)));
    failed.update();
    enter(failed, AppState::InGame);
    ASSERT_TRUE(failed.world().has<client::battle::scenery::Fires>());
    EXPECT_EQ(failed.world().resource<client::battle::scenery::Fires>().points.size(), 1u);
}

// The fog of war: a veil plane on the plain battlefield, the full-screen
// pass's settings on the asset-pack one, a new fog for every match.
struct FogSeen {
    std::size_t veils = 0, passes = 0;
    bool veil_right = false;
    std::optional<client::battle::fogpass::FogPass> pass;
};

FogSeen fog_of(engine::App& app) {
    FogSeen f;
    auto& w = app.world();
    const auto& fog = w.resource<client::battle::fog::Fog>();
    const auto& mats = w.resource<engine::Assets<render::StandardMaterial>>();
    for (auto [v, tf, mat] : w.query<const client::battle::fog::Veil, const engine::Transform,
                                     const render::MeshMaterial<render::StandardMaterial>>()) {
        (void)v;
        ++f.veils;
        const auto* m = mats.get(mat.handle);
        f.veil_right = m && m->unlit && m->alpha_mode == render::AlphaMode::blend &&
                       m->base_color == render::Color::white() && m->base_color_texture == fog.image &&
                       tf.translation == engine::Vec3{0, 3, 0};
    }
    for (auto [c, p] : w.query<const client::battle::camera::RtsCamera, const client::battle::fogpass::FogPass>()) {
        (void)c;
        ++f.passes;
        f.pass = p;
    }
    return f;
}

TEST_F(SetUp, ThePlainBattlefieldShowsTheFogOnAPlane) {
    engine::App app;
    battle_app(app);
    app.update();
    enter(app, AppState::InGame);
    ASSERT_TRUE(app.world().has<client::battle::fog::Fog>());
    const auto f = fog_of(app);
    EXPECT_EQ(f.veils, 1u);
    EXPECT_TRUE(f.veil_right);
    EXPECT_EQ(f.passes, 0u);
    // The pass's image stays as the plugin made it: empty.
    ASSERT_TRUE(app.world().has<client::battle::fogpass::FogImage>());
    EXPECT_FALSE(app.world().resource<client::battle::fogpass::FogImage>().image);
    // A second match gets a fog of its own, and its veil only.
    const auto first = app.world().resource<client::battle::fog::Fog>().image;
    enter(app, AppState::Menu);
    enter(app, AppState::InGame);
    EXPECT_NE(app.world().resource<client::battle::fog::Fog>().image, first);
    EXPECT_EQ(fog_of(app).veils, 1u);
    EXPECT_TRUE(fog_of(app).veil_right);
}

TEST_F(SetUp, TheAssetPackBattlefieldHandsTheFogToThePass) {
    engine::App app;
    enter_kit_battle(app);
    const auto f = fog_of(app);
    EXPECT_EQ(f.veils, 0u);
    ASSERT_EQ(f.passes, 1u);
    const float s = app.world().resource<client::config::Game>().world->map().size_m;
    EXPECT_EQ(f.pass->area, (std::array<float, 4>{1 / s, 1 / s, 0.5f, 0.5f}));
    EXPECT_EQ(f.pass->tint, (std::array<float, 4>{1, 1, 1, 1}));
    ASSERT_TRUE(app.world().has<client::battle::fogpass::FogImage>());
    EXPECT_EQ(app.world().resource<client::battle::fogpass::FogImage>().image,
              app.world().resource<client::battle::fog::Fog>().image);
}

}  // namespace

namespace {

// The procedural cliffs and walls give way to the art library's props: the
// cliffs to any prop named "tree_...", the walls to any named "wall...".
// The library is asked for its names, which it knows before the models load.
TEST(SetUpProps, TheArtLibrarySaysWhetherItHoldsTreesAndWalls) {
    struct Case {
        const char* name;
        std::optional<std::vector<std::string>> props;  // none: no library
        bool trees, walls;
    };
    const Case cases[] = {
        {"no library", std::nullopt, false, false},
        {"an empty library", std::vector<std::string>{}, false, false},
        {"trees", std::vector<std::string>{"tree_01", "rock_01"}, true, false},
        {"walls", std::vector<std::string>{"wall", "pine_01"}, false, true},
        {"both", std::vector<std::string>{"tree_02", "wall_corner"}, true, true},
        {"neither prefix", std::vector<std::string>{"pine_01", "town_wall", "a_tree_01", "tree"}, false, false},
    };
    for (const Case& c : cases) {
        std::optional<client::art::Art> art;
        if (c.props) {
            art.emplace();
            for (const auto& name : *c.props) art->props[name] = {};
        }
        const client::art::Art* library = art ? &*art : nullptr;
        EXPECT_EQ(client::battle::art_has_props(library, "tree_"), c.trees) << c.name;
        EXPECT_EQ(client::battle::art_has_props(library, "wall"), c.walls) << c.name;
        // The set-up runs with the library there or not.
        engine::App app;
        battle_test::battle_app(app);
        if (art) app.insert_resource(std::move(*art));
        app.update();
        battle_test::enter(app, AppState::InGame);
        EXPECT_EQ(take(app).grounds, 1u) << c.name;
    }
}

}  // namespace
