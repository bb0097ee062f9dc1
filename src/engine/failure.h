// What happens when a system, a run condition or an observer fails: by
// default the failure is logged at error level with the system's name and
// the frame goes on. A failing system must never end the program.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace engine {

struct Failure {
    std::string system;  // qualified name of the system, condition or observer
    std::string error;   // what went wrong
};

using FailureHandler = std::function<void(const Failure&)>;

// Logs "error engine: <error> system=<name>".
void log_failure(const Failure& f);

// Thrown by required access to a resource the world does not hold.
class MissingResource : public std::runtime_error {
public:
    explicit MissingResource(const std::string& type);
};

}  // namespace engine
