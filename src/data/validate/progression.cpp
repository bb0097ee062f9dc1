/*
 * Turns level carousels and heroes into lists of issues, each tied to a dotted path such as
 * levels.3.islands. carousel() judges one level at a time, while heroes() hands each hero to a
 * file-local helper that ends with the light and dark pairing done by card_levels(). Both rest on
 * small tests for blank text, repeated text and effect ranges. The functions keep no state and
 * only read the data, so they can be called in any order.
 */
#include "data/validate/progression.h"

#include <cmath>
#include <cstddef>
#include <map>
#include <set>
#include <type_traits>
#include <utility>
#include <variant>

namespace data::validate::progression {

namespace mp = model::progression;

namespace {

// Decodes one UTF-8 scalar at `i`; none (and one byte consumed) for a byte
// sequence that is not well formed.
std::optional<char32_t> next_scalar(std::string_view s, std::size_t& i) {
    // Needs i below s.size(). The cast keeps bytes from 0x80 up positive where plain char is
    // signed; as negative numbers they would pass the ASCII test below.
    const auto b0 = static_cast<unsigned char>(s[i]);
    std::size_t len = 0;
    char32_t c = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if (b0 >= 0xC2 && b0 <= 0xDF) {
        // C0 and C1 could only spell values below 0x80, so the range starts at C2 and the overlong
        // test further down needs no two-byte case.
        len = 2;
        c = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        len = 3;
        c = b0 & 0x0F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        // F5 and up would start values past U+10FFFF. F4 can still do so (F4 90 80 80 gives
        // 0x110000), which the last test catches.
        len = 4;
        c = b0 & 0x07;
    } else {
        ++i;
        return std::nullopt;
    }
    // Tested before the loop reads s[i + k], so a sequence cut short by the end of the text is
    // refused without reading past it.
    if (i + len > s.size()) {
        ++i;
        return std::nullopt;
    }
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            // i still points at the lead byte here, so only that byte is skipped and the next call
            // looks at the following one afresh.
            ++i;
            return std::nullopt;
        }
        // Each continuation byte adds six bits: for C2 A0, c starts as 0x02 and becomes (0x02 <<
        // 6) | 0x20 = 0xA0, the no-break space.
        c = (c << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not text.
    const bool overlong = (len == 3 && c < 0x800) || (len == 4 && c < 0x10000);
    // E0 80 A0 decodes to 0x20, yet it is below 0x800 in three bytes and so is refused; otherwise
    // it would count as a space in blank().
    if (overlong || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
        ++i;
        return std::nullopt;
    }
    i += len;
    return c;
}

// The Unicode White_Space property.
bool white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// Shares of a base value: above nothing, at most the whole.
bool share(float v) { return v > 0.0f && v <= 1.0f; }

std::string path_list(const std::vector<mp::Path>& paths) {
    std::string out = "[";
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (i > 0) out += ", ";
        out += paths[i] == mp::Path::Light ? "Light" : "Dark";
    }
    return out + "]";
}

// Collects the issues of one hero. A failed check does not stop the later ones, so an unknown
// power can appear next to a repeated one.
std::vector<Issue> hero_issues(const model::GameData& data, const std::string& key, const mp::Hero& hero) {
    std::vector<Issue> out;
    const std::string hero_path = "heroes." + key;
    push(out, require(data.factions.contains(hero.faction), hero_path + ".faction",
                      "unknown faction " + hero.faction));
    push(out, require(data.powers.contains(hero.starter), hero_path + ".starter", "unknown power " + hero.starter));

    // The starter goes in with the card powers, so a card that repeats the starter is caught too.
    // The views point into hero, which outlives them.
    std::vector<std::string_view> powers{hero.starter};
    for (const mp::Card& card : hero.cards) powers.push_back(card.power);
    push(out, require(distinct(powers), hero_path + ".cards", "uses the same power twice"));

    for (std::size_t i = 0; i < hero.cards.size(); ++i) {
        const mp::Card& card = hero.cards[i];
        const std::string card_path = hero_path + ".cards." + std::to_string(i);
        push(out, require(data.powers.contains(card.power), card_path + ".power", "unknown power " + card.power));
        for (std::size_t b = 0; b < card.buffs.size(); ++b) {
            // The isfinite test is needed beside the comparison with 0, because NaN compares
            // unequal to 0 and would pass alone.
            const mp::CardBuff& buff = card.buffs[b];
            const std::string buff_path = card_path + ".buffs." + std::to_string(b);
            // A buff may lower a stat, but one of 0 does nothing at all.
            push(out, require(std::isfinite(buff.amount) && buff.amount != 0.0f, buff_path + ".amount",
                              "must be a finite number other than 0"));
            push(out, named(buff.name, buff.icon, buff_path));
        }
        push(out, named(card.stronghold.name, card.stronghold.icon, card_path + ".stronghold"));
        push(out, fortification(card.stronghold.effect, card_path + ".stronghold.effect"));
    }

    append(out, card_levels(data, key, hero));
    return out;
}

}  // namespace

bool blank(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        // next_scalar() moves i by at least one byte even on bad input, so the loop ends.
        const std::optional<char32_t> c = next_scalar(text, i);
        if (!c || !white_space(*c)) return false;
    }
    return true;
}

