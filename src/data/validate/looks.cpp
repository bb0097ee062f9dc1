/*
 * Compares the looks with the powers and heroes they belong to. It runs from look to owner: a look
 * for an unknown key is reported, while a power or hero without a look is not.
 */
#include "data/validate/looks.h"

#include <cstddef>
#include <string>

namespace data::validate::looks {

namespace {

// One body class for each of the first four levels; later levels keep the last.
constexpr std::size_t hero_models = 4;

const char* const colour_message = "must be a colour like #ff8800";

}  // namespace

std::vector<Issue> check(const model::GameData& data) {
    std::vector<Issue> out;
    for (const auto& [key, look] : data.looks.powers) {
        const std::string path = "looks.powers." + key;
        // An unknown key does not end the checks: its colours are tested as well.
        push(out, require(data.powers.contains(key), path, "unknown power " + key));
        push(out, require(model::looks::hex_colour(look.colour).has_value(), path + ".colour", colour_message));
        push(out, require(model::looks::hex_colour(look.accent).has_value(), path + ".accent", colour_message));
    }
    for (const auto& [key, look] : data.looks.heroes) {
        const std::string path = "looks.heroes." + key;
        push(out, require(data.heroes.contains(key), path, "unknown hero " + key));
        // The count must match exactly, so three or five classes both fail.
        push(out, require(look.models.size() == hero_models, path + ".models",
                          "needs one model class per level (" + std::to_string(hero_models) + ")"));
        push(out, require(model::looks::hex_colour(look.colour).has_value(), path + ".colour", colour_message));
    }
    return out;
}

}  // namespace data::validate::looks
