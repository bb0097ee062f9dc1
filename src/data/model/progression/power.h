// Powers: abilities cast by heroes, and by some unit kinds as their secondary
// ability, with the effects of one cast in order.
//
//   const progression::Power& p = data.powers.at("fire_rain");
//   float ring = p.radius_m();            // the aiming mark's radius
//   for (const progression::Effect& e : p.effects)
//       if (const auto* burn = std::get_if<progression::Burn>(&e)) ...
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "data/model/codec.h"
#include "data/model/unit.h"

namespace data::model::progression {

// The order of the enumerators is tied to the name list in EnumInfo below, so a new one needs its
// text at the same position. Point is the initial value of Power::target and thus what a power
// without a `target` key means.
enum class PowerTarget : std::uint8_t { Point, EnemyUnit, OwnUnit };

// Whose units an effect touches.
enum class Affects : std::uint8_t { Own, Enemies };

// ---- effects: one struct variant per kind ----
//
// `radius_m` (default 0) is the circle around the aimed point that the effect
// touches; single-target powers leave it out. Summon alone has none.

struct AreaDamage {
    // Power::radius_m() reads this member by name through std::visit. Each alternative of Effect
    // except Summon therefore needs a float-like member called exactly `radius_m`, or power.cpp no
    // longer compiles.
    float radius_m = 0.0f;
    // Own is only the starting value of a struct built in code. The schema marks `affects` as
    // required, so data has to name the side.
    Affects affects = Affects::Own;
    unit::DamageMap damage;
    // The defaulted comparison goes member by member with ==: floats must match exactly, and a NaN
    // member makes a value unequal to its own copy. A member added later takes part without any
    // edit here.
    bool operator==(const AreaDamage&) const = default;
};

// `after_s` is the one member besides the radius that data may leave out, and it then stays 0. The
// side and the fraction have to be given.
struct Heal {
    float radius_m = 0.0f;
    Affects affects = Affects::Own;
    float fraction_of_max_hp = 0.0f;
    float after_s = 0.0f;
    bool operator==(const Heal&) const = default;
};

// As a factor, 1 changes nothing while the initial 0 wipes the value out, so code that builds this
// struct by hand has to set `multiplier`. Data cannot forget it, since the schema requires it.
struct AttackBuff {
    float radius_m = 0.0f;
    Affects affects = Affects::Own;
    float multiplier = 0.0f;
    float duration_s = 0.0f;
    bool operator==(const AttackBuff&) const = default;
};

// Differs from AttackBuff in carrying points instead of a multiplier, so its 0 is the neutral
// value for an addition.
struct ArmorBuff {
    float radius_m = 0.0f;
    Affects affects = Affects::Own;
    float armor_points = 0.0f;
    float duration_s = 0.0f;
    bool operator==(const ArmorBuff&) const = default;
};

// Has the same four members as AttackBuff. Only the alternative held by the variant tells the two
// apart, so test with std::get_if or std::visit, not by the contents.
struct Speed {
    float radius_m = 0.0f;
    Affects affects = Affects::Own;
    float multiplier = 0.0f;
    float duration_s = 0.0f;
    bool operator==(const Speed&) const = default;
};

// There is no `affects` here, so data cannot choose a side. The same goes for the other kinds that
// lack the member.
struct Reveal {
    float radius_m = 0.0f;
    float duration_s = 0.0f;
    bool operator==(const Reveal&) const = default;
};

// `damage` is a single number here, unlike the unit::DamageMap of AreaDamage and Launch, so code
// that handles damage cannot treat the three alike.
struct Burn {
    float radius_m = 0.0f;
    float damage = 0.0f;
    float duration_s = 0.0f;
    bool operator==(const Burn&) const = default;
};

struct Stun {
    float radius_m = 0.0f;
    float duration_s = 0.0f;
    bool operator==(const Stun&) const = default;
};

// effect_radius in power.cpp picks this type out by name and returns its own constant. A
// `radius_m` added here would not reach the aiming mark until that branch is changed too. `unit`
// is plain text, and nothing in this struct ties it to an existing unit kind.
struct Summon {
    std::string unit;
    std::uint32_t count = 0;
    float duration_s = 0.0f;
    bool operator==(const Summon&) const = default;
};

struct Undying {
    float radius_m = 0.0f;
    float duration_s = 0.0f;
    bool operator==(const Undying&) const = default;
};

// Carries no duration, in contrast to Burn, which pairs its damage with one.
struct Drain {
    float radius_m = 0.0f;
    float damage = 0.0f;
    bool operator==(const Drain&) const = default;
};

struct Lifesteal {
    float radius_m = 0.0f;
    float fraction = 0.0f;
    float duration_s = 0.0f;
    bool operator==(const Lifesteal&) const = default;
};

// The kind itself is the whole message: apart from the radius there is nothing to tune in data.
struct Enrage {
    float radius_m = 0.0f;
    bool operator==(const Enrage&) const = default;
};

struct Launch {
    float radius_m = 0.0f;
    unit::DamageMap damage;
    float metres_per_share = 0.0f;
    bool operator==(const Launch&) const = default;
};

// Shares `unit`, `count` and `duration_s` with Summon but has a radius of its own, which does
// count towards the aiming mark. `count_per_level` is a float while `count` is whole, so a growth
// such as 0.5 per level can be stored, and code that adds the two has to decide on the rounding.
struct RaiseDead {
    float radius_m = 0.0f;
    std::string unit;
    std::uint32_t count = 0;
    float window_s = 0.0f;
    float duration_s = 0.0f;
    float count_per_level = 0.0f;
    float duration_per_level_s = 0.0f;
    bool operator==(const RaiseDead&) const = default;
};

// Another kind after this one needs its struct, a place in Effect, a Schema with its own tag, and
// either a `radius_m` or a branch in effect_radius.
struct Recall {
    float radius_m = 0.0f;
    bool operator==(const Recall&) const = default;
};

// The alternatives are in the declared order of the kinds (index 0 to 15).
using Effect = std::variant<AreaDamage, Heal, AttackBuff, ArmorBuff, Speed, Reveal, Burn, Stun, Summon, Undying, Drain,
                            Lifesteal, Enrage, Launch, RaiseDead, Recall>;

// One cast's effects sit in a single list, and the aiming radius is worked out from it on each
// call rather than stored, so it cannot go stale when the list is edited. A Heal of 6 m with a
// Burn of 4.5 m gives 6; a Summon with a Burn of 2 m gives 3; an empty list gives 0.
struct Power {
    std::string name;
    float cooldown_s = 0.0f;
    PowerTarget target = PowerTarget::Point;
    std::vector<Effect> effects;
    // An absent text and an empty one are different values: std::nullopt does not compare equal to
    // "".
    std::optional<std::string> sound;
    std::optional<std::string> icon;
    bool example = false;  // no hero carries it yet

