// The match rules: the numbers that set how a match runs, from the tick rate
// and the seats to the centre's experience pool, the boss, neutral camps,
// disasters and the late-match escalation.
//
//   const rules::Rules& r = data.rules;
//   float w = r.centre_xp.weight(distance / centre_radius);
//   if (const rules::DragonEra* era = r.boss.era(bosses_settled)) ...
//   auto pack = r.camps.pack_for(draw);            // none: use r.camps.kinds
//   std::span<const rules::CampKind> kinds = r.camps.kinds_of(pack);
//
// Every sub-section is required and every field is written, defaulted ones
// included, in declared order: that order is part of the data fingerprint.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/model/codec.h"

namespace data::model::rules {

struct Simulation {
    std::uint32_t tick_hz = 0;
    bool operator==(const Simulation&) const = default;
};

// The `match` sub-section: seats, population cap, holds and level-up mode.
struct MatchRules {
    std::uint32_t players = 0;
    std::uint32_t population_cap = 0;
    float opening_hold_s = 0.0f;
    float hold_field_radius_m = 0.0f;
    float level_up_hold_s = 0.0f;
    // false: a level is taken as soon as the seat earns it.
    bool manual_level_up = false;
    bool operator==(const MatchRules&) const = default;
};

struct Spawning {
    float housing_per_second = 0.0f;
    float wave_interval_s = 0.0f;
    std::uint32_t wave_size = 0;
    // Unit counts of the first waves; each caps its wave below `wave_size`.
    std::vector<std::uint32_t> warmup_waves;
    bool operator==(const Spawning&) const = default;
};

struct UnitValue {
    // A unit's value is food + wood + gold + favor_weight * favor.
    float favor_weight = 0.0f;
    bool operator==(const UnitValue&) const = default;
};

// The army value at which the centre pays its whole pool: `count` units of
// kind `unit`. The name is not looked up when reading.
struct Saturation {
    std::string unit;
    std::uint32_t count = 0;
    bool operator==(const Saturation&) const = default;
};

// The experience pool the centre shares out each tick among the seats whose
// units stand in the centre field.
struct CentreXp {
    float pool_per_second = 0.0f;
    Saturation saturation;
    float share_exponent = 0.0f;
    float catch_up_per_level = 0.0f;
    float centre_weight = 1.0f;
    float edge_weight = 1.0f;

    // Weight of a unit's value at relative position `t` in the centre field
    // (0 the centre point, 1 the rim): linear from centre_weight to
    // edge_weight, with `t` clamped to [0, 1]. A NaN position stays NaN.
    float weight(float t) const;
    bool operator==(const CentreXp&) const = default;
};

struct Gold {
    std::uint32_t starting = 0;
    float bounty_fraction = 0.0f;
    // Bounties for units of the leading seat are multiplied by 1 + this.
    float leader_bonus = 0.0f;
    bool operator==(const Gold&) const = default;
};

// The neutral guards that hold the centre when a match starts.
struct OpeningGuards {
    std::string unit;
    std::uint32_t count = 0;
    bool respawn = false;
    bool operator==(const OpeningGuards&) const = default;
};

struct Combat {
    float projectile_speed_mps = 0.0f;
    bool operator==(const Combat&) const = default;
};

// A blessing kind; its strength comes from the global numbers of BossRules.
enum class Blessing : std::uint8_t { Fire, Frost, Storm, Shadow };

struct DragonEra {
    // Shown by the HUD when it describes the boss.
    std::string name;
    std::string unit;
    // May be empty (no blessing) and may repeat a kind.
    std::vector<Blessing> blessings;
    bool operator==(const DragonEra&) const = default;
};

struct BossRules {
    float first_at_s = 0.0f;
    float respawn_s = 0.0f;
    std::uint32_t gold = 0;
    float blessing_s = 0.0f;
    float fire_attack = 0.0f;
    float frost_armor_points = 0.0f;
    float storm_speed = 0.0f;
    float storm_attack_rate = 0.0f;
    // The factor itself on damage to buildings, not a share added to 1.
    float shadow_building_damage = 0.0f;
    float shadow_armor_points = 0.0f;
    std::vector<DragonEra> eras;

