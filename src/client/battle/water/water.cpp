/*
 * Gives the puddle calls and this `spawn` empty bodies: no places are chosen, nothing is spawned
 * and the count is 0.
 */
#include "client/battle/water/water.h"

namespace client::battle::water {

std::vector<Puddle> puddle_spots(const land::Land&, const land::Sampler&) { return {}; }

std::size_t puddles(engine::Commands&, const scenery::Stores&, const land::Land&, std::span<const Puddle>) {
    return 0;
}

void spawn(engine::Commands&, const scenery::Stores&, const land::Land&, float) {}

}  // namespace client::battle::water