    // The largest effect radius, from 0.0 (a summon counts 3 m; a NaN radius
    // is passed over), so never negative.
    float radius_m() const;

    // The effects are compared in order, first by kind and then by members, so two powers with the
    // same effects in another sequence are unequal.
    bool operator==(const Power&) const = default;
};

}  // namespace data::model::progression

namespace data::model {

// Position links text to enumerator: index 1 is "enemy_unit" for EnemyUnit. With the array size
// raised but a text forgotten, the last entry would silently be an empty view; too many texts fail
// to compile.
template <>
struct EnumInfo<progression::PowerTarget> {
    static constexpr std::array<std::string_view, 3> names{"point", "enemy_unit", "own_unit"};
};

// Keep "own" first, as Own is enumerator 0; swapping the two texts would turn the side of each
// effect that names one.
template <>
struct EnumInfo<progression::Affects> {
    static constexpr std::array<std::string_view, 2> names{"own", "enemies"};
};

// The key texts stand apart from the C++ names, so renaming a member leaves the data format alone,
// while changing a text breaks existing data. A member without an entry here still counts in ==,
// yet has no key in the data.
template <>
struct Schema<progression::AreaDamage> {
    using R = progression::AreaDamage;
    static constexpr std::string_view name = "AreaDamage";
    // The tag names the kind in data, so it has to differ from the tags of the other alternatives
    // of Effect.
    static constexpr std::string_view tag = "area_damage";
    static constexpr auto fields =
        FieldList{def("radius_m", &R::radius_m), req("affects", &R::affects), req("damage", &R::damage)};
};

template <>
struct Schema<progression::Heal> {
    using R = progression::Heal;
    static constexpr std::string_view name = "Heal";
    static constexpr std::string_view tag = "heal";
    // `def` marks a key that may be missing, `req` one that may not. A missing key leaves the
    // member at its default, so changing an initial value in the struct changes the meaning of
    // data that relies on it.
    static constexpr auto fields =
        FieldList{def("radius_m", &R::radius_m), req("affects", &R::affects),
                   req("fraction_of_max_hp", &R::fraction_of_max_hp), def("after_s", &R::after_s)};
};

template <>
struct Schema<progression::AttackBuff> {
    using R = progression::AttackBuff;
    static constexpr std::string_view name = "AttackBuff";
    static constexpr std::string_view tag = "attack_buff";
    static constexpr auto fields = FieldList{def("radius_m", &R::radius_m), req("affects", &R::affects),
                                              req("multiplier", &R::multiplier), req("duration_s", &R::duration_s)};
};

template <>
struct Schema<progression::ArmorBuff> {
    using R = progression::ArmorBuff;
    static constexpr std::string_view name = "ArmorBuff";
    static constexpr std::string_view tag = "armor_buff";
    static constexpr auto fields = FieldList{def("radius_m", &R::radius_m), req("affects", &R::affects),
                                              req("armor_points", &R::armor_points), req("duration_s", &R::duration_s)};
};

template <>
struct Schema<progression::Speed> {
    using R = progression::Speed;
    static constexpr std::string_view name = "Speed";
    static constexpr std::string_view tag = "speed";
    static constexpr auto fields = FieldList{def("radius_m", &R::radius_m), req("affects", &R::affects),
                                              req("multiplier", &R::multiplier), req("duration_s", &R::duration_s)};
};

template <>
struct Schema<progression::Reveal> {
    using R = progression::Reveal;
    static constexpr std::string_view name = "Reveal";
    static constexpr std::string_view tag = "reveal";
    static constexpr auto fields = FieldList{def("radius_m", &R::radius_m), req("duration_s", &R::duration_s)};
};

template <>
struct Schema<progression::Burn> {
    using R = progression::Burn;
    static constexpr std::string_view name = "Burn";
    static constexpr std::string_view tag = "burn";
    static constexpr auto fields =
        FieldList{def("radius_m", &R::radius_m), req("damage", &R::damage), req("duration_s", &R::duration_s)};
};

template <>
struct Schema<progression::Stun> {
    using R = progression::Stun;
    static constexpr std::string_view name = "Stun";
    static constexpr std::string_view tag = "stun";
    static constexpr auto fields = FieldList{def("radius_m", &R::radius_m), req("duration_s", &R::duration_s)};
};

// All three keys are required, so a summon has no shortened form.
template <>
struct Schema<progression::Summon> {
    using R = progression::Summon;
    static constexpr std::string_view name = "Summon";
    static constexpr std::string_view tag = "summon";
    static constexpr auto fields =
        FieldList{req("unit", &R::unit), req("count", &R::count), req("duration_s", &R::duration_s)};
};

template <>
struct Schema<progression::Undying> {
    using R = progression::Undying;
    static constexpr std::string_view name = "Undying";
    static constexpr std::string_view tag = "undying";
    static constexpr auto fields = FieldList{def("radius_m", &R::radius_m), req("duration_s", &R::duration_s)};
};

template <>
struct Schema<progression::Drain> {
    using R = progression::Drain;
    static constexpr std::string_view name = "Drain";
    static constexpr std::string_view tag = "drain";
    static constexpr auto fields = FieldList{def("radius_m", &R::radius_m), req("damage", &R::damage)};
};

template <>
struct Schema<progression::Lifesteal> {
    using R = progression::Lifesteal;
    static constexpr std::string_view name = "Lifesteal";
    static constexpr std::string_view tag = "lifesteal";
    static constexpr auto fields =
        FieldList{def("radius_m", &R::radius_m), req("fraction", &R::fraction), req("duration_s", &R::duration_s)};
};

// With its only key optional, this kind can be given by its tag alone; Recall works the same way.
template <>
struct Schema<progression::Enrage> {
    using R = progression::Enrage;
    static constexpr std::string_view name = "Enrage";
    static constexpr std::string_view tag = "enrage";
    static constexpr auto fields = FieldList{def("radius_m", &R::radius_m)};
};

template <>
struct Schema<progression::Launch> {
    using R = progression::Launch;
    static constexpr std::string_view name = "Launch";
    static constexpr std::string_view tag = "launch";
    static constexpr auto fields = FieldList{def("radius_m", &R::radius_m), req("damage", &R::damage),
                                              req("metres_per_share", &R::metres_per_share)};
};

template <>
struct Schema<progression::RaiseDead> {
    using R = progression::RaiseDead;
    static constexpr std::string_view name = "RaiseDead";
    static constexpr std::string_view tag = "raise_dead";
    // The two per-level keys default to 0, meaning no growth with level, so a power that does not
    // scale can leave both out.
    static constexpr auto fields = FieldList{def("radius_m", &R::radius_m),
                                              req("unit", &R::unit),
                                              req("count", &R::count),
                                              req("window_s", &R::window_s),
                                              req("duration_s", &R::duration_s),
                                              def("count_per_level", &R::count_per_level),
                                              def("duration_per_level_s", &R::duration_per_level_s)};
};

template <>
struct Schema<progression::Recall> {
    using R = progression::Recall;
    static constexpr std::string_view name = "Recall";
    static constexpr std::string_view tag = "recall";
    static constexpr auto fields = FieldList{def("radius_m", &R::radius_m)};
};

// The written form leaves out `target` at `point`, `sound` and `icon` when
// none, and `example` when false.
template <>
struct Schema<progression::Power> {
    using R = progression::Power;
    // Power has no tag because it is not an alternative of a variant, so its type is known from
    // where it stands.
    static constexpr std::string_view name = "Power";
    // `effects` is required even for a power that has none, whereas the `omit` keys vanish at
    // their default values. Those defaults are the initial values in Power, so changing one there
    // alters what a missing key stands for.
    static constexpr auto fields =
        FieldList{req("name", &R::name),       req("cooldown_s", &R::cooldown_s), omit("target", &R::target),
                   req("effects", &R::effects), omit("sound", &R::sound),          omit("icon", &R::icon),
                   omit("example", &R::example)};
};

}  // namespace data::model

// Compiled once, in the module's .cpp.
namespace data::model {
// Pairs with the define line in power.cpp. Only Power is named, as the effect kinds are reached
// through its `effects` list.
VARNHOLT_CODEC_DECLARE(progression::Power);
}  // namespace data::model
