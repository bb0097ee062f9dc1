// Aura shells on scenes built by hand: a body's meshes remembered from the
// third frame, a kind's shells spawned while its strength shows and gone
// when it falls back, strengths ramping in and out with the unit's flags in
// steps, the strongest status naming the status shell's colour, blessing
// capped, the meshes that never get shells, and shells that go with a body
// that is re-made or lies down as a corpse.
#include "client/battle/auras/shells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "battle_helpers.h"
#include "engine/time.h"

namespace {

namespace auras = client::battle::auras;
namespace units = client::battle::units;
using auras::Kind;
using client::battle::scene::SceneUnit;
using engine::Entity;
using sim::ids::UnitId;

// Half a strength step: what the drawn strength may differ by.
constexpr float half_step = 0.5f / 32;

// An app with the shells' systems alone, the local seat 2.
struct Stage {
    engine::App app;
    engine::ManualSource clock;
    engine::Handle<render::Mesh> mesh;

    Stage() {
        app.world().resource_mut<engine::Time>()->set_source(clock.source());
        app.insert_resource(engine::Assets<render::Mesh>{});
        app.insert_resource(client::battle::scene::Scene{});
        app.insert_resource(battle_test::game());
        client::net::MatchInfo info;
        info.seat = 2;
        app.insert_resource(info);
        app.add_plugin(auras::AurasPlugin{});
        app.add_systems(engine::Update, engine::group(ENGINE_SYSTEM(auras::notice), ENGINE_SYSTEM(auras::attach),
                                                      ENGINE_SYSTEM(auras::mark), ENGINE_SYSTEM(auras::glow))
                                            .chain());
        mesh = app.world().resource_mut<engine::Assets<render::Mesh>>()->add(render::Mesh::box({0.5f, 1, 0.5f}));
    }