bool distinct(std::span<const std::string_view> texts) {
    // The set compares the characters, not the addresses, and drops repeats: three texts with one
    // repeat leave two entries, and 2 != 3. An empty span counts as distinct.
    const std::set<std::string_view> seen(texts.begin(), texts.end());
    return seen.size() == texts.size();
}

std::optional<Issue> named(std::string_view name, std::string_view icon, std::string path) {
    return require(!blank(name) && !blank(icon), std::move(path), "needs a name and an icon");
}

std::optional<Issue> fortification(const mp::Fortification& effect, std::string path) {
    // The visitor is compiled for each kind in the variant, and the branch for that kind reads
    // just the fields it has.
    const bool ok = std::visit(
        [](const auto& f) {
            using F = std::decay_t<decltype(f)>;
            if constexpr (std::is_same_v<F, mp::GateHp> || std::is_same_v<F, mp::BuildingHp> ||
                          std::is_same_v<F, mp::TowerDamage> || std::is_same_v<F, mp::TowerReload> ||
                          std::is_same_v<F, mp::Muster>) {
                return share(f.share);
            } else if constexpr (std::is_same_v<F, mp::BuildingArmor>) {
                // Armour is a percentage that never reaches 100.
                return f.points > 0.0f && f.points < 100.0f;
            } else if constexpr (std::is_same_v<F, mp::Regen>) {
                return f.per_second > 0.0f;
            } else if constexpr (std::is_same_v<F, mp::TowerRange> || std::is_same_v<F, mp::TowerSight>) {
                return f.metres > 0.0f;
            } else if constexpr (std::is_same_v<F, mp::Snare>) {
                return f.factor > 0.0f && f.factor < 1.0f && f.duration_s > 0.0f;
            } else if constexpr (std::is_same_v<F, mp::Venom>) {
                return f.damage > 0.0f && f.duration_s > 0.0f;
            } else if constexpr (std::is_same_v<F, mp::Ricochet>) {
                return f.targets != 0 && f.reach_m > 0.0f && share(f.falloff);
            } else {
                // A kind added to the variant without a branch of its own lands here and stops the
                // build, so it cannot go without a range.
                static_assert(std::is_same_v<F, mp::Spikes>);
                return f.damage > 0.0f;
            }
        },
        effect);
    return require(ok, std::move(path), "values out of range for this stronghold");
}

std::vector<Issue> carousel(const model::GameData& data, std::uint32_t level_number, const mp::Level& level) {
    std::vector<Issue> out;
    const std::string path = "levels." + std::to_string(level_number) + ".islands";

    bool offers = false;
    // Gathers the units of all islands, so a unit listed on two different islands counts as a
    // repeat as well.
    std::vector<std::string_view> names;
    for (const mp::CarouselIsland& island : level.islands) {
        offers = offers || !island.units.empty();
        names.insert(names.end(), island.units.begin(), island.units.end());
    }
    push(out, require(offers, path, "has no units"));
    push(out, require(distinct(names), path, "lists the same unit more than once"));

    for (std::string_view name : names) {
        std::string text(name);
        // Looked up before the next line moves text away; inside that call the order of evaluating
        // the arguments is not fixed.
        const bool known = data.units.contains(text);
        push(out, require(known, path, "unknown unit " + std::move(text)));
    }

    const std::uint64_t pedestals = data.map.island.pedestals_per_island;
    for (const mp::CarouselIsland& island : level.islands) {
        push(out, require(data.factions.contains(island.faction), path, "unknown faction " + island.faction));
        push(out, require(island.units.size() <= pedestals, path,
                          "the " + island.faction + " island has more units than its " + std::to_string(pedestals) +
                              " pedestals"));
        for (const std::string& name : island.units) {
            const auto unit = data.units.find(name);
            if (unit == data.units.end()) continue;  // already reported as unknown
            push(out, require(unit->second.faction == island.faction, path,
                              name + " is not a " + island.faction + " unit"));
        }
    }
    return out;
}

std::vector<Issue> card_levels(const model::GameData& data, std::string_view hero_key, const mp::Hero& hero) {
    const std::uint32_t top = data.max_level();

    // The paths of the cards at each level from 2 to the top, in card order.
    std::map<std::uint32_t, std::vector<mp::Path>> taken;
    // Cards at level 0 or 1, or above the top, take no part in the pairing. Their level is not
    // turned into an entry here.
    for (const mp::Card& card : hero.cards)
        if (card.level >= 2 && card.level <= top) taken[card.level].push_back(card.path);
    // Every existing level from 2 up needs its pair, with cards or without.
    for (auto it = data.levels.lower_bound(2); it != data.levels.end(); ++it) taken.try_emplace(it->first);

    std::vector<Issue> out;
    const std::string path = "heroes." + std::string(hero_key) + ".cards";
    for (const auto& [n, paths] : taken) {
        // Order does not matter: [Dark, Light] passes like [Light, Dark]. Two Light cards, a lone
        // card, three cards or an empty list each give one issue for that level.
        const bool pair = paths.size() == 2 && paths[0] != paths[1];
        push(out, require(pair, path,
                          "level " + std::to_string(n) + " needs one light and one dark card, has " +
                              path_list(paths)));
    }
    return out;
}

std::vector<Issue> heroes(const model::GameData& data) {
    std::vector<Issue> out;
    for (const auto& [key, hero] : data.heroes) append(out, hero_issues(data, key, hero));
    return out;
}

}  // namespace data::validate::progression
