/*
 * Turns the state of the ordered pictures into an exit status, logging on the way out what failed
 * or never arrived.
 */
#include "client/automation/finish.h"

#include <string>

#include "logging/logging.h"

namespace client::automation {

std::optional<int> finish_status(const Outputs& outputs, double waited, double limit, std::string_view target) {
    // Each call that gets past this line logs everything again, so callers should stop at the
    // first status.
    if (!outputs.settled() && waited < limit) return std::nullopt;
    for (const std::string& why : outputs.failures()) logging::error(target, why);
    for (const auto& path : outputs.pending())
        logging::error(target, "a picture was not written in time", {{"path", path.string()}, {"seconds", limit}});
    return outputs.status();
}

}  // namespace client::automation
