/*
 * Joins the findings of all the check groups into one list and holds the two checks of the level
 * table itself. The function validate calls the groups one after another, and each reads the same
 * constant data and returns its own list. No group depends on the result of an earlier one, so
 * their order shapes only the report.
 */
#include "data/validate/validate.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "data/model/game_data.h"
#include "data/validate/camps.h"
#include "data/validate/counters.h"
#include "data/validate/economy.h"
#include "data/validate/factions.h"
#include "data/validate/looks.h"
#include "data/validate/powers.h"
#include "data/validate/progression.h"
#include "data/validate/rules.h"
#include "data/validate/towers.h"
#include "data/validate/units.h"

namespace data::validate {

std::vector<Issue> levels(const model::GameData& data) {
    std::vector<Issue> out;
    {
        std::uint32_t expected = 1;
        bool ok = true;
        // Relies on the levels coming in ascending order. For 1, 2, 4 the third entry meets an
        // expected 3 and fails. After the first mismatch the counter stops, which is harmless as
        // ok stays false.
        for (const auto& entry : data.levels) ok = ok && entry.first == expected++;
        push(out, require(ok, "levels", "level numbers must run 1, 2, 3 and so on without gaps"));
    }
    if (const auto first = data.levels.find(1); first != data.levels.end()) {
        push(out, require(first->second.xp_required == 0, "levels.1.xp_required", "the first level must need 0 XP"));
    }
    const model::progression::Level* previous = nullptr;
    for (const auto& [number, level] : data.levels) {
        // The first level has nothing to compare with. With a gap, a level is compared with the
        // next lower one present, such as 3 with 1.
        if (previous) {
            const std::string path = "levels." + std::to_string(number);
            push(out, require(level.xp_required > previous->xp_required, path + ".xp_required",
                              "must be more than the previous level's"));
            push(out, require(level.age >= previous->age, path + ".age",
                              "must not be earlier than the previous level's age"));
        }
        previous = &level;
    }
    for (const auto& [number, level] : data.levels) append(out, progression::carousel(data, number, level));
    return out;
}

std::vector<Issue> level_membership(const model::GameData& data) {
    std::vector<Issue> out;
    for (const auto& [name, unit] : data.units) {
        std::size_t count = 0;
        for (const auto& entry : data.levels) {
            const auto& islands = entry.second.islands;
            // Counts levels, not islands: a unit standing on two islands of the same level still
            // counts once.
            const bool here = std::any_of(islands.begin(), islands.end(), [&name](const auto& island) {
                return std::find(island.units.begin(), island.units.end(), name) != island.units.end();
            });
            if (here) ++count;
        }
        const std::string path = "units." + name;
        // Neutral and summoned units are settled here, so the two branches below concern the
        // others, for which a count of exactly 1 gives no finding.
        if (unit.neutral || unit.summoned) {
            push(out, require(count == 0, path, "is neutral but stands on a carousel"));
        } else if (count == 0) {
            out.push_back(Issue{path, "is in no level"});
        } else if (count > 1) {
            out.push_back(Issue{path, "is in more than one level"});
        }
    }
    return out;
}

std::vector<Issue> validate(const model::GameData& data) {
    // The list from the rules check becomes the start of the result, which puts its findings
    // first.
    std::vector<Issue> out = rules::check(data);
    append(out, units::check(data));
    append(out, levels(data));
    append(out, level_membership(data));
    append(out, progression::heroes(data));
    append(out, powers::check(data));
    append(out, economy::check(data));
    append(out, camps::check(data));
    append(out, towers::check(data));
    append(out, factions::check(data));
    append(out, counters::check(data));
    append(out, looks::check(data));
    return out;
}

}  // namespace data::validate
