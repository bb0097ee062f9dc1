// The hero's side of a bot's think: level up as soon as the rules allow,
// make a pending card choice, and otherwise keep the avatar at the pedestal
// whose unit kind best counters what the bot sees of its rivals.
#pragma once

#include <optional>
#include <vector>

#include "data/model/unit.h"
#include "sim/bot/brain.h"
#include "sim/bot/view.h"
#include "sim/command.h"

namespace sim::bot::island {

// Mean over the enemies of (the kind's best bonus against the enemy, from
// 1.0) minus (the enemy's best bonus against the kind, from 1.0); 0 for no
// enemies.
float counter_score(const data::model::unit::Stats& kind, const std::vector<const data::model::unit::Stats*>& enemies);

bool is_siege(const data::model::unit::Stats& kind);

struct HeroStep {
    std::optional<command::Command> order;
    // The pedestals were weighed: the brain's last_pick becomes now.
    bool weighed = false;
};

// At most one of LevelUp, ChooseCard, WalkAvatar, for the battle phase;
// draws from `rng` for a card choice or once per scored pedestal.
HeroStep hero(const view::View& view, const Brain& brain, rng::Pcg32& rng);

}  // namespace sim::bot::island
