/*
 * Builds the results that command handlers return, moving the state through each one; settle turns
 * a rule's variant into either a refusal or a success with exactly one event.
 */
#include "sim/systems/commands/applied.h"

#include <utility>

namespace sim::systems::commands {

Applied refuse(state::State state, std::string reason) { return {std::move(state), {}, {}, std::move(reason)}; }

Applied done(state::State state) { return {std::move(state), {}, {}, std::nullopt}; }

Applied settle(state::State state, Result result) {
    if (auto* reason = std::get_if<std::string>(&result)) return refuse(std::move(state), std::move(*reason));
    auto& success = std::get<Success>(result);
    return {std::move(state), {std::move(success.event)}, std::move(success.strikes), std::nullopt};
}

}  // namespace sim::systems::commands
