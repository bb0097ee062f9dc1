#include "client/battle/fx/colour.h"

#include <array>
#include <string>

#include "data/model/game_data.h"

namespace client::battle::fx {

namespace {

// By effect kind, in the order the data declares the kinds (the index of
// the effect's alternative).
constexpr std::array<Colour, 16> by_kind{{
    {1.0f, 0.95f, 0.55f},  // area_damage
    {0.4f, 1.0f, 0.5f},    // heal
    {1.0f, 0.8f, 0.3f},    // attack_buff
    {1.0f, 0.8f, 0.3f},    // armor_buff
    {0.4f, 0.9f, 1.0f},    // speed
    {0.75f, 0.5f, 1.0f},   // reveal
    {1.0f, 0.45f, 0.15f},  // burn
    {1.0f, 1.0f, 0.85f},   // stun
    {0.55f, 0.85f, 0.6f},  // summon
    {1.0f, 0.85f, 0.45f},  // undying
    {0.65f, 0.35f, 0.9f},  // drain
    {0.9f, 0.2f, 0.25f},   // lifesteal
    {0.9f, 0.2f, 0.25f},   // enrage
    {0.85f, 0.6f, 0.35f},  // launch
    {0.45f, 0.95f, 0.7f},  // raise_dead
    {0.95f, 0.9f, 0.6f},   // recall
}};
static_assert(std::variant_size_v<data::model::progression::Effect> == by_kind.size(),
              "every effect kind has its colour");

}  // namespace

Colour colour_of(const data::model::GameData& data, std::string_view name) {
    const std::string key{name};
    if (const auto look = data.looks.powers.find(key); look != data.looks.powers.end()) {
        const auto c = data::model::looks::hex_colour(look->second.colour);
        return c ? Colour{c->r, c->g, c->b, 1} : Colour{};
    }
    if (const auto power = data.powers.find(key); power != data.powers.end() && !power->second.effects.empty())
        return by_kind[power->second.effects.front().index()];
    return {};
}

}  // namespace client::battle::fx
