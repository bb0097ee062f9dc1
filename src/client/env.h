// The process environment as a lookup, so that what start-up reads from it
// (lobby and data fallbacks, the profile folder) can be given in tests
// without changing the process's own.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace client {

// The value of a variable; none when it is not set.
using Env = std::function<std::optional<std::string>(std::string_view name)>;

// The process's own environment.
Env process_env();

}  // namespace client
