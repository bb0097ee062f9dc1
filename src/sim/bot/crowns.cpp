/*
 * Decides whether the bot crowns a tower in this think, and with which crown. The base's tower
 * sites are ranked by distance to the gate, and the uncrowned tower with the lowest rank becomes
 * the target. The enemies in sight, the crowns already placed, the seat and that rank then settle
 * a preference, which best() turns into one crown from the game data. The order is given only if
 * the player's level and gold suffice. think() lets it take the place of an upgrade bought in the
 * same think, so at most one of the two is ordered.
 */
#include "sim/bot/crowns.h"

#include <algorithm>
#include <compare>

#include "core/num.h"
#include "sim/bot/view.h"
#include "sim/map/geometry.h"
#include "sim/rules/modifiers.h"

namespace sim::bot::crowns {
namespace {

using data::model::unit::ClassTag;
using data::model::world::Crown;

// A tower stands on a site when it is closer than this to the site's point.
constexpr float on_site_m = 0.5f;
// Ranks and seats are matched modulo this, so that each seat puts its bane
// crowns on different sites of its base.
constexpr std::size_t bane_cycle = 4;

float score(const Crown& crown, Preference preference) {
    switch (preference) {
        case Preference::Chain:
            return crown.chain ? static_cast<float>(crown.chain->targets) : 0.0f;
        case Preference::Reach:
            return crown.attack.range_m;
        case Preference::Bane: {
            float best = 0.0f;
            for (const auto& bonus : crown.attack.bonuses)
                if (bonus.vs == ClassTag::MythUnit) best = core::num::fmax(best, bonus.multiplier);
            return best;
        }
    }
    return 0.0f;
}

// Creatures of legend, or (for a crown with heavy bolts) armour its bolts
// are made for, among the enemies in sight.
bool under_pressure(const view::View& view, const Crown& bane) {
    for (const state::Unit* unit : view.enemy_players_units()) {
        const auto* def = view.world.unit_def(unit->kind);
        if (def && def->stats.has_class(ClassTag::MythUnit)) return true;
        if (bane.heavy &&
            rules::modifiers::armor(view.world, view.state, *unit).pierce >= bane.heavy->pierce_armour_from)
            return true;
    }
    return false;
}

// The base's tower sites, nearest to its gate first.
std::vector<Vec2> sites_of(const map::Base& base) {
    // Sorts a copy, since the map's own list is shared. The stable sort keeps equally distant
    // sites in map order, so a site's rank does not change between thinks.
    std::vector<Vec2> sites = base.towers;
    std::stable_sort(sites.begin(), sites.end(), [&](Vec2 a, Vec2 b) {
        return core::num::total_cmp(map::geometry::length(a - base.gate), map::geometry::length(b - base.gate)) < 0;
    });
    return sites;
}

}  // namespace

// The first crown is taken whatever its score, so the result is empty only for an empty map. Later
// crowns must score strictly higher, so on a tie the name that sorts first wins. The pointer leads
// into the passed map, which must outlive it.
std::optional<std::pair<std::string, const Crown*>> best(const std::map<std::string, Crown>& crowns,
                                                         Preference preference) {
    std::optional<std::pair<std::string, const Crown*>> out;
    float top = 0.0f;
    for (const auto& [name, crown] : crowns) {
        const float s = score(crown, preference);
        if (!out || core::num::total_cmp(s, top) > 0) {
            out = std::pair{name, &crown};
            top = s;
        }
    }
    return out;
}

// A tower near none of the sites gets sites.size(), one past the last rank, so it is crowned after
// the towers that have a site.
std::size_t rank(const std::vector<Vec2>& sites, const state::Structure& tower) {
    for (std::size_t i = 0; i < sites.size(); ++i)
        if (map::geometry::length(sites[i] - tower.position) < on_site_m) return i;
    return sites.size();
}

std::optional<command::Command> crown(const view::View& view, bool upgrade_chosen) {
    const auto& crowns = view.world.data().structures.crowns;
    const auto bane = best(crowns, Preference::Bane);
    if (!bane) return std::nullopt;

    std::vector<const state::Structure*> towers;
    std::vector<const std::string*> crowned;
    for (const auto& [id, s] : view.state.structures) {
        if (s.seat != view.seat || s.kind != state::StructureKind::Tower || !s.standing) continue;
        towers.push_back(&s);
        if (s.crown) crowned.push_back(&s.crown->crown);
    }
    // Once the seat has a crown, a chosen upgrade goes first.
    if (upgrade_chosen && !crowned.empty()) return std::nullopt;

    const auto& bases = view.world.map().bases;
    // The seat indexes both lists below, so it has to be in range for each.
    if (view.seat >= bases.size() || view.seat >= view.state.players.size()) return std::nullopt;
    const std::vector<Vec2> sites = sites_of(bases[view.seat]);

    const state::Structure* target = nullptr;
    std::size_t target_rank = 0;
    for (const state::Structure* tower : towers) {
        if (tower->crown) continue;
        const std::size_t r = rank(sites, *tower);
        if (!target || r < target_rank) {
            target = tower;
            target_rank = r;
        }
    }
    if (!target) return std::nullopt;

    const auto same = static_cast<std::size_t>(
        std::count_if(crowned.begin(), crowned.end(), [&](const std::string* n) { return *n == bane->first; }));

    Preference preference = Preference::Chain;
    // Pressure asks for a bane crown while at most half of the crowned towers have one: 0 of 0 and
    // 1 of 2 pass, 1 of 1 does not. Otherwise the rank decides. With four sites and seat 1, rank 0
    // gets Chain, rank 1 Bane, and ranks 2 and 3 Reach.
    if (under_pressure(view, *bane->second) && 2 * same <= crowned.size())
        preference = Preference::Bane;
    else if (target_rank % bane_cycle == view.seat % bane_cycle)
        preference = Preference::Bane;
    else if (target_rank >= sites.size() / 2)
        preference = Preference::Reach;

    // This always holds a crown, because an empty map has already led to a return at the bane
    // lookup.
    const auto pick = best(crowns, preference);
    const state::PlayerState& player = view.state.players[view.seat];
    if (player.level < pick->second->level) return std::nullopt;
    if (player.gold < static_cast<float>(pick->second->cost)) return std::nullopt;
    return command::Command{command::Command::CrownTower{target->id, pick->first}};
}

}  // namespace sim::bot::crowns
