// Heroes, their cards and the stronghold bonuses the cards carry. A seat's
// chosen cards are kept as the cards' `power` texts, which is how a card is
// found again within its hero.
//
//   const progression::Hero& hero = data.heroes.at("aldra");
//   float hp = hero.chosen_total(seat.cards, progression::CardStat::Hp);
//   if (hp > 0) ...                       // an empty total is -0.0, equal to 0
//   if (const progression::Card* c = hero.card("fire_rain")) describe(c->stronghold.effect);
//   bool reached = progression::holds(progression::UnitGroup::Cavalry, unit_def);
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "data/model/codec.h"
#include "data/model/unit.h"

namespace data::model::progression {

enum class Path : std::uint8_t { Light, Dark };

enum class UnitGroup : std::uint8_t {
    All,
    Infantry,
    Spear,
    Melee,
    Ranged,
    Cavalry,
    CavalryArchers,
    Casters,
    Siege,
    Summoned,
    Raised,
};

// The stat a card buff or a morale boost changes. Fractions are shares of the
// base value (0.1 is +10 %); the rule systems decide how each one applies.
enum class CardStat : std::uint8_t {
    Hp,
    Attack,
    Speed,
    HackArmor,
    PierceArmor,
    Range,
    BuildingDamage,
    TowerHp,
    TowerDamage,
    RepairSpeed,
    NecromancyChance,
    RaisedDuration,
    RageStacks,
    RageLifesteal,
    MoraleNeeded,
    MoraleRadius,
    MoraleStats,
    WoodsSpeed,
    WoodsSight,
    WoodsPierceArmor,
    HiddenRegen,
    RevealAfterAttack,
    Ambush,
    AmbushSlow,
    RaisedControl,
};

// Whether a unit kind belongs to a buff's group. A free function because
// UnitGroup is an enum; it reads only `model`, `summoned`, `raised` and
// whether the stats hold a ranged attack.
bool holds(UnitGroup group, const unit::UnitDef& unit);

// ---- stronghold fortifications: one struct variant per kind, every field required ----

struct GateHp {
    float share = 0.0f;
    bool operator==(const GateHp&) const = default;
};
struct BuildingHp {
    float share = 0.0f;
    bool operator==(const BuildingHp&) const = default;
};
struct BuildingArmor {
    float points = 0.0f;
    bool operator==(const BuildingArmor&) const = default;
};
struct Regen {
    float per_second = 0.0f;
    bool operator==(const Regen&) const = default;
};
struct TowerDamage {
    float share = 0.0f;
    bool operator==(const TowerDamage&) const = default;
};
struct TowerReload {
    float share = 0.0f;
    bool operator==(const TowerReload&) const = default;
};
struct TowerRange {
    float metres = 0.0f;
    bool operator==(const TowerRange&) const = default;
};
struct TowerSight {
    float metres = 0.0f;
    bool operator==(const TowerSight&) const = default;
};
// Tower shots slow their targets to `factor` times their speed.
struct Snare {
    float factor = 0.0f;
    float duration_s = 0.0f;
    bool operator==(const Snare&) const = default;
};
// Tower shots burn their targets for `damage` spread over `duration_s`.
struct Venom {
    float damage = 0.0f;
    float duration_s = 0.0f;
    bool operator==(const Venom&) const = default;
};
// Tower shots jump on to `targets` more enemies, dealing `falloff` of the damage.
struct Ricochet {
    std::uint32_t targets = 0;
    float reach_m = 0.0f;
    float falloff = 0.0f;
    bool operator==(const Ricochet&) const = default;
};
// Hack damage dealt to each melee attacker of the gate per blow.
struct Spikes {
    float damage = 0.0f;
    bool operator==(const Spikes&) const = default;
};
struct Muster {
    float share = 0.0f;
    bool operator==(const Muster&) const = default;
};

// The alternatives are in the declared order of the kinds (index 0 to 12).
using Fortification = std::variant<GateHp, BuildingHp, BuildingArmor, Regen, TowerDamage, TowerReload, TowerRange,
                                   TowerSight, Snare, Venom, Ricochet, Spikes, Muster>;

// ---- records ----

struct CardBuff {
    std::string name;
    std::string icon;
    bool faction = false;  // true: only units of the hero's own faction
    UnitGroup group = UnitGroup::All;
    CardStat stat = CardStat::Hp;
    float amount = 0.0f;
    bool operator==(const CardBuff&) const = default;
};

struct Stronghold {
    std::string name;
    std::string icon;
    Fortification effect;
    bool operator==(const Stronghold&) const = default;
};

struct Card {
    std::uint32_t level = 0;
    Path path = Path::Light;
    std::string name;
    std::string power;  // the granted power's key, and the card's identity within its hero
    std::vector<CardBuff> buffs;
    Stronghold stronghold;  // required: every card carries one
    bool operator==(const Card&) const = default;
};

struct Hero {
    std::string name;
    std::string title;
    std::string faction;
    std::string starter;
    std::vector<Card> cards;

