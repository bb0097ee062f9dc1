// Plain numbers that tune how matches are made and how computer players
// behave. Every field is required. Of the matchmaking values only
// `load_wait_s` drives this program (the match server's loading deadline);
// the rest still count in the data fingerprint.
#pragma once

#include <cstdint>
#include <string_view>
#include <tuple>

#include "data/model/codec.h"

namespace data::model::world {

struct Matchmaking {
    std::uint32_t players_per_match = 0;
    float accept_timeout_s = 0.0f;
    float hero_select_s = 0.0f;
    float bot_fill_after_s = 0.0f;
    float connect_wait_s = 0.0f;
    float load_wait_s = 0.0f;
    float bot_takeover_after_s = 0.0f;
    bool operator==(const Matchmaking&) const = default;
};

struct Bots {
    float decision_interval_s = 0.0f;
    std::uint32_t gather_units = 0;
    float raid_after_s = 0.0f;
    std::uint32_t raid_army_units = 0;
    std::uint32_t raid_level_lead = 0;
    float all_in_after_s = 0.0f;
    float defend_radius_m = 0.0f;
    float pick_review_s = 0.0f;
    std::uint32_t power_cluster_units = 0;
    float regroup_interval_s = 0.0f;
    std::uint32_t camp_squad_per_barbarian = 0;
    float camp_reach_m = 0.0f;
    std::uint32_t warden_tiers = 0;  // armory tiers wanted before facing the centre's wardens
    float warden_patience_s = 0.0f;
    bool operator==(const Bots&) const = default;
};

}  // namespace data::model::world

namespace data::model {

template <>
struct Schema<world::Matchmaking> {
    using R = world::Matchmaking;
    static constexpr std::string_view name = "Matchmaking";
    static constexpr auto fields = FieldList{
        req("players_per_match", &R::players_per_match), req("accept_timeout_s", &R::accept_timeout_s),
        req("hero_select_s", &R::hero_select_s),         req("bot_fill_after_s", &R::bot_fill_after_s),
        req("connect_wait_s", &R::connect_wait_s),       req("load_wait_s", &R::load_wait_s),
        req("bot_takeover_after_s", &R::bot_takeover_after_s)};
};

template <>
struct Schema<world::Bots> {
    using R = world::Bots;
    static constexpr std::string_view name = "Bots";
    static constexpr auto fields = FieldList{
        req("decision_interval_s", &R::decision_interval_s),
        req("gather_units", &R::gather_units),
        req("raid_after_s", &R::raid_after_s),
        req("raid_army_units", &R::raid_army_units),
        req("raid_level_lead", &R::raid_level_lead),
        req("all_in_after_s", &R::all_in_after_s),
        req("defend_radius_m", &R::defend_radius_m),
        req("pick_review_s", &R::pick_review_s),
        req("power_cluster_units", &R::power_cluster_units),
        req("regroup_interval_s", &R::regroup_interval_s),
        req("camp_squad_per_barbarian", &R::camp_squad_per_barbarian),
        req("camp_reach_m", &R::camp_reach_m),
        req("warden_tiers", &R::warden_tiers),
        req("warden_patience_s", &R::warden_patience_s)};
};

}  // namespace data::model

// Compiled once, in the module's .cpp.
namespace data::model {
VARNHOLT_CODEC_DECLARE(world::Matchmaking);
VARNHOLT_CODEC_DECLARE(world::Bots);
}  // namespace data::model
