/*
 * Reads variables through std::getenv when the lookup is called, copying each value into its own
 * string.
 */
#include "client/env.h"

#include <cstdlib>

namespace client {

Env process_env() {
    return [](std::string_view name) -> std::optional<std::string> {
        // getenv needs a terminated string, which a string_view does not promise.
        const std::string key(name);
        if (const char* v = std::getenv(key.c_str())) return std::string(v);
        return std::nullopt;
    };
}

}  // namespace client