    client::battle::scene::Scene& scene() { return app.world().resource_mut<client::battle::scene::Scene>().get(); }
    SceneUnit& unit_entry(std::uint32_t id) {
        for (auto& u : scene().units)
            if (u.id == UnitId{id}) return u;
        throw std::runtime_error("no such unit");
    }
    // A unit in the scene (in id order, as the scene keeps them).
    void add_unit(std::uint32_t id, sim::ids::Owner owner) {
        SceneUnit u;
        u.id = UnitId{id};
        u.view.owner = owner;
        auto& units = scene().units;
        units.insert(std::lower_bound(units.begin(), units.end(), u.id, [](const SceneUnit& a, UnitId b) { return a.id < b; }),
                     u);
    }
    // A body of the unit with one mesh below a node of its model.
    std::pair<Entity, Entity> body(std::uint32_t id) {
        auto& w = app.world();
        const Entity b = w.spawn(units::UnitBody{UnitId{id}});
        const Entity node = w.spawn(engine::Transform{});
        w.set_parent(node, b);
        return {b, mesh_under(node)};
    }
    Entity mesh_under(Entity parent) {
        const Entity part = app.world().spawn(render::Mesh3d{mesh});
        app.world().set_parent(part, parent);
        return part;
    }
    std::pair<Entity, Entity> unit(std::uint32_t id, sim::ids::Owner owner) {
        add_unit(id, owner);
        return body(id);
    }
    void frame(double seconds = 0.05) {
        clock.advance(std::chrono::duration_cast<engine::Duration>(std::chrono::duration<double>(seconds)));
        app.update();
    }
    std::vector<Entity> shells_of(Entity part) {
        std::vector<Entity> out;
        for (Entity k : app.world().children(part))
            if (app.world().contains<auras::AuraCopy>(k)) out.push_back(k);
        return out;
    }
    std::optional<Entity> find_shell(Entity part, Kind kind) {
        for (Entity s : shells_of(part))
            if (app.world().get<auras::AuraCopy>(s)->kind == kind) return s;
        return std::nullopt;
    }
    Entity shell(Entity part, Kind kind) {
        if (auto s = find_shell(part, kind)) return *s;
        ADD_FAILURE() << "no shell of kind " << int(kind);
        return {};
    }
    engine::AssetId look_id(Entity s) { return app.world().get<render::MeshMaterial<auras::AuraLook>>(s)->handle.id(); }
    const auras::AuraLook& look(Entity s) {
        const auto* mm = app.world().get<render::MeshMaterial<auras::AuraLook>>(s);
        return *app.world().resource<engine::Assets<auras::AuraLook>>().get(mm->handle);
    }
    float strength(Entity s) { return float(look(s).tag & 0x3ffu) / 1023.0f; }
    bool shown(Entity s) { return *app.world().get<engine::Visibility>(s) != engine::Visibility::hidden; }
    std::size_t all_shells() {
        std::size_t n = 0;
        for ([[maybe_unused]] auto [c] : app.world().query<const auras::AuraCopy>()) ++n;
        return n;
    }
    std::size_t looks() { return app.world().resource<engine::Assets<auras::AuraLook>>().size(); }
};

struct Shells : Stage, ::testing::Test {};

TEST_F(Shells, AKindsShellsExistOnlyWhileItShows) {
    const auto [body, part] = unit(1, sim::ids::Owner::of_seat(0));
    frame();
    frame();
    EXPECT_EQ(app.world().get<units::MeshParts>(body), nullptr);
    frame();
    // The third frame remembers the mesh; nothing shows, so no shell.
    const auto* parts = app.world().get<units::MeshParts>(body);
    ASSERT_NE(parts, nullptr);
    ASSERT_EQ(parts->parts.size(), 1u);
    EXPECT_EQ(parts->parts[0].entity, part);
    EXPECT_TRUE(shells_of(part).empty());
    EXPECT_EQ(looks(), 0u);

    unit_entry(1).view.rallied = true;
    frame();
    ASSERT_EQ(shells_of(part).size(), 1u);
    const Entity s = shell(part, Kind::morale);
    EXPECT_EQ(app.world().get<auras::AuraCopy>(s)->body, body);
    EXPECT_EQ(app.world().get<render::Mesh3d>(s)->handle, mesh);
    EXPECT_TRUE(shown(s));
    EXPECT_NE(app.world().get<render::NotShadowCaster>(s), nullptr);
    EXPECT_NE(app.world().get<render::NotShadowReceiver>(s), nullptr);
    // The morale shell wears the owner's colour a quarter whitened, in
    // linear light.
    const auto ghost = auras::ghost_colour(client::view::other_seat_colour(0));
    EXPECT_NEAR(look(s).colour[0], render::srgb_to_linear(ghost.r), 1e-6f);
    EXPECT_NEAR(look(s).colour[2], render::srgb_to_linear(ghost.b), 1e-6f);

    // Shells and the mesh's later frames never get shells of their own, and
    // the shell stays the same entity while it ramps.
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(shells_of(part), std::vector<Entity>{s});
    EXPECT_TRUE(shells_of(s).empty());

    // The veil and the status shells come beside it, in their own looks.
    unit_entry(1).view.hidden = true;
    unit_entry(1).view.status = 0x20;
    frame();
    EXPECT_EQ(shells_of(part).size(), 3u);
    EXPECT_FLOAT_EQ(look(shell(part, Kind::veil)).colour[3], 2.4f);
    EXPECT_FLOAT_EQ(look(shell(part, Kind::status)).shape[3], 1.0f);

    unit_entry(1).view = {};
    unit_entry(1).view.owner = sim::ids::Owner::of_seat(0);
    for (int i = 0; i < 20; ++i) frame();  // a second: every strength is back to nothing
    EXPECT_TRUE(shells_of(part).empty());
    EXPECT_EQ(all_shells(), 0u);
}

TEST_F(Shells, MoraleRampsInWithinHalfASecondAndOutWithinOne) {
    const auto [body, part] = unit(1, sim::ids::Owner::of_seat(2));
    for (int i = 0; i < 3; ++i) frame();
    unit_entry(1).view.rallied = true;
    for (int i = 0; i < 5; ++i) frame();  // 0.25 s
    EXPECT_NEAR(strength(shell(part, Kind::morale)), 0.5f, 1.0f / 1023);
    EXPECT_TRUE(shown(shell(part, Kind::morale)));
    EXPECT_FALSE(find_shell(part, Kind::rage));
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_FLOAT_EQ(strength(shell(part, Kind::morale)), 1.0f);
    unit_entry(1).view.rallied = false;
    for (int i = 0; i < 10; ++i) frame();  // 0.5 s
    EXPECT_NEAR(strength(shell(part, Kind::morale)), 0.5f, 1.0f / 1023);
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_FALSE(find_shell(part, Kind::morale));
    EXPECT_FLOAT_EQ(app.world().get<auras::Glow>(body)->morale, 0.0f);
}

TEST_F(Shells, TheStrongestStatusColoursTheShellAndFadesInItsColour) {
    const auto [body, part] = unit(1, sim::ids::Owner::of_seat(1));
    for (int i = 0; i < 3; ++i) frame();
    unit_entry(1).view.status = 0x01 | 0x10 | 0x100;  // burning (index 2) outranks 7 and 10
    for (int i = 0; i < 10; ++i) frame();
    const Entity s = shell(part, Kind::status);
    EXPECT_EQ(look(s).tag, 1023u | 2u << 10);
    unit_entry(1).view.status = 0;
    for (int i = 0; i < 4; ++i) frame();  // 0.2 s of the fade
    ASSERT_EQ(shell(part, Kind::status), s);
    EXPECT_EQ(look(s).tag >> 10, 2u);
    EXPECT_NEAR(strength(s), 0.8f, half_step);
}

TEST_F(Shells, BlessingStopsAtFortyFivePerCent) {
    const auto [body, part] = unit(1, sim::ids::Owner::of_seat(3));
    protocol::frame::Frame f;
    protocol::frame::PlayerView p;
    p.seat = 3;
    p.blessed = true;
    f.players.push_back(p);
    scene().frame = f;
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_NEAR(strength(shell(part, Kind::blessing)), 0.45f, half_step);
    EXPECT_FLOAT_EQ(app.world().get<auras::Glow>(body)->blessing, 1.0f);
}

TEST_F(Shells, OnlyMeshesBelowAUnitBodyOfTheSceneGetShells) {
    auto& w = app.world();
    const Entity loose = w.spawn(render::Mesh3d{mesh});
    const auto [body, part] = unit(1, sim::ids::Owner::of_seat(0));
    const Entity ring = w.spawn(render::Mesh3d{mesh}, units::TeamRing{});
    w.set_parent(ring, body);
    const Entity copy = w.spawn(render::Mesh3d{mesh}, client::battle::xray::XrayCopy{body});
    w.set_parent(copy, part);
    // A body whose unit is not in the scene.
    const Entity stray = w.spawn(units::UnitBody{UnitId{9}});
    const Entity stray_part = w.spawn(render::Mesh3d{mesh});
    w.set_parent(stray_part, stray);
    unit_entry(1).view.rallied = true;
    for (int i = 0; i < 6; ++i) frame();
    ASSERT_NE(w.get<units::MeshParts>(body), nullptr);
    EXPECT_EQ(w.get<units::MeshParts>(body)->parts.size(), 1u);
    EXPECT_EQ(w.get<units::MeshParts>(stray), nullptr);
    EXPECT_EQ(shells_of(part).size(), 1u);
    for (Entity e : {loose, ring, copy, stray_part}) EXPECT_TRUE(shells_of(e).empty());
}

TEST_F(Shells, BodiesInOneStateShareOneLookAndMoveToTheLookOfTheirNextState) {
    const Entity a = unit(1, sim::ids::Owner::of_seat(0)).second;
    const Entity b = unit(2, sim::ids::Owner::of_seat(0)).second;
    const Entity other = unit(3, sim::ids::Owner::of_seat(1)).second;
    for (int i = 0; i < 3; ++i) frame();
    for (std::uint32_t id : {1, 2, 3}) unit_entry(id).view.rallied = true;
    frame(0.1);
    const Entity sa = shell(a, Kind::morale), sb = shell(b, Kind::morale), so = shell(other, Kind::morale);
    EXPECT_EQ(look_id(sa), look_id(sb));
    EXPECT_NE(look_id(sa), look_id(so));  // another team colour
    const engine::AssetId first = look_id(sa);
    frame(0.1);
    EXPECT_NE(look_id(sa), first);  // a new strength: the same shell in the next state's look
    EXPECT_EQ(look_id(sa), look_id(sb));
    EXPECT_EQ(shell(a, Kind::morale), sa);
    // The looks made: one per colour and state shown, never per body.
    EXPECT_EQ(looks(), 4u);
    // A second status on one of them: the status shell's look is its own.
    unit_entry(2).view.status = 0x20;
    frame(1);
    EXPECT_EQ(look_id(shell(a, Kind::morale)), look_id(shell(b, Kind::morale)));
    EXPECT_EQ(look(shell(b, Kind::status)).tag, 1023u);
    EXPECT_FALSE(find_shell(a, Kind::status));
}

TEST_F(Shells, ARestingCrowdHasNoShellsAndTheLooksDoNotGrowWithIt) {
    struct Case {
        std::uint32_t units;
    };
    std::vector<std::size_t> looks_made;
    for (const Case c : {Case{10}, Case{200}}) {
        Stage stage;
        std::vector<Entity> parts;
        for (std::uint32_t i = 1; i <= c.units; ++i) parts.push_back(stage.unit(i, sim::ids::Owner::of_seat(std::uint8_t(i % 4))).second);
        for (int i = 0; i < 10; ++i) stage.frame();
        EXPECT_EQ(stage.all_shells(), 0u) << c.units;
        EXPECT_EQ(stage.looks(), 0u) << c.units;
        for (auto& u : stage.scene().units) u.view.rallied = true;
        for (int i = 0; i < 12; ++i) stage.frame();
        EXPECT_EQ(stage.all_shells(), c.units) << c.units;
        looks_made.push_back(stage.looks());
    }
    EXPECT_EQ(looks_made[0], looks_made[1]);
    EXPECT_LE(looks_made[1], 4u * 32u);
}

TEST_F(Shells, AtAFrameEveryFewSecondsShellsComeAndGoInOneFrame) {
    const auto [body, part] = unit(1, sim::ids::Owner::of_seat(0));
    for (int i = 0; i < 3; ++i) frame(3.3);
    unit_entry(1).view.rallied = true;
    frame(3.3);
    EXPECT_FLOAT_EQ(strength(shell(part, Kind::morale)), 1.0f);
    EXPECT_TRUE(shown(shell(part, Kind::morale)));
    unit_entry(1).view.rallied = false;
    frame(3.3);
    EXPECT_TRUE(shells_of(part).empty());
}

TEST_F(Shells, AMeshThatSettlesLaterGetsTheShellsShowingOnItsBody) {
    const auto [body, part] = unit(1, sim::ids::Owner::of_seat(0));
    unit_entry(1).view.rallied = true;
    for (int i = 0; i < 3; ++i) frame();
    ASSERT_EQ(shells_of(part).size(), 1u);
    const Entity later = mesh_under(body);  // a piece of gear dressed after the model
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(shells_of(part).size(), 1u);
    EXPECT_EQ(shells_of(later).size(), 1u);
    EXPECT_EQ(all_shells(), 2u);
}

TEST_F(Shells, ARemadeBodyOrACorpseKeepsNoShells) {
    auto& w = app.world();
    const auto [old_body, old_part] = unit(1, sim::ids::Owner::of_seat(0));
    const auto [dying, dying_part] = unit(2, sim::ids::Owner::of_seat(0));
    for (std::uint32_t id : {1, 2}) unit_entry(id).view.rallied = true;
    for (int i = 0; i < 4; ++i) frame();
    ASSERT_EQ(all_shells(), 2u);

    // A new armour tier: the old body goes with its shells, a new one comes.
    w.despawn(old_body);
    const auto [new_body, new_part] = body(1);
    // Death: the body lies on as a corpse, no longer a unit's body.
    w.remove<units::UnitBody>(dying);
    frame();
    EXPECT_TRUE(shells_of(dying_part).empty());
    EXPECT_EQ(w.get<auras::Shells>(dying), nullptr);
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(shells_of(new_part).size(), 1u);
    EXPECT_EQ(all_shells(), 1u);
}

TEST(AuraRules, TagsStatusesRageAndRamps) {
    const struct {
        Kind kind;
        float s;
        std::uint8_t index;
        std::uint32_t tag;
    } tags[] = {{Kind::morale, 1, 5, 1023}, {Kind::status, 1, 5, 1023 | 5 << 10}, {Kind::status, 0.5f, 10, 512 | 10 << 10},
                {Kind::rage, 2, 0, 1023},   {Kind::veil, -1, 0, 0},             {Kind::blessing, 0.45f, 3, 460}};
    for (const auto& c : tags) EXPECT_EQ(auras::tag_of(c.kind, c.s, c.index), c.tag) << int(c.kind) << " " << c.s;

    const struct {
        std::uint16_t bits;
        std::optional<std::uint8_t> index;
    } statuses[] = {{0, std::nullopt}, {0x20 | 0x01, 0}, {0x100, 10}, {0x02 | 0x04, 8}, {0x800, std::nullopt}};
    for (const auto& c : statuses) EXPECT_EQ(auras::strongest(c.bits), c.index) << c.bits;

    // Rage: a faction's stacks over its most, none without the trait.
    data::model::GameData data = battle_test::game().world->data();
    auto it = std::find_if(data.units.begin(), data.units.end(),
                           [&](const auto& u) { return data.faction_of(u.second) != nullptr; });
    ASSERT_NE(it, data.units.end());
    const std::string kind = it->first;
    auto& faction = data.factions.at(it->second.faction);
    faction.rage = data::model::progression::Rage{};
    faction.rage->max_stacks = 6;
    EXPECT_FLOAT_EQ(auras::rage_share(data, kind, 3), 0.5f);
    EXPECT_FLOAT_EQ(auras::rage_share(data, kind, 9), 1.0f);
    faction.rage->max_stacks = 0;
    EXPECT_FLOAT_EQ(auras::rage_share(data, kind, 3), 0.0f);
    faction.rage.reset();
    EXPECT_FLOAT_EQ(auras::rage_share(data, kind, 3), 0.0f);
    EXPECT_FLOAT_EQ(auras::rage_share(data, "no such kind", 3), 0.0f);

    EXPECT_FLOAT_EQ(auras::ramp(0.9f, true, 0.1f), 1.0f);
    EXPECT_FLOAT_EQ(auras::ramp(0.05f, false, 0.1f), 0.0f);
}

TEST(AuraRules, StrengthSteps) {
    const struct {
        float strength;
        std::uint8_t level;
    } cases[] = {{0, 0},        {0.001f, 0},   {0.0011f, 1}, {0.02f, 1}, {0.5f, 16},           {0.45f, 14},
                 {1, 32},       {7, 32},       {-1, 0},      {NAN, 0},   {INFINITY, 32},       {-INFINITY, 0}};
    for (const auto& c : cases) EXPECT_EQ(auras::level_of(c.strength), c.level) << c.strength;
    // Every step keeps the tag's layout: strength × 1023 in the low bits.
    EXPECT_EQ(auras::tag_of(Kind::status, auras::level_of(0.5f) / 32.0f, 4), 512u | 4u << 10);
}

}  // namespace
