// Factions: the flavour that adjusts all of a faction's units, and the
// optional traits. A trait is on exactly when its record is present.
//
//   const progression::Faction& f = data.factions.at("elves");
//   if (f.morale && f.morale->rallies(unit::ModelClass::Spearman)) {
//       float extra = f.morale->boost(unit::ModelClass::Spearman, tier, progression::CardStat::Attack);
//   }
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/model/codec.h"
#include "data/model/progression/hero.h"
#include "data/model/unit.h"

namespace data::model::progression {

// Stat adjustments of all of a faction's units: factors default to 1 and
// offsets to 0, so the default flavour is also the neutral one.
struct Flavour {
    // A new member needs a default that changes nothing: GameData::flavour hands out a default
    // Flavour for units without a faction. A factor that started at 0 would wipe out the stat it
    // multiplies.
    float hp = 1.0f;
    float hack_armor = 0.0f;
    float pierce_armor = 0.0f;
    float crush_armor = 0.0f;
    float speed = 1.0f;
    float attack = 1.0f;
    float ranged_range_m = 0.0f;
    float ranged_damage = 1.0f;
    // GameData::housing multiplies the unit's base by this and rounds to quarters, so a small
    // change can vanish: 1.1 on a base of 1 is 4.4 quarters, rounded to 4, still 1.0. On a base of
    // 2 it is 8.8, rounded to 9, so 2.25.
    float housing = 1.0f;
    bool operator==(const Flavour&) const = default;
};

// Zeros here do not mean "no rage": a Rage holding only zeros still counts as present in
// Faction::rage.
struct Rage {
    float attack_rate_per_stack = 0.0f;
    float duration_s = 0.0f;
    std::uint32_t max_stacks = 0;
    bool operator==(const Rage&) const = default;
};

struct Necromancy {
    float chance = 0.0f;
    float radius_m = 0.0f;
    // Held as plain text; nothing in this record ties it to an entry of GameData::units.
    std::string unit;  // the unit kind the fallen rise as
    float duration_s = 0.0f;
    bool operator==(const Necromancy&) const = default;
};

struct Repair {
    float hp_per_second = 0.0f;
    std::uint32_t max_repairers = 0;
    float pause_after_hit_s = 0.0f;
    bool operator==(const Repair&) const = default;
};

struct MoraleBoost {
    // A membership list: Morale::boost adds the amount once even if a class is listed twice, and
    // an empty list makes the boost apply to nothing.
    std::vector<unit::ModelClass> models;
    // Tiers accumulate rather than replace each other. With 0.1 at tier 1 and 0.2 at tier 2 for
    // the same class and stat, tier 1 gives 0.1 and tier 2 about 0.3. The default 0 applies at
    // every tier.
    std::uint32_t tier = 0;  // lowest morale tier at which it applies
    // One stat per entry, so raising two stats takes two boosts.
    CardStat stat = CardStat::Hp;
    // Added as it stands, so a negative amount lowers the sum.
    float amount = 0.0f;
    bool operator==(const MoraleBoost&) const = default;
};

// rallies() ignores stat and tier, so it can be true while boost() for the same class still sums
// to zero; do not use one in place of the other.
struct Morale {
    std::uint32_t needed = 0;
    float radius_m = 0.0f;
    // Reordering can change the result, since float addition rounds at each step: 1e8, -1e8, 1
    // sums to 1, but 1e8, 1, -1e8 sums to 0. Equality of two Morale records depends on the order
    // too.
    std::vector<MoraleBoost> boosts;  // summed in this order

    // The summed amounts of the boosts of `stat` that list `model` and whose
    // tier is at most `tier`, in list order from -0.0f.
    float boost(unit::ModelClass model, std::uint32_t tier, CardStat stat) const;
    // Whether any boost lists `model`, whatever its stat and tier.
    bool rallies(unit::ModelClass model) const;

    bool operator==(const Morale&) const = default;
};

// The zero defaults are not a neutral setting as they are in Flavour; having no forest trait is
// expressed by an empty Faction::forest.
struct Forest {
    float speed = 0.0f;
    float detect_radius_m = 0.0f;
    float reveal_after_attack_s = 0.0f;
    float edge_band_m = 0.0f;
    float ambush_s = 0.0f;
    float ambush_slow_s = 0.0f;
    bool operator==(const Forest&) const = default;
};

struct Faction {
    // Not the lookup key: GameData::faction_of matches a unit's faction text against the keys of
    // the factions map.
    std::string name;
    std::string culture;
    std::optional<std::string> baseline_faction;
    // Held directly rather than as an optional, so GameData::flavour can return it without a
    // further check once the faction is found.
    Flavour flavour;
    std::optional<Rage> rage;
    std::optional<Necromancy> necromancy;
    std::optional<Repair> repair;
    std::optional<Morale> morale;
    std::optional<Forest> forest;
    // An empty trait and a present one with all zeros compare unequal, which keeps "off" and "on
    // with zeros" apart. Floats compare by value, so -0.0 equals 0.0 and a NaN makes a record
    // unequal even to itself.
    bool operator==(const Faction&) const = default;
};

}  // namespace data::model::progression

