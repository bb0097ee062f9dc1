// The whole read-only game data of a match: fourteen sections, read once
// from the merged document tree and shared by simulation, server and client.
//
//   auto gd = data::model::read<data::model::GameData>(root);   // or an error with its path
//   std::string bytes = data::model::write(*gd);               // what the fingerprint hashes
//   if (auto h = gd->housing("spearman")) ...
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/model/codec.h"
#include "data/model/counters.h"
#include "data/model/looks.h"
#include "data/model/progression.h"
#include "data/model/rules.h"
#include "data/model/unit.h"
#include "data/model/world.h"

namespace data::model {

// Scenery of the central plaza that units path around, made by the scenery
// tool from the client's plaza models.
struct Decor {
    std::vector<world::Circle> obstacles;
    bool operator==(const Decor&) const = default;
};

struct GameData {
    rules::Rules rules;
    std::map<std::string, progression::Faction> factions;
    std::map<std::string, unit::UnitDef> units;
    std::map<std::uint32_t, progression::Level> levels;
    std::map<std::string, progression::Hero> heroes;
    std::map<std::string, progression::Power> powers;
    world::Structures structures;
    world::Upgrades upgrades;
    world::MapParams map;
    world::Matchmaking matchmaking;
    world::Bots bots;
    counters::Counters counters;
    Decor decor;
    looks::Looks looks;

    // The unit's faction; none for a neutral unit or a faction that is not
    // in `factions`.
    const progression::Faction* faction_of(const unit::UnitDef& unit) const;
    // The unit's `faction` text when faction_of finds the faction.
    const std::string* faction_key(const unit::UnitDef& unit) const;
    // The faction's stat adjustments, or the neutral flavour (all factors 1,
    // all offsets 0) when the unit has no faction.
    progression::Flavour flavour(const unit::UnitDef& unit) const;
    // Food + wood + gold, plus the favor cost weighed by the rules.
    std::optional<float> unit_value(std::string_view unit) const;
    // The army value at which the centre pays its whole pool.
    std::optional<float> saturation_strength() const;
    // The unit's housing scaled by its faction, in whole quarters, never
    // below a quarter.
    std::optional<float> housing(std::string_view unit) const;
    // The highest level number; 0 without levels.
    std::uint32_t max_level() const;

    bool operator==(const GameData&) const = default;
};

template <>
struct Schema<Decor> {
    using R = Decor;
    static constexpr std::string_view name = "Decor";
    static constexpr auto fields = FieldList{def("obstacles", &R::obstacles)};
};

template <>
struct Schema<GameData> {
    using R = GameData;
    static constexpr std::string_view name = "GameData";
    static constexpr auto fields = FieldList{
        req("rules", &R::rules),           req("factions", &R::factions), req("units", &R::units),
        req("levels", &R::levels),         req("heroes", &R::heroes),     req("powers", &R::powers),
        req("structures", &R::structures), req("upgrades", &R::upgrades), req("map", &R::map),
        req("matchmaking", &R::matchmaking), req("bots", &R::bots),        req("counters", &R::counters),
        def("decor", &R::decor),           def("looks", &R::looks)};
};

VARNHOLT_CODEC_DECLARE(Decor);

VARNHOLT_CODEC_DECLARE(GameData);

}  // namespace data::model