    // The era of boss `n` (the number of bosses settled so far); bosses past
    // the last era keep the last one. nullptr only when there are no eras.
    const DragonEra* era(std::uint32_t n) const;
    bool operator==(const BossRules&) const = default;
};

// What a camp holds from match time `from_s` on.
struct CampKind {
    std::string name;
    float from_s = 0.0f;
    std::vector<std::string> units;
    // Raised in addition to the members.
    std::optional<std::string> leader;
    // Added to the den's own member count.
    std::uint32_t extra = 0;
    std::uint32_t clear_gold = 0;
    bool operator==(const CampKind&) const = default;
};

struct CampPack {
    std::string name;
    float chance = 0.0f;
    std::vector<CampKind> kinds;
    bool operator==(const CampPack&) const = default;
};

struct CampRules {
    float first_at_s = 0.0f;
    float respawn_s = 0.0f;
    float leash_m = 0.0f;
    // Used when no pack is chosen.
    std::vector<CampKind> kinds;
    std::vector<CampPack> packs;

    // The whole `kinds` table without a pack index, else that pack's kinds;
    // empty for an index past the last pack.
    std::span<const CampKind> kinds_of(std::optional<std::uint64_t> pack) const;
    // Element `n` of kinds_of(pack), or nullptr.
    const CampKind* kind_of(std::optional<std::uint64_t> pack, std::uint64_t n) const;
    // The pack a draw from [0, 1) chooses: the first whose running f32 sum of
    // chances exceeds the draw. None when the chances run out first (the
    // camp then uses `kinds`), and for a NaN draw.
    std::optional<std::uint64_t> pack_for(float draw) const;
    bool operator==(const CampRules&) const = default;
};

struct DisasterRules {
    // Carried in the event that announces the disaster.
    std::string name;
    float first_at_s = 0.0f;
    float interval_s = 0.0f;
    float warning_s = 0.0f;
    std::uint32_t shocks = 0;
    float shock_interval_s = 0.0f;
    float max_hp_fraction = 0.0f;
    // 0 throws nobody.
    float toss_m = 0.0f;
    bool operator==(const DisasterRules&) const = default;
};

// How every thrown unit flies, lands and gets up again.
struct TossRules {
    float gravity_mps2 = 0.0f;
    float max_height_m = 0.0f;
    float throw_share = 0.0f;
    float fall_hp_per_m = 0.0f;
    float stand_base_s = 0.0f;
    float stand_s_per_m = 0.0f;
    bool operator==(const TossRules&) const = default;
};

struct EliminationRules {
    float gold_share = 0.0f;
    float blessing_s = 0.0f;
    bool operator==(const EliminationRules&) const = default;
};

struct BreachRules {
    float blessing_s = 0.0f;
    std::vector<Blessing> blessings;
    bool operator==(const BreachRules&) const = default;
};

// Grows one step per `step_s` from `start_s`; the per-step values are
// multiplied by the step count.
struct EscalationRules {
    float start_s = 0.0f;
    float step_s = 0.0f;
    float wonder_armor_loss = 0.0f;
    float defence_armor_loss = 0.0f;
    float building_damage_bonus = 0.0f;
    float spawn_bonus = 0.0f;
    float spawn_bonus_cap = 0.0f;
    bool operator==(const EscalationRules&) const = default;
};

struct Rules {
    Simulation simulation;
    MatchRules match;
    Spawning spawning;
    UnitValue unit_value;
    CentreXp centre_xp;
    Gold gold;
    OpeningGuards opening_guards;
    Combat combat;
    BossRules boss;
    CampRules camps;
    DisasterRules disaster;
    TossRules toss;
    EliminationRules elimination;
    BreachRules breach;
    EscalationRules escalation;
    bool operator==(const Rules&) const = default;
};

}  // namespace data::model::rules

