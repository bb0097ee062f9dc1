// The asset-pack battlefield build in a match, with stand-ins for the
// builders of bases, jungle, stakes and life: what it filters, what it
// spawns and with which marks, what it logs, and what is left when the
// ground layers or the ground material are missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>

#include "battle_helpers.h"
#include "client/art/root.h"
#include "client/battle/details/pending.h"
#include "client/battle/fade/marks.h"
#include "client/battle/fog/fog.h"
#include "client/battle/fogbanks/sites.h"
#include "client/battle/overload/overload.h"
#include "client/battle/ponds/spots.h"
#include "client/battle/recolour/marks.h"
#include "client/battle/scenery/scenery.h"
#include "client/battle/shrine/shrine.h"
#include "client/battle/spring/spring.h"
#include "client/battle/water/water.h"
#include "client/kit/components.h"
#include "client/kit/terrain/material.h"
#include "client/live/live.h"
#include "client/states/app_state.h"
#include "engine/state.h"
#include "logging/logging.h"
#include "render/components.h"

namespace {

namespace fs = std::filesystem;
namespace scenery = client::battle::scenery;
using client::battle::basekit::Piece;
using client::kit::effects::KitEffect;
using client::states::AppState;

// A pack with the terrain description, optionally the eight ground layers,
// and the model sizes.
struct Pack {
    // The pack directory is a new temporary one for each Pack, and the Pack owns it. A copy would
    // share the path, and the first of the two to go would delete it under the other.
    fs::path dir;
    // Without `layers` only land.json is left out. terrain.json still lists its eight layers, so
    // the terrain description stays readable and the ground layers alone are what the build
    // misses.
    explicit Pack(bool layers) {
        char tmpl[] = "/tmp/varnholt-scenery-XXXXXX";
        // mkdtemp overwrites the X's in place, which is why the template is a writable array and
        // not a pointer to a literal.
        dir = ::mkdtemp(tmpl);
        fs::create_directories(dir / "moba" / "terrain");
        std::string list = "[";
        // The comma goes before each entry but the first, so the list stays valid JSON with
        // nothing trailing.
        for (int i = 0; i < 8; ++i)
            list += std::string(i ? "," : "") + R"({"base": "moba/textures/G.dds", "normal": "moba/textures/N.dds", "tile_m": [4, 4]})";
        list += "]";
        // The temporary stream closes at the end of the statement, so the whole file is on disk
        // before a Match reads it.
        std::ofstream(dir / "moba" / "terrain" / "terrain.json")
            << R"({"size_m": [220, 30, 220], "heightmap": [3, 3], "layers": )" << list << "}";
        if (layers) std::ofstream(dir / "moba" / "terrain" / "land.json") << R"({"layers": )" << list << "}";
        // Bush_b is the one model with a size. The file must be there all the same: the first test
        // expects no warning from the ground shade, which warns when it finds no sizes.
        std::ofstream(dir / "moba" / "models.json") << R"({"Bush_b": {"size": [2, 1, 2]}})";
    }
    ~Pack() {
        // With an error code remove_all reports a failure instead of throwing; an exception
        // leaving a destructor would end the test program.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// Drops the height: the world's z becomes the y of the plan. piece() and prop() go the other way
// and put that y back into z.
sim::Vec2 ground(engine::Vec3 v) { return {v.x, v.z}; }

// Seat 0's gate in the view, and a point `d` metres from it along x: for
// d = 6.5 the farthest point whose distance the build measures as at most
// 6.5 m.
struct Gate {
    sim::Vec2 at;
    // at.x + d is rounded, so the distance measured back from it can come out a hair over |d|. The
    // loop then steps one float at a time toward the gate until it no longer does. The distance
    // has no sign, so d = -30 works the same way on the other side.
    sim::Vec2 off(float d) const {
        float x = at.x + d;
        while (std::hypot(x - at.x, 0.0f) > std::fabs(d)) x = std::nextafter(x, at.x);
        return {x, at.y};
    }
};
// The gate goes through the view's rotation because the battlefield is built in the viewer's
// turned world; a gate in plain map coordinates would be off for other seats.
Gate gate_of(const client::view::ViewRotation& view) {
    const auto g = view.to_world(battle_test::game().world->map().bases[0].gate);
    return {{g.x, g.z}};
}

// `y` is a height above the land, not a world height: the build adds the ground under the piece to
// it.
Piece piece(std::string model, sim::Vec2 at, float y = 0) {
    Piece p;
    p.model = std::move(model);
    p.transform.translation = {at.x, y, at.y};
    return p;
}

// The 0.2 is already the final height. The build leaves it alone, as the stake's height shows in
// the first test, whereas a base piece is set on the land.
client::battle::jungle::Prop prop(std::string model, sim::Vec2 at) {
    client::battle::jungle::Prop p;
    p.model = std::move(model);
    p.transform.translation = {at.x, 0.2f, at.y};
    return p;
}

// Held by shared pointer, since the layered builder lives on inside the app while the test reads
// the same counters from outside.
struct Calls {
    int layered = 0;
    bool with_layers = false;
};

// Stand-ins: pieces and props round seat 0's gate and the centre.
scenery::Builders probes(const std::shared_ptr<Calls>& calls, bool layered_works) {
    // Starts from the standard builders, so whatever is not replaced below still does its real
    // work, the water and springs included.
    scenery::Builders b = scenery::Builders::standard();
    // Places its pieces with the view it is handed, so for seat 1 as well they stand round seat
    // 0's gate as that viewer sees it.
    b.base = [](const data::model::GameData&, const client::view::ViewRotation& view) {
        const Gate g = gate_of(view);
        auto off = [&](float d) { return g.off(d); };
        const sim::Vec2 c = ground(view.to_world(battle_test::game().world->map().centre));
        // The pairs straddle the limits: 6.5 against 6.51 m from the gate, and 3 against 3.01 m
        // from the centre. The two pxl names differ in form alone, to show which of them waits for
        // its art.
        std::vector<Piece> out{piece("Bush_a", off(6.5f)), piece("Bush_b", off(6.51f)), piece("Crystal_a", {c.x + 3, c.y}),
                               piece("Crystal_b", {c.x, c.y - 3.01f}), piece("pxl_flower_1", off(-30)),
                               piece("pxl", off(-31))};
        // The banners differ in team, for the dye. The 0.3 m on the first is the offset that the
        // height check looks for.
        Piece own = piece("Banner_own", off(-20), 0.3f), theirs = piece("Banner_theirs", off(-22));
        own.team = 0;
        theirs.team = 1;
        // At 6.4 m the bush falls inside the gate's clearing, so its campfire has to go with it.
        // The torch at 14 m is outside and must end up in the fire list.
        Piece burning = piece("Bush_fire", off(-6.4f));
        burning.effect = {{KitEffect::Campfire, {0, 0, 0}}};
        Piece torch = piece("Torch_post", off(-14));
        torch.effect = {{KitEffect::Torch, {0, 1, 0}}};
        // Has both an effect and a light, so the glow mark can be checked on each of the two
        // things spawned for it.
        Piece column = piece("Column3A", off(-40));
        column.effect = {{KitEffect::ShaftMagic, {0, 3, 0}}};
        column.light = client::battle::basekit::PieceLight{render::Color::white(), 1000, 6, {0, 2, 0}};
        for (Piece p : {own, theirs, burning, torch, column}) out.push_back(p);
        return out;
    };
    // No camps, so the pieces the tests look up by name come from the base builder above.
    b.camps = [](const data::model::GameData&, const client::view::ViewRotation&) { return std::vector<Piece>{}; };
    b.jungle = [](const client::battle::land::Land& land, const client::battle::land::Sampler&) {
        (void)land;
        // This builder is not handed the view, so it makes one about the map's centre with a zero
        // turn. That suits seat 0, and the tests that look for these trees play from seat 0.
        const Gate g = gate_of(client::view::ViewRotation{battle_test::game().world->map().centre, 0});
        auto off = [&](float d) { return g.off(d); };
        return std::vector{prop("Tree_gate", off(6.5f)), prop("Tree_near", off(6.6f))};
    };
    // The stake stands on the first gate position, where a tree or bush would be cleared. It sets
    // the fade, the missing shadow and the tint together, so that one entity shows whether each
    // mark is carried over.
    b.stakes = [](const client::battle::land::Land&, std::span<const client::battle::verge::GateWonder> pairs) {
        auto s = prop("Stake_at_gate", pairs[0].first);
        s.fades = true;
        s.shadeless = true;
        s.tint = render::Color::srgb(0.5f, 0.4f, 0.3f);
        return std::vector{s};
    };
    // Two spots, which is the number the log line must give. The birds are 20 m off the centre so
    // that facing it takes a turn.
    b.life = [](const client::battle::land::Land&, const client::battle::land::Sampler&, engine::Vec3 centre) {
        return std::vector<client::battle::life::Spot>{{KitEffect::Birds, {centre.x + 20, 1, centre.z}},
                                                       {KitEffect::Frogs, {centre.x - 20, 0, centre.z}}};
    };
    // Counts the call, then either fails with an empty result or passes everything on to the real
    // function, so a working match draws a genuine material.
    b.layered = [calls, layered_works](const client::kit::terrain::TerrainSpec& spec,
                                       const std::optional<client::kit::terrain::LandSpec>& land,
                                       const client::kit::terrain::TerrainImages& images,
                                       const std::optional<client::kit::terrain::StoneMaps>& stones,
                                       const client::kit::terrain::TerrainArea& area, engine::AssetServer& server) {
        // Counted before the failure is decided, so a failed attempt shows up in the count too.
        ++calls->layered;
        calls->with_layers = land.has_value();
        if (!layered_works) return std::optional<client::kit::terrain::TerrainMaterial>{};
        return client::kit::terrain::layered(spec, land, images, stones, area, server);
    };
    return b;
}

struct Match {
    engine::App app;
    std::shared_ptr<Calls> calls = std::make_shared<Calls>();
    // Entering InGame runs the build, so the art root, asset server, asset stores and builders
    // must all be in the app by then. The log is cleared after the first update, which leaves only
    // what entering the match writes.
    Match(const Pack& pack, std::uint8_t seat, bool layered_works, logging::Capture* log = nullptr) {
        battle_test::battle_app(app, seat);
        app.insert_resource(client::art::ArtRoot{pack.dir});
        app.insert_resource(engine::AssetServer{pack.dir});
        engine::init_asset<client::kit::terrain::TerrainMaterial>(app);
        engine::init_asset<client::live::LiveMaterial>(app);
        app.insert_resource(probes(calls, layered_works));
        app.update();
        if (log) log->clear();
        battle_test::enter(app, AppState::InGame);
    }
    engine::World& w() { return app.world(); }
    // The entity showing `model`, as a kit prop or waiting for its art.
    std::optional<engine::Entity> find(std::string_view model) {
        // A name is on a KitProp or, while its art is missing, on a PendingArt, so both are
        // searched. An empty result means that the build left the piece out.
        for (auto [e, p] : w().query<engine::Entity, const client::kit::KitProp>())
            if (p.name == model) return e;
        for (auto [e, p] : w().query<engine::Entity, const client::battle::details::PendingArt>())
            if (p.name == model) return e;
        return std::nullopt;
    }
};

TEST(SceneryBuild, FiltersMarksAndLogsTheBattlefield) {
    const Pack pack(true);
    // Made before the match, because the build logs while the Match constructor is still running.
    logging::Capture log;
    Match m(pack, 0, true, &log);
    auto& w = m.w();
    ASSERT_TRUE(w.has<scenery::KitLand>());
    ASSERT_TRUE(w.has<client::battle::land::Land>());
    EXPECT_EQ(m.calls->layered, 1);
    EXPECT_TRUE(m.calls->with_layers);
    // The gate clears vegetation within 6.5 m inclusive, jungle props within
    // 6.5 m exclusive; stakes stand anyway.
    EXPECT_FALSE(m.find("Bush_a"));
    EXPECT_TRUE(m.find("Bush_b"));
    EXPECT_FALSE(m.find("Tree_gate"));
    EXPECT_TRUE(m.find("Tree_near"));
    const auto stake = m.find("Stake_at_gate");
    ASSERT_TRUE(stake);
    EXPECT_TRUE(w.get<client::battle::fade::Fades>(*stake));
    EXPECT_TRUE(w.get<client::kit::Shadeless>(*stake));
    EXPECT_EQ(w.get<client::kit::KitTint>(*stake)->colour, render::Color::srgb(0.5f, 0.4f, 0.3f));
    EXPECT_FLOAT_EQ(w.get<engine::Transform>(*stake)->translation.y, 0.2f);
    // Crystals within 3 m of the centre belong to the dais.
    EXPECT_TRUE(w.get<client::battle::shrine::DaisCrystal>(*m.find("Crystal_a")));
    EXPECT_FALSE(w.get<client::battle::shrine::DaisCrystal>(*m.find("Crystal_b")));
    // Art-library names wait for their art; three letters are a kit name.
    const auto flower = *m.find("pxl_flower_1");
    EXPECT_TRUE(w.get<client::battle::details::PendingArt>(flower));
    EXPECT_FALSE(w.get<client::kit::KitProp>(flower));
    EXPECT_TRUE(w.get<client::kit::KitProp>(*m.find("pxl")));
    // Seat 0 is the local seat: its own blue.
    EXPECT_EQ(w.get<client::battle::recolour::Dyed>(*m.find("Banner_own"))->colour, scenery::seat_dye(0, 0));
    // Compared with a written-out colour and not with seat_dye, so that a change of the dye itself
    // is noticed.
    EXPECT_EQ(w.get<client::battle::recolour::Dyed>(*m.find("Banner_theirs"))->colour,
              render::Color::srgb(0.25f, 0.7f, 0.3f, 1));
    // Pieces stand on the land, raised by their offset.
    const auto& land = w.resource<client::battle::land::Land>();
    const auto own = *w.get<engine::Transform>(*m.find("Banner_own"));
    // The land's height counts as no lower than -0.7 m, then the offset is added: ground at -2 m
    // puts the banner at -0.4 m, ground at 1 m at 1.3 m.
    EXPECT_FLOAT_EQ(own.translation.y,
                    std::fmax(land.height_at(own.translation.x, own.translation.z), -0.7f) + 0.3f);
    // The column's effect and light carry its pillar glow; the piece casts.
    const auto column = *m.find("Column3A");
    EXPECT_TRUE(w.get<client::kit::Caster>(column));
    std::size_t glows = 0;
    for (auto [g] : w.query<const client::battle::overload::PillarGlow>()) {
        (void)g;
        ++glows;
    }
    // One for the column's effect and one for its light.
    EXPECT_EQ(glows, 2u);
    std::size_t piece_lights = 0;
    for (auto [l, g] : w.query<const render::PointLight, const client::battle::overload::PillarGlow>()) {
        // The column asked for 1000, so the build multiplies a piece's light by 2.5.
        EXPECT_FLOAT_EQ(l.intensity, 2500.0f);
        EXPECT_FALSE(l.shadows);
        (void)g;
        ++piece_lights;
    }
    EXPECT_EQ(piece_lights, 1u);
    // The cleared burning bush is no fire; the torch and the plaza's fires are.
    const auto& fires = w.resource<scenery::Fires>().points;
    const auto torch = *w.get<engine::Transform>(*m.find("Torch_post"));
    // Exact comparison is meant: the list must hold the piece's own position.
    EXPECT_NE(std::find_if(fires.begin(), fires.end(),
                           [&](sim::Vec2 p) { return p.x == torch.translation.x && p.y == torch.translation.z; }),
              fires.end());
    EXPECT_FALSE(m.find("Bush_fire"));
    // The life emitters: birds turned toward the centre.
    std::size_t emitters = 0;
    for (auto [k, tf] : w.query<const KitEffect, const engine::Transform>())
        if (k == KitEffect::Birds) {
            ++emitters;
            EXPECT_NE(tf.rotation, engine::Quat::identity());
        }
    EXPECT_EQ(emitters, 1u);
    // The ground draws the layered material, in tiles that together are the
    // whole height field.
    std::size_t tiles = 0, triangles = 0;
    const auto& meshes = w.resource<engine::Assets<render::Mesh>>();
    engine::AssetId material = 0;
    for (auto [mesh, mat] : w.query<const render::Mesh3d, const render::MeshMaterial<client::kit::terrain::TerrainMaterial>>()) {
        ++tiles;
        // A grid of n by n heights has (n - 1) squared cells of two triangles each, so 3 by 3
        // heights would give 8. The sum over the tiles shows a missing or doubled strip, which the
        // tile count alone would not.
        triangles += meshes.get(mesh.handle)->indices.size() / 3;
        // Zero stands for no tile seen yet; from then on each tile is compared with the one
        // before, so they all share one material.
        if (material) EXPECT_EQ(mat.handle.id(), material);
        material = mat.handle.id();
    }
    EXPECT_EQ(tiles, 64u);
    EXPECT_EQ(triangles, 2 * (land.side - 1) * (land.side - 1));
    // The lines, in order.
    std::vector<std::string> lines;
    for (const auto& r : log.at(logging::Level::info, "client::battle::scenery")) lines.push_back(r.message);
    // Stops the test here if the number is wrong, since the lines are read by index below.
    ASSERT_EQ(lines.size(), 5u);
    // Water: one lake plane, the puddles it counts (a stain each) and a
    // spring of two cascades and a mist marker per base.
    std::size_t puddles = 0, lakes = 0, cascades = 0, mists = 0;
    for (auto [p] : w.query<const client::battle::water::Water>()) (void)p, ++puddles;
    for (auto [l] : w.query<const client::battle::water::Lake>()) (void)l, ++lakes;
    for (auto [c] : w.query<const client::battle::spring::Cascade>()) (void)c, ++cascades;
    for (auto [k] : w.query<const KitEffect>()) mists += k == KitEffect::Mist;
    EXPECT_GT(puddles, 0u);
    EXPECT_EQ(lakes, 1u);
    const std::size_t bases = battle_test::game().world->map().bases.size();
    EXPECT_EQ(cascades, 2 * bases);
    EXPECT_EQ(mists, bases);
    EXPECT_EQ(lines[0], "kit scenery: " + std::to_string(puddles) + " puddles");
    const auto& rot = w.resource<client::view::ViewRotation>();
    // Worked out again from the land the build stored, with the functions that choose the spots,
    // so the expected number follows the map instead of being fixed here.
    const std::size_t dressings = client::battle::ponds::spots(land).size() +
                                  client::battle::ponds::pool_spots(battle_test::game(), rot, land).size();
    // At most three rainbows: five mist spots give 3, two give 2.
    const std::size_t bows =
        std::min<std::size_t>(3, client::battle::fogbanks::mist_spots(battle_test::game(), rot, land).size());
    EXPECT_GT(dressings, 0u);
    EXPECT_EQ(lines[1], "kit scenery: " + std::to_string(dressings) + " pond dressings");
    EXPECT_EQ(lines[2], "kit scenery: " + std::to_string(bows) + " rainbows over the mist");
    EXPECT_EQ(lines[3], "kit scenery: 2 life emitters");
    // The two props are Tree_near and the stake, Tree_gate having been cleared. The \1 demands the
    // same number on both sides of the x; the piece count and the time may vary.
    EXPECT_TRUE(std::regex_match(lines[4], std::regex(R"(kit scenery: 2 props, \d+ base pieces, land (\d+)x\1 in \d+\.\d\d s)")))
        << lines[4];
    EXPECT_EQ(lines[4].find(std::to_string(land.side) + "x" + std::to_string(land.side)) != std::string::npos, true);
    // The pack's model sizes were read; the layers' missing pictures are the
    // material's to report.
    EXPECT_TRUE(log.at(logging::Level::warn, "client::battle::scenery").empty());
    EXPECT_TRUE(log.at(logging::Level::warn, "client::battle::shade").empty());
}

// The teams are the same as before and only the viewer changes: team 1 now gets the local seat's
// dye, and team 0 is the one seen as an opponent.
TEST(SceneryBuild, AnotherSeatSeesTheSamePieceInItsOwnColours) {
    const Pack pack(true);
    Match m(pack, 1, true);
    auto& w = m.w();
    EXPECT_EQ(w.get<client::battle::recolour::Dyed>(*m.find("Banner_own"))->colour,
              render::Color::srgb(0.86f, 0.2f, 0.2f, 1));
    EXPECT_EQ(w.get<client::battle::recolour::Dyed>(*m.find("Banner_theirs"))->colour, scenery::seat_dye(1, 1));
}

TEST(SceneryBuild, WithoutGroundLayersItWarnsOnceAndStillMakesTheGround) {
    const Pack pack(false);
    logging::Capture log;
    Match m(pack, 0, true, &log);
    const auto warnings = log.at(logging::Level::warn, "client::battle::scenery");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].message, "no land.json with eight ground layers in " + (pack.dir / "moba" / "terrain").string() +
                                       "; tools/varnholt-art writes one");
    // The missing file does not stop the build: the material is still asked for, just without a
    // land description.
    EXPECT_EQ(m.calls->layered, 1);
    EXPECT_FALSE(m.calls->with_layers);
    EXPECT_TRUE(m.w().has<scenery::KitLand>());
}

TEST(SceneryBuild, AFailedGroundMaterialBuildsNothingButTheFires) {
    const Pack pack(true);
    Match m(pack, 0, false);
    auto& w = m.w();
    EXPECT_EQ(m.calls->layered, 1);
    EXPECT_TRUE(w.has<scenery::Fires>());
    EXPECT_FALSE(w.has<scenery::KitLand>());
    EXPECT_FALSE(w.has<client::battle::land::Land>());
    // A working build keeps both of these, so their absence shows that it stopped before spawning
    // pieces or props.
    EXPECT_FALSE(m.find("Bush_b"));
    EXPECT_FALSE(m.find("Stake_at_gate"));
    // The set-up then lays the plain battlefield, with its fog plane.
    std::size_t veils = 0;
    for (auto [v] : w.query<const client::battle::fog::Veil>()) {
        (void)v;
        ++veils;
    }
    EXPECT_EQ(veils, 1u);
}

}  // namespace

namespace {

// A second match whose ground fails after a first that built it is on the
// plain battlefield: leaving the first forgets its land.
TEST(SceneryBuild, LeavingAMatchForgetsItsLandSoAFailedNextBuildIsPlain) {
    // One app plays both matches, so whatever the first left behind would still be there for the
    // second.
    const Pack pack(true);
    Match m(pack, 0, true);
    auto& w = m.w();
    ASSERT_TRUE(w.has<scenery::KitLand>());
    battle_test::enter(m.app, AppState::Results);
    EXPECT_FALSE(w.has<scenery::KitLand>());
    EXPECT_FALSE(w.has<client::battle::land::Land>());

    // Only the builders change between the matches. The counter is shared with the first build, so
    // 2 below means one attempt for each match.
    m.app.insert_resource(probes(m.calls, false));
    battle_test::enter(m.app, AppState::InGame);
    EXPECT_EQ(m.calls->layered, 2);
    EXPECT_FALSE(w.has<scenery::KitLand>());
    std::size_t veils = 0;
    for (auto [v] : w.query<const client::battle::fog::Veil>()) {
        (void)v;
        ++veils;
    }
    EXPECT_EQ(veils, 1u) << "the plain battlefield's fog plane";
}

}  // namespace
