/*
 * Walks the crowns of the loaded data and gathers a finding for each value out of range. Every
 * path starts with the crown's name, so a finding points at the exact entry. The chain, slow and
 * heavy blocks are optional: each is tested when present and adds nothing when absent.
 */
#include "data/validate/towers.h"

#include <cstdint>
#include <string>

#include "data/model/game_data.h"

namespace data::validate::towers {

std::vector<Issue> check(const model::GameData& data) {
    const std::uint32_t top = data.max_level();
    std::vector<Issue> out;
    for (const auto& [name, crown] : data.structures.crowns) {
        const std::string p = "structures.crowns." + name + ".";
        // Level 0 wraps round and fails too.
        push(out, require(crown.level - 1u < top, p + "level", "must be between 1 and " + std::to_string(top)));
        push(out, positive(crown.attack.range_m, p + "attack.range_m"));
        push(out, positive(crown.attack.reload_s, p + "attack.reload_s"));
        push(out, non_negative(crown.build_s, p + "build_s"));
        if (const auto& c = crown.chain) {
            push(out, require(c->targets >= 2, p + "chain.targets", "a chain needs at least 2 targets"));
            push(out, positive(c->reach_m, p + "chain.reach_m"));
            // A falloff of exactly 1 passes here, while a slow factor of exactly 1 fails below.
            // NaN fails both tests, because every comparison with it is false.
            push(out, require(c->falloff > 0.0f && c->falloff <= 1.0f, p + "chain.falloff",
                              "must be above 0 and at most 1"));
        }
        if (const auto& s = crown.slow) {
            push(out, require(s->factor > 0.0f && s->factor < 1.0f, p + "slow.factor", "must be above 0 and below 1"));
            push(out, positive(s->duration_s, p + "slow.duration_s"));
        }
        if (const auto& h = crown.heavy) {
            push(out, require(h->pierce_armour_from >= 0.0f && h->pierce_armour_from <= 100.0f,
                              p + "heavy.pierce_armour_from", "must be between 0 and 100"));
            push(out, positive(h->multiplier, p + "heavy.multiplier"));
        }
    }
    return out;
}

}  // namespace data::validate::towers