namespace data::model {

// Each specialisation has to be declared before anything instantiates Schema for its type, so the
// nested records come before Faction. A new member must be added to the struct and to its field
// list; operator== picks it up by itself, the list does not.
template <>
struct Schema<progression::Flavour> {
    using R = progression::Flavour;
    static constexpr std::string_view name = "Flavour";
    // The quoted names are separate from the member names, so renaming a member leaves the
    // document's key unchanged.
    static constexpr auto fields = FieldList{def("hp", &R::hp),
                                              def("hack_armor", &R::hack_armor),
                                              def("pierce_armor", &R::pierce_armor),
                                              def("crush_armor", &R::crush_armor),
                                              def("speed", &R::speed),
                                              def("attack", &R::attack),
                                              def("ranged_range_m", &R::ranged_range_m),
                                              def("ranged_damage", &R::ranged_damage),
                                              def("housing", &R::housing)};
};

template <>
struct Schema<progression::Rage> {
    using R = progression::Rage;
    static constexpr std::string_view name = "Rage";
    static constexpr auto fields = FieldList{req("attack_rate_per_stack", &R::attack_rate_per_stack),
                                              req("duration_s", &R::duration_s), req("max_stacks", &R::max_stacks)};
};

template <>
struct Schema<progression::Necromancy> {
    using R = progression::Necromancy;
    static constexpr std::string_view name = "Necromancy";
    static constexpr auto fields = FieldList{req("chance", &R::chance), req("radius_m", &R::radius_m),
                                              req("unit", &R::unit), req("duration_s", &R::duration_s)};
};

template <>
struct Schema<progression::Repair> {
    using R = progression::Repair;
    static constexpr std::string_view name = "Repair";
    static constexpr auto fields =
        FieldList{req("hp_per_second", &R::hp_per_second), req("max_repairers", &R::max_repairers),
                   req("pause_after_hit_s", &R::pause_after_hit_s)};
};

template <>
struct Schema<progression::MoraleBoost> {
    using R = progression::MoraleBoost;
    static constexpr std::string_view name = "MoraleBoost";
    // Uses req even for tier and stat, whose member defaults, 0 and Hp, would otherwise be a valid
    // boost.
    static constexpr auto fields =
        FieldList{req("models", &R::models), req("tier", &R::tier), req("stat", &R::stat), req("amount", &R::amount)};
};

template <>
struct Schema<progression::Morale> {
    using R = progression::Morale;
    static constexpr std::string_view name = "Morale";
    static constexpr auto fields =
        FieldList{req("needed", &R::needed), req("radius_m", &R::radius_m), req("boosts", &R::boosts)};
};

template <>
struct Schema<progression::Forest> {
    using R = progression::Forest;
    static constexpr std::string_view name = "Forest";
    static constexpr auto fields = FieldList{req("speed", &R::speed),
                                              req("detect_radius_m", &R::detect_radius_m),
                                              req("reveal_after_attack_s", &R::reveal_after_attack_s),
                                              req("edge_band_m", &R::edge_band_m),
                                              req("ambush_s", &R::ambush_s),
                                              req("ambush_slow_s", &R::ambush_slow_s)};
};

template <>
struct Schema<progression::Faction> {
    using R = progression::Faction;
    static constexpr std::string_view name = "Faction";
    // Only name and culture are req. The others have a meaningful default: a neutral flavour, or
    // an empty optional for a trait that is off.
    static constexpr auto fields = FieldList{
        req("name", &R::name),       req("culture", &R::culture), def("baseline_faction", &R::baseline_faction),
        def("flavour", &R::flavour), def("rage", &R::rage),       def("necromancy", &R::necromancy),
        def("repair", &R::repair),   def("morale", &R::morale),   def("forest", &R::forest)};
};

}  // namespace data::model

// Compiled once, in the module's .cpp.
namespace data::model {
// Pairs with the VARNHOLT_CODEC_DEFINE in faction.cpp and must name the same type. Only the outer
// record is named, not the trait records inside it.
VARNHOLT_CODEC_DECLARE(progression::Faction);
}  // namespace data::model
