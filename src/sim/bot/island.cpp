/*
 * Works out the hero's one order for a think. A level-up comes first, then a pending card, and
 * only then the avatar's place, so a later step is reached when the earlier ones have nothing to
 * do. For the place, each unit kind on a pedestal the player's level opens is scored by level, by
 * how well it counters the enemies in sight and by a random term, and the avatar is sent to the
 * best one. The caller stores the advanced generator and, when the step says the pedestals were
 * weighed, the time of the weighing.
 */
#include "sim/bot/island.h"

#include <algorithm>
#include <variant>

#include "core/num.h"
#include "sim/systems/levels.h"

namespace sim::bot::island {
namespace {

using data::model::unit::ClassTag;
using data::model::unit::Stats;
using state::AvatarState;
using Spot = sim::map::island::Spot;

// Below this many own units the bot builds no siege; with more it keeps
// siege to at most this share of its army.
constexpr std::uint32_t siege_army = 8;
constexpr float siege_share = 0.25f;
// Score per level of a candidate, and the size of the random term.
constexpr float level_weight = 0.6f;
constexpr float noise = 0.3f;

// The best multiplier of `attacker`'s bonuses against the classes of
// `defender`, never below 1.
float best_bonus(const Stats& attacker, const Stats& defender) {
    float best = 1.0f;
    for (const auto& [mode, attack] : attacker.attacks)
        for (const auto& bonus : attack.bonuses)
            if (defender.has_class(bonus.vs)) best = core::num::fmax(best, bonus.multiplier);
    return best;
}

// Where the avatar stands, when it stands still; a hold that has run out
// counts as standing at the centre of its level.
std::optional<Spot> standing(const AvatarState& avatar, std::uint64_t now) {
    if (const auto* s = std::get_if<AvatarState::Standing>(&avatar.value)) return s->spot;
    // The hold is over in the very tick it names, so until == now already counts as standing.
    if (const auto* h = std::get_if<AvatarState::Held>(&avatar.value); h != nullptr && h->until <= now)
        return Spot{Spot::Centre{h->level}};
    return std::nullopt;
}

struct Candidate {
    std::uint32_t level = 0;
    std::uint64_t pedestal = 0;
    float score = 0.0f;
};

}  // namespace

// Against two enemies with pairs of 2.0 to 1.0 and 1.0 to 1.5, the sum is 1.0 - 0.5 and the score
// 0.25. Taking the mean keeps the score on the same scale as the level term however many enemies
// are seen.
float counter_score(const Stats& kind, const std::vector<const Stats*>& enemies) {
    if (enemies.empty()) return 0.0f;
    float sum = 0.0f;
    for (const Stats* enemy : enemies) {
        const float mine = best_bonus(kind, *enemy);
        const float theirs = best_bonus(*enemy, kind);
        sum += mine - theirs;
    }
    return sum / static_cast<float>(enemies.size());
}

bool is_siege(const Stats& kind) { return kind.has_class(ClassTag::SiegeWeapon); }

// Indexes the players by seat without a check, so the seat must be valid; think() makes sure of it
// before building the view.
HeroStep hero(const view::View& view, const Brain& brain, rng::Pcg32& rng) {
    const world::World& world = view.world;
    const data::model::GameData& data = world.data();
    const state::PlayerState& player = view.state.players[view.seat];
    const std::uint64_t now = view.state.tick;

    // The bot levels up exactly when the level-up rule would accept it.
    if (!systems::levels::refusal(world, player)) return {command::Command{command::Command::LevelUp{}}, false};
    if (player.pending)
        return {command::Command{command::Command::ChooseCard{rng.next_u32() & 1u}}, false};

    const std::optional<Spot> at = standing(player.avatar, now);
    if (!at) return {};
    const auto* pedestal = std::get_if<Spot::Pedestal>(&at->at);
    // The review delay holds only for an avatar on a pedestal. One at a level's centre chooses at
    // once.
    if (pedestal != nullptr && now < core::num::tick_add(brain.last_pick, world.ticks(data.bots.pick_review_s)))
        return {};

    std::uint32_t army = 0;
    std::uint32_t siege = 0;
    for (const state::Unit* unit : view.own_units()) {
        const data::model::unit::UnitDef* def = world.unit_def(unit->kind);
        if (def == nullptr) continue;
        ++army;
        if (is_siege(def->stats)) ++siege;
    }
    // With 8 units the share allows 2 siege units, so 0 or 1 counts as short and 2 does not.
    const bool short_of_siege = army >= siege_army && siege_share * static_cast<float>(army) > static_cast<float>(siege);

    std::vector<const Stats*> enemies;
    for (const state::Unit* unit : view.enemy_players_units())
        if (const data::model::unit::UnitDef* def = world.unit_def(unit->kind)) enemies.push_back(&def->stats);

    const std::uint64_t per_island = std::max<std::uint64_t>(1, data.map.island.pedestals_per_island);
    std::optional<Candidate> best;
    for (const auto& [number, level] : data.levels) {
        if (number < 1) continue;
        // Stopping here instead of skipping relies on the levels being walked in ascending order.
        if (number > player.level) break;
        for (std::size_t i = 0; i < level.islands.size(); ++i) {
            const auto& names = level.islands[i].units;
            for (std::size_t j = 0; j < names.size(); ++j) {
                const data::model::unit::UnitDef* def = world.unit_def(names[j]);
                if (def == nullptr) continue;
                if (is_siege(def->stats) && !short_of_siege) continue;
                // Drawn only for kinds that passed the filters above. Moving the draw or a filter
                // shifts every later number, including those army::decide() takes from the same
                // generator.
                const float u = draw_fraction(rng);
                const float score = level_weight * static_cast<float>(number) + counter_score(def->stats, enemies) +
                                    (u - 0.5f) * 2.0f * noise;
                if (!best || best->score < score)
                    best = Candidate{number, static_cast<std::uint64_t>(i) * per_island + j, score};
            }
        }
    }

    HeroStep step;
    // Set even if no order follows, so that staying on the current pedestal also restarts the
    // review delay.
    step.weighed = true;
    if (!best) return step;
    if (pedestal != nullptr && pedestal->level == best->level && pedestal->index == best->pedestal) return step;
    step.order = command::Command{command::Command::WalkAvatar{best->level, best->pedestal}};
    return step;
}

}  // namespace sim::bot::island
