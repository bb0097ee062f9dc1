/*
 * Turns the two error variants into readable text by visiting each with one lambda per
 * alternative. Kinds that carry a detail append it to a fixed phrase, while wrapped errors answer
 * with their own message.
 */
#include "server/host/errors.h"

namespace server {

namespace {

// Merges several lambdas into one callable. No lambda here is generic, so an alternative added
// without its own does not compile.
template <class... F>
struct Overload : F... {
    using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;

}  // namespace

std::string control::ControlError::message() const {
    return std::visit(Overload{
                          [](const Connection& e) { return "matchmaker connection: " + e.what; },
                          [](const BadMessage& e) { return "matchmaker message: " + e.what; },
                          [](const Closed&) { return std::string("the matchmaker closed the connection"); },
                          [](const TokenHeader&) { return std::string("the server token cannot be sent as a header"); },
                      },
                      value);
}

// Wrapped errors get no prefix: a Closed inside Control reads just "the matchmaker closed the
// connection".
std::string serve::ServeError::message() const {
    return std::visit(Overload{
                          [](const Net& e) { return e.error.message(); },
                          [](const Control& e) { return e.error.message(); },
                          [](const Session& e) { return e.error.message(); },
                          [](const Fingerprint& e) { return "could not fingerprint the game data: " + e.what; },
                          [](const Refused& e) { return "the matchmaker refused this server: " + e.reason; },
                          [](const Thread& e) { return "the match thread failed: " + e.what; },
                      },
                      value);
}

}  // namespace server
