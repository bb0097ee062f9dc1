// Unit kinds: who a unit belongs to, how it looks, how it enters play, its
// counter role and its combat stats. The same Armor and Attack records serve
// structures and tower crowns.
//
//   const unit::UnitDef& spear = data.units.at("spearman");
//   if (spear.stats.has_class(unit::ClassTag::Infantry)) ...
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/bin.h"
#include "data/model/codec.h"
#include "data/model/shot_kind.h"

namespace data::model::unit {

// Listed in the same order as the names in EnumInfo<ModelClass>; add, remove or move an entry in
// both places together.
enum class ModelClass : std::uint8_t {
    LightInfantry,
    HeavyInfantry,
    Spearman,
    Archer,
    Mage,
    Priest,
    LightCavalry,
    HeavyCavalry,
    CavalryArcher,
    MountedMage,
    Siege,
    Worker,
};
// Kept by hand: one more than the value of the last enumerator, Worker (11 + 1). A new model class
// has to raise it.
inline constexpr std::size_t model_class_count = 12;

// A unit can carry several of these at once, in Stats::classes, and a Bonus names one of them as
// its `vs`.
enum class ClassTag : std::uint8_t {
    Infantry,
    Cavalry,
    RangedSoldier,
    HumanSoldier,
    SiegeWeapon,
    Hero,
    MajorHero,
    Scout,
    MythUnit,
    Building,
    Ship,
    Tower,
    Wall,
};

// Also the key of Stats::attacks, so the enumerator order puts the melee attack first when that
// map is walked.
enum class AttackMode : std::uint8_t { Melee, Ranged };

enum class SecondaryAim : std::uint8_t { Target, Caster, Wounded };

// Damage of one hit by type; divine damage ignores armour.
struct DamageMap {
    // All four start at zero, so a hit sets just the types it deals.
    float hack = 0.0f;
    float pierce = 0.0f;
    float crush = 0.0f;
    float divine = 0.0f;
    bool operator==(const DamageMap&) const = default;
};

// Percent of each armoured damage type taken off.
struct Armor {
    // A percentage, not a fraction: 25 turns 40 hack damage into 30. There is no divine member
    // because armour does not apply to that type.
    float hack = 0.0f;
    float pierce = 0.0f;
    float crush = 0.0f;
    bool operator==(const Armor&) const = default;
};

struct Bonus {
    ClassTag vs = ClassTag::Infantry;
    // Starts at 0, not at a neutral 1, so code that builds a Bonus itself has to set it.
    float multiplier = 0.0f;
    bool operator==(const Bonus&) const = default;
};

struct Splash {
    float radius_m = 0.0f;
    float share = 0.0f;
    float toss_m_per_share = 0.0f;
    bool operator==(const Splash&) const = default;
};

struct Attack {
    DamageMap damage;
    float reload_s = 0.0f;
    float range_m = 0.0f;
    float min_range_m = 0.0f;
    // One by default, unlike the zero defaults around it, so an attack that leaves the count out
    // still has a projectile.
    std::uint32_t projectiles = 1;
    std::vector<Bonus> bonuses;
    std::optional<Splash> splash;
    float windup_share = 0.0f;
    bool operator==(const Attack&) const = default;
};

// UnitValue in the match rules weighs these amounts into one number. With a favor_weight of 10, 50
// food, 30 wood and 2 favor are worth 50 + 30 + 20 = 100.
struct Cost {
    float food = 0.0f;
    float wood = 0.0f;
    float gold = 0.0f;
    float favor = 0.0f;
    bool operator==(const Cost&) const = default;
};

struct Stats {
    // has_class scans this list from the front, so order and repeated tags do not change its
    // answer.
    std::vector<ClassTag> classes;
    float hp = 0.0f;
    Armor armor;
    float speed_mps = 0.0f;
    float los_m = 0.0f;
    float housing = 0.0f;
    Cost cost;
    float radius_m = 0.0f;
    // Holds at most one attack per mode. The presence of a key is what counts: has_ranged_attack
    // looks for Ranged here and ignores the attack's range_m.
    std::map<AttackMode, Attack> attacks;

    bool has_class(ClassTag tag) const;
    bool has_ranged_attack() const;
    bool operator==(const Stats&) const = default;
};

struct Secondary {
    std::string power;
    float mana_s = 0.0f;
    SecondaryAim aim = SecondaryAim::Target;
    bool operator==(const Secondary&) const = default;
};

struct UnitDef {
    std::string name;
    std::string faction;
    ModelClass model = ModelClass::LightInfantry;
    std::optional<std::string> baseline;
    bool neutral = false;
    bool stand_in = false;
    bool summoned = false;
    bool raised = false;
    std::optional<std::string> art;
    bool riderless = false;
    float scale = 1.0f;
    // Empty means that no value was given, which stays distinct from an explicit 1.0.
    std::optional<float> island_scale;
    // Separate from the stats: has_ranged_attack does not consult it, so setting a shot does not
    // by itself make a unit ranged.
    std::optional<world::ShotKind> shot;
    std::optional<std::string> role;
    Stats stats;
    std::optional<Secondary> secondary;
    bool operator==(const UnitDef&) const = default;
};

}  // namespace data::model::unit

