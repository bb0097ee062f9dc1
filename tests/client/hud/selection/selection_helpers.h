// What the selection panel's, crown row's and portrait's tests share: the
// shipped game with a few test kinds and a faction of known figures, and
// scene units and structures made to order.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "../hud_panels_helpers.h"
#include "protocol/kinds.h"

namespace selection_test {

namespace model = data::model;

// A unit of the test faction (or the given one) with no attacks.
inline model::unit::UnitDef unit(std::string name, std::string faction = "tf") {
    model::unit::UnitDef u;
    u.name = std::move(name);
    u.faction = std::move(faction);
    u.stats.hp = 100;
    u.stats.armor = {1, 2, 3};
    u.stats.speed_mps = 5;
    u.stats.los_m = 20;
    u.stats.radius_m = 0.5f;
    return u;
}

// The shipped game plus: the faction "tf" ("Test Folk": attack x1.2,
// ranged damage x1.5, ranged range +3 m, hack armour +1, speed x1.1) and
// the kinds t_archer (melee hack 4, range 1, and a ranged attack), t_giant
// (radius 1.2, of a faction the data lacks), t_hero (a hero), t_siege and
// t_rider (riderless and summoned).
inline client::config::Game game() {
    client::config::Game g = hud_test::game();
    model::GameData data = g.world->data();
    model::progression::Faction f;
    f.name = "Test Folk";
    f.flavour.attack = 1.2f;
    f.flavour.ranged_damage = 1.5f;
    f.flavour.ranged_range_m = 3;
    f.flavour.hack_armor = 1;
    f.flavour.speed = 1.1f;
    data.factions["tf"] = f;

    auto archer = unit("Test Archer");
    archer.model = model::unit::ModelClass::Archer;
    model::unit::Attack melee;
    melee.damage.hack = 4;
    melee.reload_s = 1.5f;
    melee.range_m = 1.0f;
    model::unit::Attack ranged;
    ranged.damage.pierce = 6;
    ranged.reload_s = 2;
    ranged.range_m = 12;
    archer.stats.attacks[model::unit::AttackMode::Melee] = melee;
    archer.stats.attacks[model::unit::AttackMode::Ranged] = ranged;
    data.units["t_archer"] = archer;

    auto giant = unit("Test Giant", "nowhere");
    giant.model = model::unit::ModelClass::HeavyInfantry;
    giant.stats.radius_m = 1.2f;
    data.units["t_giant"] = giant;

    auto hero = unit("Test Hero");
    hero.model = model::unit::ModelClass::LightCavalry;
    hero.stats.classes = {model::unit::ClassTag::Hero};
    data.units["t_hero"] = hero;

    auto siege = unit("Test Ram");
    siege.model = model::unit::ModelClass::Siege;
    data.units["t_siege"] = siege;

    auto rider = unit("Test Wraith");
    rider.model = model::unit::ModelClass::HeavyCavalry;
    rider.riderless = true;
    rider.summoned = true;
    data.units["t_rider"] = rider;

    g.kinds = protocol::kinds::Kinds::of(data);
    g.world = std::make_shared<const sim::world::World>(std::move(data), g.world->map());
    return g;
}

// A scene unit of a kind (by name, "?" past the table for an unknown one).
inline client::battle::scene::SceneUnit scene_unit(const client::config::Game& g, std::uint32_t id,
                                                   const std::string& kind, std::uint16_t hp, std::uint16_t max_hp,
                                                   sim::ids::Owner owner = sim::ids::Owner::of_seat(0)) {
    client::battle::scene::SceneUnit u;
    u.id = sim::ids::UnitId{id};
    const auto index = g.kinds.index(kind);
    u.view.kind = index ? *index : std::uint16_t(g.kinds.names().size() + 3);
    u.view.hp = hp;
    u.view.max_hp = max_hp;
    u.view.owner = owner;
    return u;
}

// A standing structure of a seat.
inline protocol::frame::StructureView structure(sim::state::StructureKind kind, std::uint8_t owner,
                                                std::uint16_t hp = 900, std::uint16_t max_hp = 1000) {
    protocol::frame::StructureView s;
    s.kind = kind;
    s.owner = owner;
    s.hp = hp;
    s.max_hp = max_hp;
    return s;
}

}  // namespace selection_test
