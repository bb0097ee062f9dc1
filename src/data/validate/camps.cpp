/*
 * Collects the findings on neutral camps without stopping at the first. check derives the largest
 * den from the map and passes it with each kind list, that of the rules and that of each pack, to
 * line, which asks neutral about leaders and units. Findings keep the order of the checks, so
 * moving a check reorders the report.
 */
#include "data/validate/camps.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

namespace data::validate::camps {

namespace mr = model::rules;

// An unknown name gives the end iterator, so the flag is read after that test; both failures share
// one message.
std::optional<Issue> neutral(const model::GameData& data, std::string_view name, std::string path) {
    const auto unit = data.units.find(std::string(name));
    return require(unit != data.units.end() && unit->second.neutral, std::move(path),
                   std::string(name) + " must be a neutral unit");
}

std::vector<Issue> line(const model::GameData& data, std::span<const mr::CampKind> kinds, const std::string& path,
                        std::uint32_t largest_den) {
    std::vector<Issue> out;
    push(out, require(!kinds.empty(), path, "needs at least one camp kind"));
    // An empty list passes here, so it gives one finding and front is not called on it.
    push(out, require(kinds.empty() || kinds.front().from_s == 0.0f, path, "the first camp kind must start at 0 s"));
    bool rising = true;
    // Equal starts fail too: 0, 60, 60 is not rising.
    for (std::size_t j = 1; j < kinds.size(); ++j) rising = rising && kinds[j].from_s > kinds[j - 1].from_s;
    push(out, require(rising, path, "camp kinds must start in rising order"));

    for (std::size_t j = 0; j < kinds.size(); ++j) {
        const mr::CampKind& kind = kinds[j];
        const std::string kind_path = path + "." + std::to_string(j);
        // Counted in 64 bits: a huge `extra` must not wrap to a small need.
        const std::uint64_t needed = std::uint64_t{largest_den} + kind.extra;
        // A largest den of 5 and an extra of 2 need 7 entries; repeated names count each time.
        push(out, require(kind.units.size() >= needed, kind_path + ".units",
                          "needs " + std::to_string(needed) + " units for the largest den"));
        if (kind.leader) push(out, neutral(data, *kind.leader, kind_path + ".leader"));
        for (const std::string& name : kind.units) push(out, neutral(data, name, kind_path + ".units"));
    }
    return out;
}

std::vector<Issue> check(const model::GameData& data) {
    std::vector<Issue> out;
    const mr::CampRules& camps = data.rules.camps;
    // Stays 0 without dens, when a kind needs no more than its extra units.
    std::uint32_t largest_den = 0;
    for (const auto& den : data.map.layout.dens) largest_den = std::max(largest_den, den.barbarians);

    push(out, non_negative(camps.first_at_s, "rules.camps.first_at_s"));
    push(out, positive(camps.respawn_s, "rules.camps.respawn_s"));
    push(out, non_negative(camps.leash_m, "rules.camps.leash_m"));
    append(out, line(data, camps.kinds, "rules.camps.kinds", largest_den));

    float sum = 0.0f;
    for (std::size_t i = 0; i < camps.packs.size(); ++i) {
        const mr::CampPack& pack = camps.packs[i];
        const std::string pack_path = "rules.camps.packs." + std::to_string(i);
        push(out, require(std::isfinite(pack.chance) && pack.chance >= 0.0f && pack.chance <= 1.0f,
                          pack_path + ".chance", "must be between 0 and 1, is " + num(pack.chance)));
        append(out, line(data, pack.kinds, pack_path + ".kinds", largest_den));
        sum += pack.chance;
    }
    // No packs sum to 0 and pass; a NaN chance makes the sum NaN and is reported here again.
    push(out, require(sum <= 1.0f, "rules.camps.packs", "the chances add up to " + num(sum) + ", more than 1"));

    // The maximum above hides a den of 0 beside a fuller one, so dens are tested singly.
    for (std::size_t i = 0; i < data.map.layout.dens.size(); ++i)
        push(out, require(data.map.layout.dens[i].barbarians != 0,
                          "map.layout.dens." + std::to_string(i) + ".barbarians", "must be above 0"));
    push(out, require(data.bots.camp_squad_per_barbarian != 0, "bots.camp_squad_per_barbarian", "must be above 0"));
    push(out, positive(data.bots.camp_reach_m, "bots.camp_reach_m"));
    return out;
}

}  // namespace data::validate::camps