namespace data::model {

template <>
struct EnumInfo<unit::ModelClass> {
    // The size is fixed at 12. A surplus name fails to compile, but a missing one compiles and
    // leaves an empty string at the end.
    static constexpr std::array<std::string_view, 12> names{
        "light_infantry", "heavy_infantry", "spearman",     "archer",       "mage",  "priest",
        "light_cavalry",  "heavy_cavalry",  "cavalry_archer", "mounted_mage", "siege", "worker"};
};

template <>
struct EnumInfo<unit::ClassTag> {
    // Position ties a name to its tag: "hero" is at index 5, the value of ClassTag::Hero.
    // Inserting a tag in the middle shifts the later ones, so both lists must change alike.
    static constexpr std::array<std::string_view, 13> names{
        "infantry", "cavalry",  "ranged_soldier", "human_soldier", "siege_weapon", "hero", "major_hero",
        "scout",    "myth_unit", "building",      "ship",          "tower",        "wall"};
};

template <>
struct EnumInfo<unit::AttackMode> {
    static constexpr std::array<std::string_view, 2> names{"melee", "ranged"};
};

template <>
struct EnumInfo<unit::SecondaryAim> {
    static constexpr std::array<std::string_view, 3> names{"target", "caster", "wounded"};
};

template <>
struct Schema<unit::DamageMap> {
    using R = unit::DamageMap;
    static constexpr std::string_view name = "DamageMap";
    // Every type is defaulted, so a damage record can list hack alone.
    static constexpr auto fields =
        FieldList{def("hack", &R::hack), def("pierce", &R::pierce), def("crush", &R::crush), def("divine", &R::divine)};
};

template <>
struct Schema<unit::Armor> {
    using R = unit::Armor;
    static constexpr std::string_view name = "Armor";
    // Unlike the damage types, all three are required, so a zero has to be written out.
    static constexpr auto fields = FieldList{req("hack", &R::hack), req("pierce", &R::pierce), req("crush", &R::crush)};
};

template <>
struct Schema<unit::Bonus> {
    using R = unit::Bonus;
    static constexpr std::string_view name = "Bonus";
    static constexpr auto fields = FieldList{req("vs", &R::vs), req("multiplier", &R::multiplier)};
};

template <>
struct Schema<unit::Splash> {
    using R = unit::Splash;
    static constexpr std::string_view name = "Splash";
    static constexpr auto fields =
        FieldList{req("radius_m", &R::radius_m), req("share", &R::share), def("toss_m_per_share", &R::toss_m_per_share)};
};

template <>
struct Schema<unit::Attack> {
    using R = unit::Attack;
    static constexpr std::string_view name = "Attack";
    // Damage, reload and range must be given; the remaining fields may be left out.
    static constexpr auto fields = FieldList{
        req("damage", &R::damage),       req("reload_s", &R::reload_s),       req("range_m", &R::range_m),
        def("min_range_m", &R::min_range_m), def("projectiles", &R::projectiles), def("bonuses", &R::bonuses),
        omit("splash", &R::splash),      def("windup_share", &R::windup_share)};
};

template <>
struct Schema<unit::Cost> {
    using R = unit::Cost;
    static constexpr std::string_view name = "Cost";
    static constexpr auto fields =
        FieldList{def("food", &R::food), def("wood", &R::wood), def("gold", &R::gold), def("favor", &R::favor)};
};

template <>
struct Schema<unit::Stats> {
    using R = unit::Stats;
    static constexpr std::string_view name = "Stats";
    // Nothing here is defaulted, so even a unit that cannot attack needs an `attacks` entry, which
    // may be empty.
    static constexpr auto fields = FieldList{
        req("classes", &R::classes), req("hp", &R::hp),           req("armor", &R::armor),
        req("speed_mps", &R::speed_mps), req("los_m", &R::los_m), req("housing", &R::housing),
        req("cost", &R::cost),       req("radius_m", &R::radius_m), req("attacks", &R::attacks)};
};

template <>
struct Schema<unit::Secondary> {
    using R = unit::Secondary;
    static constexpr std::string_view name = "Secondary";
    // The aim is required although the member has an initial value, so Target is not assumed for a
    // record that lacks it.
    static constexpr auto fields = FieldList{req("power", &R::power), req("mana_s", &R::mana_s), req("aim", &R::aim)};
};

template <>
struct Schema<unit::UnitDef> {
    using R = unit::UnitDef;
    static constexpr std::string_view name = "UnitDef";
    // Just the name, faction, model and stats are required; a plain unit can leave out the rest.
    static constexpr auto fields = FieldList{
        req("name", &R::name),           req("faction", &R::faction),     req("model", &R::model),
        def("baseline", &R::baseline),   def("neutral", &R::neutral),     def("stand_in", &R::stand_in),
        def("summoned", &R::summoned),   def("raised", &R::raised),       def("art", &R::art),
        def("riderless", &R::riderless), def("scale", &R::scale),         def("island_scale", &R::island_scale),
        def("shot", &R::shot),           def("role", &R::role),           req("stats", &R::stats),
        omit("secondary", &R::secondary)};
};

}  // namespace data::model

namespace data::model::world {

// The game-wire form of a shot kind: its index as an unsigned variable-length
// integer (one byte for every kind).
void encode(core::bin::Writer& w, ShotKind kind);
// The type is in the name because C++ cannot overload on the return type alone, while encode is
// told apart by its ShotKind parameter. A failed read hands back the reader's error unchanged.
core::bin::Decoded<ShotKind> decode_shot(core::bin::Reader& r);

}  // namespace data::model::world

// Compiled once, in the module's .cpp.
namespace data::model {
// Placed after the EnumInfo and Schema specialisations, which must be declared before any use that
// would instantiate them.
VARNHOLT_CODEC_DECLARE(unit::UnitDef);
}  // namespace data::model
