// The buildings every base has (corridor towers, gate, wonder, spawn
// pillars, gate towers) and the catalogue of tower crowns a player can buy.
// Where the buildings stand comes from the map layout.
//
//   const world::Structure& gate = data.structures.gate;
//   if (gate.rebuild_cooldown_s) ...   // a gate without one stays down
//   for (const auto& [key, crown] : data.structures.crowns) ...
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "data/model/codec.h"
#include "data/model/shot_kind.h"
#include "data/model/unit.h"

namespace data::model::world {

// A crown's shot jumps on to further enemies.
struct Chain {
    std::uint32_t targets = 0;  // enemies one shot reaches along the chain
    float reach_m = 0.0f;
    float falloff = 0.0f;
    bool operator==(const Chain&) const = default;
};

// A hit enemy moves at `factor` times its speed for `duration_s`.
struct Slow {
    float factor = 0.0f;
    float duration_s = 0.0f;
    bool operator==(const Slow&) const = default;
};

// More damage against enemies whose pierce armour reaches a threshold.
struct Heavy {
    float pierce_armour_from = 0.0f;
    float multiplier = 0.0f;
    bool operator==(const Heavy&) const = default;
};

// An extra weapon built on one tower; it fires on its own timer beside the
// tower's arrows.
struct Crown {
    std::string name;
    std::string description;
    std::uint32_t cost = 0;   // gold
    std::uint32_t level = 0;  // player level from which it can be bought
    float build_s = 0.0f;
    unit::Attack attack;
    ShotKind shot = ShotKind::Arrow;
    std::optional<Chain> chain;
    std::optional<Slow> slow;
    std::optional<Heavy> heavy;
    bool operator==(const Crown&) const = default;
};

struct StructureStats {
    // Entry of the reference unit table these values came from; only the
    // loader's provenance report reads it.
    std::optional<std::string> kesh_reference;
    float hp = 0.0f;
    unit::Armor armor;
    float los_m = 0.0f;
    std::optional<unit::Attack> attack;  // none: the building does not shoot
    bool operator==(const StructureStats&) const = default;
};

struct Structure {
    std::string name;
    std::vector<unit::ClassTag> classes;
    float radius_m = 0.0f;
    StructureStats stats;
    // Rebuild timing of a fallen building: cooldown plus one step per earlier
    // fall, bounded by the maximum. Which kinds rebuild, and how a none
    // counts, is up to the match rules.
    std::optional<float> rebuild_cooldown_s;
    std::optional<float> rebuild_step_s;
    std::optional<float> rebuild_max_s;
    bool operator==(const Structure&) const = default;
};

struct Structures {
    Structure tower;
    Structure gate;
    Structure wonder;
    Structure pillar;
    Structure gate_tower;
    std::map<std::string, Crown> crowns;
    bool operator==(const Structures&) const = default;
};

}  // namespace data::model::world

namespace data::model {

template <>
struct Schema<world::Chain> {
    using R = world::Chain;
    static constexpr std::string_view name = "Chain";
    static constexpr auto fields =
        FieldList{req("targets", &R::targets), req("reach_m", &R::reach_m), req("falloff", &R::falloff)};
};

template <>
struct Schema<world::Slow> {
    using R = world::Slow;
    static constexpr std::string_view name = "Slow";
    static constexpr auto fields = FieldList{req("factor", &R::factor), req("duration_s", &R::duration_s)};
};

// "armour" here, unlike the `pierce_armor` keys elsewhere in the data; only
// this spelling is accepted.
template <>
struct Schema<world::Heavy> {
    using R = world::Heavy;
    static constexpr std::string_view name = "Heavy";
    static constexpr auto fields =
        FieldList{req("pierce_armour_from", &R::pierce_armour_from), req("multiplier", &R::multiplier)};
};

template <>
struct Schema<world::Crown> {
    using R = world::Crown;
    static constexpr std::string_view name = "Crown";
    static constexpr auto fields = FieldList{
        req("name", &R::name),     req("description", &R::description), req("cost", &R::cost),
        req("level", &R::level),   req("build_s", &R::build_s),         req("attack", &R::attack),
        req("shot", &R::shot),     def("chain", &R::chain),             def("slow", &R::slow),
        def("heavy", &R::heavy)};
};

template <>
struct Schema<world::StructureStats> {
    using R = world::StructureStats;
    static constexpr std::string_view name = "StructureStats";
    static constexpr auto fields =
        FieldList{def("kesh_reference", &R::kesh_reference), req("hp", &R::hp), req("armor", &R::armor),
                   req("los_m", &R::los_m), def("attack", &R::attack)};
};

template <>
struct Schema<world::Structure> {
    using R = world::Structure;
    static constexpr std::string_view name = "Structure";
    static constexpr auto fields = FieldList{
        req("name", &R::name),   req("classes", &R::classes),
        req("radius_m", &R::radius_m), req("stats", &R::stats),
        def("rebuild_cooldown_s", &R::rebuild_cooldown_s), def("rebuild_step_s", &R::rebuild_step_s),
        def("rebuild_max_s", &R::rebuild_max_s)};
};

template <>
struct Schema<world::Structures> {
    using R = world::Structures;
    static constexpr std::string_view name = "Structures";
    static constexpr auto fields =
        FieldList{req("tower", &R::tower),   req("gate", &R::gate),           req("wonder", &R::wonder),
                   req("pillar", &R::pillar), req("gate_tower", &R::gate_tower), def("crowns", &R::crowns)};
};

}  // namespace data::model

// Compiled once, in the module's .cpp.
namespace data::model {
VARNHOLT_CODEC_DECLARE(world::Structures);
}  // namespace data::model
