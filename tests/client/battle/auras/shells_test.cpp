// Aura shells on scenes built by hand: five hidden shells per unit mesh from
// the third frame, strengths ramping in and out with the unit's flags, the
// strongest status naming the status shell's colour, rage taken at once,
// blessing capped, and the meshes that never get shells.
#include "client/battle/auras/shells.h"

#include <gtest/gtest.h>

#include <chrono>

#include "battle_helpers.h"
#include "engine/time.h"

namespace {

namespace auras = client::battle::auras;
using auras::Kind;
using client::battle::scene::SceneUnit;
using engine::Entity;
using sim::ids::UnitId;

struct Shells : ::testing::Test {
    engine::App app;
    engine::ManualSource clock;
    engine::Handle<render::Mesh> mesh;

    Shells() {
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
    // A unit body with one mesh below a node of its model.
    std::pair<Entity, Entity> unit(std::uint32_t id, sim::ids::Owner owner) {
        SceneUnit u;
        u.id = UnitId{id};
        u.view.owner = owner;
        scene().units.push_back(u);
        auto& w = app.world();
        const Entity body = w.spawn(client::battle::units::UnitBody{UnitId{id}});
        const Entity node = w.spawn(engine::Transform{});
        w.set_parent(node, body);
        const Entity part = w.spawn(render::Mesh3d{mesh});
        w.set_parent(part, node);
        return {body, part};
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
    Entity shell(Entity part, Kind kind) {
        for (Entity s : shells_of(part))
            if (app.world().get<auras::AuraCopy>(s)->kind == kind) return s;
        ADD_FAILURE() << "no shell of kind " << int(kind);
        return {};
    }
    const auras::AuraLook& look(Entity s) {
        const auto* mm = app.world().get<render::MeshMaterial<auras::AuraLook>>(s);
        return *app.world().resource<engine::Assets<auras::AuraLook>>().get(mm->handle);
    }
    float strength(Entity s) { return float(look(s).tag & 0x3ffu) / 1023.0f; }
    bool shown(Entity s) { return *app.world().get<engine::Visibility>(s) != engine::Visibility::hidden; }
};

TEST_F(Shells, FiveHiddenShellsPerMeshFromTheThirdFrame) {
    const auto [body, part] = unit(1, sim::ids::Owner::of_seat(0));
    frame();
    frame();
    EXPECT_TRUE(shells_of(part).empty());
    frame();
    const auto shells = shells_of(part);
    ASSERT_EQ(shells.size(), auras::kinds);
    for (Entity s : shells) {
        EXPECT_EQ(app.world().get<auras::AuraCopy>(s)->body, body);
        EXPECT_EQ(app.world().get<render::Mesh3d>(s)->handle, mesh);
        EXPECT_FALSE(shown(s));
        EXPECT_NE(app.world().get<render::NotShadowCaster>(s), nullptr);
        EXPECT_NE(app.world().get<render::NotShadowReceiver>(s), nullptr);
    }
    // The morale shell wears the owner's colour a quarter whitened, in
    // linear light; the others their kind's own.
    const auto ghost = auras::ghost_colour(client::view::other_seat_colour(0));
    EXPECT_NEAR(look(shell(part, Kind::morale)).colour[0], render::srgb_to_linear(ghost.r), 1e-6f);
    EXPECT_NEAR(look(shell(part, Kind::morale)).colour[2], render::srgb_to_linear(ghost.b), 1e-6f);
    EXPECT_FLOAT_EQ(look(shell(part, Kind::veil)).colour[3], 2.4f);
    EXPECT_FLOAT_EQ(look(shell(part, Kind::status)).shape[3], 1.0f);
    // Shells and their mesh's later frames never get shells of their own.
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(shells_of(part).size(), auras::kinds);
    for (Entity s : shells_of(part)) EXPECT_TRUE(shells_of(s).empty());
}

TEST_F(Shells, MoraleRampsInWithinHalfASecondAndOutWithinOne) {
    const auto [body, part] = unit(1, sim::ids::Owner::of_seat(2));
    for (int i = 0; i < 3; ++i) frame();
    unit_entry(1).view.rallied = true;
    for (int i = 0; i < 5; ++i) frame();  // 0.25 s
    EXPECT_NEAR(strength(shell(part, Kind::morale)), 0.5f, 1.0f / 1023);
    EXPECT_TRUE(shown(shell(part, Kind::morale)));
    EXPECT_FALSE(shown(shell(part, Kind::rage)));
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_FLOAT_EQ(strength(shell(part, Kind::morale)), 1.0f);
    unit_entry(1).view.rallied = false;
    for (int i = 0; i < 10; ++i) frame();  // 0.5 s
    EXPECT_NEAR(strength(shell(part, Kind::morale)), 0.5f, 1.0f / 1023);
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_FLOAT_EQ(strength(shell(part, Kind::morale)), 0.0f);
    EXPECT_FALSE(shown(shell(part, Kind::morale)));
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
    EXPECT_EQ(look(s).tag >> 10, 2u);
    EXPECT_NEAR(strength(s), 0.8f, 1.0f / 1023);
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
    EXPECT_NEAR(strength(shell(part, Kind::blessing)), 0.45f, 1.0f / 1023);
    EXPECT_FLOAT_EQ(app.world().get<auras::Glow>(body)->blessing, 1.0f);
}

TEST_F(Shells, OnlyMeshesBelowAUnitBodyOfTheSceneGetShells) {
    auto& w = app.world();
    const Entity loose = w.spawn(render::Mesh3d{mesh});
    const auto [body, part] = unit(1, sim::ids::Owner::of_seat(0));
    const Entity ring = w.spawn(render::Mesh3d{mesh}, client::battle::units::TeamRing{});
    w.set_parent(ring, body);
    const Entity copy = w.spawn(render::Mesh3d{mesh}, client::battle::xray::XrayCopy{body});
    w.set_parent(copy, part);
    // A body whose unit is not in the scene.
    const Entity stray = w.spawn(client::battle::units::UnitBody{UnitId{9}});
    const Entity stray_part = w.spawn(render::Mesh3d{mesh});
    w.set_parent(stray_part, stray);
    for (int i = 0; i < 6; ++i) frame();
    EXPECT_EQ(shells_of(part).size(), auras::kinds);
    for (Entity e : {loose, ring, copy, stray_part}) EXPECT_TRUE(shells_of(e).empty());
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

}  // namespace
