/*
 * Turns a power's effects into rich-text sentences and finds which hero grants a power.
 * `power_text` joins the sentence `power_effect` makes for each effect, then, for a power not
 * aimed at a point, rewrites zero-radius areas into the single unit meant. That second step
 * matches the finished text literally, so the wording in `Sentence` and the phrases in
 * `power_text` have to change together. `power_source` stands apart and only reads the hero data.
 */
#include "client/hud/describe/describe.h"

#include <array>
#include <string_view>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "client/hud/describe/forms.h"

namespace client::hud::describe {

namespace {

namespace p = data::model::progression;
using forms::n0;
using forms::n1;
using forms::share;
using forms::signed0;

// "40 {hack}hack + 10 {divine}divine": the types above 0, in their order.
std::string damage_list(const data::model::unit::DamageMap& d) {
    const std::array<std::pair<std::string_view, float>, 4> types{
        {{"hack", d.hack}, {"pierce", d.pierce}, {"crush", d.crush}, {"divine", d.divine}}};
    std::string out;
    for (const auto& [name, amount] : types) {
        // Written as a negated test so that a NaN is skipped as well as zero and below; with
        // nothing above zero the list is empty.
        if (!(amount > 0)) continue;
        if (!out.empty()) out += " + ";
        // The name goes in twice, first inside literal braces as the icon token, then as the word
        // itself.
        out += fmt::format("{} {{{}}}{}", n0(amount), name, name);
    }
    return out;
}

// Visitor with one overload per kind of effect; a kind without one stops `power_effect` from
// compiling. Keep the form "within {area}N m" as it is, since `power_text` searches for it.
struct Sentence {
    std::string operator()(const p::AreaDamage& e) const {
        return fmt::format("Strikes every enemy within {{area}}{} m for {} damage.", n0(e.radius_m),
                           damage_list(e.damage));
    }
    std::string operator()(const p::Heal& e) const {
        if (e.after_s > 0)
            return fmt::format("After {{time}}{} s, heals your units within {{area}}{} m by {} of their {{hp}}health.",
                               n0(e.after_s), n0(e.radius_m), share(e.fraction_of_max_hp));
        return fmt::format("Heals your units within {{area}}{} m by {} of their {{hp}}health.", n0(e.radius_m),
                           share(e.fraction_of_max_hp));
    }
    std::string operator()(const p::AttackBuff& e) const {
        // The multiplier is around 1 and the text shows the distance from it: 0.75 on enemies
        // reads "25% less", 1.25 on your own units reads "+25%".
        if (e.affects == p::Affects::Enemies)
            return fmt::format("Enemies within {{area}}{} m deal {} less {{attack}}damage for {{time}}{} s.",
                               n0(e.radius_m), share(1.0f - e.multiplier), n0(e.duration_s));
        return fmt::format("Your units within {{area}}{} m deal +{} {{attack}}damage for {{time}}{} s.", n0(e.radius_m),
                           share(e.multiplier - 1.0f), n0(e.duration_s));
    }
    std::string operator()(const p::ArmorBuff& e) const {
        return fmt::format("{} within {{area}}{} m get {} {{armor}}armor for {{time}}{} s.",
                           e.affects == p::Affects::Enemies ? "Enemies" : "Your units", n0(e.radius_m),
                           signed0(e.armor_points), n0(e.duration_s));
    }
    std::string operator()(const p::Speed& e) const {
        // Enemies are told the speed they keep, not the loss: 0.5 reads "slow to 50%". Your own
        // units get the gain over 1.
        if (e.affects == p::Affects::Enemies)
            return fmt::format("Enemies within {{area}}{} m slow to {} {{speed}}speed for {{time}}{} s.",
                               n0(e.radius_m), share(e.multiplier), n0(e.duration_s));
        return fmt::format("Your units within {{area}}{} m get +{} {{speed}}speed for {{time}}{} s.", n0(e.radius_m),
                           share(e.multiplier - 1.0f), n0(e.duration_s));
    }
    std::string operator()(const p::Reveal& e) const {
        return fmt::format("Gives {{sight}}sight of everything within {{area}}{} m of the target for {{time}}{} s.",
                           n0(e.radius_m), n0(e.duration_s));
    }
    std::string operator()(const p::Burn& e) const {
        return fmt::format("Sets enemies within {{area}}{} m alight: {} {{ember_oath}}fire damage over {{time}}{} s.",
                           n0(e.radius_m), n0(e.damage), n0(e.duration_s));
    }
    std::string operator()(const p::Stun& e) const {
        // One decimal here: 1.5 s stays 1.5, where `n0` would print 2.
        return fmt::format("Stuns enemies within {{area}}{} m for {{time}}{} s.", n0(e.radius_m), n1(e.duration_s));
    }
    std::string operator()(const p::Summon& e) const {
        return fmt::format("Calls {} {{hero}}allies to the target for {{time}}{} s.", e.count, n0(e.duration_s));
    }
    std::string operator()(const p::Undying& e) const {
        return fmt::format("Your units within {{area}}{} m cannot fall below 1 {{hp}}health for {{time}}{} s.",
                           n0(e.radius_m), n0(e.duration_s));
    }
    std::string operator()(const p::Drain& e) const {
        return fmt::format(
            "Drains {} {{soul_ferry}}health from each enemy within {{area}}{} m and heals your units there.",
            n0(e.damage), n0(e.radius_m));
    }
    std::string operator()(const p::Lifesteal& e) const {
        return fmt::format(
            "Your units within {{area}}{} m {{blood_tide}}heal for {} of the {{attack}}damage they deal for "
            "{{time}}{} s.",
            n0(e.radius_m), share(e.fraction), n0(e.duration_s));
    }
    std::string operator()(const p::Enrage& e) const {
        return fmt::format("Your units within {{area}}{} m start at full {{pit_rage}}rage.", n0(e.radius_m));
    }
    std::string operator()(const p::Launch& e) const {
        // The four damage types are added into one figure instead of being listed: 30 crush and 10
        // hack read as 40.
        const float total = e.damage.hack + e.damage.pierce + e.damage.crush + e.damage.divine;
        return fmt::format(
            "Smashes the ground for {} {{attack}}damage to every enemy within {{area}}{} m and throws them into the "
            "air: the harder the blow, the higher they fly and the harder they land.",
            n0(total), n0(e.radius_m));
    }
    std::string operator()(const p::RaiseDead& e) const {
        // Either kind of growth adds the closing remark; the count and time shown are the base
        // values, without any level added.
        const bool grows = e.count_per_level > 0 || e.duration_per_level_s > 0;
        return fmt::format(
            "Raises up to {} {{hero}}skeletons from bodies that fell within {{area}}{} m; they fight on their own for "
            "you for {{time}}{} s.{}",
            e.count, n0(e.radius_m), n0(e.duration_s), grows ? " Grows with your level." : "");
    }
    std::string operator()(const p::Recall&) const {
        return "Every idle unit of yours on the map is called to the target at once.";
    }
};

// Builds a new string while searching the old one, so text just inserted is never searched again,
// even if `to` contains `from`. `from` must not be empty: it would match at the same place for
// ever and the loop would not end.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
    std::string out;
    std::size_t at = 0;
    for (std::size_t hit; (hit = text.find(from, at)) != std::string::npos; at = hit + from.size()) {
        out.append(text, at, hit - at);
        out += to;
    }
    out.append(text, at, std::string::npos);
    text = std::move(out);
}

}  // namespace