    // The first card whose `power` equals `power` byte for byte, or nullptr.
    const Card* card(std::string_view power) const;
    // The summed `amount` of the `stat` buffs of the chosen cards, in list
    // order from -0.0f; a repeated text counts its card again, an unknown one
    // counts nothing. Buff `faction` and `group` are not looked at.
    float chosen_total(std::span<const std::string> chosen, CardStat stat) const;

    bool operator==(const Hero&) const = default;
};

}  // namespace data::model::progression

namespace data::model {

template <>
struct EnumInfo<progression::Path> {
    static constexpr std::array<std::string_view, 2> names{"light", "dark"};
};

template <>
struct EnumInfo<progression::UnitGroup> {
    static constexpr std::array<std::string_view, 11> names{"all",    "infantry", "spear",           "melee",
                                                            "ranged", "cavalry",  "cavalry_archers", "casters",
                                                            "siege",  "summoned", "raised"};
};

template <>
struct EnumInfo<progression::CardStat> {
    static constexpr std::array<std::string_view, 25> names{"hp",
                                                            "attack",
                                                            "speed",
                                                            "hack_armor",
                                                            "pierce_armor",
                                                            "range",
                                                            "building_damage",
                                                            "tower_hp",
                                                            "tower_damage",
                                                            "repair_speed",
                                                            "necromancy_chance",
                                                            "raised_duration",
                                                            "rage_stacks",
                                                            "rage_lifesteal",
                                                            "morale_needed",
                                                            "morale_radius",
                                                            "morale_stats",
                                                            "woods_speed",
                                                            "woods_sight",
                                                            "woods_pierce_armor",
                                                            "hidden_regen",
                                                            "reveal_after_attack",
                                                            "ambush",
                                                            "ambush_slow",
                                                            "raised_control"};
};

template <>
struct Schema<progression::GateHp> {
    using R = progression::GateHp;
    static constexpr std::string_view name = "GateHp";
    static constexpr std::string_view tag = "gate_hp";
    static constexpr auto fields = FieldList{req("share", &R::share)};
};

template <>
struct Schema<progression::BuildingHp> {
    using R = progression::BuildingHp;
    static constexpr std::string_view name = "BuildingHp";
    static constexpr std::string_view tag = "building_hp";
    static constexpr auto fields = FieldList{req("share", &R::share)};
};

template <>
struct Schema<progression::BuildingArmor> {
    using R = progression::BuildingArmor;
    static constexpr std::string_view name = "BuildingArmor";
    static constexpr std::string_view tag = "building_armor";
    static constexpr auto fields = FieldList{req("points", &R::points)};
};

template <>
struct Schema<progression::Regen> {
    using R = progression::Regen;
    static constexpr std::string_view name = "Regen";
    static constexpr std::string_view tag = "regen";
    static constexpr auto fields = FieldList{req("per_second", &R::per_second)};
};

template <>
struct Schema<progression::TowerDamage> {
    using R = progression::TowerDamage;
    static constexpr std::string_view name = "TowerDamage";
    static constexpr std::string_view tag = "tower_damage";
    static constexpr auto fields = FieldList{req("share", &R::share)};
};

template <>
struct Schema<progression::TowerReload> {
    using R = progression::TowerReload;
    static constexpr std::string_view name = "TowerReload";
    static constexpr std::string_view tag = "tower_reload";
    static constexpr auto fields = FieldList{req("share", &R::share)};
};

template <>
struct Schema<progression::TowerRange> {
    using R = progression::TowerRange;
    static constexpr std::string_view name = "TowerRange";
    static constexpr std::string_view tag = "tower_range";
    static constexpr auto fields = FieldList{req("metres", &R::metres)};
};

template <>
struct Schema<progression::TowerSight> {
    using R = progression::TowerSight;
    static constexpr std::string_view name = "TowerSight";
    static constexpr std::string_view tag = "tower_sight";
    static constexpr auto fields = FieldList{req("metres", &R::metres)};
};

template <>
struct Schema<progression::Snare> {
    using R = progression::Snare;
    static constexpr std::string_view name = "Snare";
    static constexpr std::string_view tag = "snare";
    static constexpr auto fields = FieldList{req("factor", &R::factor), req("duration_s", &R::duration_s)};
};

template <>
struct Schema<progression::Venom> {
    using R = progression::Venom;
    static constexpr std::string_view name = "Venom";
    static constexpr std::string_view tag = "venom";
    static constexpr auto fields = FieldList{req("damage", &R::damage), req("duration_s", &R::duration_s)};
};

template <>
struct Schema<progression::Ricochet> {
    using R = progression::Ricochet;
    static constexpr std::string_view name = "Ricochet";
    static constexpr std::string_view tag = "ricochet";
    static constexpr auto fields =
        FieldList{req("targets", &R::targets), req("reach_m", &R::reach_m), req("falloff", &R::falloff)};
};

template <>
struct Schema<progression::Spikes> {
    using R = progression::Spikes;
    static constexpr std::string_view name = "Spikes";
    static constexpr std::string_view tag = "spikes";
    static constexpr auto fields = FieldList{req("damage", &R::damage)};
};

template <>
struct Schema<progression::Muster> {
    using R = progression::Muster;
    static constexpr std::string_view name = "Muster";
    static constexpr std::string_view tag = "muster";
    static constexpr auto fields = FieldList{req("share", &R::share)};
};

template <>
struct Schema<progression::CardBuff> {
    using R = progression::CardBuff;
    static constexpr std::string_view name = "CardBuff";
    static constexpr auto fields =
        FieldList{req("name", &R::name),   req("icon", &R::icon), def("faction", &R::faction),
                   req("group", &R::group), req("stat", &R::stat), req("amount", &R::amount)};
};

template <>
struct Schema<progression::Stronghold> {
    using R = progression::Stronghold;
    static constexpr std::string_view name = "Stronghold";
    static constexpr auto fields = FieldList{req("name", &R::name), req("icon", &R::icon), req("effect", &R::effect)};
};

template <>
struct Schema<progression::Card> {
    using R = progression::Card;
    static constexpr std::string_view name = "Card";
    static constexpr auto fields =
        FieldList{req("level", &R::level), req("path", &R::path),   req("name", &R::name),
                   req("power", &R::power), req("buffs", &R::buffs), req("stronghold", &R::stronghold)};
};

template <>
struct Schema<progression::Hero> {
    using R = progression::Hero;
    static constexpr std::string_view name = "Hero";
    static constexpr auto fields =
        FieldList{req("name", &R::name), req("title", &R::title), req("faction", &R::faction),
                   req("starter", &R::starter), req("cards", &R::cards)};
};

}  // namespace data::model

// Compiled once, in the module's .cpp.
namespace data::model {
VARNHOLT_CODEC_DECLARE(progression::Hero);
}  // namespace data::model