namespace data::model {

template <>
struct EnumInfo<rules::Blessing> {
    static constexpr std::array<std::string_view, 4> names{"fire", "frost", "storm", "shadow"};
};

template <>
struct Schema<rules::Simulation> {
    using R = rules::Simulation;
    static constexpr std::string_view name = "Simulation";
    static constexpr auto fields = FieldList{req("tick_hz", &R::tick_hz)};
};

template <>
struct Schema<rules::MatchRules> {
    using R = rules::MatchRules;
    static constexpr std::string_view name = "MatchRules";
    static constexpr auto fields = FieldList{req("players", &R::players),
                                              req("population_cap", &R::population_cap),
                                              req("opening_hold_s", &R::opening_hold_s),
                                              req("hold_field_radius_m", &R::hold_field_radius_m),
                                              req("level_up_hold_s", &R::level_up_hold_s),
                                              req("manual_level_up", &R::manual_level_up)};
};

template <>
struct Schema<rules::Spawning> {
    using R = rules::Spawning;
    static constexpr std::string_view name = "Spawning";
    static constexpr auto fields =
        FieldList{req("housing_per_second", &R::housing_per_second), req("wave_interval_s", &R::wave_interval_s),
                   req("wave_size", &R::wave_size), def("warmup_waves", &R::warmup_waves)};
};

template <>
struct Schema<rules::UnitValue> {
    using R = rules::UnitValue;
    static constexpr std::string_view name = "UnitValue";
    static constexpr auto fields = FieldList{req("favor_weight", &R::favor_weight)};
};

template <>
struct Schema<rules::Saturation> {
    using R = rules::Saturation;
    static constexpr std::string_view name = "Saturation";
    static constexpr auto fields = FieldList{req("unit", &R::unit), req("count", &R::count)};
};

template <>
struct Schema<rules::CentreXp> {
    using R = rules::CentreXp;
    static constexpr std::string_view name = "CentreXp";
    static constexpr auto fields =
        FieldList{req("pool_per_second", &R::pool_per_second), req("saturation", &R::saturation),
                   req("share_exponent", &R::share_exponent),   req("catch_up_per_level", &R::catch_up_per_level),
                   def("centre_weight", &R::centre_weight),     def("edge_weight", &R::edge_weight)};
};

template <>
struct Schema<rules::Gold> {
    using R = rules::Gold;
    static constexpr std::string_view name = "Gold";
    static constexpr auto fields =
        FieldList{req("starting", &R::starting), req("bounty_fraction", &R::bounty_fraction),
                   req("leader_bonus", &R::leader_bonus)};
};

template <>
struct Schema<rules::OpeningGuards> {
    using R = rules::OpeningGuards;
    static constexpr std::string_view name = "OpeningGuards";
    static constexpr auto fields =
        FieldList{req("unit", &R::unit), req("count", &R::count), req("respawn", &R::respawn)};
};

template <>
struct Schema<rules::Combat> {
    using R = rules::Combat;
    static constexpr std::string_view name = "Combat";
    static constexpr auto fields = FieldList{req("projectile_speed_mps", &R::projectile_speed_mps)};
};

template <>
struct Schema<rules::DragonEra> {
    using R = rules::DragonEra;
    static constexpr std::string_view name = "DragonEra";
    static constexpr auto fields =
        FieldList{req("name", &R::name), req("unit", &R::unit), req("blessings", &R::blessings)};
};

template <>
struct Schema<rules::BossRules> {
    using R = rules::BossRules;
    static constexpr std::string_view name = "BossRules";
    static constexpr auto fields = FieldList{req("first_at_s", &R::first_at_s),
                                              req("respawn_s", &R::respawn_s),
                                              req("gold", &R::gold),
                                              req("blessing_s", &R::blessing_s),
                                              req("fire_attack", &R::fire_attack),
                                              req("frost_armor_points", &R::frost_armor_points),
                                              req("storm_speed", &R::storm_speed),
                                              req("storm_attack_rate", &R::storm_attack_rate),
                                              req("shadow_building_damage", &R::shadow_building_damage),
                                              req("shadow_armor_points", &R::shadow_armor_points),
                                              req("eras", &R::eras)};
};

template <>
struct Schema<rules::CampKind> {
    using R = rules::CampKind;
    static constexpr std::string_view name = "CampKind";
    static constexpr auto fields =
        FieldList{req("name", &R::name),     req("from_s", &R::from_s), req("units", &R::units),
                   def("leader", &R::leader), def("extra", &R::extra),   req("clear_gold", &R::clear_gold)};
};

template <>
struct Schema<rules::CampPack> {
    using R = rules::CampPack;
    static constexpr std::string_view name = "CampPack";
    static constexpr auto fields =
        FieldList{req("name", &R::name), req("chance", &R::chance), req("kinds", &R::kinds)};
};

template <>
struct Schema<rules::CampRules> {
    using R = rules::CampRules;
    static constexpr std::string_view name = "CampRules";
    static constexpr auto fields =
        FieldList{req("first_at_s", &R::first_at_s), req("respawn_s", &R::respawn_s), req("leash_m", &R::leash_m),
                   req("kinds", &R::kinds), def("packs", &R::packs)};
};

template <>
struct Schema<rules::DisasterRules> {
    using R = rules::DisasterRules;
    static constexpr std::string_view name = "DisasterRules";
    static constexpr auto fields = FieldList{req("name", &R::name),
                                              req("first_at_s", &R::first_at_s),
                                              req("interval_s", &R::interval_s),
                                              req("warning_s", &R::warning_s),
                                              req("shocks", &R::shocks),
                                              req("shock_interval_s", &R::shock_interval_s),
                                              req("max_hp_fraction", &R::max_hp_fraction),
                                              req("toss_m", &R::toss_m)};
};

template <>
struct Schema<rules::TossRules> {
    using R = rules::TossRules;
    static constexpr std::string_view name = "TossRules";
    static constexpr auto fields =
        FieldList{req("gravity_mps2", &R::gravity_mps2), req("max_height_m", &R::max_height_m),
                   req("throw_share", &R::throw_share),   req("fall_hp_per_m", &R::fall_hp_per_m),
                   req("stand_base_s", &R::stand_base_s), req("stand_s_per_m", &R::stand_s_per_m)};
};

template <>
struct Schema<rules::EliminationRules> {
    using R = rules::EliminationRules;
    static constexpr std::string_view name = "EliminationRules";
    static constexpr auto fields = FieldList{req("gold_share", &R::gold_share), req("blessing_s", &R::blessing_s)};
};

template <>
struct Schema<rules::BreachRules> {
    using R = rules::BreachRules;
    static constexpr std::string_view name = "BreachRules";
    static constexpr auto fields = FieldList{req("blessing_s", &R::blessing_s), req("blessings", &R::blessings)};
};

template <>
struct Schema<rules::EscalationRules> {
    using R = rules::EscalationRules;
    static constexpr std::string_view name = "EscalationRules";
    static constexpr auto fields = FieldList{req("start_s", &R::start_s),
                                              req("step_s", &R::step_s),
                                              req("wonder_armor_loss", &R::wonder_armor_loss),
                                              req("defence_armor_loss", &R::defence_armor_loss),
                                              req("building_damage_bonus", &R::building_damage_bonus),
                                              req("spawn_bonus", &R::spawn_bonus),
                                              req("spawn_bonus_cap", &R::spawn_bonus_cap)};
};

// The sub-sections in their written order, which the fingerprint fixes.
template <>
struct Schema<rules::Rules> {
    using R = rules::Rules;
    static constexpr std::string_view name = "Rules";
    static constexpr auto fields = FieldList{req("simulation", &R::simulation),
                                              req("match", &R::match),
                                              req("spawning", &R::spawning),
                                              req("unit_value", &R::unit_value),
                                              req("centre_xp", &R::centre_xp),
                                              req("gold", &R::gold),
                                              req("opening_guards", &R::opening_guards),
                                              req("combat", &R::combat),
                                              req("boss", &R::boss),
                                              req("camps", &R::camps),
                                              req("disaster", &R::disaster),
                                              req("toss", &R::toss),
                                              req("elimination", &R::elimination),
                                              req("breach", &R::breach),
                                              req("escalation", &R::escalation)};
};

}  // namespace data::model

// Compiled once, in the module's .cpp.
namespace data::model {
VARNHOLT_CODEC_DECLARE(rules::Rules);
}  // namespace data::model