std::string power_effect(const p::Effect& effect) { return std::visit(Sentence{}, effect); }

std::string power_text(const p::Power& power) {
    std::string text;
    for (const p::Effect& e : power.effects) {
        if (!text.empty()) text += ' ';
        text += power_effect(e);
    }
    if (power.target == p::PowerTarget::Point) return text;
    // With radius 0 a heal of 0.25 first reads "Heals your units within {area}0 m by 25%", which
    // becomes "Heals one of your units by 25%". A radius of 20 is left alone, because "0 m" must
    // follow the token directly, but 0.4 also prints as 0 and is replaced. The search is
    // case-sensitive, so a phrase that can open a sentence has a capitalised entry too.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> single{{
        {"every enemy within {area}0 m", "one enemy unit"},
        {"Your units within {area}0 m", "One of your units"},
        {"your units within {area}0 m", "one of your units"},
        {"Enemies within {area}0 m", "One enemy unit"},
        {"enemies within {area}0 m", "one enemy unit"},
    }};
    for (const auto& [from, to] : single) replace_all(text, from, to);
    return text;
}

std::optional<std::string> power_source(const config::Game& game, std::string_view power) {
    if (!game.world) return std::nullopt;
    for (const auto& [key, hero] : game.world->data().heroes) {
        // Both checks run for one hero before the next is looked at, so an earlier hero's card
        // wins over a later hero's starting power.
        if (hero.starter == power) return fmt::format("{}'s first gift", hero.name);
        if (const p::Card* card = hero.card(power)) return card->name;
    }
    return std::nullopt;
}

}  // namespace client::hud::describe
